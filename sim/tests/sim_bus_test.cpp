// The simulated bus seen through libusb: descriptors, negotiation, frames and the libusb
// semantics a host relies on.
#include "sim_test_util.h"

#include <cstring>
#include <thread>

namespace
{

// Checks the simulated bus through the ordinary libusb calls a host would make, with the
// velquor_sim functions setting up devices, pace, faults and scenes. The fixture empties the bus
// and the log before a test, which then plugs in what it needs by resetting to a preset or a JSON
// configuration. Streaming tests go from descriptor parsing through negotiation to queued
// transfers, and compare what arrives with fixed numbers or a frame rendered from the scene.
// Callbacks run only while some thread handles events on the context, so a test that queues
// transfers must keep pumping or draining before it closes the handle.
struct ModelCase {
    const char *model;
    uint16_t vid, pid;
    const char *product;
    int width, height;   // streaming frame as announced
    uint32_t frameBytes; // dwMaxVideoFrameBufferSize
    // Frame interval in the 100 ns units of UVC: 400000 is 40 ms or 25 fps, 666666 is about 15
    // fps.
    uint32_t interval;
    int controlLength; // probe/commit size (UVC 1.0: 26, 1.1: 34)
    // Number of video functions uvcParse must find; a second one adds an MJPEG camera beside the
    // raw one.
    size_t functions;
};

// In these rows frameBytes is width * height * 2, for instance 256 * 386 * 2 = 197632 and 160 *
// 242 * 2 = 77440. A change to one of the three numbers therefore needs a matching change to the
// others.
const ModelCase kCases[] = {
    {"w5", 0x3474, 0x45C2, "W5", 160, 242, 77440, 400000, 26, 1},
    {"w6", 0x3474, 0x4281, "W6", 256, 386, 197632, 400000, 26, 1},
    {"w7", 0x3474, 0x45A2, "W7", 256, 386, 197632, 400000, 26, 1},
    {"w8", 0x3474, 0x42A1, "W8", 256, 386, 197632, 666666, 26, 2},
    {"tx83", 0x3474, 0x4A02, "TX83", 160, 242, 77440, 400000, 26, 1},
    {"tx84", 0x3474, 0x4A12, "TX84", 256, 386, 197632, 400000, 26, 1},
    {"w6max-5830", 0x0BDA, 0x5830, "W6 MAX", 256, 384, 196608, 400000, 34, 1},
    {"w6max-5831", 0x0BDA, 0x5831, "W6 MAX", 256, 384, 196608, 400000, 34, 1},
    {"w6max-5840", 0x0BDA, 0x5840, "W6 MAX", 256, 384, 196608, 400000, 34, 1},
    {"w6max-10f9", 0x20B4, 0x10F9, "W6 MAX", 256, 384, 196608, 400000, 34, 1},
};

class SimBus : public ::testing::Test
{
protected:
    // A failed reset aborts the test here, before its body runs. The log is cleared last, so the
    // entries a test counts come from its own calls.
    void SetUp() override
    {
        velquor_sim_set_strict(1);
        velquor_sim_set_pace("fast");
        ASSERT_EQ(velquor_sim_reset("none"), 0);
        velquor_sim_log_clear();
    }
    // Runs after the test body has returned, when its locals, such as the SimContext, are already
    // destroyed. A handle or transfer must therefore be given back inside the body.
    void TearDown() override { expectNothingAlive(); }
};

// Plugs in all models at once and checks two independent readings of the same descriptors:
// libusb's parsed records against the raw bytes from the control pipe, then uvcParse's result
// against the kCases row.
TEST_F(SimBus, DescriptorsRoundTripForEveryModel)
{
    ASSERT_EQ(velquor_sim_reset("all"), 0);
    SimContext c;
    for (const auto &m : kCases) {
        SCOPED_TRACE(m.model);
        libusb_device_handle *h = openDevice(c.ctx, m.vid, m.pid);
        ASSERT_NE(h, nullptr);
        libusb_device_descriptor dd;
        ASSERT_EQ(libusb_get_device_descriptor(libusb_get_device(h), &dd), 0);
        EXPECT_EQ(dd.bNumConfigurations, 1);
        // The control pipe answers with the same bytes libusb's cached copy came from.
        uint8_t raw[18];
        ASSERT_EQ(libusb_get_descriptor(h, LIBUSB_DT_DEVICE, 0, raw, sizeof raw), 18);
        // The ids are little-endian on the wire, so 0x3474 arrives as 74 34. The shift binds
        // tighter than the OR, which is why no parentheses are needed.
        EXPECT_EQ(raw[8] | raw[9] << 8, m.vid);
        EXPECT_EQ(raw[10] | raw[11] << 8, m.pid);

        libusb_config_descriptor *cfg = nullptr;
        ASSERT_EQ(libusb_get_config_descriptor(libusb_get_device(h), 0, &cfg), 0);
        // wTotalLength covers the configuration header and all that follows it, so one request of
        // this size fetches the whole block.
        std::vector<uint8_t> wire(cfg->wTotalLength);
        ASSERT_EQ(libusb_get_descriptor(h, LIBUSB_DT_CONFIG, 0, wire.data(), static_cast<int>(wire.size())),
                  static_cast<int>(wire.size()));
        // Re-assemble the configuration from libusb's records and their extra bytes.
        std::vector<uint8_t> rebuilt(wire.begin(), wire.begin() + 9);
        // Whatever stands between the configuration header and the first interface is kept by
        // libusb in cfg->extra, and has to go back in before the interfaces.
        rebuilt.insert(rebuilt.end(), cfg->extra, cfg->extra + cfg->extra_length);
        for (int i = 0; i < cfg->bNumInterfaces; ++i)
            for (int a = 0; a < cfg->interface[i].num_altsetting; ++a) {
                const auto &alt = cfg->interface[i].altsetting[a];
                // The nine bytes of an interface descriptor in wire order, beginning with its
                // length and type. Alternate settings are separate descriptors on the wire, hence
                // the inner loop.
                rebuilt.insert(rebuilt.end(),
                               {9, LIBUSB_DT_INTERFACE, alt.bInterfaceNumber, alt.bAlternateSetting,
                                alt.bNumEndpoints, alt.bInterfaceClass, alt.bInterfaceSubClass,
                                alt.bInterfaceProtocol, alt.iInterface});
                rebuilt.insert(rebuilt.end(), alt.extra, alt.extra + alt.extra_length);
                for (int e = 0; e < alt.bNumEndpoints; ++e) {
                    const auto &ep = alt.endpoint[e];
                    // Seven bytes, with the packet size split low byte first: 0x0200 becomes 00
                    // 02.
                    rebuilt.insert(rebuilt.end(),
                                   {7, LIBUSB_DT_ENDPOINT, ep.bEndpointAddress, ep.bmAttributes,
                                    static_cast<uint8_t>(ep.wMaxPacketSize),
                                    static_cast<uint8_t>(ep.wMaxPacketSize >> 8), ep.bInterval});
                    // Descriptors that follow an endpoint are attached by libusb to that endpoint,
                    // so they must be added before the next one is written.
                    rebuilt.insert(rebuilt.end(), ep.extra, ep.extra + ep.extra_length);
                }
            }
        // The header was copied from the wire itself, so this comparison covers what comes after
        // it: a record lost, reordered or altered in parsing shows up as a difference.
        EXPECT_EQ(rebuilt, wire);

        std::string error;
        // The parse needs cfg alive; the checks below it read only fns, so the descriptor can be
        // freed straight after.
        auto fns = uvcParse(cfg, &error);
        libusb_free_config_descriptor(cfg);
        ASSERT_EQ(fns.size(), m.functions);
        // The UVC version decides the size of the probe block: 26 bytes belong to 0x0100, 34 bytes
        // to 0x0110.
        EXPECT_EQ(fns[0].bcdUVC, m.controlLength == 26 ? 0x0100 : 0x0110);
        ASSERT_EQ(fns[0].frames.size(), 1u);
        const auto &f = fns[0].frames[0];
        EXPECT_FALSE(f.mjpeg);
        EXPECT_EQ(f.width, m.width);
        EXPECT_EQ(f.height, m.height);
        EXPECT_EQ(f.maxFrameBytes, m.frameBytes);
        EXPECT_EQ(f.intervals, std::vector<uint32_t>{m.interval});
        if (m.functions == 2) {
            ASSERT_EQ(fns[1].frames.size(), 1u);
            EXPECT_TRUE(fns[1].frames[0].mjpeg);
            EXPECT_EQ(fns[1].frames[0].width, 1280);
            EXPECT_EQ(fns[1].frames[0].height, 960);
            EXPECT_EQ(fns[1].frames[0].maxFrameBytes, 4915200u);
            EXPECT_EQ(fns[1].frames[0].intervals, std::vector<uint32_t>{666666});
            // Both cameras stream at the same time, which needs a separate endpoint for the two
            // data flows.
            EXPECT_NE(fns[0].frames[0].endpoint, fns[1].frames[0].endpoint);
        }

        unsigned char text[64];
        ASSERT_GT(libusb_get_string_descriptor_ascii(h, dd.iProduct, text, sizeof text), 0);
        EXPECT_STREQ(reinterpret_cast<char *>(text), m.product);
        ASSERT_GT(libusb_get_string_descriptor_ascii(h, dd.iSerialNumber, text, sizeof text), 0);
        EXPECT_EQ(strncmp(reinterpret_cast<char *>(text), "VQ", 2), 0);
        ASSERT_GT(libusb_get_string_descriptor_ascii(h, dd.iManufacturer, text, sizeof text), 0);
        // Index 9 names no string of the device, and the request for it is stalled, which libusb
        // reports as a pipe error.
        EXPECT_EQ(libusb_get_string_descriptor_ascii(h, 9, text, sizeof text), LIBUSB_ERROR_PIPE);
        libusb_close(h);
    }
}

// Walks the UVC handshake with raw control requests, once for the 26-byte and once for the 34-byte
// block. The request type 0x21 sends to an interface and 0xA1 reads from it. The high byte of
// wValue selects probe (1) or commit (2), and wIndex carries the streaming interface.
TEST_F(SimBus, ProbeCommitNegotiation)
{
    ASSERT_EQ(velquor_sim_reset(R"({"devices":["w6","w6max"]})"), 0);
    SimContext c;
    for (auto [pid, len] : {std::pair<uint16_t, int>{0x4281, 26}, {0x5840, 34}}) {
        SCOPED_TRACE(pid);
        // Only the product id is in the list, so the vendor is derived from it: 0x4281 belongs to
        // 0x3474, the other one to 0x0BDA.
        libusb_device_handle *h = openDevice(c.ctx, pid == 0x4281 ? 0x3474 : 0x0BDA, pid);
        ASSERT_NE(h, nullptr);
        auto fns = functionsOf(h);
        ASSERT_EQ(fns.size(), 1u);
        const auto &fd = fns[0].frames[0];
        ASSERT_EQ(libusb_claim_interface(h, fd.vsIf), 0);
        // Large enough for the longer block; with a 26-byte device the last eight bytes stay zero.
        uint8_t buf[34] = {};
        // GET_LEN and GET_MAX give the size and the device's limits.
        ASSERT_EQ(libusb_control_transfer(h, 0xA1, 0x85, 0x0100, static_cast<uint16_t>(fd.vsIf), buf, 2, 0),
                  2);
        // GET_LEN answers with two bytes, low byte first. Both possible lengths fit in the low
        // one.
        EXPECT_EQ(buf[0], len);
        ASSERT_EQ(libusb_control_transfer(h, 0xA1, 0x83, 0x0100, static_cast<uint16_t>(fd.vsIf), buf,
                                          static_cast<uint16_t>(len), 0),
                  len);
        uint32_t v;
        // The maximum frame size sits at offset 18 of the probe block, which is not a multiple of
        // four. Copying it out avoids a misaligned read.
        memcpy(&v, buf + 18, 4);
        EXPECT_EQ(v, fd.maxFrameBytes);
        // Wrong length and an unknown frame index are stalled, as a device does.
        EXPECT_EQ(libusb_control_transfer(h, 0x21, 0x01, 0x0100, static_cast<uint16_t>(fd.vsIf), buf,
                                          static_cast<uint16_t>(len - 1), 0),
                  LIBUSB_ERROR_PIPE);
        uint8_t bad[34];
        memcpy(bad, buf, sizeof bad);
        // Byte 3 is the frame index. The device has a single frame, so 7 cannot match. The change
        // is made in a copy, which leaves buf with the device's own values for the next step.
        bad[3] = 7;
        EXPECT_EQ(libusb_control_transfer(h, 0x21, 0x01, 0x0100, static_cast<uint16_t>(fd.vsIf), bad,
                                          static_cast<uint16_t>(len), 0),
                  LIBUSB_ERROR_PIPE);
        // An unsupported interval is settled on the supported one.
        buf[2] = 1;
        // Together with byte 2 this selects format 1, frame 1, so that the interval is the only
        // thing the device has to correct.
        buf[3] = 1;
        uint32_t asked = 333333;
        // The frame interval starts at offset 4. 333333 would be 30 fps, while the device offers
        // only 400000.
        memcpy(buf + 4, &asked, 4);
        ASSERT_EQ(libusb_control_transfer(h, 0x21, 0x01, 0x0100, static_cast<uint16_t>(fd.vsIf), buf,
                                          static_cast<uint16_t>(len), 0),
                  len);
        // Wiping the buffer proves that the interval checked below comes from the device's GET_CUR
        // answer and is not left over from the request.
        memset(buf, 0, sizeof buf);
        ASSERT_EQ(libusb_control_transfer(h, 0xA1, 0x81, 0x0100, static_cast<uint16_t>(fd.vsIf), buf,
                                          static_cast<uint16_t>(len), 0),
                  len);
        memcpy(&v, buf + 4, 4);
        EXPECT_EQ(v, fd.intervals[0]);
        // The clock frequency at offset 26 exists only in the 34-byte form; the 26-byte block ends
        // just before it.
        if (len == 34) {
            memcpy(&v, buf + 26, 4);
            EXPECT_EQ(v, fns[0].clockHz);
        }
        // The commit sends back the block as the device settled it, not as it was first asked for.
        ASSERT_EQ(libusb_control_transfer(h, 0x21, 0x01, 0x0200, static_cast<uint16_t>(fd.vsIf), buf,
                                          static_cast<uint16_t>(len), 0),
                  len);
        EXPECT_EQ(libusb_release_interface(h, fd.vsIf), 0);
        libusb_close(h);
    }
    // The wire log holds every class request with its setup packet and result.
    int commits = 0, stalls = 0;
    for (size_t i = 0; i < velquor_sim_log_count(); ++i) {
        velquor_sim_log_entry e;
        ASSERT_EQ(velquor_sim_log_get(i, &e), 0);
        if (e.kind == VELQUOR_SIM_LOG_CONTROL && e.bmRequestType == 0x21 && e.wValue == 0x0200)
            ++commits;
        if (e.kind == VELQUOR_SIM_LOG_CONTROL && e.result == LIBUSB_ERROR_PIPE)
            ++stalls;
    }
    // One commit for the two devices each; the probe requests carry wValue 0x0100 and are not
    // counted.
    EXPECT_EQ(commits, 2);
    // Two devices times two refused probes, the short one and the one with the unknown frame
    // index.
    EXPECT_EQ(stalls, 4);
}

struct StreamCase {
    const char *config;
    uint16_t vid, pid;
    // True when two extra rows lie between the image and the temperature words, as in the 386-row
    // frames; false for the 384-row frames, where the temperatures follow the image at once.
    bool main;
};

// Takes SetUp and TearDown from SimBus and adds the parameter, so the cases start from the same
// empty bus as the plain tests.
class SimStream : public SimBus, public ::testing::WithParamInterface<StreamCase>
{
};

// Sets a scene with known temperatures, receives three frames and checks them twice: byte for byte
// against the simulator's own rendering, and at three pixels against values worked out by hand.
// The second check would catch a mistake shared by the sender and the renderer.
TEST_P(SimStream, AssembledFrameEqualsScene)
{
    const StreamCase &sc = GetParam();
    ASSERT_EQ(velquor_sim_reset(sc.config), 0);
    int id = firstDeviceId();
    velquor_sim_scene scene;
    // The current scene is read first and then changed, so the fields not set here keep their
    // values.
    ASSERT_EQ(velquor_sim_get_scene(id, &scene), 0);
    scene.base_k = 280;
    scene.gradient_x_k = 30;
    scene.gradient_y_k = 12;
    scene.hot_x = 100;
    scene.hot_y = 50;
    scene.hot_k = 400;
    // Radius 0 confines the hot spot to the single pixel at column 100, row 50.
    scene.hot_radius = 0;
    ASSERT_EQ(velquor_sim_set_scene(id, &scene), 0);
    {
        SimContext c;
        libusb_device_handle *h = openDevice(c.ctx, sc.vid, sc.pid);
        ASSERT_NE(h, nullptr);
        auto fns = functionsOf(h);
        UvcStream s(h, fns[0], fns[0].frames[0]);
        ASSERT_EQ(s.negotiate(fns[0].frames[0].intervals[0]), 0);
        // The argument is the number of transfers kept in flight.
        ASSERT_EQ(s.start(8), 0);
        ASSERT_TRUE(pumpFrames(c.ctx, s, 3));
        // The transfers must be finished before the handle they were submitted on is closed.
        s.stop(c.ctx);
        libusb_close(h);

        std::vector<uint8_t> expected(s.maxFrame());
        // One rendering stands for all three received frames, which works only while the scene
        // does not change from frame to frame.
        ASSERT_EQ(velquor_sim_render_frame(id, 0, 0, expected.data(), expected.size()),
                  static_cast<long>(expected.size()));
        for (size_t i = 0; i < 3; ++i)
            EXPECT_TRUE(s.frames[i].data == expected) << "frame " << i;
        EXPECT_TRUE(s.frames[0].hadPts);
        const int w = 256, hgt = 192;
        // Skips the 256 x 192 image at two bytes a pixel, 98304 bytes, and where main is set two
        // more rows of 512 bytes. The temperatures then start at 99328 and again fill 98304 bytes,
        // which adds up to 197632.
        size_t tempOffset = static_cast<size_t>(w) * hgt * 2 + (sc.main ? 2u * w * 2 : 0u);
        const uint8_t *temp = s.frames[0].data.data() + tempOffset;
        // Word 50 * 256 + 100 = 12900, so byte 25800 of the temperature part.
        EXPECT_EQ(kelvinOfWord(temp + 2 * (50 * w + 100)), 400); // 126.85 degrees at bit depth 10
        EXPECT_EQ(kelvinOfWord(temp), 280);
        // The last word of the frame, number 49151. Both gradients reach their full value in this
        // corner, which gives 322.
        EXPECT_EQ(kelvinOfWord(temp + 2 * (191 * w + 255)), 280 + 30 + 12);
        EXPECT_EQ(velquor_sim_frames_sent(id, 0) >= 3, true);
    }
}

// Runs both frame layouts, each with the model's default transfer type and with isochronous
// transfers, since the payloads are put together differently in the two.
INSTANTIATE_TEST_SUITE_P(
    Models, SimStream,
    ::testing::Values(StreamCase{"w6", 0x3474, 0x4281, true},
                      StreamCase{R"([{"model":"w7","transfer":"iso"}])", 0x3474, 0x45A2, true},
                      StreamCase{"w6max", 0x0BDA, 0x5840, false},
                      StreamCase{R"([{"model":"w6max-10f9","transfer":"iso"}])", 0x20B4, 0x10F9, false}));

// Two streams share one handle and one context, so handling events for one also serves the other.
// The infrared frames have a fixed size, while the JPEG ones vary and are checked by their limits
// and markers.
TEST_F(SimBus, DualCameraStreamsInfraredAndJpeg)
{
    ASSERT_EQ(velquor_sim_reset("w8"), 0);
    SimContext c;
    libusb_device_handle *h = openDevice(c.ctx, 0x3474, 0x42A1);
    ASSERT_NE(h, nullptr);
    auto fns = functionsOf(h);
    ASSERT_EQ(fns.size(), 2u);
    for (auto &f : fns)
        ASSERT_EQ(libusb_claim_interface(h, f.vcIf), 0);
    UvcStream ir(h, fns[0], fns[0].frames[0]);
    UvcStream vl(h, fns[1], fns[1].frames[0]);
    ASSERT_EQ(ir.negotiate(666666), 0);
    ASSERT_EQ(vl.negotiate(666666), 0);
    ASSERT_EQ(ir.start(8), 0);
    ASSERT_EQ(vl.start(8), 0);
    ASSERT_TRUE(pumpFrames(c.ctx, ir, 2));
    ASSERT_TRUE(pumpFrames(c.ctx, vl, 2));
    ir.stop(c.ctx);
    vl.stop(c.ctx);
    for (auto &f : fns)
        libusb_release_interface(h, f.vcIf);
    libusb_close(h);
    EXPECT_EQ(ir.frames[0].data.size(), 197632u);
    const auto &j = vl.frames[0].data;
    // Guards the indexing below: with fewer than two bytes, size() - 2 would wrap around.
    ASSERT_GT(j.size(), 4u);
    EXPECT_LE(j.size(), 4915200u);
    // FF D8 opens a JPEG image and FF D9 closes it. Finding both at the very ends shows that the
    // frame was neither cut nor padded.
    EXPECT_EQ(j[0], 0xFF);
    EXPECT_EQ(j[1], 0xD8);
    EXPECT_EQ(j[j.size() - 2], 0xFF);
    EXPECT_EQ(j[j.size() - 1], 0xD9);
}

TEST_F(SimBus, CompletionsOnlyInsideEventHandlingAndCancelGivesCancelled)
{
    ASSERT_EQ(velquor_sim_reset("w6"), 0);
    // In this pace frames are sent only as velquor_sim_step grants them, which lets the test keep
    // transfers waiting for as long as it likes.
    velquor_sim_set_pace("step");
    SimContext c;
    libusb_device_handle *h = openDevice(c.ctx, 0x3474, 0x4281);
    auto fns = functionsOf(h);
    UvcStream s(h, fns[0], fns[0].frames[0]);
    ASSERT_EQ(s.negotiate(400000), 0);
    ASSERT_EQ(s.start(4), 0);
    velquor_sim_step(firstDeviceId(), 1);
    // Gives the granted frame time to become ready. A callback run from some other thread would
    // show up in this pause.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    {
        // The callbacks fill frames under the same mutex, so it is taken even though none is
        // expected to run now.
        std::lock_guard<std::mutex> lock(s.mtx);
        EXPECT_TRUE(s.frames.empty()); // nothing runs outside event handling
    }
    ASSERT_TRUE(pumpFrames(c.ctx, s, 1));
    // No more frames granted: the transfers wait, cancelling them completes them as cancelled.
    s.stop(c.ctx);
    EXPECT_EQ(s.live.load(), 0);
    // One final status for the four transfers each. The successful completions that delivered the
    // frame are not in this list.
    ASSERT_EQ(s.statuses.size(), 4u);
    for (int st : s.statuses)
        EXPECT_EQ(st, LIBUSB_TRANSFER_CANCELLED);
    libusb_close(h);
}

