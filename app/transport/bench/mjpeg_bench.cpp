// The visible stream's decoding as the program does it (libjpeg-turbo straight into RGBA) against
// FFmpeg's MJPEG decoder followed by a YUVJ422P to RGBA conversion, on the simulated W8's frames:
// wall and CPU time per 1280x960 frame, and the largest channel difference between the two.
//   mjpeg_bench [frames file] [frames]   (default: the simulated bus's frames of this build,
//   sim/velquor_sim_visible.bin in its run-time folder, whatever the working folder; 300)

#include "mjpegdecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace
{

// Counts the CPU time of all threads of the process, so work a decoder hands to other threads is
// included and the figure can exceed the wall time. 2 s and 500000000 ns give 2500 ms.
double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// A steady clock is not moved by changes to the system time; its starting point is arbitrary, so
// only differences between two readings mean anything.
double wallMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// The file holds the four bytes "VQMJ", a 32-bit count, then for each frame a 32-bit length and
// that many bytes, with integers in the host's byte order. A file that cannot be opened or has
// another heading gives an empty list; a damaged or short entry ends the reading and keeps the
// frames before it.
std::vector<std::vector<uint8_t>> readFrames(const std::string &path)
{
    std::vector<std::vector<uint8_t>> frames;
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f)
        return frames;
    uint8_t head[8];
    if (std::fread(head, 1, 8, f) == 8 && std::memcmp(head, "VQMJ", 4) == 0) {
        uint32_t count = 0;
        std::memcpy(&count, head + 4, 4);
        for (uint32_t i = 0; i < count && i < 256; ++i) {
            uint32_t n = 0;
            // The limit is 4915200 bytes, the size of the frame as raw RGBA, and is checked before
            // the allocation so that a corrupt length cannot ask for gigabytes.
            if (std::fread(&n, 4, 1, f) != 1 || n == 0 || n > 1280u * 960u * 4u)
                break;
            std::vector<uint8_t> j(n);
            if (std::fread(j.data(), 1, n, f) != n)
                break;
            frames.push_back(std::move(j));
        }
    }
    std::fclose(f);
    return frames;
}

} // namespace

int main(int argc, char **argv)
{
    const std::string path = argc > 1 ? argv[1] : VELQUOR_RUNTIME_DIR "/sim/velquor_sim_visible.bin";
    // Text that is no number becomes 0 in atoi and is raised to 1, which keeps the averages below
    // from dividing by zero.
    const int count = argc > 2 ? std::max(1, std::atoi(argv[2])) : 300;
    const auto frames = readFrames(path);
    // The loops take the index modulo the number of frames, so an empty list must end here.
    if (frames.empty()) {
        std::fprintf(stderr, "mjpeg_bench: no frames in %s\n", path.c_str());
        return 1;
    }
    const int W = 1280, H = 960;
    std::vector<uint8_t> turbo(size_t(W) * H * 4), ffmpeg(turbo.size());

    MjpegDecoder decoder;
    decoder.init(W, H);
    // The clocks start after the buffers and the decoder are set up, so only decoding is measured.
    double c0 = cpuMs(), t0 = wallMs();
    for (int i = 0; i < count; ++i) {
        // The frames are reused in turn: with 4 frames and 300 decodes, each is decoded 75 times.
        const auto &j = frames[size_t(i) % frames.size()];
        decoder.decode(j.data(), int(j.size()), turbo.data());
    }
    const double turboWall = (wallMs() - t0) / count, turboCpu = (cpuMs() - c0) / count;

    const AVCodec *codec = avcodec_find_decoder(AV_CODEC_ID_MJPEG);
    AVCodecContext *ctx = avcodec_alloc_context3(codec);
    avcodec_open2(ctx, codec, nullptr);
    AVPacket *packet = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    // Source and destination have the same size, so this only converts the pixel format.
    SwsContext *sws = sws_getContext(W, H, AV_PIX_FMT_YUVJ422P, W, H, AV_PIX_FMT_RGBA, SWS_POINT, nullptr,
                                     nullptr, nullptr);
    c0 = cpuMs();
    t0 = wallMs();
    for (int i = 0; i < count; ++i) {
        const auto &j = frames[size_t(i) % frames.size()];
        // The packet borrows the vector's bytes; it holds no buffer reference, so freeing it at
        // the end leaves them alone.
        packet->data = const_cast<uint8_t *>(j.data());
        packet->size = int(j.size());
        // MJPEG pictures do not depend on one another, so one packet in is answered by one picture
        // out and no draining is needed.
        if (avcodec_send_packet(ctx, packet) < 0 || avcodec_receive_frame(ctx, frame) < 0)
            continue;
        // RGBA is packed into a single plane, so only the first pointer and stride are used; a row
        // takes 1280 * 4 = 5120 bytes.
        uint8_t *planes[4] = {ffmpeg.data(), nullptr, nullptr, nullptr};
        int strides[4] = {W * 4, 0, 0, 0};
        sws_scale(sws, frame->data, frame->linesize, 0, H, planes, strides);
        av_frame_unref(frame);
    }
    const double ffWall = (wallMs() - t0) / count, ffCpu = (cpuMs() - c0) / count;

    // The same frame through both, for the difference.
    const auto &j = frames[0];
    // The buffers still hold the last frame of each loop, so frame 0 is decoded again by both,
    // outside the timed part.
    decoder.decode(j.data(), int(j.size()), turbo.data());
    packet->data = const_cast<uint8_t *>(j.data());
    packet->size = int(j.size());
    avcodec_send_packet(ctx, packet);
    avcodec_receive_frame(ctx, frame);
    uint8_t *planes[4] = {ffmpeg.data(), nullptr, nullptr, nullptr};
    int strides[4] = {W * 4, 0, 0, 0};
    sws_scale(sws, frame->data, frame->linesize, 0, H, planes, strides);
    int maxDiff = 0;
    // All four bytes of a pixel are compared, alpha included; 200 against 197 counts as 3.
    for (size_t i = 0; i < turbo.size(); ++i)
        maxDiff = std::max(maxDiff, std::abs(int(turbo[i]) - int(ffmpeg[i])));

    std::printf("%zu frames of %dx%d MJPEG, %d decodes each\n", frames.size(), W, H, count);
    std::printf("libjpeg-turbo to RGBA (in use): wall %.2f ms  CPU %.2f ms per frame\n", turboWall, turboCpu);
    std::printf("FFmpeg decoder + swscale:       wall %.2f ms  CPU %.2f ms per frame\n", ffWall, ffCpu);
    std::printf("largest channel difference between the two: %d\n", maxDiff);
    sws_freeContext(sws);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&ctx);
    return 0;
}
