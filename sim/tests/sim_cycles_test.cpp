// Many open/claim/stream/close cycles leave nothing alive behind.
#include "sim_test_util.h"

namespace
{

// Stress and counting tests for the resources a client opens on the simulated bus. The first runs
// 1000 full sessions, each with its own context, and alternates between two cameras so that both
// transfer kinds are torn down many times. The counters are compared only after the loop, so even
// one object left behind per session would show.
TEST(SimCycles, ThousandOpenClaimStreamCloseCyclesLeaveCountersAtZero)
{
    velquor_sim_set_strict(1);
    velquor_sim_set_pace("fast");
    ASSERT_EQ(velquor_sim_reset(R"({"devices":["w6",{"model":"tx83","transfer":"iso"}]})"), 0);
    for (int i = 0; i < 1000; ++i) {
        SCOPED_TRACE(i);
        libusb_context *ctx = nullptr;
        ASSERT_EQ(libusb_init(&ctx), 0);
        bool iso = i % 2;
        libusb_device_handle *h = iso ? openDevice(ctx, 0x3474, 0x4A02) : openDevice(ctx, 0x3474, 0x4281);
        ASSERT_NE(h, nullptr);
        auto fns = functionsOf(h);
        ASSERT_EQ(libusb_claim_interface(h, fns[0].vcIf), 0);
        {
            // The inner block destroys the stream before its interface is released and its handle
            // closed, both of which it depends on.
            UvcStream s(h, fns[0], fns[0].frames[0]);
            ASSERT_EQ(s.negotiate(fns[0].frames[0].intervals[0]), 0);
            ASSERT_EQ(s.start(4), 0);
            ASSERT_TRUE(pumpFrames(ctx, s, 1));
            ASSERT_EQ(s.frames[0].data.size(), fns[0].frames[0].maxFrameBytes);
            s.stop(ctx);
        }
        ASSERT_EQ(libusb_release_interface(h, fns[0].vcIf), 0);
        libusb_close(h);
        libusb_exit(ctx);
    }
    expectNothingAlive();
    EXPECT_EQ(simCounters().violations, 0);
}

TEST(SimCycles, DefaultContextIsCountedOnce)
{
    ASSERT_EQ(libusb_init(nullptr), 0);
    ASSERT_EQ(libusb_init(nullptr), 0);
    libusb_device **list;
    EXPECT_GE(libusb_get_device_list(nullptr, &list), 0);
    libusb_free_device_list(list, 1);
    // Two inits of the default context share one object, so the count stays 1 until the second
    // exit.
    EXPECT_EQ(simCounters().contexts, 1);
    libusb_exit(nullptr);
    EXPECT_EQ(simCounters().contexts, 1);
    libusb_exit(nullptr);
    expectNothingAlive();
}

} // namespace
