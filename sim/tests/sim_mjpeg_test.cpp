// The dual camera's visible frames are real 4:2:2 JPEGs that FFmpeg's MJPEG decoder reads, and they
// show the room of the infrared stream with its objects at the same places.
#include "sim_test_util.h"
#include "thermal_scene.h"

#include <algorithm>
#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace
{

// The W8 and an MJPEG decoder for its visible frames.
class SimMjpeg : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(velquor_sim_reset("w8"), 0);
        id = firstDeviceId();
        const AVCodec *codec = avcodec_find_decoder(AV_CODEC_ID_MJPEG);
        ASSERT_NE(codec, nullptr);
        c = avcodec_alloc_context3(codec);
        ASSERT_EQ(avcodec_open2(c, codec, nullptr), 0);
        pkt = av_packet_alloc();
        frame = av_frame_alloc();
    }
    void TearDown() override
    {
        av_frame_free(&frame);
        av_packet_free(&pkt);
        avcodec_free_context(&c);
    }
    // Visible frame n into `jpeg` and decoded into `frame`; its size, or 0 on failure.
    long decode(uint64_t n)
    {
        const long size = velquor_sim_render_frame(id, 1, n, jpeg.data(), 4915200);
        if (size <= 0 || size > 4915200)
            return 0;
        av_frame_unref(frame);
        pkt->data = jpeg.data();
        pkt->size = static_cast<int>(size);
        if (avcodec_send_packet(c, pkt) != 0 || avcodec_receive_frame(c, frame) != 0)
            return 0;
        return size;
    }

    int id = 0;
    AVCodecContext *c = nullptr;
    AVPacket *pkt = nullptr;
    AVFrame *frame = nullptr;
    std::vector<uint8_t> jpeg = std::vector<uint8_t>(4915200 + AV_INPUT_BUFFER_PADDING_SIZE);
};

TEST_F(SimMjpeg, VisibleFramesDecodeAs1280x960Yuv422)
{
    for (uint64_t n = 0; n < 8; ++n) {
        SCOPED_TRACE(n);
        ASSERT_GT(decode(n), 0);
        EXPECT_EQ(frame->width, 1280);
        EXPECT_EQ(frame->height, 960);
        EXPECT_TRUE(frame->format == AV_PIX_FMT_YUVJ422P || frame->format == AV_PIX_FMT_YUV422P);
    }
}

TEST_F(SimMjpeg, VisibleFramesShowTheInfraredScenesObjects)
{
    std::vector<uint8_t> again(jpeg.size());
    const vqsim::VisibleScene scene(1280, 960);
    std::vector<uint8_t> want(1280 * 960 * 3);
    for (uint64_t n : {0u, 37u, 60u, 200u}) {
        SCOPED_TRACE(n);
        const long size = decode(n);
        ASSERT_GT(size, 0);
        // One walk of the cat, then the same frames again, in step with the infrared frames.
        ASSERT_EQ(velquor_sim_render_frame(id, 1, n + vqsim::kThermalScenePeriod, again.data(), 4915200),
                  size);
        EXPECT_TRUE(std::equal(jpeg.begin(), jpeg.begin() + size, again.begin()));
        scene.render(n, want.data());
        // Each object of the infrared frame n, at the same place in the 5 times larger picture.
        for (const auto &o : vqsim::thermalSceneObjects(n)) {
            const int x = int(o.u * 1280), y = int(o.v * 960);
            const float Y = frame->data[0][y * frame->linesize[0] + x];
            const float cb = frame->data[1][y * frame->linesize[1] + x / 2] - 128.0f;
            const float cr = frame->data[2][y * frame->linesize[2] + x / 2] - 128.0f;
            const float got[3] = {Y + 1.402f * cr, Y - 0.344136f * cb - 0.714136f * cr, Y + 1.772f * cb};
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(got[k], want[3 * (size_t(y) * 1280 + x) + k], 12) << o.name << " channel " << k;
        }
    }
    // The objects differ from one another, so a shifted picture would not pass the checks above.
    scene.render(0, want.data());
    const auto at = [&](float u, float v) { return &want[3 * (size_t(v * 960) * 1280 + size_t(u * 1280))]; };
    EXPECT_GT(std::abs(at(0.805f, 0.60f)[1] - at(0.9f, 0.6f)[1]), 100); // the red mug against the wall
}

} // namespace
