// The visible-stream decoder: size and pixel-format checks, trailing bytes, use before set-up.
#include "mjpegdecoder.h"

#include <gtest/gtest.h>

#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

namespace
{

// One JPEG of a flat grey picture (Y 200, neutral chroma) in the given size and pixel format.
std::vector<uint8_t> encodeJpeg(int width, int height, AVPixelFormat format)
{
    // Encodes one picture in memory so that no image files are needed. An empty vector stands for
    // failure, whether the encoder is absent, does not open or yields no packet.
    std::vector<uint8_t> out;
    const AVCodec *codec = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    if (!codec)
        return out;
    AVCodecContext *ctx = avcodec_alloc_context3(codec);
    ctx->width = width;
    ctx->height = height;
    ctx->pix_fmt = format;
    // The encoder needs a time base before it is opened; for a single picture its value does not
    // affect the pixels.
    ctx->time_base = AVRational{1, 15};
    if (avcodec_open2(ctx, codec, nullptr) < 0) {
        avcodec_free_context(&ctx);
        return out;
    }
    AVFrame *frame = av_frame_alloc();
    frame->width = width;
    frame->height = height;
    frame->format = format;
    // Size and format must be set first, because the buffer is laid out from them.
    av_frame_get_buffer(frame, 0);
    // 4:2:0 halves the chroma rows, 4:2:2 keeps them: 480 against 960 for a height of 960. The
    // chroma width is half in both.
    const int chromaH = format == AV_PIX_FMT_YUVJ420P ? height / 2 : height;
    // Rows may be padded, so each one is found through linesize and not through the width.
    for (int y = 0; y < height; ++y)
        std::fill_n(frame->data[0] + y * frame->linesize[0], width, uint8_t(200));
    for (int p = 1; p <= 2; ++p)
        for (int y = 0; y < chromaH; ++y)
            std::fill_n(frame->data[p] + y * frame->linesize[p], width / 2, uint8_t(128));
    AVPacket *pkt = av_packet_alloc();
    if (avcodec_send_frame(ctx, frame) >= 0 && avcodec_receive_packet(ctx, pkt) >= 0)
        out.assign(pkt->data, pkt->data + pkt->size);
    av_packet_free(&pkt);
    av_frame_free(&frame);
    avcodec_free_context(&ctx);
    return out;
}

} // namespace

TEST(MjpegDecoder, DecodesTheVisibleFrameIntoRgba)
{
    std::vector<uint8_t> jpeg = encodeJpeg(1280, 960, AV_PIX_FMT_YUVJ422P);
    ASSERT_FALSE(jpeg.empty());
    MjpegDecoder decoder;
    ASSERT_TRUE(decoder.init(1280, 960));
    std::vector<uint8_t> rgba(1280 * 960 * 4, 0);
    // Trailing bytes after the end of the image are ignored, as in a whole ring buffer.
    jpeg.resize(jpeg.size() + 4096, 0x5A);
    ASSERT_TRUE(decoder.decode(jpeg.data(), int(jpeg.size()), rgba.data()));
    // Looks at the first, a middle and the last pixel. Neutral chroma turns Y 200 into equal red,
    // green and blue; the margin of 3 allows for loss in coding and conversion, while alpha must
    // be exactly 255.
    for (size_t i : {size_t(0), rgba.size() / 2, rgba.size() - 4}) {
        EXPECT_NEAR(rgba[i], 200, 3) << i;
        EXPECT_NEAR(rgba[i + 1], 200, 3);
        EXPECT_NEAR(rgba[i + 2], 200, 3);
        EXPECT_EQ(rgba[i + 3], 255);
    }
    // Ready for the next frame.
    EXPECT_TRUE(decoder.decode(jpeg.data(), int(jpeg.size()), rgba.data()));
}

TEST(MjpegDecoder, DropsFramesOfAnotherFormatOrSize)
{
    MjpegDecoder decoder;
    ASSERT_TRUE(decoder.init(1280, 960));
    // The destination is exactly the set-up size: a bigger frame must never be written into it.
    std::vector<uint8_t> rgba(1280 * 960 * 4, 0);
    // This one has the right size and differs in chroma layout alone, so a size check would not
    // catch it.
    const std::vector<uint8_t> other420 = encodeJpeg(1280, 960, AV_PIX_FMT_YUVJ420P);
    const std::vector<uint8_t> bigger = encodeJpeg(1920, 1080, AV_PIX_FMT_YUVJ422P);
    const std::vector<uint8_t> smaller = encodeJpeg(640, 480, AV_PIX_FMT_YUVJ422P);
    for (const auto *jpeg : {&other420, &bigger, &smaller}) {
        ASSERT_FALSE(jpeg->empty());
        EXPECT_FALSE(decoder.decode(jpeg->data(), int(jpeg->size()), rgba.data()));
    }
    EXPECT_EQ(decoder.rejectedFrames(), 3u);
    // The first byte still being 0 indicates that the frames were turned away before anything was
    // written.
    EXPECT_EQ(rgba[0], 0);
    // Rejected frames must not spoil the decoder for a matching one.
    const std::vector<uint8_t> good = encodeJpeg(1280, 960, AV_PIX_FMT_YUVJ422P);
    EXPECT_TRUE(decoder.decode(good.data(), int(good.size()), rgba.data()));
    // Begins with the JPEG start marker FF D8 but holds no picture, so the failure has to come
    // from decoding.
    const uint8_t garbage[64] = {0xFF, 0xD8, 1, 2, 3};
    EXPECT_FALSE(decoder.decode(garbage, sizeof garbage, rgba.data()));
}

TEST(MjpegDecoder, FailsBeforeSetUpAndAfterRelease)
{
    const std::vector<uint8_t> jpeg = encodeJpeg(1280, 960, AV_PIX_FMT_YUVJ422P);
    std::vector<uint8_t> rgba(1280 * 960 * 4);
    MjpegDecoder decoder;
    EXPECT_FALSE(decoder.decode(jpeg.data(), int(jpeg.size()), rgba.data()));
    ASSERT_TRUE(decoder.init(1280, 960));
    // Release puts the decoder back to its state before init, so decode fails again until the next
    // set-up.
    decoder.release();
    EXPECT_FALSE(decoder.decode(jpeg.data(), int(jpeg.size()), rgba.data()));
    decoder.release(); // twice is harmless
}
