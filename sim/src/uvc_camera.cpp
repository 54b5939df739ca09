// UVC thermal cameras: the main family (vendor 0x3474) and the W6 MAX family. Each camera has
// one or two functions (video-control interface + streaming interface); the infrared stream
// carries the YUYV picture, the info rows and the temperature words of one exposure, the W8's
// second function streams pre-encoded MJPEG frames.
#include "command_model.h"
#include "dfu_device.h"
#include "sim_internal.h"
#include "thermal_scene.h"

#include <cJSON.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <memory>

namespace vqsim
{
namespace
{

// ticks() divides this by 1000000 before multiplying, so it has to stay a whole number of MHz.
constexpr uint32_t kClockHz = 48000000;
// Size of one whole bulk payload, the 12 header bytes included, so a full one carries 32756 bytes
// of frame data.
constexpr uint32_t kBulkPayload = 32768;
// The largest isochronous payload, three transactions of 1024 bytes. It must agree with the
// biggest alternate setting in buildDescriptors().
constexpr uint32_t kIsoPacket = 3 * 1024;
// Payload header length: 2 bytes of length and flags, 4 of presentation time, 6 of source clock.
constexpr int kHeader = 12;

enum class Family { Main, W6Max };

// width and height are those of the thermal picture. The height announced over USB is larger,
// because the constructor stacks the temperature words below the picture. fps is used as a divisor
// and must not be zero.
struct ModelSpec {
    const char *name;
    uint16_t vid, pid;
    const char *product;
    Family family;
    int width, height;
    int fps;
    bool visible; // W8: MJPEG 1280x960 under a second control interface
};

const ModelSpec kModels[] = {
    {"w5", 0x3474, 0x45C2, "W5", Family::Main, 160, 120, 25, false},
    {"w6", 0x3474, 0x4281, "W6", Family::Main, 256, 192, 25, false},
    {"w7", 0x3474, 0x45A2, "W7", Family::Main, 256, 192, 25, false},
    {"w8", 0x3474, 0x42A1, "W8", Family::Main, 256, 192, 15, true},
    {"tx83", 0x3474, 0x4A02, "TX83", Family::Main, 160, 120, 25, false},
    {"tx84", 0x3474, 0x4A12, "TX84", Family::Main, 256, 192, 25, false},
    {"w6max", 0x0BDA, 0x5840, "W6 MAX", Family::W6Max, 256, 192, 25, false},
    {"w6max-5830", 0x0BDA, 0x5830, "W6 MAX", Family::W6Max, 256, 192, 25, false},
    {"w6max-5831", 0x0BDA, 0x5831, "W6 MAX", Family::W6Max, 256, 192, 25, false},
    {"w6max-5840", 0x0BDA, 0x5840, "W6 MAX", Family::W6Max, 256, 192, 25, false},
    {"w6max-10f9", 0x20B4, 0x10F9, "W6 MAX", Family::W6Max, 256, 192, 25, false},
};

// Appends the low 16 bits with the low byte first, the byte order of USB descriptors. put32()
// builds on it and so writes the low half first.
void put16(std::vector<uint8_t> &v, uint32_t x)
{
    v.push_back(static_cast<uint8_t>(x));
    v.push_back(static_cast<uint8_t>(x >> 8));
}
void put32(std::vector<uint8_t> &v, uint32_t x)
{
    put16(v, x & 0xFFFF);
    put16(v, x >> 16);
}
struct HotCentre {
    long long x, y;
};

// Where the hot spot of frame n sits: it moves by (move_dx, move_dy) per frame and wraps around.
HotCentre hotCentre(const velquor_sim_scene &s, int width, int height, uint64_t frame)
{
    // Reducing the frame number before the multiplication keeps the product small for long runs
    // and does not change the result modulo the width. With width 256, hot_x 192, move_dx 10 and
    // frame 300: 300 % 256 = 44, 192 + 440 = 632, and 632 % 256 = 120, the same as 3192 % 256.
    long long hx = (static_cast<long long>(s.hot_x) +
                    static_cast<long long>(frame % static_cast<uint64_t>(width)) * s.move_dx) %
                   width;
    long long hy = (static_cast<long long>(s.hot_y) +
                    static_cast<long long>(frame % static_cast<uint64_t>(height)) * s.move_dy) %
                   height;
    // The C++ remainder takes the sign of the dividend. A spot at 0 that moves by -1 gives -1 in
    // frame 1 and has to become width - 1.
    if (hx < 0)
        hx += width;
    if (hy < 0)
        hy += height;
    return {hx, hy};
}

// The temperature of one pixel in whole kelvin. Both gradients are added to the base, and the spot
// then replaces the sum instead of adding to it. The value is not clamped here; renderIr() does
// that when it packs the word.
int kelvinAt(const velquor_sim_scene &s, int width, int height, HotCentre hot, int x, int y)
{
    int k = s.base_k;
    // The gradient reaches its full value in the last column. With width 256 and +20 K, x = 128
    // adds 20 * 128 / 255 = 10 and x = 255 adds 20. A width of 1 would divide by zero, hence the
    // test.
    if (width > 1)
        k += s.gradient_x_k * x / (width - 1);
    if (height > 1)
        k += s.gradient_y_k * y / (height - 1);
    // The spot is a square of 2 * radius + 1 pixels, so radius 2 covers 5 x 5. Its centre wraps
    // around the picture but its edges do not: near a border it is cut off.
    if (std::llabs(x - hot.x) <= s.hot_radius && std::llabs(y - hot.y) <= s.hot_radius)
        k = s.hot_k;
    return k;
}

// One camera function: its fixed descriptor values, what the host negotiated, and the frame being
// sent. transfer() moves the last group forward through beginFrame() and payload().
struct StreamFn {
    int vcIf = 0, vsIf = 1;
    uint8_t statusEp = 0x81, streamEp = 0x82;
    bool mjpeg = false;
    int width = 0, height = 0;  // as the streaming descriptors announce it
    uint32_t frameBytes = 0;    // dwMaxVideoFrameBufferSize
    uint32_t interval = 400000; // 100 ns units

