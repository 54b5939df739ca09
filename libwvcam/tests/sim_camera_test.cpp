// The camera layer against the simulated bus, through the exports and tables the program uses.
#include "velquor_sim.h"
#include "wvcam.h"
#include "wvsensor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{

constexpr uint32_t kVid = 0x3474;
constexpr uint32_t kW6 = 0x4281;
constexpr uint32_t kW8 = 0x42A1;
constexpr uint32_t kIrWidth = 256, kIrHeight = 386;
constexpr uint32_t kIrBytes = kIrWidth * kIrHeight * 2;
constexpr uint32_t kVlBytes = 1280 * 960 * 4;

// One open camera as the program builds it: control table, channel handle, video table.
struct Chain {
    ir_control_handle *control = nullptr;
    ir_video_handle *video = nullptr;
    wvcam_handle *handle = nullptr;
    int open_result = -1;

    int open(uint32_t pid, uint32_t sameidx = 0)
    {
        EXPECT_EQ(ir_control_handle_create(&control), 0);
        handle = wvcam_usb_handle_create(control);
        dev_param param{pid, kVid, sameidx};
        open_result = control->device_open(control->handle, &param);
        if (open_result != 0)
            return open_result;
        EXPECT_EQ(ir_video_handle_create(&video), 0);
        EXPECT_EQ(wvcam_camera_handle_create_with_exist_instance(video, handle), 0);
        EXPECT_EQ(video->camera_init(&handle, &param), 0);
        return 0;
    }

    void close()
    {
        if (video) {
            EXPECT_EQ(video->camera_close(handle), 0);
            ir_video_handle_delete(&video);
        }
        if (handle) {
            if (open_result == 0) {
                EXPECT_EQ(wvcam_usb_device_close(handle), 0);
            }
            EXPECT_EQ(wvcam_usb_handle_delete(handle), 0);
            handle = nullptr;
        }
        if (control)
            ir_control_handle_delete(&control);
    }

    ~Chain() { close(); }
};

camera_stream_param ir_request(int32_t wait_ms = 2000)
{
    camera_stream_param p{};
    p.format = "YUY2";
    p.width = kIrWidth;
    p.height = kIrHeight;
    p.frame_bytes = kIrBytes;
    p.fps = 25;
    p.frame_wait_count = wait_ms;
    return p;
}

// The W8's two streams: infrared plus the visible interface in `visible_format`.
void dual_request(camera_stream_param (&req)[2], const char *visible_format, int32_t wait_ms)
{
    req[0] = ir_request(wait_ms);
    req[1] = ir_request(wait_ms);
    req[0].fps = 15;
    req[0].interface_count = 2;
    req[1].format = visible_format;
    req[1].width = 1280;
    req[1].height = 960;
    req[1].frame_bytes = kVlBytes;
    req[1].fps = 15;
    req[1].interface_count = 2;
}

std::vector<uint8_t> rendered(int device, int vc, uint64_t frame)
{
    std::vector<uint8_t> buf(kVlBytes);
    long n = velquor_sim_render_frame(device, vc, frame, buf.data(), buf.size());
    EXPECT_GT(n, 0);
    buf.resize(n > 0 ? size_t(n) : 0);
    return buf;
}

int only_device()
{
    int ids[4];
    EXPECT_EQ(velquor_sim_device_ids(ids, 4), 1);
    return ids[0];
}

class SimCamera : public ::testing::Test
{
protected:
    void SetUp() override
    {
        velquor_sim_set_strict(1);
        ASSERT_EQ(velquor_sim_reset("default"), 0);
        velquor_sim_set_pace("step");
        velquor_sim_log_clear();
        velquor_sim_counters c{};
        velquor_sim_get_counters(&c);
        violations_ = c.violations;
    }
    void TearDown() override
    {
        velquor_sim_counters c{};
        velquor_sim_get_counters(&c);
        EXPECT_EQ(c.contexts, 0);
        EXPECT_EQ(c.handles, 0);
        EXPECT_EQ(c.transfers, 0);
        EXPECT_EQ(c.transfers_in_flight, 0);
        EXPECT_EQ(c.devices, 0);
        EXPECT_EQ(c.device_lists, 0);
        EXPECT_EQ(c.config_descriptors, 0);
        if (!allow_violations_) {
            EXPECT_EQ(c.violations, violations_);
        }
        velquor_sim_set_pace("paced");
        velquor_sim_set_strict(1);
    }
    long violations_ = 0;
    bool allow_violations_ = false;
};

} // namespace