// No frame is granted here, so all three transfers are still queued when the interface goes away.
// They must come back as cancelled without a cancel call from the host.
TEST_F(SimBus, ReleasingTheInterfaceKillsItsQueuedTransfers)
{
    ASSERT_EQ(velquor_sim_reset("w6"), 0);
    velquor_sim_set_pace("step");
    SimContext c;
    libusb_device_handle *h = openDevice(c.ctx, 0x3474, 0x4281);
    auto fns = functionsOf(h);
    UvcStream s(h, fns[0], fns[0].frames[0]);
    ASSERT_EQ(s.negotiate(400000), 0);
    ASSERT_EQ(s.start(3), 0);
    ASSERT_EQ(libusb_release_interface(h, fns[0].frames[0].vsIf), 0);
    // Releasing does not replace event handling: the callbacks still need a thread that pumps the
    // context.
    s.drain(c.ctx);
    EXPECT_EQ(s.statuses, (std::vector<int>{LIBUSB_TRANSFER_CANCELLED, LIBUSB_TRANSFER_CANCELLED,
                                            LIBUSB_TRANSFER_CANCELLED}));
    libusb_close(h);
}

TEST_F(SimBus, UnplugCompletesInFlightWithNoDeviceAndFailsLaterCalls)
{
    ASSERT_EQ(velquor_sim_reset("w6"), 0);
    SimContext c;
    libusb_device_handle *h = openDevice(c.ctx, 0x3474, 0x4281);
    auto fns = functionsOf(h);
    UvcStream s(h, fns[0], fns[0].frames[0]);
    ASSERT_EQ(s.negotiate(400000), 0);
    ASSERT_EQ(s.start(4), 0);
    ASSERT_TRUE(pumpFrames(c.ctx, s, 1));
    // The handle outlives the device. It stays valid for calls, which now fail, until
    // libusb_close.
    ASSERT_EQ(velquor_sim_unplug(firstDeviceId()), 0);
    s.drain(c.ctx);
    // Without this check the loop below would pass on an empty list.
    ASSERT_FALSE(s.statuses.empty());
    for (int st : s.statuses)
        EXPECT_EQ(st, LIBUSB_TRANSFER_NO_DEVICE);
    uint8_t buf[26];
    EXPECT_EQ(libusb_control_transfer(h, 0xA1, 0x81, 0x0100, 1, buf, 26, 100), LIBUSB_ERROR_NO_DEVICE);
    EXPECT_EQ(libusb_claim_interface(h, 0), LIBUSB_ERROR_NO_DEVICE);
    EXPECT_EQ(libusb_release_interface(h, fns[0].frames[0].vsIf), LIBUSB_ERROR_NO_DEVICE);
    libusb_device **list;
    // Zero devices is a successful answer, and the list itself still has to be freed.
    EXPECT_EQ(libusb_get_device_list(c.ctx, &list), 0);
    libusb_free_device_list(list, 1);
    libusb_close(h);
}

