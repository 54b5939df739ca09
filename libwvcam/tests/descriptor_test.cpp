/*
 * Builds USB configuration descriptors as byte vectors, runs them through uvc::config_from_bytes
 * and uvc::parse_device_info, and checks the resulting DeviceInfo or error code. view_of does the
 * raw walk over the bytes and parse adds the class-specific step on top; part of the
 * malformed-input test fills a ConfigView by hand to reach that second step alone. The negotiation
 * tests need no descriptors and pass small structs straight to the interval, packet size and probe
 * control functions. The format tests take GUIDs and frame lists from parsed configurations to
 * check matching and the table that fill_format_info writes.
 */
#include "descriptor_builder.h"
#include "handle.h"
#include "uvc.h"
#include "uvc_desc.h"

#include <gtest/gtest.h>

using namespace wvtest;

namespace
{

// EXPECT is used because gtest's ASSERT macros return without a value, which a function returning
// a ConfigView cannot do. A failed walk is recorded against the running test, which goes on with
// whatever v holds.
uvc::ConfigView view_of(const Bytes &b)
{
    uvc::ConfigView v;
    EXPECT_TRUE(uvc::config_from_bytes(b.data(), b.size(), v));
    return v;
}

// Bytes given to this helper must pass the raw walk, or view_of records a failure. A test that
// expects an error here therefore needs input that is wrong only at the class-specific level.
int parse(const Bytes &b, uvc::DeviceInfo &info)
{
    return uvc::parse_device_info(view_of(b), info);
}

} // namespace

TEST(Descriptors, SingleCameraFunctionIsParsed)
{
    uvc::DeviceInfo info;
    ASSERT_EQ(parse(w6_config(), info), uvc::kSuccess);
    // The size checks are ASSERTs because the following lines index the vector; going on with an
    // empty one would be undefined behaviour.
    ASSERT_EQ(info.controls.size(), 1u);
    const auto &ci = info.controls[0];
    EXPECT_EQ(ci.number, 0);
    EXPECT_EQ(ci.status_endpoint, 0x83);
    EXPECT_EQ(ci.bcd_uvc, 0x0110);
    EXPECT_EQ(ci.clock_frequency, 0u); // 1.1 header: no clock read
    ASSERT_EQ(ci.terminals.size(), 1u);
    EXPECT_EQ(ci.terminals[0].controls, 0x0Au);
    ASSERT_EQ(ci.processing_units.size(), 1u);
    EXPECT_EQ(ci.processing_units[0].source, 1);
    ASSERT_EQ(ci.extension_units.size(), 1u);
    EXPECT_EQ(ci.extension_units[0].guid[0], 0xA0);
    ASSERT_EQ(ci.streams.size(), 1u);
    const auto &si = ci.streams[0];
    EXPECT_EQ(si.number, 1);
    EXPECT_EQ(si.endpoint, 0x81);
    ASSERT_EQ(si.formats.size(), 1u);
    EXPECT_EQ(uvc::format_name(si.formats[0].guid), "YUY2");
    EXPECT_EQ(uvc::format_from_guid(si.formats[0].guid), uvc::kFormatYuyv);
    ASSERT_EQ(si.formats[0].frames.size(), 1u);
    const auto &f = si.formats[0].frames[0];
    EXPECT_EQ(f.width, 256);
    EXPECT_EQ(f.height, 386);
    // YUY2 takes two bytes per pixel, so the frame is 256 * 386 * 2 = 197632 bytes.
    EXPECT_EQ(f.max_frame_buffer, 256u * 386 * 2);
    // Intervals count 100 ns units: 400000 is 40 ms, or 25 frames per second.
    EXPECT_EQ(f.intervals, std::vector<uint32_t>{400000});
}