    // Host-side negotiation.
    uint8_t probe[34] = {};
    // Both records always hold the 34-byte form. Under UVC 1.00 classRequest() hands out just the
    // first 26 bytes.
    uint8_t commit[34] = {};
    // Committed and active are separate because an isochronous host commits first and selects an
    // alternate setting later; the stream runs once both have happened.
    bool committed = false;
    bool active = false;

    // Frame production.
    Clock::time_point t0;
    // Also the number the scene is rendered for, so skipped frames still move the hot spot on.
    uint64_t frameNo = 0; // next frame to start
    bool inFrame = false;
    std::vector<uint8_t> frame;
    // Not owned. It points into frame above or into the list of visibleFrames(), so it has to be
    // set again whenever frame is resized or swapped.
    const uint8_t *data = nullptr;
    size_t len = 0, off = 0;
    // beginFrame() flips this before the first payload, so the first frame after plugging carries
    // 0.
    uint8_t fid = 1;
    uint32_t pts = 0;
    // Frames that step() still allows. It counts in Pace::Step and is ignored in the other modes.
    long budget = 0;
    // Counts frames whose last payload was written. It differs from frameNo, which also passes
    // over skipped and timed-out frames and restarts at 0 with the stream.
    uint64_t sent = 0;
    // Faults drawn when the frame begins and acted on by payload() while it is sent.
    bool errPending = false, noEof = false, unplugAfterPayload = false;
    // The scene version that frame was rendered from. All ones means that the buffer must not be
    // reused.
    uint64_t sceneVersionRendered = ~0ull;
};

} // namespace

// A simulated UVC camera. A commit in classRequest(), together with an alternate setting for
// isochronous devices, calls start(); from then on transfer() asks beginFrame() for a frame when
// none is under way and payload() cuts it into pieces. fns_[0] is the infrared function, which
// renderIr() relies on.
class UvcCamera : public SimDevice
{
public:
    // The order matters: the functions must be in fns_ before buildDescriptors() walks them, and
    // bcdUVC_ must be set before ctlLen() is used by fillRecord().
    UvcCamera(const ModelSpec &spec, bool iso) : spec_(spec), iso_(iso)
    {
        model = spec.name;
        vid = spec.vid;
        pid = spec.pid;
        manufacturer = "Calvenda";
        product = spec.product;
        bcdUVC_ = spec.family == Family::Main ? 0x0100 : 0x0110;
        plugTime_ = Clock::now();
        StreamFn ir;
        ir.width = spec.width;
        ir.mjpeg = false;
        if (spec.family == Family::Main) {
            // For 256 x 192 this is 386 rows, and at 2 bytes a pixel the frame is 256 * 386 * 2 =
            // 197632 bytes. The row count covers the whole payload, not a visible picture height.
            ir.height = 2 * spec.height + 2; // picture, two info rows, temperature words
        } else {
            ir.height = 2 * spec.height; // picture, temperature words
        }
        ir.frameBytes = static_cast<uint32_t>(ir.width * ir.height * 2);
        // 10000000 units of 100 ns make a second: 25 fps gives 400000 and 15 fps gives 666666.
        ir.interval = 10000000 / static_cast<uint32_t>(spec.fps);
        fns_.push_back(ir);
        if (spec.visible) {
            StreamFn vl;
            vl.vcIf = 2;
            vl.vsIf = 3;
            vl.statusEp = 0x83;
            vl.streamEp = 0x84;
            vl.mjpeg = true;
            vl.width = 1280;
            vl.height = 960;
            vl.frameBytes = 1280 * 960 * 4; // the visible byte count of the dual model
            vl.interval = 666666;
            fns_.push_back(vl);
        }
        // The room scene is what gets rendered at first. These values still matter, because
        // getScene() returns them and a partial JSON scene is laid over them.
        scene_ = gradientDefaults(spec);
        thermal_ = std::make_shared<const ThermalScene>(spec.width, spec.height);
        buildDescriptors();
        for (auto &f : fns_)
            fillRecord(f.probe, 1, 1, f.interval, f);
    }

    // Length of the probe and commit records: 26 bytes in UVC 1.00 and 34 from 1.10 on. SET_CUR
    // accepts exactly this length.
    int ctlLen() const { return bcdUVC_ >= 0x0110 ? 34 : 26; }