TEST_F(SimCamera, ListAndFormats)
{
    std::vector<dev_cfg> list(WVCAM_LIST_CAPACITY + 1);
    list.back().pid = 0xBEEF; // guard entry behind the capacity
    ASSERT_EQ(wvcam_camera_list(list.data()), 0);
    EXPECT_EQ(list[0].pid, kW6);
    EXPECT_EQ(list[0].vid, kVid);
    ASSERT_NE(list[0].name, nullptr);
    EXPECT_STREQ(list[0].name, "W6");
    EXPECT_EQ(list[1].pid, 0u);

    std::vector<camera_format_info> info(WVCAM_INFO_CAPACITY);
    ASSERT_EQ(wvcam_camera_info_get(&list[0], info.data()), 0);
    ASSERT_NE(info[0].format, nullptr);
    EXPECT_STREQ(info[0].format, "YUY2");
    EXPECT_EQ(info[0].width, kIrWidth);
    EXPECT_EQ(info[0].height, kIrHeight);
    EXPECT_EQ(info[0].max_frame_bytes, kIrBytes);
    EXPECT_EQ(info[0].fps[0], 25u);
    EXPECT_EQ(info[0].fps[1], 0u);

    dev_cfg missing{0x1111, kVid, nullptr};
    EXPECT_EQ(wvcam_camera_info_get(&missing, info.data()), WVCAM_ERR_NO_MATCH);

    // More cameras than the caller's room: the list stops at the capacity.
    ASSERT_EQ(velquor_sim_reset("none"), 0);
    for (int i = 0; i < 34; ++i)
        ASSERT_GT(velquor_sim_plug("w6"), 0);
    list.assign(WVCAM_LIST_CAPACITY + 1, dev_cfg{});
    list.back().pid = 0xBEEF;
    ASSERT_EQ(wvcam_camera_list(list.data()), 0);
    EXPECT_EQ(list[WVCAM_LIST_CAPACITY - 1].pid, kW6);
    EXPECT_EQ(list.back().pid, 0xBEEFu);
}

TEST_F(SimCamera, NoCameraListsNothing)
{
    // The simulator books the free of an empty device list against its default context, so a
    // context of our own looks as if it kept a list: not strict here.
    velquor_sim_set_strict(0);
    allow_violations_ = true;
    std::vector<dev_cfg> list;
    ASSERT_EQ(velquor_sim_reset("none"), 0);
    list.assign(2, dev_cfg{7, 7, nullptr});
    ASSERT_EQ(wvcam_camera_list(list.data()), 0);
    EXPECT_EQ(list[0].pid, 0u);
    EXPECT_EQ(list[0].vid, 0u);
    EXPECT_EQ(list[1].pid, 7u); // entries behind the last camera stay as they were
}

TEST_F(SimCamera, OneStreamDeliversTheGeneratedScene)
{
    const int dev = only_device();
    Chain chain;
    ASSERT_EQ(chain.open(kW6), 0);
    camera_stream_param req[2] = {ir_request(), {}};
    ASSERT_EQ(chain.video->start_stream(chain.handle, req), 0);
    EXPECT_EQ(req[0].interface_count, 1u);
    EXPECT_EQ(req[0].handle, chain.handle);

    std::vector<uint8_t> buf(kIrBytes);
    int32_t iface = 0;
    for (uint64_t n = 0; n < 3; ++n) {
        velquor_sim_step(dev, 1);
        ASSERT_EQ(chain.video->frame_get(chain.handle, &iface, buf.data(), int32_t(buf.size())), 0) << n;
        EXPECT_EQ(buf, rendered(dev, 0, n)) << "frame " << n;
    }
    // A buffer smaller than the frame: an error, the buffer untouched, the frame counted as taken.
    velquor_sim_step(dev, 1);
    std::vector<uint8_t> small(100, 0xAB);
    EXPECT_EQ(chain.video->frame_get(chain.handle, &iface, small.data(), int32_t(small.size())),
              WVCAM_ERR_PARAM);
    EXPECT_EQ(small, std::vector<uint8_t>(100, 0xAB));

    int32_t zero = 0;
    EXPECT_EQ(chain.video->stop_stream(chain.handle, &zero), 0);
    EXPECT_EQ(chain.video->camera_release(chain.handle, nullptr), 0);

    // After a stop and a new start the first fetch waits for a frame of the new stream.
    camera_stream_param again[2] = {ir_request(300), {}};
    ASSERT_EQ(chain.video->start_stream(chain.handle, again), 0);
    EXPECT_EQ(chain.video->frame_get(chain.handle, &iface, buf.data(), int32_t(buf.size())),
              WVCAM_ERR_FRAME_TIMEOUT);
    velquor_sim_step(dev, 1);
    ASSERT_EQ(chain.video->frame_get(chain.handle, &iface, buf.data(), int32_t(buf.size())), 0);
    EXPECT_EQ(buf, rendered(dev, 0, 0));
    EXPECT_EQ(chain.video->stop_stream(chain.handle, &zero), 0);
}