TEST_F(SimBus, CloseWakesABlockedEventHandler)
{
    ASSERT_EQ(velquor_sim_reset("w6"), 0);
    SimContext c;
    libusb_device_handle *h = openDevice(c.ctx, 0x3474, 0x4281);
    // Written by the handler thread and read by the test thread, hence atomic.
    std::atomic<bool> returned{false};
    std::thread handler([&] {
        libusb_handle_events(c.ctx); // 60 s unless something wakes it
        returned = true;
    });
    // Lets the other thread get into its wait first; otherwise the close could come before there
    // is anything to wake.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    auto t0 = std::chrono::steady_clock::now();
    libusb_close(h);
    handler.join();
    EXPECT_TRUE(returned.load());
    // The limit lies far below the 60 s default wait, so a handler that merely ran into its own
    // time-out fails the test.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
}

// Covers the three ways a wait can end without data: an interrupt from another thread, the
// request's own time-out, and a cancel.
TEST_F(SimBus, InterruptWakesAHandlerAndTimeoutsAreHonoured)
{
    ASSERT_EQ(velquor_sim_reset("w6"), 0);
    SimContext c;
    libusb_device_handle *h = openDevice(c.ctx, 0x3474, 0x4281);
    std::thread handler([&] { libusb_handle_events(c.ctx); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    libusb_interrupt_event_handler(c.ctx);
    handler.join();

    // An unanswered request ends after its time-out ...
    ASSERT_EQ(velquor_sim_fault(firstDeviceId(), "timeout", 1), 0);
    uint8_t buf[26];
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(libusb_control_transfer(h, 0xA1, 0x81, 0x0100, 1, buf, 26, 200), LIBUSB_ERROR_TIMEOUT);
    auto took = std::chrono::steady_clock::now() - t0;
    // The lower bound leaves 10 ms of slack below the 200 ms asked for, to allow for timer
    // rounding.
    EXPECT_GE(took, std::chrono::milliseconds(190));
    EXPECT_LT(took, std::chrono::seconds(3));

    // ... and with time-out 0 it waits until cancelled.
    ASSERT_EQ(velquor_sim_fault(firstDeviceId(), "timeout", 1), 0);
    libusb_transfer *t = libusb_alloc_transfer(0);
    // An asynchronous control transfer keeps its 8-byte setup packet and the data in one buffer,
    // which must stay alive until the callback has run.
    uint8_t ctl[8 + 26];
    libusb_fill_control_setup(ctl, 0xA1, 0x81, 0x0100, 1, 26);
    int done = 0;
    libusb_fill_control_transfer(
        t, h, ctl, [](libusb_transfer *x) { *static_cast<int *>(x->user_data) = 1; }, &done, 0);
    ASSERT_EQ(libusb_submit_transfer(t), 0);
    // 300 ms, longer than the time-out of the request above, so a limit wrongly applied to this
    // transfer would already have ended it.
    timeval tv{0, 300000};
    libusb_handle_events_timeout_completed(c.ctx, &tv, &done);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(libusb_cancel_transfer(t), 0);
    // The first cancel has been accepted, so there is nothing left to cancel, although the
    // callback has not run yet.
    EXPECT_EQ(libusb_cancel_transfer(t), LIBUSB_ERROR_NOT_FOUND);
    // Cancelling only starts the process. Neither the transfer nor its buffer may be given up
    // before the callback reports the end.
    while (!done)
        libusb_handle_events_completed(c.ctx, &done);
    EXPECT_EQ(t->status, LIBUSB_TRANSFER_CANCELLED);
    libusb_free_transfer(t);
    libusb_close(h);
}

TEST_F(SimBus, SynchronousBulkAndInterruptTransfers)
{
    ASSERT_EQ(velquor_sim_reset("w6"), 0);
    SimContext c;
    libusb_device_handle *h = openDevice(c.ctx, 0x3474, 0x4281);
    auto fns = functionsOf(h);
    const auto &fd = fns[0].frames[0];
    // The status endpoint belongs to the control interface, which has to be claimed separately
    // from the streaming one before the interrupt transfer below.
    ASSERT_EQ(libusb_claim_interface(h, fns[0].vcIf), 0);
    UvcStream s(h, fns[0], fd);
    ASSERT_EQ(s.negotiate(fd.intervals[0]), 0); // commits: a bulk camera starts sending
    std::vector<uint8_t> buf(s.maxPayload());
    int got = 0;
    ASSERT_EQ(libusb_bulk_transfer(h, fd.endpoint, buf.data(), static_cast<int>(buf.size()), &got, 1000), 0);
    EXPECT_EQ(got, static_cast<int>(s.maxPayload()));
    // Length of the payload header: 2 bytes of length and flags, 4 of PTS and 6 of SCR.
    EXPECT_EQ(buf[0], 12);
    EXPECT_EQ(buf[1] & 0x8C, 0x8C); // EOH, PTS, SCR
    EXPECT_EQ(buf[1] & 0x02, 0);    // not the last payload of the frame
    // A buffer smaller than the payload overflows, as on a real bus.
    EXPECT_EQ(libusb_bulk_transfer(h, fd.endpoint, buf.data(), 100, &got, 1000), LIBUSB_ERROR_OVERFLOW);
    // The status endpoint has nothing to say: the wait ends at the time-out.
    uint8_t st[16];
    EXPECT_EQ(libusb_interrupt_transfer(h, fns[0].statusEp, st, sizeof st, &got, 50), LIBUSB_ERROR_TIMEOUT);
    // A time-out must set the count to zero; got still held a value from the earlier transfers.
    EXPECT_EQ(got, 0);
    // The device has no endpoint 0x05, so the call fails on the lookup and does not wait for the
    // 50 ms.
    EXPECT_EQ(libusb_bulk_transfer(h, 0x05, buf.data(), 10, &got, 50), LIBUSB_ERROR_NOT_FOUND);
    libusb_release_interface(h, fd.vsIf);
    libusb_release_interface(h, fns[0].vcIf);
    libusb_close(h);
}

TEST_F(SimBus, PacedStreamKeepsTheFrameRateAndLockedEventHandling)
{
    ASSERT_EQ(velquor_sim_reset("w6"), 0);
    velquor_sim_set_pace("paced");
    SimContext c;
    libusb_device_handle *h = openDevice(c.ctx, 0x3474, 0x4281);
    auto fns = functionsOf(h);
    UvcStream s(h, fns[0], fns[0].frames[0]);
    ASSERT_EQ(s.negotiate(400000), 0);
    // The clock starts before the first transfer is queued, so the measured time cannot come out
    // too short. Six frames have five gaps of 40 ms, and the bound below is 195 ms after 5 ms of
    // slack.
    auto t0 = std::chrono::steady_clock::now();
    ASSERT_EQ(s.start(8), 0);
    // Drive events the long way: take the event lock, handle while locked.
    for (;;) {
        {
            // The mutex is held only for this look at the list. Keeping it during event handling
            // would block the callbacks, which take it to store frames.
            std::lock_guard<std::mutex> lock(s.mtx);
            if (s.frames.size() >= 6)
                break;
        }
        libusb_lock_events(c.ctx);
        EXPECT_EQ(libusb_event_handling_ok(c.ctx), 1);
        EXPECT_EQ(libusb_event_handler_active(c.ctx), 1);
        // A wait of at most 50 ms returns to the loop often enough to check the frame count and
        // the 10 s limit.
        timeval tv{0, 50000};
        // May be called only by the thread that holds the event lock.
        libusb_handle_events_locked(c.ctx, &tv);
        libusb_unlock_events(c.ctx);
        // Checked after the unlock, so a failure does not leave the function with the event lock
        // held.
        ASSERT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(10));
    }
    // Six frames at 25 fps need at least five frame periods.
    EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(5 * 40 - 5));
    EXPECT_EQ(libusb_event_handler_active(c.ctx), 0);
    s.stop(c.ctx);
    libusb_close(h);
}