    // Builds the descriptors byte by byte. Length fields that cover several descriptors are
    // written as 0 first and patched once the size is known.
    void buildDescriptors()
    {
        auto &d = deviceDescriptor;
        // Class EF/02/01 tells the host that interface associations group the interfaces, which
        // the configuration below uses for each function.
        d = {18, LIBUSB_DT_DEVICE, 0x00, 0x02, 0xEF, 0x02, 0x01, 64};
        put16(d, vid);
        put16(d, pid);
        put16(d, 0x0100);
        // String indexes for manufacturer, product and serial number, then the number of
        // configurations. The indexes must match the order of strings below; finishDevice() relies
        // on 3 being the serial.
        d.push_back(1);
        d.push_back(2);
        d.push_back(3);
        d.push_back(1);
        strings = {"", manufacturer, product, serial};

        auto &c = configDescriptor;
        // Bytes 2 and 3 are the total length, filled in at the end.
        c = {9, LIBUSB_DT_CONFIG, 0, 0, static_cast<uint8_t>(fns_.size() * 2), 1, 0, 0x80, 250};
        for (auto &f : fns_) {
            // Interface association: one camera function = control + streaming interface.
            c.insert(c.end(), {8, 0x0B, static_cast<uint8_t>(f.vcIf), 2, 0x0E, 0x03, 0x00, 0});
            c.insert(c.end(),
                     {9, LIBUSB_DT_INTERFACE, static_cast<uint8_t>(f.vcIf), 0, 1, 0x0E, 0x01, 0x00, 0});
            // An offset rather than a pointer, since the inserts that follow may reallocate the
            // vector.
            size_t hdr = c.size();
            c.insert(c.end(), {13, 0x24, 0x01});
            put16(c, bcdUVC_);
            put16(c, 0);
            put32(c, kClockHz);
            c.push_back(1);
            c.push_back(static_cast<uint8_t>(f.vsIf));
            // Camera terminal 1 -> processing unit 2 -> extension unit 3 -> output terminal 4.
            c.insert(c.end(), {18, 0x24, 0x02, 1, 0x01, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0});
            // With bmVideoStandards even under 1.0: hosts size this unit as 10 + bControlSize.
            c.insert(c.end(), {12, 0x24, 0x05, 2, 1, 0, 0, 2, 0x01, 0x00, 0, 0});
            c.insert(c.end(), {26,   0x24, 0x06, 3,    0x56, 0x51, 0x53, 0x49, 0x4D, 0x45, 0x58, 0x54, 0x8A,
                               0x1E, 0x4C, 0x37, 0x9F, 0x21, 0x6B, 0x05, 1,    1,    2,    1,    0x01, 0});
            // The streaming output terminal takes its input from unit 3, and the streaming header
            // further down links back to this terminal by its number 4.
            c.insert(c.end(), {9, 0x24, 0x03, 4, 0x01, 0x01, 0, 3, 0});
            // The total runs from the class header through the output terminal. The endpoint
            // descriptors come after it and must not be counted.
            set16(&c[hdr + 5], static_cast<uint32_t>(c.size() - hdr));
            c.insert(c.end(), {7, LIBUSB_DT_ENDPOINT, f.statusEp, 0x03, 16, 0, 8});
            c.insert(c.end(), {5, 0x25, 0x03, 16, 0});

            // A bulk stream has its endpoint in alternate setting 0. An isochronous one has none
            // there, so it reserves no bandwidth until the host selects settings 1 to 3.
            c.insert(c.end(), {9, LIBUSB_DT_INTERFACE, static_cast<uint8_t>(f.vsIf), 0,
                               static_cast<uint8_t>(iso_ ? 0 : 1), 0x0E, 0x02, 0x00, 0});
            size_t in = c.size();
            c.insert(c.end(), {14, 0x24, 0x01, 1, 0, 0, f.streamEp, 0, 4, 0, 0, 0, 1, 0});
            if (f.mjpeg) {
                c.insert(c.end(), {11, 0x24, 0x06, 1, 1, 0x00, 1, 0, 0, 0, 0}); // variable-size samples
            } else {
                c.insert(c.end(),
                         {27,   0x24, 0x04, 1,    1,    'Y',  'U',  'Y', '2', 0x00, 0x00, 0x10, 0x00, 0x80,
                          0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71, 16,  1,   0,    0,    0,    0});
            }
            // For the visible stream this is 4915200 * 8 * 15 = 589824000, which fits 32 bits. A
            // larger frame or a shorter interval has to be checked against that limit.
            uint32_t bitRate = f.frameBytes * 8 * (10000000 / f.interval);
            // 30 bytes is the 26-byte frame descriptor plus one interval. The count of 1 pushed
            // below and the length must change together if intervals are added.
            c.insert(c.end(), {30, 0x24, static_cast<uint8_t>(f.mjpeg ? 0x07 : 0x05), 1, 0});
            put16(c, static_cast<uint32_t>(f.width));
            put16(c, static_cast<uint32_t>(f.height));
            put32(c, bitRate);
            put32(c, bitRate);
            put32(c, f.frameBytes);
            put32(c, f.interval);
            c.push_back(1);
            put32(c, f.interval);
            c.insert(c.end(), {6, 0x24, 0x0D, 1, 1, 4});
            // As with the control header, the total ends before the endpoints. It takes in the
            // format, frame and colour descriptors.
            set16(&c[in + 4], static_cast<uint32_t>(c.size() - in));
            if (!iso_) {
                c.insert(c.end(), {7, LIBUSB_DT_ENDPOINT, f.streamEp, 0x02, 0x00, 0x02, 0});
            } else {
                // Bits 11 and 12 hold the additional transactions per microframe, so these are 1,
                // 2 and 3 times 1024 bytes. transfer() has the same sizes as plain numbers and
                // must be kept in step.
                const uint16_t sizes[] = {0x0400, 0x0C00, 0x1400};
                for (int a = 0; a < 3; ++a) {
                    c.insert(c.end(), {9, LIBUSB_DT_INTERFACE, static_cast<uint8_t>(f.vsIf),
                                       static_cast<uint8_t>(a + 1), 1, 0x0E, 0x02, 0x00, 0});
                    c.insert(c.end(), {7, LIBUSB_DT_ENDPOINT, f.streamEp, 0x05});
                    put16(c, sizes[a]);
                    c.push_back(1);
                }
            }
        }
        // Has to stay last: the total covers every interface and endpoint appended above.
        set16(&c[2], static_cast<uint32_t>(c.size()));
    }

    // Writes a probe or commit record for a function. r must have room for 34 bytes even under UVC
    // 1.00, because the whole length is cleared first.
    void fillRecord(uint8_t *r, uint8_t format, uint8_t frame, uint32_t interval, const StreamFn &f) const
    {
        memset(r, 0, 34);
        r[0] = 1; // bmHint: frame interval fixed
        r[2] = format;
        r[3] = frame;
        set32(r + 4, interval);
        set32(r + 18, f.frameBytes);
        // The largest payload the host must be ready for. For isochronous streams it is the figure
        // of setting 3, whichever setting is selected.
        set32(r + 22, iso_ ? kIsoPacket : kBulkPayload);
        // The fields from offset 26 on exist since UVC 1.10; in the shorter record they are
        // neither filled nor sent.
        if (ctlLen() == 34) {
            set32(r + 26, kClockHz);
            // Both low bits set announce that the payload headers carry the frame toggle and the
            // end-of-frame bit.
            r[30] = 3;
            r[31] = 1;
            r[32] = 1;
            r[33] = 1;
        }
    }

    // The pointer stays valid because fns_ does not grow after the constructor. The result is null
    // for a control interface.
    StreamFn *fnByVs(int iface)
    {
        for (auto &f : fns_)
            if (f.vsIf == iface)
                return &f;
        return nullptr;
    }
    StreamFn *fnByEp(uint8_t ep)
    {
        for (auto &f : fns_)
            if (f.streamEp == ep)
                return &f;
        return nullptr;
    }