TEST_F(SimCamera, TwoStreamsOfTheDualCamera)
{
    ASSERT_EQ(velquor_sim_reset("w8"), 0);
    const int dev = only_device();
    Chain chain;
    ASSERT_EQ(chain.open(kW8), 0);
    camera_stream_param req[2];
    dual_request(req, "UNKNOWN", 2000); // the visible interface's own format
    ASSERT_EQ(chain.video->start_stream(chain.handle, req), 0);

    std::vector<uint8_t> ir(kIrBytes), vl(kVlBytes);
    int32_t zero = 0, one = 1;
    for (uint64_t n = 0; n < 2; ++n) {
        velquor_sim_step(dev, 1);
        ASSERT_EQ(chain.video->frame_get(chain.handle, &zero, ir.data(), int32_t(ir.size())), 0);
        EXPECT_EQ(ir, rendered(dev, 0, n));
        ASSERT_EQ(chain.video->frame_get(chain.handle, &one, vl.data(), int32_t(vl.size())), 0);
        std::vector<uint8_t> expect = rendered(dev, 1, n);
        ASSERT_LE(expect.size(), vl.size());
        EXPECT_TRUE(std::equal(expect.begin(), expect.end(), vl.begin())) << "visible frame " << n;
        EXPECT_EQ(vl[0], 0xFF); // JPEG start of image
        EXPECT_EQ(vl[1], 0xD8);
    }
    EXPECT_EQ(chain.video->stop_stream(chain.handle, &zero), 0);
}

TEST_F(SimCamera, OpenFailures)
{
    {
        Chain chain;
        EXPECT_EQ(chain.open(0x1111), WVCAM_ERR_NOT_LISTED);
    }
    {
        Chain chain;
        EXPECT_EQ(chain.open(kW6, 1), WVCAM_ERR_OPEN); // only one W6: index 1 is not there
    }
    {
        // A second open keeps the first, which still streams.
        const int dev = only_device();
        Chain chain;
        ASSERT_EQ(chain.open(kW6), 0);
        dev_param param{kW6, kVid, 0};
        EXPECT_EQ(wvcam_camera_open(chain.handle, &param), WVCAM_ERR_OPEN);
        camera_stream_param bad[2] = {ir_request(), {}};
        bad[0].width = 640;
        EXPECT_EQ(chain.video->start_stream(chain.handle, bad), WVCAM_ERR_NO_FORMAT);
        camera_stream_param req[2] = {ir_request(), {}};
        ASSERT_EQ(chain.video->start_stream(chain.handle, req), 0);
        velquor_sim_step(dev, 1);
        std::vector<uint8_t> buf(kIrBytes);
        EXPECT_EQ(wvcam_camera_frame_get(chain.handle, nullptr, buf.data(), int32_t(buf.size())), 0);
        int32_t zero = 0;
        EXPECT_EQ(chain.video->stop_stream(chain.handle, &zero), 0);
    }
}

TEST_F(SimCamera, EqualCamerasAreTellApartBySameIndex)
{
    ASSERT_EQ(velquor_sim_reset("none"), 0);
    int ids[2] = {velquor_sim_plug("w6"), velquor_sim_plug("w6")};
    velquor_sim_scene scene{};
    ASSERT_EQ(velquor_sim_get_scene(ids[1], &scene), 0);
    scene.base_k += 40; // the second camera sees a warmer scene
    ASSERT_EQ(velquor_sim_set_scene(ids[1], &scene), 0);

    for (uint32_t idx = 0; idx < 2; ++idx) {
        Chain chain;
        ASSERT_EQ(chain.open(kW6, idx), 0);
        EXPECT_EQ(wvcam_get_same_idx(chain.handle), int32_t(idx));
        camera_stream_param req[2] = {ir_request(), {}};
        ASSERT_EQ(chain.video->start_stream(chain.handle, req), 0);
        velquor_sim_step(ids[idx], 1);
        std::vector<uint8_t> buf(kIrBytes);
        ASSERT_EQ(wvcam_camera_frame_get(chain.handle, nullptr, buf.data(), int32_t(buf.size())), 0);
        EXPECT_EQ(buf, rendered(ids[idx], 0, 0)) << "sameidx " << idx;
        int32_t zero = 0;
        EXPECT_EQ(chain.video->stop_stream(chain.handle, &zero), 0);
    }
    Chain third;
    EXPECT_EQ(third.open(kW6, 2), WVCAM_ERR_OPEN);
}