TEST(Descriptors, DualFunctionKeepsEachStreamUnderItsControlInterface)
{
    uvc::DeviceInfo info;
    ASSERT_EQ(parse(w8_config(), info), uvc::kSuccess);
    ASSERT_EQ(info.controls.size(), 2u);
    // The position in info.controls is not the interface number: entry 1 is control interface 2,
    // and its stream is interface 3.
    EXPECT_EQ(info.controls[1].number, 2);
    ASSERT_EQ(info.controls[1].streams.size(), 1u);
    EXPECT_EQ(info.controls[1].streams[0].number, 3);
    EXPECT_EQ(uvc::format_name(info.controls[1].streams[0].formats[0].guid), "MJPG");
    EXPECT_EQ(uvc::format_from_guid(info.controls[1].streams[0].formats[0].guid), uvc::kFormatMjpeg);
}

TEST(Descriptors, OnlyTheFirstTwoControlInterfacesCount)
{
    // Three complete camera functions with control interfaces 0, 2 and 4. The third is left out
    // without turning the result into an error.
    Bytes b = config(cat({camera_function(0, 0x83, 0x81, false, 160, 242, {400000}),
                          camera_function(2, 0x84, 0x82, false, 256, 386, {400000}),
                          camera_function(4, 0x85, 0x86, true, 640, 480, {333333})}),
                     6);
    uvc::DeviceInfo info;
    ASSERT_EQ(parse(b, info), uvc::kSuccess);
    ASSERT_EQ(info.controls.size(), 2u);
    EXPECT_EQ(info.controls[0].number, 0);
    EXPECT_EQ(info.controls[1].number, 2);
}

TEST(Descriptors, HeaderVersionDecidesClockAndSupport)
{
    // The version is binary coded decimal and the border lies at 0x0110: 0x010A still counts as
    // 1.0 and has its clock read, 0x0110 does not. The clock of a refused version is not compared.
    struct Case {
        uint16_t bcd;
        int result;
        uint32_t clock;
    } cases[] = {{0x0100, uvc::kSuccess, 48000000},
                 {0x010A, uvc::kSuccess, 48000000},
                 {0x0110, uvc::kSuccess, 0},
                 {0x0150, uvc::kErrNotSupported, 0},
                 {0x0200, uvc::kErrNotSupported, 0}};
    for (const auto &c : cases) {
        uvc::DeviceInfo info;
        Bytes b = config(camera_function(0, 0x83, 0x81, false, 256, 386, {400000}, c.bcd), 2);
        EXPECT_EQ(parse(b, info), c.result) << std::hex << c.bcd;
        // After a refusal controls may be empty, so element 0 is read on success alone.
        if (c.result == uvc::kSuccess) {
            EXPECT_EQ(info.controls[0].clock_frequency, c.clock);
        }
    }
}