    // Answers the probe and commit requests of a streaming interface. It returns the number of
    // bytes handled or a libusb error; LIBUSB_ERROR_PIPE stands for a stalled request.
    int classRequest(const Setup &s, uint8_t *data, int length) override
    {
        if ((s.bmRequestType & 0x1F) != LIBUSB_RECIPIENT_INTERFACE)
            return LIBUSB_ERROR_PIPE;
        StreamFn *f = fnByVs(s.wIndex & 0xFF);
        // The selector is in the high byte of wValue: 1 is probe, 2 is commit.
        int cs = s.wValue >> 8;
        if (!f || (s.wIndex >> 8) != 0 || (cs != 1 && cs != 2))
            return LIBUSB_ERROR_PIPE; // no video-control or still controls are implemented
        bool in = (s.bmRequestType & 0x80) != 0;
        int n = ctlLen();
        // A host may ask for fewer bytes than the record has, so the copy is cut to the length it
        // gave.
        auto reply = [&](const uint8_t *src, int k) {
            k = std::min(k, length);
            memcpy(data, src, static_cast<size_t>(k));
            return k;
        };
        switch (s.bRequest) {
        case 0x81: // GET_CUR
            if (!in)
                return LIBUSB_ERROR_PIPE;
            return reply(cs == 1 ? f->probe : f->commit, n);
        // With one format, one frame size and one interval, minimum, maximum and default are the
        // same record.
        case 0x82:
        case 0x83:
        case 0x87: { // GET_MIN / GET_MAX / GET_DEF
            if (!in)
                return LIBUSB_ERROR_PIPE;
            uint8_t r[34];
            fillRecord(r, 1, 1, f->interval, *f);
            return reply(r, n);
        }
        case 0x85: { // GET_LEN
            uint8_t r[2] = {static_cast<uint8_t>(n), 0};
            return reply(r, 2);
        }
        case 0x86: { // GET_INFO: get and set supported
            uint8_t r = 3;
            return reply(&r, 1);
        }
        case 0x01: { // SET_CUR
            // The exact length is checked before data[2] and data[3] are read, so a short request
            // cannot reach past its buffer.
            if (in || length != n)
                return LIBUSB_ERROR_PIPE;
            // Format and frame index count from 1, and each function announces one of each.
            if (data[2] != 1 || data[3] != 1)
                return LIBUSB_ERROR_PIPE;
            // One interval per frame: the device settles on it whatever was asked.
            uint8_t r[34];
            fillRecord(r, data[2], data[3], f->interval, *f);
            // A probe just stores the settled record, which the host reads back with GET_CUR. A
            // commit also arms the stream.
            if (cs == 1) {
                memcpy(f->probe, r, sizeof r);
            } else {
                memcpy(f->commit, r, sizeof r);
                f->committed = true;
                // An isochronous host that already selected a setting above 0 starts here;
                // otherwise onSetAlt() starts the stream later. Bulk has no such setting and
                // starts at once.
                auto alt = altSetting.find(f->vsIf);
                if (!iso_ || (alt != altSetting.end() && alt->second > 0))
                    start(*f);
            }
            return length;
        }
        default:
            return LIBUSB_ERROR_PIPE;
        }
    }

    // Restarts the clock and the frame count together, since beginFrame() computes due times from
    // t0 and frameNo. A second commit therefore begins again at frame 0. The sent counter and the
    // frame toggle carry on.
    void start(StreamFn &f)
    {
        f.active = true;
        f.t0 = Clock::now();
        f.frameNo = 0;
        f.inFrame = false;
    }

    // Leaves committed alone, so an isochronous host can go to setting 0 and back without
    // negotiating again. onRelease() and onReset() clear it themselves.
    void stop(StreamFn &f)
    {
        f.active = false;
        f.inFrame = false;
    }

    void onSetAlt(int iface, int alt) override
    {
        StreamFn *f = fnByVs(iface);
        if (!f || !iso_)
            return;
        if (alt > 0 && f->committed)
            start(*f);
        else
            stop(*f);
    }

    void onClearHalt(uint8_t ep) override
    {
        // The frame that was cut off is not counted as sent and frameNo stays, so the next
        // transfer begins a frame anew with the toggle flipped.
        if (StreamFn *f = fnByEp(ep))
            f->inFrame = false; // a host that cleared the pipe gets a fresh frame
    }

    void onRelease(int iface) override
    {
        if (StreamFn *f = fnByVs(iface)) {
            stop(*f);
            f->committed = false;
        }
    }

    void onReset() override
    {
        for (auto &f : fns_) {
            stop(f);
            f.committed = false;
        }
    }

    // The gradient scene's defaults: 293 K, +20 K across, +10 K down, a 373 K spot of radius 2 at
    // (3/4 width, 1/3 height).
    static velquor_sim_scene gradientDefaults(const ModelSpec &spec)
    {
        velquor_sim_scene s{};
        s.base_k = 293;
        s.gradient_x_k = 20;
        s.gradient_y_k = 10;
        // For 256 x 192 this gives 192 and 64.
        s.hot_x = spec.width * 3 / 4;
        s.hot_y = spec.height / 3;
        s.hot_k = 373;
        s.hot_radius = 2;
        return s;
    }

    // Setting a gradient scene replaces the room scene until the device is plugged again.
    void setScene(const velquor_sim_scene &s) override
    {
        scene_ = s;
        // A null thermal_ is what makes renderIr(), beginFrame() and describeJson() switch to the
        // gradient scene.
        thermal_.reset();
        // Makes beginFrame() render again; without it a still scene would go on showing the
        // buffered frame.
        sceneVersion_++;
    }
    void setThermalSeed(uint32_t seed)
    {
        seed_ = seed;
        sceneVersion_++;
    }
    bool getScene(velquor_sim_scene *s) const override
    {
        *s = scene_;
        return true;
    }
    // Every function gets the full number of frames, not a share of it.
    void step(int frames) override
    {
        for (auto &f : fns_)
            f.budget += frames;
    }
    // vcIndex is the position in fns_, not an interface number: the visible stream is 1 although
    // its control interface is 2. An unknown index counts as 0 frames.
    uint64_t framesSent(int vcIndex) const override
    {
        return vcIndex >= 0 && static_cast<size_t>(vcIndex) < fns_.size()
                   ? fns_[static_cast<size_t>(vcIndex)].sent
                   : 0;
    }