TEST_F(SimCamera, UnplugMidStreamTimesOutThenStopsAndClosesCleanly)
{
    const int dev = only_device();
    Chain chain;
    ASSERT_EQ(chain.open(kW6), 0);
    camera_stream_param req[2] = {ir_request(300), {}};
    ASSERT_EQ(chain.video->start_stream(chain.handle, req), 0);
    std::vector<uint8_t> buf(kIrBytes);
    velquor_sim_step(dev, 1);
    ASSERT_EQ(wvcam_camera_frame_get(chain.handle, nullptr, buf.data(), int32_t(buf.size())), 0);
    ASSERT_EQ(velquor_sim_unplug(dev), 0);
    EXPECT_EQ(wvcam_camera_frame_get(chain.handle, nullptr, buf.data(), int32_t(buf.size())),
              WVCAM_ERR_FRAME_TIMEOUT);
    int32_t zero = 0;
    EXPECT_EQ(chain.video->stop_stream(chain.handle, &zero), 0);
    chain.close();
}

TEST_F(SimCamera, RepeatedCycles)
{
    const char *env = std::getenv("WVCAM_CYCLES");
#if defined(__SANITIZE_THREAD__) || WVCAM_CLANG_TSAN
    const int fallback = 100; // thread-sanitizer builds run about ten times slower
#else
    const int fallback = 1000;
#endif
    const int cycles = env ? std::atoi(env) : fallback;
    const int dev = only_device();
    std::vector<uint8_t> buf(kIrBytes);
    const auto expected = rendered(dev, 0, 0);
    for (int i = 0; i < cycles; ++i) {
        std::vector<dev_cfg> list(WVCAM_LIST_CAPACITY);
        ASSERT_EQ(wvcam_camera_list(list.data()), 0);
        Chain chain;
        ASSERT_EQ(chain.open(kW6), 0) << "cycle " << i;
        camera_stream_param req[2] = {ir_request(), {}};
        ASSERT_EQ(chain.video->start_stream(chain.handle, req), 0) << "cycle " << i;
        velquor_sim_step(dev, 1);
        ASSERT_EQ(wvcam_camera_frame_get(chain.handle, nullptr, buf.data(), int32_t(buf.size())), 0) << i;
        ASSERT_EQ(buf, expected) << "cycle " << i;
        int32_t zero = 0;
        ASSERT_EQ(chain.video->stop_stream(chain.handle, &zero), 0);
        ASSERT_EQ(chain.video->camera_release(chain.handle, nullptr), 0);
    }
}

namespace
{

// Streams one W6 (bulk or iso) in step mode through the tables.
struct Streaming {
    Chain chain;
    camera_stream_param req[2] = {};
    int dev = 0;
    std::vector<uint8_t> buf = std::vector<uint8_t>(kIrBytes);