TEST(Descriptors, MalformedInputEndsTheWalkWithAnError)
{
    // Raw configuration walk: bLength 0 and bLength running past the end.
    Bytes good = w6_config();
    uvc::ConfigView v;
    Bytes zero = good;
    // The configuration descriptor itself is 9 bytes long, so byte 9 is the bLength of the first
    // descriptor behind it. A walk that advanced by 0 would never end.
    zero[9] = 0;
    EXPECT_FALSE(uvc::config_from_bytes(zero.data(), zero.size(), v));
    Bytes past = good;
    past.resize(past.size() - 3);
    // Bytes 2 and 3 hold the total length, low byte first. Rewriting them to the shortened size
    // keeps the total consistent, so the fault left is the last descriptor reaching 3 bytes past
    // the end.
    past[2] = uint8_t(past.size());
    past[3] = uint8_t(past.size() >> 8);
    EXPECT_FALSE(uvc::config_from_bytes(past.data(), past.size(), v));
    // Five bytes cannot even hold the 9-byte configuration descriptor.
    EXPECT_FALSE(uvc::config_from_bytes(good.data(), 5, v));

    // Class-specific areas handed over by libusb go through the same checks.
    struct Case {
        const char *name;
        // Contents of the control interface's class-specific area. The 40 claims more than the 6
        // bytes present, and the 12-byte header announces 5 interface numbers with no room for
        // one. The 8-byte terminal has a consistent bLength but is too short for its kind. Type
        // 0x25 is stepped over by its length, and that row also shows that a header listing no
        // streaming interface is accepted.
        Bytes vc_extra;
        int result;
    } cases[] = {
        {"zero bLength", {0, 0x24, 0x01}, uvc::kErrInvalidDevice},
        {"bLength past the area", {40, 0x24, 0x02, 1, 1, 2}, uvc::kErrInvalidDevice},
        {"header names a missing interface", vc_header(0x0110, 0, {7}), uvc::kErrInvalidDevice},
        {"header count beyond its length",
         {12, 0x24, 0x01, 0x10, 0x01, 0, 0, 0, 0, 0, 0, 5},
         uvc::kErrInvalidDevice},
        {"unknown subtype", cat({vc_header(0x0110, 0, {}), Bytes{3, 0x24, 0x09}}), uvc::kErrInvalidDevice},
        {"short camera terminal", cat({vc_header(0x0110, 0, {}), Bytes{8, 0x24, 0x02, 1, 0x01, 0x02, 0, 0}}),
         uvc::kErrInvalidDevice},
        {"other descriptor types are skipped", cat({vc_header(0x0110, 0, {}), Bytes{4, 0x25, 0x01, 0}}),
         uvc::kSuccess},
    };
    for (const auto &c : cases) {
        uvc::ConfigView cv;
        // A single interface exists, so the header row that names interface 7 has nothing to refer
        // to.
        cv.interfaces.resize(1);
        cv.interfaces[0].alts.resize(1);
        // Class 14 with subclass 1 marks a video control interface; without it the parser would
        // have no control area to read.
        cv.interfaces[0].alts[0].cls = 14;
        cv.interfaces[0].alts[0].subclass = 1;
        cv.interfaces[0].alts[0].extra = c.vc_extra;
        uvc::DeviceInfo info;
        EXPECT_EQ(uvc::parse_device_info(cv, info), c.result) << c.name;
    }
}

TEST(Descriptors, FrameIntervalCountMustFitItsDescriptor)
{
    Bytes fr = frame(0x05, 1, 256, 386, 1000, {400000, 333333});
    // Four bytes per interval follow the 26 fixed ones: 40 intervals need 26 + 160 = 186 bytes,
    // while two give 34. bLength stays as built, so the raw walk succeeds and the count check has
    // to catch it.
    fr[25] = 40; // claims 40 intervals, holds 2
    Bytes b = config(
        cat({interface(0, 0, 0, 14, 1), vc_header(0x0110, 0, {1}), interface(1, 0, 1, 14, 2),
             vs_input_header(1, 0x81, 0), format_uncompressed(1, 1, "YUY2"), fr, endpoint(0x81, 2, 512)}),
        2);
    uvc::DeviceInfo info;
    EXPECT_EQ(parse(b, info), uvc::kErrInvalidDevice);
}

TEST(Descriptors, DeviceWithoutControlInterfaceIsInvalid)
{
    // A streaming interface (class 14, subclass 2) with no control interface before it: the bytes
    // are well formed, yet the device is refused.
    Bytes b = config(cat({interface(0, 0, 1, 14, 2), endpoint(0x81, 2, 512)}), 1);
    uvc::DeviceInfo info;
    EXPECT_EQ(parse(b, info), uvc::kErrInvalidDevice);
}