    // Infrared frame n: YUYV picture, info rows (main family), temperature words.
    void renderIr(uint64_t n, std::vector<uint8_t> &out) const
    {
        const int w = spec_.width, h = spec_.height;
        const StreamFn &f = fns_[0];
        // Picture and temperature words cover every pixel; only the info rows need clearing.
        out.resize(f.frameBytes);
        // The coldest and hottest values the scene can reach, worked out from the settings so that
        // the grey scale does not shift from frame to frame. The defaults give 293 to 323 from the
        // gradients, and the spot raises the top to 373.
        int minK = scene_.base_k,
            maxK = scene_.base_k + std::max(0, scene_.gradient_x_k) + std::max(0, scene_.gradient_y_k);
        minK += std::min(0, scene_.gradient_x_k) + std::min(0, scene_.gradient_y_k);
        minK = std::min(minK, scene_.hot_k);
        maxK = std::max(maxK, scene_.hot_k);
        // A flat scene would otherwise divide by zero in the picture loop.
        int range = std::max(1, maxK - minK);
        // The temperature words start after the picture and, in the main family, after two info
        // rows of 2 * w bytes. For 256 x 192 that is 98304 + 1024 = 99328; in the other family it
        // is 98304.
        size_t tempOffset = static_cast<size_t>(w) * h * 2 + (spec_.family == Family::Main ? 2u * w * 2 : 0u);
        uint8_t *img = out.data();
        uint8_t *temp = out.data() + tempOffset;
        std::fill(out.begin() + static_cast<long>(w) * h * 2, out.begin() + static_cast<long>(tempOffset), 0);
        if (thermal_) {
            thermal_->render(n, seed_, temp, img);
            return;
        }
        const HotCentre hot = hotCentre(scene_, w, h, n);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int k = kelvinAt(scene_, w, h, hot, x, y);
                // The word holds kelvin in its upper 10 bits, so one step is 1/64 K. 293 becomes
                // 18752, or 0x4940, stored as 0x40 0x49. The clamp is needed because base plus
                // gradients may go past 1023 or below 0.
                uint32_t word = static_cast<uint32_t>(std::max(0, std::min(k, 1023))) << 6;
                size_t i = static_cast<size_t>(y) * w + x;
                temp[2 * i] = static_cast<uint8_t>(word);
                temp[2 * i + 1] = static_cast<uint8_t>(word >> 8);
                // Maps minK to 16 and maxK to 235, the video luma range. With the defaults 323 K
                // gives 16 + 30 * 219 / 80 = 98.
                img[2 * i] = static_cast<uint8_t>(16 + (k - minK) * 219 / range);
                // Neutral chroma, which makes the picture grey.
                img[2 * i + 1] = 128;
            }
    }

    // Renders frame n without touching the state of the stream. The copy is cut to size but the
    // full length is returned, so a call with a null buf can be used to learn it.
    long renderFrame(int vcIndex, uint64_t n, uint8_t *buf, size_t size) override
    {
        if (vcIndex < 0 || static_cast<size_t>(vcIndex) >= fns_.size())
            return LIBUSB_ERROR_NOT_FOUND;
        std::vector<uint8_t> ir;
        const std::vector<uint8_t> *frame = &ir;
        if (!fns_[static_cast<size_t>(vcIndex)].mjpeg) {
            renderIr(n, ir);
        } else {
            const auto &frames = visibleFrames();
            if (frames.empty())
                return LIBUSB_ERROR_NOT_FOUND;
            frame = &frames[n % frames.size()];
        }
        if (buf)
            memcpy(buf, frame->data(), std::min(size, frame->size()));
        return static_cast<long>(frame->size());
    }

    // Starts frame f.frameNo when the clock allows; false when the host must wait until *next.
    bool beginFrame(StreamFn &f, Clock::time_point now, Clock::time_point *next)
    {
        // Read again for each frame, so a change of pace takes effect at the next frame boundary.
        Pace pace = bus().pace.load();
        for (;;) {
            if (pace == Pace::Step) {
                if (f.budget <= 0)
                    return false;
            } else if (pace == Pace::Paced) {
                // The interval is in units of 100 ns: 400000 gives 40 ms, which makes frame 5 due
                // 200 ms after t0.
                auto period = std::chrono::nanoseconds(static_cast<int64_t>(f.interval) * 100);
                auto due = f.t0 + period * static_cast<int64_t>(f.frameNo);
                if (now < due) {
                    *next = due;
                    return false;
                }
                // A camera does not queue frames nobody read: skip to the one due now.
                uint64_t current = static_cast<uint64_t>((now - f.t0) / period);
                // Being one frame late is tolerated and that frame is still sent. With frameNo 3,
                // a current of 4 keeps 3, while a current of 10 jumps to 10.
                if (current > f.frameNo + 1)
                    f.frameNo = current;
            }
            // Taken before the timeout fault is drawn, so a frame lost to that fault uses up a
            // step too.
            if (pace == Pace::Step)
                f.budget--;
            if (takeFault("timeout_stream")) {
                // The next frame has to pass the pace check again, which is why this loops instead
                // of falling through.
                f.frameNo++; // this frame is never sent
                continue;
            }
            break;
        }
        if (f.mjpeg) {
            const auto &frames = visibleFrames();
            if (frames.empty()) {
                // Without visible frames the stream still runs: each frame is then a single
                // payload with a header and no data.
                f.frame.clear();
                f.data = nullptr;
                f.len = 0;
            } else {
                const auto &j = frames[f.frameNo % frames.size()];
                f.data = j.data();
                f.len = j.size();
            }
        } else {
            // The room scene changes every frame: the cat walks and the noise is new.
            bool moving = thermal_ || scene_.move_dx || scene_.move_dy;
            // A still scene is rendered once and sent repeatedly. The size test catches a buffer
            // that has not been filled yet or whose length was altered.
            if (moving || f.sceneVersionRendered != sceneVersion_ || f.frame.size() != f.frameBytes) {
                renderIr(f.frameNo, f.frame);
                // A buffer from a moving scene belongs to one frame number and is never marked as
                // reusable.
                f.sceneVersionRendered = moving ? ~0ull : sceneVersion_;
            }
            f.data = f.frame.data();
            f.len = f.frame.size();
        }
        f.errPending = takeFault("error_bit");
        f.noEof = takeFault("fid_toggle");
        f.unplugAfterPayload = takeFault("unplug_mid_stream");
        // Comes before the oversize fault, so with both drawn the extra rows are added to the
        // halved length.
        if (takeFault("short_frame"))
            f.len /= 2;
        if (takeFault("oversize_frame")) {
            // Extra rows beyond the announced size; the copy keeps the real frame untouched.
            size_t extra = static_cast<size_t>(f.width) * 2 * 4;
            if (f.data == f.frame.data()) {
                f.frame.resize(f.len + extra, 0x5A);
            } else {
                std::vector<uint8_t> copy(f.data, f.data + f.len);
                copy.resize(f.len + extra, 0x5A);
                f.frame.swap(copy);
            }
            // The resize or swap may have moved the bytes, so the pointer must be taken again.
            f.data = f.frame.data();
            f.len = f.frame.size();
            // The buffer now holds filler, so the next infrared frame has to be rendered afresh.
            f.sceneVersionRendered = ~0ull;
        }
        f.inFrame = true;
        f.off = 0;
        // A host tells frames apart by this bit, so it flips once per frame and stays the same in
        // all payloads of it.
        f.fid ^= 1;
        // Fixed for the whole frame, while the clock value in the header is taken anew for each
        // payload.
        f.pts = ticks(now);
        return true;
    }