TEST_F(SimBus, SuperSpeedCompanionIsReadFromEndpointExtraBytes)
{
    SimContext c;
    // Two descriptors in a row: five bytes of type 0x25 to be skipped, then the six-byte companion
    // of type 0x30 with burst 3 and 00 0C, which is 0x0C00 or 3072 bytes per interval.
    const unsigned char extra[] = {5, 0x25, 0x01, 0x00, 0x00, 6, 0x30, 3, 0, 0x00, 0x0C};
    libusb_endpoint_descriptor ep{};
    ep.extra = extra;
    ep.extra_length = sizeof extra;
    libusb_ss_endpoint_companion_descriptor *comp = nullptr;
    ASSERT_EQ(libusb_get_ss_endpoint_companion_descriptor(c.ctx, &ep, &comp), 0);
    EXPECT_EQ(comp->bMaxBurst, 3);
    EXPECT_EQ(comp->wBytesPerInterval, 0x0C00);
    libusb_free_ss_endpoint_companion_descriptor(comp);
    // Five bytes leave only the first descriptor, so the search reaches the end without a
    // companion.
    ep.extra_length = 5;
    EXPECT_EQ(libusb_get_ss_endpoint_companion_descriptor(c.ctx, &ep, &comp), LIBUSB_ERROR_NOT_FOUND);
}

