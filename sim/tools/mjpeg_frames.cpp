// Encodes the simulated visible camera's frames: 1280x960 baseline JPEGs with 4:2:2 sampling,
// written as "VQMJ", a little-endian frame count, then per frame its length and bytes. The frames
// are one walk of the cat through the room that the infrared stream shows (thermal_scene.h).
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
}

#include "thermal_scene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
// Renders one full period of the scene, encodes each picture as a JPEG and stores them all in one
// file. A picture goes from scene.render through toYuv422 into the encoder, reusing one RGB
// buffer, one AVFrame and one packet, while the encoded bytes gather in memory. Output starts only
// after the last frame is encoded, so a failed encode leaves an existing file untouched.
constexpr int kWidth = 1280, kHeight = 960, kFrames = vqsim::kThermalScenePeriod;
constexpr size_t kLimit = size_t(kWidth) * kHeight * 4; // the visible byte count of the dual model

void put32(FILE *f, uint32_t v)
{
    uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    fwrite(b, 1, 4, f);
}
uint8_t byte(float v)
{
    // Clamps first because the narrowing cast would wrap: 256 would turn into 0. With the clamp,
    // 300 gives 255 and -3 gives 0.
    return uint8_t(std::lround(std::clamp(v, 0.0f, 255.0f)));
}

// Full-range BT.601, chroma averaged over each horizontal pair (4:2:2).
void toYuv422(const std::vector<uint8_t> &rgb, AVFrame *frame)
{
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; x += 2) {
            float cb = 0, cr = 0;
            for (int k = 0; k < 2; ++k) {
                const uint8_t *p = &rgb[3 * (size_t(y) * kWidth + x + k)];
                const float r = p[0], g = p[1], b = p[2];
                frame->data[0][y * frame->linesize[0] + x + k] = byte(0.299f * r + 0.587f * g + 0.114f * b);
                cb += 128.0f - 0.168736f * r - 0.331264f * g + 0.5f * b;
                cr += 128.0f + 0.5f * r - 0.418688f * g - 0.081312f * b;
            }
            // The sums cover two pixels, so grey gives 128 + 128, halved to 128. Chroma rows are
            // half as wide as luma rows but just as many.
            frame->data[1][y * frame->linesize[1] + x / 2] = byte(cb / 2);
            frame->data[2][y * frame->linesize[2] + x / 2] = byte(cr / 2);
        }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s <output file>\n", argv[0]);
        return 2;
    }
    const AVCodec *codec = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    if (!codec) {
        fprintf(stderr, "no MJPEG encoder\n");
        return 1;
    }
    AVCodecContext *c = avcodec_alloc_context3(codec);
    c->width = kWidth;
    c->height = kHeight;
    c->pix_fmt = AV_PIX_FMT_YUVJ422P;
    c->time_base = AVRational{1, 15};
    // With this flag the encoder works at a fixed quantiser instead of aiming for a bit rate.
    // FF_QP2LAMBDA converts the 4 to lambda units, and the frame gets the same value below.
    c->flags |= AV_CODEC_FLAG_QSCALE;
    c->global_quality = FF_QP2LAMBDA * 4;
    if (avcodec_open2(c, codec, nullptr) < 0) {
        fprintf(stderr, "cannot open the MJPEG encoder\n");
        return 1;
    }
    AVFrame *frame = av_frame_alloc();
    frame->format = c->pix_fmt;
    frame->width = kWidth;
    frame->height = kHeight;
    frame->quality = c->global_quality;
    av_frame_get_buffer(frame, 0);
    AVPacket *pkt = av_packet_alloc();
    std::vector<std::vector<uint8_t>> out;
    const vqsim::VisibleScene scene(kWidth, kHeight);
    std::vector<uint8_t> rgb(size_t(kWidth) * kHeight * 3);
    for (int n = 0; n < kFrames; ++n) {
        // The encoder may still hold a reference to the previous picture's buffer, so the frame
        // needs a writable one before it is overwritten.
        av_frame_make_writable(frame);
        frame->pts = n;
        scene.render(uint64_t(n), rgb.data());
        toYuv422(rgb, frame);
        // Expects one packet straight back for each frame sent; an encoder that delayed its output
        // would fail here.
        if (avcodec_send_frame(c, frame) < 0 || avcodec_receive_packet(c, pkt) < 0) {
            fprintf(stderr, "encoding frame %d failed\n", n);
            return 1;
        }
        if (size_t(pkt->size) > kLimit) {
            fprintf(stderr, "frame %d is %d bytes, more than %zu\n", n, pkt->size, kLimit);
            return 1;
        }
        out.emplace_back(pkt->data, pkt->data + pkt->size);
        av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
    av_frame_free(&frame);
    avcodec_free_context(&c);

    // Writes under a temporary name and renames after closing, so a run that stops midway leaves
    // no partial file under the final name.
    std::string tmp = std::string(argv[1]) + ".tmp";
    FILE *f = fopen(tmp.c_str(), "wb");
    if (!f) {
        perror(tmp.c_str());
        return 1;
    }
    fwrite("VQMJ", 1, 4, f);
    put32(f, uint32_t(out.size()));
    for (auto &j : out) {
        put32(f, uint32_t(j.size()));
        fwrite(j.data(), 1, j.size(), f);
    }
    if (fclose(f) != 0 || rename(tmp.c_str(), argv[1]) != 0) {
        perror(argv[1]);
        return 1;
    }
    return 0;
}
