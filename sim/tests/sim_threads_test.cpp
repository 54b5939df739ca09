// Streaming on an event thread while other threads send control transfers (run under TSan too).
#include "sim_test_util.h"

#include <thread>

namespace
{

// Calls libusb from several threads at once on the simulated bus and checks that every transfer
// succeeds. The first test leaves stream callbacks to one event thread while two others send
// control requests. The second has no event thread, so its three threads of synchronous reads must
// drive the completions among themselves. Successes go into an atomic counter, compared with the
// exact total after the joins.
TEST(SimThreads, StreamingWhileOtherThreadsSendControlTransfers)
{
    velquor_sim_set_strict(1);
    velquor_sim_set_pace("fast");
    ASSERT_EQ(velquor_sim_reset("w8"), 0);
    SimContext c;
    libusb_device_handle *h = openDevice(c.ctx, 0x3474, 0x42A1);
    ASSERT_NE(h, nullptr);
    auto fns = functionsOf(h);
    UvcStream ir(h, fns[0], fns[0].frames[0]);
    ASSERT_EQ(ir.negotiate(666666), 0);
    ASSERT_EQ(ir.start(8), 0);

    std::atomic<bool> stop{false};
    std::thread events([&] {
        while (!stop.load()) {
            timeval tv{0, 50000};
            libusb_handle_events_timeout(c.ctx, &tv);
        }
    });
    auto controls = [&](int n, std::atomic<int> *ok) {
        for (int i = 0; i < n; ++i) {
            uint8_t buf[26];
            if (libusb_control_transfer(h, 0xA1, 0x81, 0x0200, 1, buf, 26, 1000) == 26 && buf[2] == 1)
                ++*ok;
            unsigned char text[32];
            if (libusb_get_string_descriptor_ascii(h, 2, text, sizeof text) == 2)
                ++*ok;
        }
    };
    std::atomic<int> ok{0};
    std::thread a(controls, 200, &ok), b(controls, 200, &ok);
    a.join();
    b.join();
    // Two threads run 200 rounds with two checks each, so 2 x 200 x 2 = 800 means that no request
    // failed.
    EXPECT_EQ(ok.load(), 800);
    {
        std::unique_lock<std::mutex> lock(ir.mtx);
        ir.cv.wait_for(lock, std::chrono::seconds(5), [&] { return ir.frames.size() >= 5; });
        EXPECT_GE(ir.frames.size(), 5u);
        for (auto &f : ir.frames)
            EXPECT_EQ(f.data.size(), 197632u);
        ir.frames.clear();
    }
    // The event thread runs until here because the frames awaited above arrive through its
    // callbacks. After the join, ir.stop handles the remaining events on this thread.
    stop = true;
    events.join();
    ir.stop(c.ctx);
    libusb_close(h);
}

TEST(SimThreads, SynchronousTransfersTakeTurnsAsEventHandler)
{
    velquor_sim_set_strict(1);
    ASSERT_EQ(velquor_sim_reset(R"({"devices":["w6","w6max"]})"), 0);
    SimContext c;
    libusb_device_handle *h1 = openDevice(c.ctx, 0x3474, 0x4281);
    libusb_device_handle *h2 = openDevice(c.ctx, 0x0BDA, 0x5840);
    ASSERT_TRUE(h1 && h2);
    std::atomic<int> ok{0};
    auto run = [&](libusb_device_handle *h) {
        for (int i = 0; i < 300; ++i) {
            uint8_t d[18];
            if (libusb_get_descriptor(h, LIBUSB_DT_DEVICE, 0, d, 18) == 18)
                ++ok;
        }
    };
    // Two threads share h1, so turns are taken on one handle as well as between devices: 3 x 300 =
    // 900 reads.
    std::thread a(run, h1), b(run, h2), d(run, h1);
    a.join();
    b.join();
    d.join();
    EXPECT_EQ(ok.load(), 900);
    libusb_close(h1);
    libusb_close(h2);
}

} // namespace