    // Device clock since plugging: 1 ms is 48000 ticks. The 32-bit result wraps after about 89
    // seconds, so hosts have to compare it modulo 2^32.
    uint32_t ticks(Clock::time_point t) const
    {
        auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(t - plugTime_).count();
        return static_cast<uint32_t>(static_cast<unsigned long long>(ns) * (kClockHz / 1000000) / 1000);
    }

    // Writes one payload of at most `cap` bytes into dst; returns its size.
    size_t payload(StreamFn &f, uint8_t *dst, size_t cap, Clock::time_point now)
    {
        // cap must be at least kHeader, as the subtraction below is unsigned. Bulk passes 12 or
        // more, and the isochronous path checks before it calls.
        size_t remaining = f.len - f.off;
        size_t n = std::min(remaining, cap - kHeader);
        // Mid-frame where the frame takes several payloads, so that the frame visibly goes on after it.
        bool err = f.errPending && (f.off > 0 || f.len <= cap - kHeader);
        // An error payload never ends the frame, because the real data it displaced is still to
        // come.
        bool last = !err && f.off + n >= f.len;
        // Header complete, frame toggle, and the flags for the presentation time and the source
        // clock, both of which are written below.
        uint8_t info = static_cast<uint8_t>(0x80 | f.fid | 0x04 | 0x08);
        // With the fault drawn, the end-of-frame bit is left out and the host can notice the end
        // just by the toggle of the next frame.
        if (last && !f.noEof)
            info |= 0x02;
        if (err)
            info |= 0x40;
        dst[0] = kHeader;
        dst[1] = info;
        set32(dst + 2, f.pts);
        set32(dst + 6, ticks(now));
        // Stands in for the USB frame counter: 1 ms steps in 11 bits, so it wraps at 2048.
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - plugTime_).count();
        dst[10] = static_cast<uint8_t>(ms);
        dst[11] = static_cast<uint8_t>((ms >> 8) & 0x07);
        if (err) {
            // f.off is not moved here, so the next payload carries the bytes this one would have
            // had.
            memset(dst + kHeader, 0xEE, n); // garbage the host must drop; the data follows again
            f.errPending = false;
        } else {
            if (n)
                memcpy(dst + kHeader, f.data + f.off, n);
            f.off += n;
        }
        // The current payload is still completed; the device counts as gone from the next one on.
        if (f.unplugAfterPayload) {
            f.unplugAfterPayload = false;
            gone.store(true);
            wantsWakeAll.store(true);
        }
        // The frame is counted and the number advanced only here, so a frame broken off by stop()
        // or a cleared halt is not counted.
        if (last) {
            f.inFrame = false;
            f.frameNo++;
            f.sent++;
        }
        return kHeader + n;
    }

    FillResult transfer(libusb_transfer *t, Clock::time_point now) override
    {
        FillResult r;
        StreamFn *f = fnByEp(t->endpoint);
        if (!f || !(t->endpoint & 0x80)) {
            r.fill = Fill::Wait; // the status endpoints stay silent; nothing is accepted OUT
            return r;
        }
        if (takeFault("stall_stream")) {
            halted[t->endpoint] = true;
            r.fill = Fill::Done;
            r.status = LIBUSB_TRANSFER_STALL;
            return r;
        }
        if (!f->active)
            return r;
        if (t->type == LIBUSB_TRANSFER_TYPE_BULK) {
            // When the next frame is not due yet, beginFrame() has put the time to come back into
            // r.next.
            if (!f->inFrame && !beginFrame(*f, now, &r.next))
                return r;
            // One transfer carries one payload. A frame of 197632 bytes takes six with 32756 data
            // bytes and a seventh with the remaining 1096, which is 1108 bytes with its header.
            size_t want = std::min<size_t>(kBulkPayload, kHeader + (f->len - f->off));
            r.fill = Fill::Done;
            if (static_cast<size_t>(t->length) < want) {
                // The device sends a whole payload; what does not fit is lost.
                std::vector<uint8_t> tmp(want);
                // The payload goes through a temporary buffer because payload() writes all of
                // want, which would overrun the host's shorter one. The frame position moves on by
                // the whole payload.
                payload(*f, tmp.data(), want, now);
                memcpy(t->buffer, tmp.data(), static_cast<size_t>(t->length));
                t->actual_length = t->length;
                r.status = LIBUSB_TRANSFER_OVERFLOW;
            } else {
                t->actual_length = static_cast<int>(payload(*f, t->buffer, want, now));
            }
            return r;
        }
        if (t->type == LIBUSB_TRANSFER_TYPE_ISOCHRONOUS) {
            size_t packetMax = kIsoPacket;
            auto it = altSetting.find(f->vsIf);
            int alt = it == altSetting.end() ? 0 : it->second;
            // Indexed by alternate setting; these are the byte counts behind the endpoint sizes in
            // buildDescriptors().
            const size_t sizes[] = {0, 1024, 2048, 3072};
            if (alt >= 1 && alt <= 3)
                packetMax = sizes[alt];
            bool any = false, frameEnded = false;
            size_t at = 0;
            for (int i = 0; i < t->num_iso_packets; ++i) {
                auto &pd = t->iso_packet_desc[i];
                pd.actual_length = 0;
                pd.status = LIBUSB_TRANSFER_COMPLETED;
                // A packet is limited both by the room the host gave it and by the bandwidth of
                // the selected setting.
                size_t cap = std::min<size_t>(pd.length, packetMax);
                if (at + pd.length > static_cast<size_t>(t->length))
                    break;
                // After a frame ends, the remaining packets of the transfer stay empty, so a
                // transfer never holds data of two frames. The cap test keeps the subtraction in
                // payload() from wrapping.
                if (!frameEnded && cap > kHeader && !gone.load()) {
                    if (!f->inFrame) {
                        if (any || !beginFrame(*f, now, &r.next)) {
                            frameEnded = true;
                        }
                    }
                    if (f->inFrame) {
                        pd.actual_length = static_cast<unsigned int>(payload(*f, t->buffer + at, cap, now));
                        any = true;
                        if (!f->inFrame)
                            frameEnded = true;
                    }
                }
                // Packets lie at fixed distances given by their requested length, not by what was
                // received, so empty and short ones move the offset just as far.
                at += pd.length;
            }
            if (!any)
                return r; // nothing to send yet
            r.fill = Fill::Done;
            t->actual_length = static_cast<int>(at);
            return r;
        }
        return r;
    }

    std::string describeJson() const override
    {
        std::string s = "{" + baseJson();
        s += ",\"transfer\":\"" + std::string(iso_ ? "iso" : "bulk") + "\",\"bcdUVC\":\"" +
             (bcdUVC_ >= 0x0110 ? std::string("1.10") : std::string("1.00")) + "\",\"streams\":[";
        for (size_t i = 0; i < fns_.size(); ++i) {
            const auto &f = fns_[i];
            char b[256];
            snprintf(
                b, sizeof b,
                "%s{\"format\":\"%s\",\"width\":%d,\"height\":%d,\"fps\":%u,\"committed\":%s,\"active\":%s,"
                "\"frames_sent\":%llu}",
                i ? "," : "", f.mjpeg ? "MJPEG" : "YUY2", f.width, f.height, 10000000u / f.interval,
                f.committed ? "true" : "false", f.active ? "true" : "false",
                static_cast<unsigned long long>(f.sent));
            s += b;
        }
        char b[200];
        // Shows the scene in use: just the seed for the room scene, or all values of the gradient
        // scene.
        if (thermal_) {
            snprintf(b, sizeof b, "],\"scene\":{\"seed\":%u}}", seed_);
            return s + b;
        }
        snprintf(
            b, sizeof b,
            "],\"scene\":{\"base_k\":%d,\"gradient_x_k\":%d,\"gradient_y_k\":%d,\"hot_x\":%d,\"hot_y\":%d,"
            "\"hot_k\":%d,\"hot_radius\":%d,\"move_dx\":%d,\"move_dy\":%d}}",
            scene_.base_k, scene_.gradient_x_k, scene_.gradient_y_k, scene_.hot_x, scene_.hot_y, scene_.hot_k,
            scene_.hot_radius, scene_.move_dx, scene_.move_dy);
        return s + b;
    }