    bool start(int device, int32_t wait_ms = 300)
    {
        dev = device;
        if (chain.open(kW6) != 0)
            return false;
        req[0] = ir_request(wait_ms);
        return chain.video->start_stream(chain.handle, req) == 0;
    }
    int get(int32_t iface = 0)
    {
        return chain.video->frame_get(chain.handle, &iface, buf.data(), int32_t(buf.size()));
    }
    void stop(int32_t keep = 0) { EXPECT_EQ(chain.video->stop_stream(chain.handle, &keep), 0); }
};

bool wait_sent(int dev, uint64_t frames)
{
    for (int i = 0; i < 2000 && velquor_sim_frames_sent(dev, 0) < frames; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The host side finishes the last frame on its own threads.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return velquor_sim_frames_sent(dev, 0) >= frames;
}

} // namespace

TEST_F(SimCamera, IsochronousStreamDeliversTheScene)
{
    ASSERT_EQ(velquor_sim_reset("none"), 0);
    const int dev = velquor_sim_plug("{\"model\":\"w6\",\"transfer\":\"iso\"}");
    ASSERT_GT(dev, 0);
    Streaming s;
    ASSERT_TRUE(s.start(dev));
    for (uint64_t n = 0; n < 3; ++n) {
        velquor_sim_step(dev, 1);
        ASSERT_EQ(s.get(), 0) << n;
        EXPECT_EQ(s.buf, rendered(dev, 0, n)) << "frame " << n;
    }
    s.stop();
}

TEST_F(SimCamera, PayloadFaultsOnTheWire)
{
    const int dev = only_device();
    Streaming s;
    ASSERT_TRUE(s.start(dev));

    // ERR payload inside a frame: dropped, the frame still completes with the right bytes.
    velquor_sim_fault(dev, "error_bit", 1);
    velquor_sim_step(dev, 1);
    ASSERT_EQ(s.get(), 0);
    EXPECT_EQ(s.buf, rendered(dev, 0, 0));

    // A frame without EOF is ended by the next frame's FID toggle: frame 2 arrives on its own,
    // not glued to frame 1 (frame 1 itself may coalesce with it in the hand-off).
    velquor_sim_fault(dev, "fid_toggle", 1);
    velquor_sim_step(dev, 1);
    EXPECT_EQ(s.get(), WVCAM_ERR_FRAME_TIMEOUT);
    velquor_sim_step(dev, 1);
    ASSERT_TRUE(wait_sent(dev, 3));
    ASSERT_EQ(s.get(), 0);
    EXPECT_EQ(s.buf, rendered(dev, 0, 2));
    while (s.get() == 0) // drain a delivered frame 1, if any
        ;

    // A frame larger than the caller's buffer is refused, the next one fits again.
    velquor_sim_fault(dev, "oversize_frame", 1);
    velquor_sim_step(dev, 1);
    std::fill(s.buf.begin(), s.buf.end(), 0x11);
    EXPECT_EQ(s.get(), WVCAM_ERR_PARAM);
    EXPECT_EQ(s.buf, std::vector<uint8_t>(kIrBytes, 0x11));
    velquor_sim_step(dev, 1);
    ASSERT_EQ(s.get(), 0);
    EXPECT_EQ(s.buf, rendered(dev, 0, 4));
    s.stop();
}

namespace
{

size_t log_entries(int kind, int index = -1)
{
    size_t n = 0;
    for (size_t i = 0; i < velquor_sim_log_count(); ++i) {
        velquor_sim_log_entry e{};
        velquor_sim_log_get(i, &e);
        n += e.kind == kind && (index < 0 || e.wIndex == index);
    }
    return n;
}

} // namespace

// A halted streaming endpoint: the halt is cleared a few times a second at most while it lasts,
// frames come back once it is gone, and a stop in the middle of a halt leaves nothing behind.
TEST_F(SimCamera, HaltedEndpointIsClearedAndTheStreamRecovers)
{
    velquor_sim_set_pace("paced");
    const int dev = only_device();
    Streaming s;
    ASSERT_TRUE(s.start(dev));
    ASSERT_EQ(s.get(), 0);

    velquor_sim_log_clear();
    ASSERT_EQ(velquor_sim_fault(dev, "stall_stream", -1), 0);
    const auto halted_at = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    const size_t clears = log_entries(VELQUOR_SIM_LOG_CLEAR_HALT, 0x82);
    const auto halted_ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - halted_at)
            .count();
    EXPECT_GE(clears, 1u);
    EXPECT_LE(clears, size_t(halted_ms / 250 + 2));
    while (s.get() == 0) // frames of before the halt
        ;
    EXPECT_EQ(s.get(), WVCAM_ERR_FRAME_TIMEOUT);

    ASSERT_EQ(velquor_sim_clear_faults(dev), 0);
    int got = WVCAM_ERR_FRAME_TIMEOUT;
    for (int i = 0; i < 20 && got != 0; ++i)
        got = s.get();
    EXPECT_EQ(got, 0);
    const uint64_t sent = velquor_sim_frames_sent(dev, 0);
    EXPECT_GE(sent, 2u);
    s.stop();

    // Stopped while halted: the held-back transfers are freed with the stream.
    camera_stream_param again[2] = {ir_request(300), {}};
    ASSERT_EQ(s.chain.video->start_stream(s.chain.handle, again), 0);
    ASSERT_EQ(velquor_sim_fault(dev, "stall_stream", -1), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    s.stop();
    velquor_sim_clear_faults(dev);
}

// A camera that stalls the probe control: the negotiation fails with the format error, nothing is
// submitted and the streaming interface is given back. A stall of the GET_MAX starting point alone
// still negotiates.
TEST_F(SimCamera, RefusedProbeFailsTheStart)
{
    struct Case {
        int stalls; // class and vendor requests that stall, -1 = all
        int result;
    };
    const Case cases[] = {{-1, WVCAM_ERR_NO_FORMAT}, {2, WVCAM_ERR_NO_FORMAT}, {1, 0}};
    const int dev = only_device();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stalls);
        Chain chain;
        ASSERT_EQ(chain.open(kW6), 0);
        velquor_sim_log_clear();
        velquor_sim_counters before{};
        velquor_sim_get_counters(&before); // the status endpoints' transfers
        ASSERT_EQ(velquor_sim_fault(dev, "stall", c.stalls), 0);
        camera_stream_param req[2] = {ir_request(300), {}};
        EXPECT_EQ(chain.video->start_stream(chain.handle, req), c.result);
        velquor_sim_clear_faults(dev);
        velquor_sim_counters counters{};
        velquor_sim_get_counters(&counters);
        if (c.result != 0) {
            EXPECT_EQ(counters.transfers, before.transfers);
            EXPECT_EQ(log_entries(VELQUOR_SIM_LOG_RELEASE, 1), 1u);
        } else {
            EXPECT_GT(counters.transfers_in_flight, 0);
        }
        int32_t zero = 0;
        EXPECT_EQ(chain.video->stop_stream(chain.handle, &zero), 0);
    }
}