TEST_F(SimBus, IsochronousEndpointsAndLibraryFacts)
{
    ASSERT_EQ(velquor_sim_reset(R"([{"model":"w6","transfer":"iso"}])"), 0);
    SimContext c;
    libusb_device **list;
    ASSERT_EQ(libusb_get_device_list(c.ctx, &list), 1);
    EXPECT_EQ(libusb_get_max_iso_packet_size(list[0], 0x82), 1024); // the first alternate setting that has it
    EXPECT_EQ(libusb_get_max_packet_size(list[0], 0x81), 16);
    EXPECT_EQ(libusb_get_device_speed(list[0]), LIBUSB_SPEED_HIGH);
    EXPECT_EQ(libusb_get_bus_number(list[0]), 1);
    // Seven is the deepest chain of ports USB allows; the call returns how many were filled in.
    uint8_t ports[7];
    EXPECT_EQ(libusb_get_port_numbers(list[0], ports, 7), 1);
    EXPECT_EQ(ports[0], libusb_get_port_number(list[0]));
    libusb_free_device_list(list, 1);
    EXPECT_EQ(libusb_get_version()->major, 1);
    EXPECT_EQ(libusb_get_version()->micro, 26);
    EXPECT_STREQ(libusb_error_name(LIBUSB_ERROR_NO_DEVICE), "LIBUSB_ERROR_NO_DEVICE");
    // Without hotplug support a host has to list the devices again to notice a change.
    EXPECT_EQ(libusb_has_capability(LIBUSB_CAP_HAS_HOTPLUG), 0);
    EXPECT_EQ(libusb_set_option(c.ctx, LIBUSB_OPTION_LOG_LEVEL, 3), 0);
}