private:
    // A copy, so the device does not depend on the table row it was made from.
    ModelSpec spec_;
    bool iso_;
    uint16_t bcdUVC_;
    Clock::time_point plugTime_;
    std::vector<StreamFn> fns_;
    velquor_sim_scene scene_{};
    // The room scene (the default) while set; null once a gradient scene was set.
    std::shared_ptr<const ThermalScene> thermal_;
    uint32_t seed_ = 1;
    // Raised by setScene() and setThermalSeed(), and compared with the version each stream last
    // rendered.
    uint64_t sceneVersion_ = 0;
};

namespace
{

// A missing key, a value that is not a number and a null object all give def. Fractions are cut
// off by cJSON, so 293.7 reads as 293.
int jsonInt(const cJSON *o, const char *key, int def)
{
    const cJSON *v = o ? cJSON_GetObjectItemCaseSensitive(o, key) : nullptr;
    return cJSON_IsNumber(v) ? v->valueint : def;
}

} // namespace

// Keys that are absent keep what *s held, so the caller must fill it first. On a false result *s
// may already be changed; pass a copy if the old scene has to survive.
bool sceneFromJson(const void *json, velquor_sim_scene *s)
{
    auto *o = static_cast<const cJSON *>(json);
    if (!cJSON_IsObject(o))
        return false;
    s->base_k = jsonInt(o, "base_k", s->base_k);
    s->gradient_x_k = jsonInt(o, "gradient_x_k", s->gradient_x_k);
    s->gradient_y_k = jsonInt(o, "gradient_y_k", s->gradient_y_k);
    s->hot_x = jsonInt(o, "hot_x", s->hot_x);
    s->hot_y = jsonInt(o, "hot_y", s->hot_y);
    s->hot_k = jsonInt(o, "hot_k", s->hot_k);
    s->hot_radius = jsonInt(o, "hot_radius", s->hot_radius);
    s->move_dx = jsonInt(o, "move_dx", s->move_dx);
    s->move_dy = jsonInt(o, "move_dy", s->move_dy);
    return sceneValid(*s);
}