// A camera that never answers a request: the call fails after the request's time-out instead of
// waiting for ever (a probe once held the stream start until the camera was unplugged), and the
// camera works again once it answers.
TEST_F(SimCamera, UnansweredRequestsFailInBoundedTime)
{
    struct Case {
        const char *name;
        int result;
        std::function<int(Chain &)> call;
    };
    const Case cases[] = {
        {"stream start", WVCAM_ERR_NO_FORMAT,
         [](Chain &chain) {
             camera_stream_param req[2] = {ir_request(300), {}};
             return chain.video->start_stream(chain.handle, req);
         }},
        // A time-out of 0 asks for none; the primitive still gives up.
        {"control request without time-out", WVCAM_ERR_CONTROL,
         [](Chain &chain) {
             uint8_t status = 0;
             const control_transfer_param p{0xC1, 0x22, 0, 0, &status, 1, 0};
             return wvcam_control_cmd(chain.handle, &p);
         }},
    };
    int dev = only_device();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Chain chain;
        ASSERT_EQ(chain.open(kW6), 0);
        ASSERT_EQ(velquor_sim_fault(dev, "timeout", -1), 0);
        auto call = std::async(std::launch::async, [&] { return c.call(chain); });
        if (call.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
            // Only an unplug frees a request that waits for ever.
            velquor_sim_unplug(dev);
            call.wait();
            ADD_FAILURE() << "the unanswered request never returned";
            dev = velquor_sim_plug("w6");
            continue;
        }
        EXPECT_EQ(call.get(), c.result);
        velquor_sim_clear_faults(dev);
        chain.close();
        Streaming s;
        ASSERT_TRUE(s.start(dev)) << "the camera did not start once it answered";
        s.stop();
    }
}

// A dual-sensor start whose visible interface cannot start stops the infrared stream it started:
// the caller is never told "failed" while a stream runs. The camera starts again afterwards.
TEST_F(SimCamera, DualStartIsAllOrNothing)
{
    struct Case {
        const char *name;
        const char *fault; // on the W8's visible streaming interface 3
        uint32_t visible_width;
    };
    const Case cases[] = {
        {"visible claim refused", "busy:3", 1280},
        {"visible probe stalled", "stall:3", 1280},
        {"no such visible frame", nullptr, 640},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(velquor_sim_reset("w8"), 0);
        const int dev = only_device();
        Chain chain;
        ASSERT_EQ(chain.open(kW8), 0);
        camera_stream_param req[2];
        dual_request(req, "UNKNOWN", 300);
        req[1].width = c.visible_width;
        if (c.fault)
            ASSERT_EQ(velquor_sim_fault(dev, c.fault, -1), 0);
        velquor_sim_log_clear();
        velquor_sim_counters before{};
        velquor_sim_get_counters(&before); // the status endpoints' transfers
        EXPECT_EQ(chain.video->start_stream(chain.handle, req), WVCAM_ERR_NO_FORMAT);
        velquor_sim_counters counters{};
        velquor_sim_get_counters(&counters);
        EXPECT_EQ(counters.transfers, before.transfers);
        EXPECT_EQ(counters.transfers_in_flight, before.transfers_in_flight);
        EXPECT_EQ(log_entries(VELQUOR_SIM_LOG_RELEASE, 1), 1u); // the infrared streaming interface
        std::vector<uint8_t> ir(kIrBytes);
        int32_t zero = 0;
        EXPECT_EQ(chain.video->frame_get(chain.handle, &zero, ir.data(), int32_t(ir.size())),
                  WVCAM_ERR_FRAME_TIMEOUT);

        // Once the fault is gone both streams start on the same open camera.
        velquor_sim_clear_faults(dev);
        dual_request(req, "UNKNOWN", 2000);
        ASSERT_EQ(chain.video->start_stream(chain.handle, req), 0);
        velquor_sim_step(dev, 1);
        ASSERT_EQ(chain.video->frame_get(chain.handle, &zero, ir.data(), int32_t(ir.size())), 0);
        EXPECT_EQ(ir, rendered(dev, 0, 0));
        EXPECT_EQ(chain.video->stop_stream(chain.handle, &zero), 0);
    }
}

