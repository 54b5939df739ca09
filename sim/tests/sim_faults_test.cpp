// Injected faults produce what a real device would show on the wire; strict mode catches misuse.
#include "sim_test_util.h"

#include <cstring>
#include <utility>

namespace
{

// Each test here arms a fault by name and count, grants frames one step at a time, and compares
// what the host-side stream assembled with a reference frame rendered straight from the simulator.
// Pace "step" makes this repeatable, since the test decides when a frame is due and can arm the
// fault first. The fixture negotiates but does not start the stream, so a test picks its own
// number of transfers. The last test covers misuse of the API instead, first as fatal and then as
// merely counted.
constexpr size_t kW6Frame = 197632;

// Holds one opened camera with a negotiated stream. The context is declared first and so is
// destroyed last, after TearDown has given up the stream and the handle that belong to it.
class SimFaults : public ::testing::Test
{
protected:
    void SetUp() override
    {
        velquor_sim_set_strict(1);
        velquor_sim_set_pace("step");
        ASSERT_EQ(velquor_sim_reset(GetParamConfig()), 0);
        id = firstDeviceId();
        h = openDevice(c.ctx, 0x3474, 0x4281);
        ASSERT_NE(h, nullptr);
        fns = functionsOf(h);
        s = std::make_unique<UvcStream>(h, fns[0], fns[0].frames[0]);
        ASSERT_EQ(s->negotiate(400000), 0);
        expected.resize(kW6Frame);
        // Because the scene is still, this one rendering of frame 0 serves as the reference for
        // every later intact frame, whatever its number.
        ASSERT_EQ(velquor_sim_render_frame(id, 0, 0, expected.data(), expected.size()), long(kW6Frame));
    }
    void TearDown() override
    {
        // SetUp may stop at a failed assertion, so either pointer can still be null here. The
        // stream goes first because stopping it needs a handle that is still open.
        if (s && h) {
            s->stop(c.ctx);
            s.reset();
        }
        if (h)
            libusb_close(h);
    }
    // A still scene: every frame is frame 0.
    virtual const char *GetParamConfig() { return R"([{"model":"w6","scene":{}}])"; }

    // Grants `frames` frames and pumps until `want` frames are assembled in total.
    bool grant(int frames, size_t want)
    {
        // The wanted count is a running total, not an increment: after grant(1, 1), two more
        // frames are awaited with grant(2, 3).
        velquor_sim_step(id, frames);
        return pumpFrames(c.ctx, *s, want, 3000);
    }