TEST(Negotiation, IntervalChoice)
{
    uvc::FrameDesc discrete;
    // The 0 sits before 666666 on purpose: a request for 15 fps succeeds only if the search goes
    // on past it.
    discrete.intervals = {333333, 400000, 0, 666666};
    uvc::FrameDesc continuous;
    continuous.min_interval = 333333;
    continuous.max_interval = 1000000;
    continuous.interval_step = 333333;
    uvc::FrameDesc no_step = continuous;
    no_step.interval_step = 0;
    uvc::FrameDesc only_zero;
    only_zero.intervals = {0};

    // A rate corresponds to 10000000 / fps, truncated, and a result of 0 means no usable interval.
    // In the continuous range 15 fps gives 666666, one step of 333333 above the minimum; 20 fps
    // gives 500000, which is off the step; 60 fps gives 166666, below the minimum. With a step of
    // 0 just the minimum is accepted. At 20000000 fps the division itself yields 0.
    struct Case {
        const char *name;
        const uvc::FrameDesc &frame;
        uint32_t fps;
        uint32_t interval;
    } cases[] = {
        {"fps 0 takes the first listed", discrete, 0, 333333},
        {"fps 25 finds its interval", discrete, 25, 400000},
        {"fps 15", discrete, 15, 666666},
        {"unlisted rate", discrete, 60, 0},
        {"zero intervals are skipped", only_zero, 0, 0},
        {"continuous on a step", continuous, 15, 666666},
        {"continuous off the step", continuous, 20, 0},
        {"continuous out of range", continuous, 60, 0},
        {"continuous fps 0 takes the minimum", continuous, 0, 333333},
        {"zero step, minimum", no_step, 30, 333333},
        {"zero step, elsewhere", no_step, 15, 0},
        {"fps beyond 10 MHz", continuous, 20000000, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(uvc::choose_interval(c.frame, c.fps), c.interval) << c.name;
}

TEST(Negotiation, IsoPacketBytes)
{
    uvc::EndpointView ep;
    ep.max_packet = 0x0400;
    EXPECT_EQ(uvc::iso_packet_bytes(ep), 1024u);
    // Bits 11 and 12 count the extra transactions: 0x1400 is 0x0400 plus 2 << 11, so 1 + 2
    // transactions of 1024 bytes.
    ep.max_packet = 0x1400; // 1024 x 3 transactions
    EXPECT_EQ(uvc::iso_packet_bytes(ep), 3072u);
    // Once set, the SuperSpeed value wins over max_packet, which still holds 0x1400.
    ep.ss_bytes_per_interval = 49152;
    EXPECT_EQ(uvc::iso_packet_bytes(ep), 49152u);
}

TEST(Negotiation, ProbeControlLayout)
{
    // Versions below 0x0110 use the 26-byte control; from there on 8 more bytes carry the clock
    // frequency and the version fields.
    EXPECT_EQ(uvc::ctrl_length(0x0100), 26u);
    EXPECT_EQ(uvc::ctrl_length(0x010A), 26u);
    EXPECT_EQ(uvc::ctrl_length(0x0110), 34u);

    uvc::StreamCtrl c;
    c.bmHint = 1;
    c.bFormatIndex = 2;
    c.bFrameIndex = 3;
    c.dwFrameInterval = 400000;
    c.dwMaxVideoFrameSize = 197632;
    c.dwMaxPayloadTransferSize = 16384;
    c.dwClockFrequency = 48000000;
    c.bMaxVersion = 5;
    uint8_t wire[34];
    uvc::ctrl_encode(c, wire, 34);
    EXPECT_EQ(wire[2], 2);
    // Multi-byte fields are little-endian. 400000 is 0x061A80, so bytes 4 to 6 hold 80 1A 06 and
    // byte 7 is zero.
    EXPECT_EQ(wire[4] | wire[5] << 8 | wire[6] << 16, 400000);
    uvc::StreamCtrl back;
    uvc::ctrl_decode(wire, 34, back);
    EXPECT_EQ(back.dwMaxPayloadTransferSize, 16384u);
    EXPECT_EQ(back.dwClockFrequency, 48000000u);
    EXPECT_EQ(back.bMaxVersion, 5);

    // A short reply leaves the fields it does not cover alone.
    uvc::StreamCtrl partial;
    partial.dwMaxPayloadTransferSize = 77;
    // With 20 bytes the interval at offsets 4 to 7 is covered, while the payload size at 22 to 25
    // is not and keeps its 77.
    uvc::ctrl_decode(wire, 20, partial);
    EXPECT_EQ(partial.dwFrameInterval, 400000u);
    EXPECT_EQ(partial.dwMaxPayloadTransferSize, 77u);
}

TEST(Formats, RequestTextsAndMatching)
{
    // Matching is exact: a trailing space or lower case falls back to kFormatAny, as does a null
    // pointer. An unknown text thus widens the request instead of failing it.
    EXPECT_EQ(uvc::format_from_request("YUY2"), uvc::kFormatYuyv);
    EXPECT_EQ(uvc::format_from_request("MJPEG"), uvc::kFormatMjpeg);
    EXPECT_EQ(uvc::format_from_request("YUY2 "), uvc::kFormatAny);
    EXPECT_EQ(uvc::format_from_request("yuy2"), uvc::kFormatAny);
    EXPECT_EQ(uvc::format_from_request("UNKNOWN"), uvc::kFormatAny);
    EXPECT_EQ(uvc::format_from_request(nullptr), uvc::kFormatAny);

    uvc::DeviceInfo info;
    ASSERT_EQ(parse(w8_config(), info), uvc::kSuccess);
    // Both pointers are taken from info, which has to stay unchanged while they are in use.
    const uint8_t *yuy2 = info.controls[0].streams[0].formats[0].guid;
    const uint8_t *mjpg = info.controls[1].streams[0].formats[0].guid;
    EXPECT_TRUE(uvc::format_matches(uvc::kFormatAny, yuy2));
    EXPECT_TRUE(uvc::format_matches(uvc::kFormatAny, mjpg));
    EXPECT_TRUE(uvc::format_matches(uvc::kFormatYuyv, yuy2));
    EXPECT_FALSE(uvc::format_matches(uvc::kFormatYuyv, mjpg));
    EXPECT_TRUE(uvc::format_matches(uvc::kFormatCompressed, mjpg));
    EXPECT_FALSE(uvc::format_matches(uvc::kFormatUncompressed, mjpg));
}

TEST(Formats, FormatRecordsStayWithinTheirArrayAndRateSlots)
{
    // 40 intervals (one of them 0) on one frame, and more frames than the caller has room for.
    std::vector<uint32_t> intervals;
    for (uint32_t i = 0; i < 40; ++i)
        intervals.push_back(i == 1 ? 0 : 400000 + i);
    Bytes frames;
    for (uint8_t f = 1; f <= 40; ++f) {
        // Frame 1 carries the long list, 26 + 160 = 186 bytes, which still fits the one-byte
        // bLength.
        Bytes fr = frame(0x05, f, 256, 386, 1000, f == 1 ? intervals : std::vector<uint32_t>{400000});
        frames.insert(frames.end(), fr.begin(), fr.end());
    }
    Bytes b = config(cat({interface(0, 0, 0, 14, 1), vc_header(0x0110, 0, {1}), interface(1, 0, 1, 14, 2),
                          vs_input_header(1, 0x81, 0), format_uncompressed(1, 40, "YUY2"), frames,
                          endpoint(0x81, 2, 512)}),
                     2);
    uvc::DeviceInfo info;
    ASSERT_EQ(parse(b, info), uvc::kSuccess);

    // One entry more than the capacity passed on, as a guard: a write past the limit would replace
    // its 0xBEEF.
    std::vector<camera_format_info> out(WVCAM_INFO_CAPACITY + 1);
    out.back().width = 0xBEEF;
    EXPECT_EQ(wvcam::fill_format_info(info, out.data(), WVCAM_INFO_CAPACITY), size_t(WVCAM_INFO_CAPACITY));
    EXPECT_EQ(out.back().width, 0xBEEFu);
    EXPECT_STREQ(out[0].format, "YUY2");
    EXPECT_EQ(out[0].fps[0], 10000000u / 400000);
    EXPECT_EQ(out[0].fps[1], 0u); // a zero interval gives no rate
    // Integer division: 10000000 / 400032 gives 24, whereas slot 0 gives 25. The zero interval
    // keeps slot 1 for itself.
    EXPECT_EQ(out[0].fps[32], 10000000u / 400032);
    EXPECT_EQ(out[1].fps[1], 0u);
}