// Makes one call of each logged kind and expects exactly these entries in this order. Refused
// calls count as well: the detach finds no driver and the control request is stalled, yet both are
// recorded.
TEST_F(SimBus, RequestLogRecordsOpensClaimsAndRequests)
{
    ASSERT_EQ(velquor_sim_reset("w6"), 0);
    int id = firstDeviceId();
    SimContext c;
    libusb_device_handle *h = openDevice(c.ctx, 0x3474, 0x4281);
    EXPECT_EQ(libusb_detach_kernel_driver(h, 0), LIBUSB_ERROR_NOT_FOUND);
    ASSERT_EQ(libusb_claim_interface(h, 0), 0);
    uint8_t b[2];
    libusb_control_transfer(h, 0xC0, 0x42, 0x1234, 0x5678, b, 2, 100); // no vendor handler: stalled
    libusb_release_interface(h, 0);
    libusb_close(h);
    std::vector<int> kinds;
    for (size_t i = 0; i < velquor_sim_log_count(); ++i) {
        velquor_sim_log_entry e;
        velquor_sim_log_get(i, &e);
        EXPECT_EQ(e.device_id, id);
        kinds.push_back(e.kind);
        if (e.kind == VELQUOR_SIM_LOG_CONTROL) {
            EXPECT_EQ(e.bmRequestType, 0xC0);
            EXPECT_EQ(e.wValue, 0x1234);
            EXPECT_EQ(e.wIndex, 0x5678);
            EXPECT_EQ(e.result, LIBUSB_ERROR_PIPE);
        }
    }
    EXPECT_EQ(kinds,
              (std::vector<int>{VELQUOR_SIM_LOG_OPEN, VELQUOR_SIM_LOG_DETACH, VELQUOR_SIM_LOG_CLAIM,
                                VELQUOR_SIM_LOG_CONTROL, VELQUOR_SIM_LOG_RELEASE, VELQUOR_SIM_LOG_CLOSE}));
}