TEST_F(SimCamera, ShortFramesAreNeverHandedOn)
{
    // Lost payloads end a raw frame early; handed on, its missing tail would read as stale bytes.
    for (const char *transfer : {"bulk", "iso"}) {
        SCOPED_TRACE(transfer);
        ASSERT_EQ(velquor_sim_reset("none"), 0);
        const std::string model = std::string("{\"model\":\"w6\",\"transfer\":\"") + transfer + "\"}";
        const int dev = velquor_sim_plug(model.c_str());
        ASSERT_GT(dev, 0);
        Streaming s;
        ASSERT_TRUE(s.start(dev));
        velquor_sim_step(dev, 1);
        ASSERT_EQ(s.get(), 0);
        EXPECT_EQ(s.buf, rendered(dev, 0, 0));

        velquor_sim_fault(dev, "short_frame", -1);
        for (uint64_t n = 2; n <= 4; ++n) {
            velquor_sim_step(dev, 1);
            ASSERT_TRUE(wait_sent(dev, n));
        }
        EXPECT_EQ(s.get(), WVCAM_ERR_FRAME_TIMEOUT);

        velquor_sim_clear_faults(dev);
        velquor_sim_step(dev, 1);
        ASSERT_EQ(s.get(), 0);
        EXPECT_EQ(s.buf, rendered(dev, 0, 4));
        s.stop();
    }
}

TEST_F(SimCamera, ShortMjpegFramesStillArrive)
{
    // Compressed frames vary in size: only the raw stream of the dual camera drops short ones.
    ASSERT_EQ(velquor_sim_reset("w8"), 0);
    const int dev = only_device();
    Chain chain;
    ASSERT_EQ(chain.open(kW8), 0);
    camera_stream_param req[2];
    dual_request(req, "MJPEG", 300);
    ASSERT_EQ(chain.video->start_stream(chain.handle, req), 0);

    velquor_sim_fault(dev, "short_frame", -1);
    velquor_sim_step(dev, 1);
    std::vector<uint8_t> ir(kIrBytes), vl(kVlBytes, 0x11);
    int32_t zero = 0, one = 1;
    EXPECT_EQ(chain.video->frame_get(chain.handle, &zero, ir.data(), int32_t(ir.size())),
              WVCAM_ERR_FRAME_TIMEOUT);
    ASSERT_EQ(chain.video->frame_get(chain.handle, &one, vl.data(), int32_t(vl.size())), 0);
    const std::vector<uint8_t> jpeg = rendered(dev, 1, 0);
    const size_t half = jpeg.size() / 2;
    EXPECT_TRUE(std::equal(jpeg.begin(), jpeg.begin() + long(half), vl.begin()));
    EXPECT_EQ(vl[half], 0x11);
    EXPECT_EQ(chain.video->stop_stream(chain.handle, &zero), 0);
}

TEST_F(SimCamera, LatestFrameAndWaitCounts)
{
    const int dev = only_device();
    Streaming s;
    ASSERT_TRUE(s.start(dev));
    // Three frames delivered before the first call (granted one by one: the stream hands on the
    // latest frame it holds, so frames sent back to back may coalesce).
    for (uint64_t n = 1; n <= 3; ++n) {
        velquor_sim_step(dev, 1);
        ASSERT_TRUE(wait_sent(dev, n));
    }
    for (int i = 0; i < 3; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        ASSERT_EQ(s.get(), 0) << i;
        EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(100));
        EXPECT_EQ(s.buf, rendered(dev, 0, 2));
    }
    EXPECT_EQ(s.get(), WVCAM_ERR_FRAME_TIMEOUT);
    s.stop();

    // A wait count of 0 times out at once, even with a frame ready.
    s.req[0] = ir_request(0);
    ASSERT_EQ(s.chain.video->start_stream(s.chain.handle, s.req), 0);
    velquor_sim_step(dev, 1);
    ASSERT_TRUE(wait_sent(dev, 4));
    EXPECT_EQ(s.get(), WVCAM_ERR_FRAME_TIMEOUT);
    s.stop();
}

