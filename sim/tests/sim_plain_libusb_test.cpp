// A libusb program that knows nothing of the simulator: it is linked against libusb as usual and
// finds the simulated cameras of tests/data/two_cameras.json only through LD_LIBRARY_PATH.
#include "uvc_host.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

namespace
{

// Walks the bus as an ordinary client would: it lists the devices, parses each configuration for
// its video function, claims it and streams until five frames have arrived. The vendor ID then
// decides which serial, frame size and contents are expected. Each handle is closed within its
// turn of the loop, while the device list lives until all devices are done.
TEST(PlainLibusb, FindsDescribesAndStreamsTheSimulatedCameras)
{
    libusb_context *ctx = nullptr;
    ASSERT_EQ(libusb_init(&ctx), 0);
    libusb_device **list = nullptr;
    ssize_t n = libusb_get_device_list(ctx, &list);
    ASSERT_EQ(n, 2);
    int streamed = 0;
    for (ssize_t i = 0; i < n; ++i) {
        libusb_device_descriptor dd;
        ASSERT_EQ(libusb_get_device_descriptor(list[i], &dd), 0);
        libusb_device_handle *h = nullptr;
        ASSERT_EQ(libusb_open(list[i], &h), 0);
        unsigned char serial[64] = {};
        ASSERT_GT(libusb_get_string_descriptor_ascii(h, dd.iSerialNumber, serial, sizeof serial), 0);
        libusb_config_descriptor *cfg = nullptr;
        ASSERT_EQ(libusb_get_active_config_descriptor(list[i], &cfg), 0);
        std::string error;
        auto fns = uvcParse(cfg, &error);
        // The parsed functions are used long after this point, so they must not depend on the
        // configuration freed here.
        libusb_free_config_descriptor(cfg);
        ASSERT_EQ(fns.size(), 1u);
        if (libusb_kernel_driver_active(h, fns[0].vcIf) == 1)
            libusb_detach_kernel_driver(h, fns[0].vcIf);
        ASSERT_EQ(libusb_claim_interface(h, fns[0].vcIf), 0);
        {
            UvcStream s(h, fns[0], fns[0].frames[0]);
            ASSERT_EQ(s.negotiate(fns[0].frames[0].intervals[0]), 0);
            ASSERT_EQ(s.start(16), 0);
            auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            for (;;) {
                {
                    // The lock covers only the size check and is dropped before events are
                    // handled, so that code run from the event loop can take the mutex.
                    std::lock_guard<std::mutex> lock(s.mtx);
                    if (s.frames.size() >= 5)
                        break;
                }
                ASSERT_LT(std::chrono::steady_clock::now(), end);
                libusb_handle_events(ctx);
            }
            s.stop(ctx);
            // Read without the lock, which is why the stream is stopped first.
            const auto &f = s.frames.back().data;
            ASSERT_EQ(f.size(), fns[0].frames[0].maxFrameBytes);
            if (dd.idVendor == 0x3474) {
                EXPECT_STREQ(reinterpret_cast<char *>(serial), "PLAIN-W6");
                EXPECT_EQ(f.size(), 197632u);
                // Temperature words follow the picture and two info rows; kelvin = word >> 6.
                const uint8_t *temp = f.data() + 256 * 192 * 2 + 2 * 256 * 2;
                // Pixel (17, 33) is word 33 * 256 + 17 = 8465, two bytes each, so it lies 16930
                // bytes into the temperature plane. At 500 K the word is 500 * 64 = 32000, plus
                // any fraction in the low six bits.
                const uint8_t *hot = temp + 2 * (33 * 256 + 17);
                EXPECT_EQ((hot[0] | hot[1] << 8) >> 6, 500);
                EXPECT_EQ((temp[0] | temp[1] << 8) >> 6, 290);
            } else {
                EXPECT_STREQ(reinterpret_cast<char *>(serial), "PLAIN-MAX");
                EXPECT_TRUE(s.isochronous());
                // Two planes of 256 * 192 * 2 = 98304 bytes, without the 1024 bytes of info rows
                // that the other camera adds.
                EXPECT_EQ(f.size(), 196608u);
            }
            ++streamed;
        }
        libusb_release_interface(h, fns[0].vcIf);
        libusb_close(h);
    }
    libusb_free_device_list(list, 1);
    libusb_exit(ctx);
    EXPECT_EQ(streamed, 2);
}

} // namespace