// Temperatures must fit the 10 significant bits of a word; the rest keeps the arithmetic in range.
bool sceneValid(const velquor_sim_scene &s)
{
    auto in = [](int v, int lo, int hi) { return v >= lo && v <= hi; };
    // The bounds apply to each value alone. A base of 1000 with a gradient of 100 passes although
    // it reaches 1100, which renderIr() then clamps.
    return in(s.base_k, 0, 1023) && in(s.hot_k, 0, 1023) && in(s.gradient_x_k, -1023, 1023) &&
           in(s.gradient_y_k, -1023, 1023) && in(s.hot_radius, 0, 4096) && in(s.hot_x, -65536, 65536) &&
           in(s.hot_y, -65536, 65536) && in(s.move_dx, -4096, 4096) && in(s.move_dy, -4096, 4096);
}

void registerBuiltinModels()
{
    registerDfuModel();
    for (const auto &m : kModels) {
        // Each factory holds its own copy of the row. It returns null to refuse a configuration:
        // an unknown transfer name, a bad seed or a bad scene. A transfer or serial that is not a
        // string is ignored instead.
        registerModel(m.name, [m](const std::string &, const void *json) -> std::shared_ptr<SimDevice> {
            auto *o = static_cast<const cJSON *>(json);
            bool iso = false;
            const cJSON *tr = o ? cJSON_GetObjectItemCaseSensitive(o, "transfer") : nullptr;
            if (cJSON_IsString(tr)) {
                if (strcmp(tr->valuestring, "iso") == 0)
                    iso = true;
                else if (strcmp(tr->valuestring, "bulk") != 0)
                    return nullptr;
            }
            auto cam = std::make_shared<UvcCamera>(m, iso);
            attachCommandModel(*cam, m.name, o); // main family only; others are left as they are
            const cJSON *serial = o ? cJSON_GetObjectItemCaseSensitive(o, "serial") : nullptr;
            if (cJSON_IsString(serial))
                cam->serial = serial->valuestring;
            const cJSON *seed = o ? cJSON_GetObjectItemCaseSensitive(o, "seed") : nullptr;
            if (seed) {
                // Checked as a double because valueint ends at the int maximum, while the seed may
                // use all 32 bits.
                if (!cJSON_IsNumber(seed) || seed->valuedouble < 0 || seed->valuedouble > 4294967295.0)
                    return nullptr;
                cam->setThermalSeed(static_cast<uint32_t>(seed->valuedouble));
            }
            const cJSON *scene = o ? cJSON_GetObjectItemCaseSensitive(o, "scene") : nullptr;
            if (scene) {
                velquor_sim_scene s;
                // Starts from the gradient defaults, so a scene of just {"hot_k": 400} keeps the
                // 293 K base. A scene in the configuration also turns the room scene off.
                cam->getScene(&s);
                if (!sceneFromJson(scene, &s))
                    return nullptr;
                cam->setScene(s);
            }
            return cam;
        });
    }
}

// Fixes the string table once the bus has given the device its serial number.
void finishDevice(SimDevice &d)
{
    // Needed because buildDescriptors() copied the serial while the camera was being constructed.
    // Index 3 is the one the device descriptor names; shorter tables are left alone.
    if (d.strings.size() > 3)
        d.strings[3] = d.serial;
}

// Loads the frames on the first call and keeps them, so the file and the environment variable are
// read once per process. On failure the list is empty, which callers have to check before they
// take a remainder by its size.
const std::vector<std::vector<uint8_t>> &visibleFrames()
{
    // Never destroyed: streams of other threads may still read it while the process exits.
    static const auto *frames = new std::vector<std::vector<uint8_t>>([] {
        std::vector<std::vector<uint8_t>> out;
        Dl_info info{};
        std::string path;
        // The variable takes precedence. Without it the file is looked for beside the binary that
        // contains this function, or in the working directory if that path has no slash.
        if (const char *env = getenv("VELQUOR_SIM_VISIBLE"))
            path = env;
        else if (dladdr(reinterpret_cast<void *>(&visibleFrames), &info) && info.dli_fname) {
            path = info.dli_fname;
            size_t slash = path.rfind('/');
            path = (slash == std::string::npos ? std::string(".") : path.substr(0, slash)) +
                   "/velquor_sim_visible.bin";
        }
        FILE *fp = fopen(path.c_str(), "rb");
        if (!fp) {
            fprintf(stderr, "velquor-sim: visible frames %s not found; the visible stream stays empty\n",
                    path.c_str());
            return out;
        }
        uint8_t head[8];
        // The file is the four letters, a 32-bit count, and then for each frame a 32-bit length
        // followed by its bytes.
        if (fread(head, 1, 8, fp) == 8 && memcmp(head, "VQMJ", 4) == 0) {
            uint32_t count = get32(head + 4);
            for (uint32_t i = 0; i < count && i < 256; ++i) {
                uint8_t lb[4];
                if (fread(lb, 1, 4, fp) != 4)
                    break;
                uint32_t n = get32(lb);
                // Tested before the allocation, so a damaged length cannot ask for gigabytes. The
                // limit of 4915200 equals the frame size the descriptors announce.
                if (n == 0 || n > 1280u * 960u * 4u)
                    break;
                std::vector<uint8_t> j(n);
                // A truncated file keeps the frames read in full before the break.
                if (fread(j.data(), 1, n, fp) != n)
                    break;
                out.push_back(std::move(j));
            }
        }
        fclose(fp);
        if (out.empty())
            fprintf(stderr, "velquor-sim: %s holds no frames\n", path.c_str());
        return out;
    }());
    return *frames;
}

} // namespace vqsim

extern "C" __attribute__((visibility("default"))) int
velquor_sim_scene_kelvin(const velquor_sim_scene *s, int width, int height, uint64_t frame, int x, int y)
{
    // Zero sizes would divide by zero in hotCentre(). The returned 0 is also a possible
    // temperature, so callers cannot tell the two apart.
    if (!s || width <= 0 || height <= 0)
        return 0;
    // Gives the value of the gradient scene before renderIr() clamps it to 0..1023. x and y are
    // not checked against the picture size.
    return vqsim::kelvinAt(*s, width, height, vqsim::hotCentre(*s, width, height, frame), x, y);
}