TEST_F(SimBus, VendorHandlerAnswersVendorRequests)
{
    ASSERT_EQ(velquor_sim_reset("w6"), 0);
    int id = firstDeviceId();
    // Passed as a C callback, so it captures nothing and counts its calls through the user
    // pointer.
    auto handler = [](void *user, int, const velquor_sim_setup *s, unsigned char *data, int length) -> int {
        ++*static_cast<int *>(user);
        if (s->bRequest != 0x42)
            return LIBUSB_ERROR_PIPE;
        // Bit 7 of the request type marks a read. Only then is data the handler's to fill; on a
        // write it holds what the host sent.
        if (s->bmRequestType & 0x80) {
            for (int i = 0; i < length; ++i)
                data[i] = static_cast<unsigned char>(s->wValue + i);
        }
        return length;
    };
    int calls = 0;
    ASSERT_EQ(velquor_sim_set_vendor_handler(id, handler, &calls), 0);
    SimContext c;
    libusb_device_handle *h = openDevice(c.ctx, 0x3474, 0x4281);
    uint8_t b[4] = {};
    EXPECT_EQ(libusb_control_transfer(h, 0xC0, 0x42, 10, 0, b, 4, 100), 4);
    // The bytes count up from wValue, so 10 gives 10, 11, 12, 13.
    EXPECT_EQ(b[3], 13);
    EXPECT_EQ(libusb_control_transfer(h, 0x40, 0x42, 0, 0, b, 4, 100), 4);
    EXPECT_EQ(libusb_control_transfer(h, 0x40, 0x43, 0, 0, b, 4, 100), LIBUSB_ERROR_PIPE);
    // The refused request 0x43 reached the handler too.
    EXPECT_EQ(calls, 3);
    libusb_close(h);
}

TEST_F(SimBus, PresetsAndConfigurationErrors)
{
    EXPECT_EQ(velquor_sim_reset("all"), 0);
    // With no buffer and a capacity of 0 the call just returns the number of devices, one for each
    // row of kCases.
    EXPECT_EQ(velquor_sim_device_ids(nullptr, 0), 10);
    // A bad configuration leaves the bus as it was.
    EXPECT_LT(velquor_sim_reset("no-such-preset"), 0);
    // The first device is valid and only the second is not. The whole configuration must be
    // refused, without plugging in the first.
    EXPECT_LT(velquor_sim_reset(R"({"devices":[{"model":"w6"},{"model":"nope"}]})"), 0);
    EXPECT_LT(velquor_sim_reset(R"({"devices":[{"model":"w6","transfer":"carrier-pigeon"}]})"), 0);
    EXPECT_LT(velquor_sim_reset("{not json"), 0);
    EXPECT_LT(velquor_sim_reset(R"({"devices":[{"model":"w6","scene":{"hot_k":2000}}]})"), 0);
    EXPECT_LT(velquor_sim_reset("/nonexistent/sim.json"), 0);
    EXPECT_EQ(velquor_sim_device_ids(nullptr, 0), 10);
    EXPECT_EQ(velquor_sim_reset(R"({"devices":[{"model":"w8","serial":"ABC123","scene":{"hot_k":500}}]})"),
              0);
    velquor_sim_scene s;
    ASSERT_EQ(velquor_sim_get_scene(firstDeviceId(), &s), 0);
    EXPECT_EQ(s.hot_k, 500);
    // Temperatures beyond what 10 bits of kelvin hold are refused.
    for (auto bad : {&velquor_sim_scene::base_k, &velquor_sim_scene::hot_k, &velquor_sim_scene::hot_radius}) {
        // A fresh copy for each round, so that only the field under test is wrong.
        velquor_sim_scene b = s;
        b.*bad = -1;
        EXPECT_EQ(velquor_sim_set_scene(firstDeviceId(), &b), LIBUSB_ERROR_INVALID_PARAM);
    }
    velquor_sim_scene hot = s;
    // The first value that no longer fits in 10 bits; 1023 is the largest that does.
    hot.hot_k = 1024;
    EXPECT_EQ(velquor_sim_set_scene(firstDeviceId(), &hot), LIBUSB_ERROR_INVALID_PARAM);
    char buf[4096];
    velquor_sim_describe(buf, sizeof buf);
    EXPECT_NE(strstr(buf, "\"serial\":\"ABC123\""), nullptr);
    EXPECT_NE(strstr(buf, "\"pid\":\"42a1\""), nullptr);
    EXPECT_EQ(velquor_sim_reset("none"), 0);
    EXPECT_EQ(velquor_sim_device_ids(nullptr, 0), 0);
}