TEST_F(SimCamera, CallerCallbackReceivesFramesThatFit)
{
    const int dev = only_device();
    Chain chain;
    ASSERT_EQ(chain.open(kW6), 0);
    struct Seen {
        std::mutex mutex;
        std::vector<std::vector<uint8_t>> frames;
    } seen;
    camera_stream_param req[2] = {ir_request(), {}};
    req[0].user = &seen;
    req[0].callback = [](void *data, void *user) {
        auto *s = static_cast<Seen *>(user);
        std::lock_guard<std::mutex> lock(s->mutex);
        auto *p = static_cast<uint8_t *>(data);
        s->frames.emplace_back(p, p + kIrBytes);
    };
    ASSERT_EQ(chain.video->start_stream(chain.handle, req), 0);
    for (uint64_t n = 1; n <= 2; ++n) {
        velquor_sim_step(dev, 1);
        ASSERT_TRUE(wait_sent(dev, n));
    }
    int32_t zero = 0;
    EXPECT_EQ(chain.video->stop_stream(chain.handle, &zero), 0);
    ASSERT_EQ(seen.frames.size(), 2u);
    EXPECT_EQ(seen.frames[1], rendered(dev, 0, 1));

    // A frame larger than the request's buffer never reaches the callback.
    seen.frames.clear();
    req[0].frame_bytes = kIrBytes / 2;
    ASSERT_EQ(chain.video->start_stream(chain.handle, req), 0);
    velquor_sim_step(dev, 1);
    ASSERT_TRUE(wait_sent(dev, 3));
    EXPECT_EQ(chain.video->stop_stream(chain.handle, &zero), 0);
    EXPECT_TRUE(seen.frames.empty());
}

TEST_F(SimCamera, WireRequests)
{
    Streaming s;
    ASSERT_TRUE(s.start(only_device()));
    s.stop(1); // keep the streaming interface claimed
    std::vector<velquor_sim_log_entry> log(velquor_sim_log_count());
    for (size_t i = 0; i < log.size(); ++i)
        velquor_sim_log_get(i, &log[i]);
    bool probe26 = false, commit = false, released_stream = false;
    for (const auto &e : log) {
        if (e.kind == VELQUOR_SIM_LOG_CONTROL && e.bmRequestType == 0x21 && e.wValue == 0x0100)
            probe26 |= e.wLength == 26; // the main family is UVC 1.0
        if (e.kind == VELQUOR_SIM_LOG_CONTROL && e.bmRequestType == 0x21 && e.wValue == 0x0200)
            commit = true;
        if (e.kind == VELQUOR_SIM_LOG_RELEASE && e.wIndex == 1)
            released_stream = true;
    }
    EXPECT_TRUE(probe26);
    EXPECT_TRUE(commit);
    EXPECT_FALSE(released_stream);

    s.chain.close();
    log.assign(velquor_sim_log_count(), {});
    for (size_t i = 0; i < log.size(); ++i)
        velquor_sim_log_get(i, &log[i]);
    for (const auto &e : log)
        released_stream |= e.kind == VELQUOR_SIM_LOG_RELEASE && e.wIndex == 1;
    EXPECT_TRUE(released_stream);
}

TEST_F(SimCamera, UnplugInsideAFrame)
{
    const int dev = only_device();
    Streaming s;
    ASSERT_TRUE(s.start(dev));
    velquor_sim_fault(dev, "unplug_mid_stream", 1);
    velquor_sim_step(dev, 1);
    EXPECT_EQ(s.get(), WVCAM_ERR_FRAME_TIMEOUT);
    s.stop();
    s.chain.close();
    // The camera is gone: a new open finds nothing.
    Chain again;
    EXPECT_EQ(again.open(kW6), WVCAM_ERR_NOT_LISTED);
}

TEST_F(SimCamera, FrameThreadKeepsFetchingWhileTheCameraStopsAndCloses)
{
    const int dev = only_device();
    Streaming s;
    ASSERT_TRUE(s.start(dev, 20));
    std::atomic<bool> done{false};
    std::atomic<int> frames{0};
    std::thread fetcher([&] {
        std::vector<uint8_t> buf(kIrBytes);
        while (!done.load())
            if (wvcam_camera_frame_get(s.chain.handle, nullptr, buf.data(), int32_t(buf.size())) == 0)
                ++frames;
    });
    for (uint64_t n = 1; n <= 5; ++n) {
        velquor_sim_step(dev, 1);
        ASSERT_TRUE(wait_sent(dev, n));
    }
    s.stop();
    EXPECT_EQ(s.chain.video->camera_close(s.chain.handle), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    done = true;
    fetcher.join();
    EXPECT_GE(frames.load(), 1);
    EXPECT_LE(frames.load(), 5);
}
