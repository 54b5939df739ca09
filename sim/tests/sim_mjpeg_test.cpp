// The dual camera's visible frames are real 4:2:2 JPEGs that FFmpeg's MJPEG decoder reads.
#include "sim_test_util.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace
{

TEST(SimMjpeg, VisibleFramesDecodeAs1280x960Yuv422)
{
    ASSERT_EQ(velquor_sim_reset("w8"), 0);
    int id = firstDeviceId();
    const AVCodec *codec = avcodec_find_decoder(AV_CODEC_ID_MJPEG);
    ASSERT_NE(codec, nullptr);
    AVCodecContext *c = avcodec_alloc_context3(codec);
    ASSERT_EQ(avcodec_open2(c, codec, nullptr), 0);
    AVPacket *pkt = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    std::vector<uint8_t> jpeg(4915200 + AV_INPUT_BUFFER_PADDING_SIZE);
    for (uint64_t n = 0; n < 8; ++n) {
        SCOPED_TRACE(n);
        long size = velquor_sim_render_frame(id, 1, n, jpeg.data(), 4915200);
        ASSERT_GT(size, 0);
        ASSERT_LE(size, 4915200);
        pkt->data = jpeg.data();
        pkt->size = static_cast<int>(size);
        ASSERT_EQ(avcodec_send_packet(c, pkt), 0);
        ASSERT_EQ(avcodec_receive_frame(c, frame), 0);
        EXPECT_EQ(frame->width, 1280);
        EXPECT_EQ(frame->height, 960);
        EXPECT_TRUE(frame->format == AV_PIX_FMT_YUVJ422P || frame->format == AV_PIX_FMT_YUV422P);
        av_frame_unref(frame);
    }
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&c);
}

} // namespace