TEST_F(SimBus, SceneHotSpotMovesByFrame)
{
    // Flat 300 K with a one-pixel spot of 350 K at (10, 20), which moves by +3 columns and -1 row
    // with each frame.
    velquor_sim_scene s{300, 0, 0, 10, 20, 350, 0, 3, -1};
    EXPECT_EQ(velquor_sim_scene_kelvin(&s, 256, 192, 0, 10, 20), 350);
    // After 5 frames the spot is at 10 + 15 = 25 and 20 - 5 = 15; its starting point is back at
    // 300.
    EXPECT_EQ(velquor_sim_scene_kelvin(&s, 256, 192, 5, 25, 15), 350);
    EXPECT_EQ(velquor_sim_scene_kelvin(&s, 256, 192, 5, 10, 20), 300);
    // The spot wraps at the edges: column 310 becomes 54, and row -80 becomes 112. Adding 192 * 2
    // first keeps the left side of % positive, since C++ would otherwise give a negative
    // remainder.
    EXPECT_EQ(velquor_sim_scene_kelvin(&s, 256, 192, 100, (10 + 300) % 256, (20 - 100 + 192 * 2) % 192), 350);
}

} // namespace

namespace
{
size_t logCountOf(int kind, int result)
{
    size_t n = 0;
    velquor_sim_log_entry e;
    // Walks the log until the index passes its end, where the call returns non-zero. The
    // comparison adds 1 or 0 to the count.
    for (size_t i = 0; velquor_sim_log_get(i, &e) == 0; ++i)
        n += e.kind == kind && e.result == result;
    return n;
}
} // namespace

// "kernel_driver" and "access": what a host sees of kernel drivers and device permissions.
TEST_F(SimBus, KernelDriversAndAccess)
{
    // A single driver name applies to all interfaces of the device, while a list names them one by
    // one. In the w8 list only interface 3 has a driver; null and the empty string both mean none.
    ASSERT_EQ(velquor_sim_reset(R"([{"model":"w5","kernel_driver":"uvcvideo"},
                                    {"model":"w6","access":false},
                                    {"model":"w8","kernel_driver":[null,"",null,"vqtest"]}])"),
              0);
    SimContext c;
    EXPECT_EQ(openDevice(c.ctx, 0x3474, 0x4281), nullptr);
    EXPECT_EQ(logCountOf(VELQUOR_SIM_LOG_OPEN, LIBUSB_ERROR_ACCESS), 1u);

    libusb_device_handle *h = openDevice(c.ctx, 0x3474, 0x45C2);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(libusb_kernel_driver_active(h, 0), 1);
    EXPECT_EQ(libusb_kernel_driver_active(h, 1), 1);
    EXPECT_EQ(libusb_claim_interface(h, 1), LIBUSB_ERROR_BUSY); // the driver holds it
    EXPECT_EQ(libusb_attach_kernel_driver(h, 1), LIBUSB_ERROR_BUSY);
    // Detaching frees the interface, so the claim that was refused as busy succeeds below.
    EXPECT_EQ(libusb_detach_kernel_driver(h, 1), 0);
    EXPECT_EQ(libusb_kernel_driver_active(h, 1), 0);
    EXPECT_EQ(libusb_detach_kernel_driver(h, 1), LIBUSB_ERROR_NOT_FOUND);
    EXPECT_EQ(libusb_claim_interface(h, 1), 0);
    EXPECT_EQ(libusb_attach_kernel_driver(h, 1), LIBUSB_ERROR_BUSY); // claimed
    EXPECT_EQ(libusb_release_interface(h, 1), 0);
    EXPECT_EQ(libusb_kernel_driver_active(h, 1), 1); // bound again at release
    EXPECT_EQ(libusb_detach_kernel_driver(h, 0), 0);
    // Attaching by hand works here because interface 0 was detached but never claimed.
    EXPECT_EQ(libusb_attach_kernel_driver(h, 0), 0);
    EXPECT_EQ(libusb_kernel_driver_active(h, 0), 1);
    // With auto-detach the claim unbinds the driver; closing the handle binds it again.
    EXPECT_EQ(libusb_set_auto_detach_kernel_driver(h, 1), 0);
    EXPECT_EQ(libusb_claim_interface(h, 0), 0);
    EXPECT_EQ(libusb_kernel_driver_active(h, 0), 0);
    libusb_close(h);
    // The driver state is read through a new handle, since the old one ended with the close that
    // bound the driver again.
    h = openDevice(c.ctx, 0x3474, 0x45C2);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(libusb_kernel_driver_active(h, 0), 1);
    libusb_close(h);

    h = openDevice(c.ctx, 0x3474, 0x42A1);
    ASSERT_NE(h, nullptr);
    for (int i : {0, 1, 2})
        EXPECT_EQ(libusb_kernel_driver_active(h, i), 0) << i;
    EXPECT_EQ(libusb_kernel_driver_active(h, 3), 1);
    EXPECT_EQ(libusb_detach_kernel_driver(h, 0), LIBUSB_ERROR_NOT_FOUND);
    EXPECT_EQ(libusb_attach_kernel_driver(h, 0), LIBUSB_ERROR_NOT_FOUND);
    libusb_close(h);

    // The first call only measures. The extra byte holds the terminating zero, which stays at the
    // end of the string and does not disturb the searches.
    std::string json(velquor_sim_describe(nullptr, 0) + 1, '\0');
    velquor_sim_describe(&json[0], json.size());
    // The empty detached list shows that the drivers unbound during the test are all back in
    // place.
    EXPECT_NE(json.find(R"("access":true,"kernel_driver":["uvcvideo","uvcvideo"],"detached":[])"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find(R"("access":false,"kernel_driver":[])"), std::string::npos) << json;
    EXPECT_NE(json.find(R"("kernel_driver":["","","","vqtest"])"), std::string::npos) << json;

    // Wrong types, not wrong values: text for a flag, a number for a name, and a number inside a
    // list of names.
    for (const char *bad : {R"([{"model":"w5","access":"no"}])", R"([{"model":"w5","kernel_driver":7}])",
                            R"([{"model":"w5","kernel_driver":["uvcvideo",3]}])"})
        EXPECT_NE(velquor_sim_reset(bad), 0) << bad;
}