    SimContext c;
    int id = 0;
    libusb_device_handle *h = nullptr;
    std::vector<UvcFunction> fns;
    std::unique_ptr<UvcStream> s;
    std::vector<uint8_t> expected;
};

TEST_F(SimFaults, ErrorPayloadIsDroppedAndTheFrameStillCompletes)
{
    ASSERT_EQ(s->start(4), 0);
    ASSERT_EQ(velquor_sim_fault(id, "error_bit", 1), 0);
    ASSERT_TRUE(grant(2, 2));
    // One payload was discarded, yet both frames match the reference in full, so the flagged
    // payload must not take any needed picture bytes with it.
    EXPECT_EQ(s->droppedErrPayloads, 1u);
    EXPECT_TRUE(s->frames[0].data == expected);
    EXPECT_TRUE(s->frames[1].data == expected);
}

TEST_F(SimFaults, FrameWithoutEofEndsAtTheFidToggle)
{
    ASSERT_EQ(s->start(4), 0);
    ASSERT_EQ(velquor_sim_fault(id, "fid_toggle", 1), 0);
    velquor_sim_step(id, 1);
    EXPECT_FALSE(pumpFrames(c.ctx, *s, 1, 200)); // no EOF: the host cannot know the frame ended
    // The next frame's first payload carries the other FID value, which closes the pending frame.
    // One further grant therefore yields two finished frames: the pending one and the new one.
    ASSERT_TRUE(grant(1, 2));
    EXPECT_TRUE(s->frames[0].data == expected);
    EXPECT_TRUE(s->frames[1].data == expected);
}

TEST_F(SimFaults, ShortAndOversizeFrames)
{
    ASSERT_EQ(s->start(4), 0);
    ASSERT_EQ(velquor_sim_fault(id, "short_frame", 1), 0);
    ASSERT_TRUE(grant(1, 1));
    ASSERT_EQ(velquor_sim_fault(id, "oversize_frame", 1), 0);
    // Two frames are granted after the oversize fault is armed, so the third shows that a count of
    // 1 spoils a single frame and the stream then recovers.
    ASSERT_TRUE(grant(2, 3));
    // Half of 197632 is 98816 bytes, and those must still be the true start of the frame.
    EXPECT_EQ(s->frames[0].data.size(), kW6Frame / 2);
    EXPECT_EQ(0, memcmp(s->frames[0].data.data(), expected.data(), kW6Frame / 2));
    // The surplus is 256 * 2 * 4 = 2048 bytes, giving 199680. It comes after the regular content,
    // so the first 197632 bytes still match.
    EXPECT_EQ(s->frames[1].data.size(), kW6Frame + 256 * 2 * 4);
    EXPECT_EQ(0, memcmp(s->frames[1].data.data(), expected.data(), kW6Frame));
    EXPECT_TRUE(s->frames[2].data == expected);
}

TEST_F(SimFaults, SilentStreamSkipsFrames)
{
    ASSERT_EQ(s->start(4), 0);
    ASSERT_EQ(velquor_sim_fault(id, "timeout_stream", 2), 0);
    velquor_sim_step(id, 2);
    EXPECT_FALSE(pumpFrames(c.ctx, *s, 1, 200));
    ASSERT_TRUE(grant(1, 1));
    // Three frames were granted in all, but the two swallowed by the fault do not count as sent.
    EXPECT_EQ(velquor_sim_frames_sent(id, 0), 1u);
}

TEST_F(SimFaults, StalledEndpointUntilHaltIsCleared)
{
    ASSERT_EQ(s->start(2), 0);
    ASSERT_EQ(velquor_sim_fault(id, "stall_stream", 1), 0);
    velquor_sim_step(id, 1);
    s->drain(c.ctx);
    // Both transfers queued by start(2) end with a stall, so two statuses are recorded; a
    // different queue depth would change this number.
    ASSERT_EQ(s->statuses.size(), 2u);
    EXPECT_EQ(s->statuses[0], LIBUSB_TRANSFER_STALL);
    EXPECT_EQ(s->statuses[1], LIBUSB_TRANSFER_STALL);
    uint8_t st[2];
    // Request type 0x82 reads the status of an endpoint, and bit 0 of the first byte is its halt
    // flag. This checks that the halt persists on the device and is not just a transfer result.
    EXPECT_EQ(
        libusb_control_transfer(h, 0x82, LIBUSB_REQUEST_GET_STATUS, 0, fns[0].frames[0].endpoint, st, 2, 100),
        2);
    EXPECT_EQ(st[0], 1);
    s->stop(c.ctx); // clears the halt and releases
    // The new stream is constructed before the assignment destroys the old one, so the old one has
    // to be stopped first. Negotiation is then repeated from the beginning.
    s = std::make_unique<UvcStream>(h, fns[0], fns[0].frames[0]);
    ASSERT_EQ(s->negotiate(400000), 0);
    ASSERT_EQ(s->start(2), 0);
    ASSERT_TRUE(grant(1, 1));
    EXPECT_TRUE(s->frames[0].data == expected);
}

TEST_F(SimFaults, ControlStallTimeoutAndBusy)
{
    uint8_t buf[26];
    ASSERT_EQ(velquor_sim_fault(id, "stall", 1), 0);
    // This is a class request, GET_CUR on the probe control of interface 1. Sending it twice shows
    // that a count of 1 is used up by the first failure.
    EXPECT_EQ(libusb_control_transfer(h, 0xA1, 0x81, 0x0100, 1, buf, 26, 100), LIBUSB_ERROR_PIPE);
    EXPECT_EQ(libusb_control_transfer(h, 0xA1, 0x81, 0x0100, 1, buf, 26, 100), 26);
    ASSERT_EQ(velquor_sim_fault(id, "timeout", 1), 0);
    EXPECT_EQ(libusb_control_transfer(h, 0xA1, 0x81, 0x0100, 1, buf, 26, 50), LIBUSB_ERROR_TIMEOUT);
    // Standard requests are not affected by control faults.
    ASSERT_EQ(velquor_sim_fault(id, "stall", -1), 0);
    uint8_t dd[18];
    EXPECT_EQ(libusb_get_descriptor(h, LIBUSB_DT_DEVICE, 0, dd, 18), 18);
    ASSERT_EQ(velquor_sim_clear_faults(id), 0);
    ASSERT_EQ(velquor_sim_fault(id, "busy", 1), 0);
    EXPECT_EQ(libusb_claim_interface(h, 0), LIBUSB_ERROR_BUSY);
    // The single "busy" was spent on the claim above, so the same claim now succeeds.
    EXPECT_EQ(libusb_claim_interface(h, 0), 0);
    EXPECT_EQ(libusb_release_interface(h, 0), 0);
    EXPECT_EQ(velquor_sim_fault(id, "no-such-fault", 1), LIBUSB_ERROR_INVALID_PARAM);
    // A count of 0 is refused, while -1 is accepted and keeps the fault armed until it is cleared.
    EXPECT_EQ(velquor_sim_fault(id, "stall", 0), LIBUSB_ERROR_INVALID_PARAM);
}

// "busy" and "stall" may name one interface: the others keep working.
TEST_F(SimFaults, FaultOnOneInterface)
{
    ASSERT_EQ(libusb_release_interface(h, 1), 0); // the fixture's stream claimed it
    // With interface 1 released first, the busy results below can come only from the fault and not
    // from the fixture's own claim.
    ASSERT_EQ(velquor_sim_fault(id, "busy:1", -1), 0);
    EXPECT_EQ(libusb_claim_interface(h, 0), 0);
    EXPECT_EQ(libusb_claim_interface(h, 1), LIBUSB_ERROR_BUSY);
    EXPECT_EQ(libusb_claim_interface(h, 1), LIBUSB_ERROR_BUSY);
    EXPECT_EQ(libusb_release_interface(h, 0), 0);

    uint8_t buf[26];
    ASSERT_EQ(velquor_sim_fault(id, "stall:0", -1), 0);
    // The two requests differ only in wIndex, which names the interface: 1 passes and 0 stalls.
    EXPECT_EQ(libusb_control_transfer(h, 0xA1, 0x81, 0x0100, 1, buf, 26, 100), 26);
    EXPECT_EQ(libusb_control_transfer(h, 0xA1, 0x81, 0x0100, 0, buf, 26, 100), LIBUSB_ERROR_PIPE);
    ASSERT_EQ(velquor_sim_clear_faults(id), 0);
    EXPECT_EQ(libusb_claim_interface(h, 1), 0);
    EXPECT_EQ(libusb_release_interface(h, 1), 0);

    // Rejected are an empty number, a non-number, a value above 255, and an interface suffix on
    // faults that do not take one.
    for (const char *bad : {"busy:", "busy:x", "busy:256", "timeout:1", "stall_stream:1"})
        EXPECT_EQ(velquor_sim_fault(id, bad, 1), LIBUSB_ERROR_INVALID_PARAM) << bad;
}

TEST_F(SimFaults, UnplugMidStream)
{
    ASSERT_EQ(s->start(4), 0);
    ASSERT_EQ(velquor_sim_fault(id, "unplug_mid_stream", 1), 0);
    velquor_sim_step(id, 1);
    s->drain(c.ctx);
    EXPECT_TRUE(s->frames.empty());
    // One payload got through (its transfer's resubmission then fails), the other three end.
    ASSERT_EQ(s->statuses.size(), 3u);
    for (int st : s->statuses)
        EXPECT_EQ(st, LIBUSB_TRANSFER_NO_DEVICE);
    // Every command that names the device fails at once, before anything lists the bus again.
    velquor_sim_scene scene{};
    // A braced list is evaluated from left to right, so all six commands have run and stored their
    // results before the first check.
    const std::pair<const char *, int> commands[] = {
        {"fault", velquor_sim_fault(id, "stall", 1)},        {"clear", velquor_sim_clear_faults(id)},
        {"get scene", velquor_sim_get_scene(id, &scene)},    {"step", velquor_sim_step(id, 1)},
        {"unbind", velquor_sim_unbind_kernel_driver(id, 0)}, {"unplug", velquor_sim_unplug(id)},
    };
    for (const auto &[name, result] : commands)
        EXPECT_EQ(result, LIBUSB_ERROR_NOT_FOUND) << name;
    EXPECT_EQ(velquor_sim_device_ids(nullptr, 0), 0);
    libusb_device **list;
    EXPECT_EQ(libusb_get_device_list(c.ctx, &list), 0);
    libusb_free_device_list(list, 1);
}

TEST_F(SimFaults, SecondHandleCannotClaimAClaimedInterface)
{
    libusb_device_handle *other = openDevice(c.ctx, 0x3474, 0x4281);
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(libusb_claim_interface(h, 0), 0);
    // Claims belong to a handle, not to the device: the second handle is refused the interface,
    // and it also cannot release what the first one holds.
    EXPECT_EQ(libusb_claim_interface(other, 0), LIBUSB_ERROR_BUSY);
    EXPECT_EQ(libusb_release_interface(other, 0), LIBUSB_ERROR_NOT_FOUND);
    libusb_close(other);
    EXPECT_EQ(libusb_release_interface(h, 0), 0);
}

// Reruns the fixture over isochronous transfers. The override takes effect because SetUp calls it
// on the fully constructed object; a call from the base constructor would not reach it.
class SimFaultsIso : public SimFaults
{
    const char *GetParamConfig() override { return R"([{"model":"w6","transfer":"iso","scene":{}}])"; }
};

TEST_F(SimFaultsIso, ErrorBitAndFidToggleOverIsochronousPackets)
{
    ASSERT_EQ(s->start(6), 0);
    EXPECT_TRUE(s->isochronous());
    ASSERT_EQ(velquor_sim_fault(id, "error_bit", 1), 0);
    ASSERT_TRUE(grant(1, 1));
    ASSERT_EQ(velquor_sim_fault(id, "fid_toggle", 1), 0);
    // Frame 2 lacks its EOF and is closed only by the toggle at frame 3, so two grants are needed
    // to bring the total to three.
    ASSERT_TRUE(grant(2, 3));
    EXPECT_EQ(s->droppedErrPayloads, 1u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(s->frames[i].data == expected) << i;
}

TEST(SimFaultsVisible, ErrorBitOnASinglePayloadJpegFrame)
{
    velquor_sim_set_strict(1);
    velquor_sim_set_pace("step");
    ASSERT_EQ(velquor_sim_reset("w8"), 0);
    int id = firstDeviceId();
    SimContext c;
    libusb_device_handle *h = openDevice(c.ctx, 0x3474, 0x42A1);
    ASSERT_NE(h, nullptr);
    auto fns = functionsOf(h);
    ASSERT_EQ(fns.size(), 2u);
    UvcStream vl(h, fns[1], fns[1].frames[0]);
    ASSERT_EQ(vl.negotiate(666666), 0);
    ASSERT_EQ(vl.start(4), 0);
    ASSERT_EQ(velquor_sim_fault(id, "error_bit", 1), 0);
    velquor_sim_step(id, 1);
    ASSERT_TRUE(pumpFrames(c.ctx, vl, 1));
    std::vector<uint8_t> jpeg(4915200);
    // The JPEG's length varies, so the buffer is made large and then cut to the returned size;
    // otherwise the comparison would fail on the unused tail.
    long n = velquor_sim_render_frame(id, 1, 0, jpeg.data(), jpeg.size());
    ASSERT_GT(n, 0);
    jpeg.resize(static_cast<size_t>(n));
    EXPECT_EQ(vl.droppedErrPayloads, 1u);
    EXPECT_TRUE(vl.frames[0].data == jpeg);
    vl.stop(c.ctx);
    libusb_close(h);
}

// Misuse in strict mode ends the process with a message.
using SimStrictDeathTest = ::testing::Test;

TEST(SimStrictDeathTest, MisuseAborts)
{
    // In this style each death check runs in a freshly started process that repeats the test up to
    // that point, so the misuse never touches the parent's counters.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    velquor_sim_set_pace("step");
    ASSERT_EQ(velquor_sim_reset("w6"), 0);
    // A handle with an interrupt transfer in flight on the status endpoint, its interface
    // claimed or not.
    struct InFlight {
        libusb_device_handle *h;
        libusb_transfer *t;
    };
    // Strict mode is switched on inside the lambda, and the lambda runs only in the dying child.
    // The parent is left without the leaked context, handle and transfer.
    auto submitInFlight = [](bool claim) {
        velquor_sim_set_strict(1);
        libusb_context *ctx;
        libusb_init(&ctx);
        libusb_device_handle *h = openDevice(ctx, 0x3474, 0x4281);
        if (claim)
            libusb_claim_interface(h, 0);
        libusb_transfer *t = libusb_alloc_transfer(0);
        // Static because the transfer is still pending, and may write here, after the lambda has
        // returned.
        static uint8_t buf[16];
        libusb_fill_interrupt_transfer(t, h, 0x81, buf, 16, nullptr, nullptr, 0);
        libusb_submit_transfer(t);
        return InFlight{h, t};
    };
    EXPECT_DEATH(libusb_close(submitInFlight(true).h), "transfer still in flight");
    EXPECT_DEATH(libusb_free_transfer(submitInFlight(true).t), "free_transfer on a transfer still in flight");
    // Without a claim the submission itself is fatal, so no further call is needed.
    EXPECT_DEATH(submitInFlight(false), "has not claimed");
    auto leak = [] {
        velquor_sim_set_strict(1);
        libusb_context *ctx;
        libusb_init(&ctx);
        openDevice(ctx, 0x3474, 0x4281);
        libusb_exit(ctx);
    };
    EXPECT_DEATH(leak(), "still open");
    // Without strict mode the same misuse is counted, not fatal.
    velquor_sim_set_strict(0);
    // Violations add up across the process, so the check below compares against this starting
    // value.
    long before = simCounters().violations;
    {
        libusb_context *ctx;
        libusb_init(&ctx);
        libusb_device_handle *h = openDevice(ctx, 0x3474, 0x4281);
        libusb_transfer *t = libusb_alloc_transfer(0);
        uint8_t buf[16];
        libusb_fill_interrupt_transfer(t, h, 0x81, buf, 16, nullptr, nullptr, 0);
        EXPECT_EQ(libusb_submit_transfer(t), 0);
        EXPECT_EQ(libusb_cancel_transfer(t), 0);
        int done = 0;
        timeval tv{0, 100000};
        // Cancelling only requests the end of the transfer. Events must be handled before its
        // status becomes final and it may be freed.
        libusb_handle_events_timeout_completed(ctx, &tv, &done);
        EXPECT_EQ(t->status, LIBUSB_TRANSFER_CANCELLED);
        libusb_free_transfer(t);
        libusb_close(h);
        libusb_exit(ctx);
    }
    // The one violation is the submission without a claim, which still returned 0; the cleanup
    // that follows it adds none.
    EXPECT_EQ(simCounters().violations, before + 1);
    expectNothingAlive();
}

} // namespace
