// Device-information strings through parse_device_information.
#include "wvupdate.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{

// Checks how parse_device_information turns USB and UART texts into records and which error code
// bad input gets. The tests run tables of rows, compare the return code and, on success, the
// fields of the record. They also fix who owns the record: with a USB or UART type a malformed
// text still yields an allocated one, which the test releases with std::free, while a type without
// a record leaves the caller's pointer alone. The fixture registers the log without a callback
// before each test.
struct Quiet : ::testing::Test {
    void SetUp() override { wvupdate_log_register(2, nullptr, nullptr); }
};

using DeviceInfo = Quiet;

} // namespace

// Type 1 needs the marker "UVC_USB:" and type 4 "UVC_USB_I2C:", and neither accepts the other's.
// pid and vid are hexadecimal with digits in either case, and all three numbers have to fit in 32
// bits. Text before the marker or after the closing semicolon is ignored.
TEST_F(DeviceInfo, UsbForms)
{
    struct Row {
        int32_t type;
        std::string text;
        int expect;
        // Compared only when expect is 0, so failing rows leave it empty.
        dev_param value;
    };
    // The number is just 1 behind 90 zeros, so it's the length that fails the row: 14 + 90 + 23 =
    // 127 characters.
    const std::string longPid = "UVC_USB:pid=0x" + std::string(90, '0') + "1,vid=0x3474,sameidx=0;";
    const Row rows[] = {
        {1, "UVC_USB:pid=0x45a2,vid=0x3474,sameidx=0;", 0, {0x45A2, 0x3474, 0}},
        {1, "UVC_USB:pid=0x45A2,vid=0x3474,sameidx=0;", 0, {0x45A2, 0x3474, 0}},
        {1, "UVC_USB:pid=0xabcd,vid=0xEF01,sameidx=12;", 0, {0xABCD, 0xEF01, 12}}, // sameidx is decimal
        {1, "junk UVC_USB:pid=0x1,vid=0x2,sameidx=3;UART:COM1;", 0, {1, 2, 3}},
        {1, "UVC_USB:pid=0x,vid=0x,sameidx=;", 0, {0, 0, 0}}, // empty fields are 0
        {1, "UVC_USB:pid=0xffffffff,vid=0x3474,sameidx=4294967295;", 0, {0xFFFFFFFF, 0x3474, 0xFFFFFFFF}},
        {4, "UVC_USB_I2C:pid=0x4a02,vid=0x3474,sameidx=1;", 0, {0x4A02, 0x3474, 1}},
        {1, "UVC_USB_I2C:pid=0x4a02,vid=0x3474,sameidx=1;", WVUPDATE_ERR_PARAM, {}}, // wrong marker
        {4, "UVC_USB:pid=0x4a02,vid=0x3474,sameidx=1;", WVUPDATE_ERR_PARAM, {}},
        {1, "pid=0x45a2,vid=0x3474,sameidx=0;", WVUPDATE_ERR_PARAM, {}},        // no marker
        {1, "UVC_USB:pid=0x45a2,vid=0x3474,sameidx=0", WVUPDATE_ERR_PARAM, {}}, // no ";"
        {1, "UVC_USB:vid=0x3474,sameidx=0;", WVUPDATE_ERR_PARAM, {}},           // no pid
        {1, "UVC_USB:pid=0x45a2,sameidx=0;", WVUPDATE_ERR_PARAM, {}},           // no vid
        {1, "UVC_USB:pid=0x45a2,vid=0x3474;", WVUPDATE_ERR_PARAM, {}},          // no sameidx
        {1, "UVC_USB:pid=0x45g2,vid=0x3474,sameidx=0;", WVUPDATE_ERR_PARAM, {}},
        {1, "UVC_USB:pid=0x45a2,vid=0x3474,sameidx=0x1;", WVUPDATE_ERR_PARAM, {}},
        {1, "UVC_USB:pid=0x1ffffffff,vid=0x3474,sameidx=0;", WVUPDATE_ERR_PARAM, {}}, // beyond 32 bits
        {1, "UVC_USB:pid=0x1,vid=0x2,sameidx=4294967296;", WVUPDATE_ERR_PARAM, {}},
        {1, longPid, WVUPDATE_ERR_PARAM, {}}, // more than the 99 characters the working text holds
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.text);
        // Starts as null so that the check after the call proves a record was stored, on failing
        // rows too.
        dev_param *out = nullptr;
        EXPECT_EQ(parse_device_information(r.type, r.text.c_str(), &out), r.expect);
        ASSERT_NE(out, nullptr); // allocated before parsing: the caller's to free either way
        if (r.expect == 0) {
            EXPECT_EQ(out->pid, r.value.pid);
            EXPECT_EQ(out->vid, r.value.vid);
            EXPECT_EQ(out->sameidx, r.value.sameidx);
        }
        std::free(out);
    }
}

// The node ends where "?baudrate=" begins or, without that, at the semicolon, and a missing rate
// reads as 0. "UART:COM3?baudrate=115200;" gives COM3 and 115200. The node goes in as UTF-8 and is
// stored as UTF-16, so the three bytes of the euro sign become one unit.
TEST_F(DeviceInfo, UartForms)
{
    struct Row {
        std::string text;
        int expect;
        std::u16string node;
        int32_t baudrate;
    };
    const std::string node49(49, 'n'), node50(50, 'n');
    const Row rows[] = {
        {"UART:COM3?baudrate=115200;", 0, u"COM3", 115200},
        {"UART:COM3;", 0, u"COM3", 0},
        {"UART:COM3?parity=none;", 0, u"COM3?parity=none", 0}, // no "baudrate=": all of it is the node
        {"x UART:/dev/ttyUSB0?baudrate=921600; y", 0, u"/dev/ttyUSB0", 921600},
        {"UART:Gerät\xE2\x82\xAC;", 0, u"Gerät€", 0},
        {"UART:COM3?baudrate=9600x;", WVUPDATE_ERR_PARAM, u"", 0},
        {"UART:COM3?baudrate=4294967296;", WVUPDATE_ERR_PARAM, u"", 0},
        {"UART:COM3?baudrate=2147483648;", WVUPDATE_ERR_PARAM, u"", 0}, // not an int32
        {"UART:" + node49 + ";", 0, std::u16string(49, u'n'), 0},
        {"UART:" + node50 + ";", WVUPDATE_ERR_PARAM, u"", 0}, // the node holds 49 units
        {"UART:\xC3(;", WVUPDATE_ERR_PARAM, u"", 0},          // not UTF-8
        {"UART:COM3", WVUPDATE_ERR_PARAM, u"", 0},
        {"COM3;", WVUPDATE_ERR_PARAM, u"", 0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.text);
        dev_param *out = nullptr;
        EXPECT_EQ(parse_device_information(WVUPDATE_CHANNEL_UART, r.text.c_str(), &out), r.expect);
        ASSERT_NE(out, nullptr);
        // For the UART channel the pointer is typed dev_param but leads to a dev_param_uart, so
        // it's cast before its fields are read.
        const auto *uart = reinterpret_cast<const dev_param_uart *>(out);
        if (r.expect == 0) {
            // Building the string reads up to the terminator, so this also checks that a full node
            // of 49 units is still terminated.
            EXPECT_EQ(std::u16string(uart->node), r.node);
            EXPECT_EQ(uart->baudrate, r.baudrate);
        }
        std::free(out);
    }
}

// Types 2, 5 and 6 give WVUPDATE_ERR_UNSUPPORTED, while 0, 7 and -1 give WVUPDATE_ERR_PARAM. The
// text is one that type 1 accepts, so the type alone decides the result.
TEST_F(DeviceInfo, ChannelTypesWithoutARecord)
{
    struct Row {
        int32_t type;
        int expect;
    };
    const Row rows[] = {{2, WVUPDATE_ERR_UNSUPPORTED}, {5, WVUPDATE_ERR_UNSUPPORTED},
                        {6, WVUPDATE_ERR_UNSUPPORTED}, {0, WVUPDATE_ERR_PARAM},
                        {7, WVUPDATE_ERR_PARAM},       {-1, WVUPDATE_ERR_PARAM}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.type);
        dev_param sentinel{};
        // Points at a local record instead of null, so that both an allocation and a reset to null
        // would be noticed.
        dev_param *out = &sentinel;
        EXPECT_EQ(parse_device_information(r.type, "UVC_USB:pid=0x1,vid=0x2,sameidx=0;", &out), r.expect);
        EXPECT_EQ(out, &sentinel); // untouched
    }
    // Unlike a malformed text, a null one fails without a record being allocated, so there's
    // nothing to free.
    dev_param *out = nullptr;
    EXPECT_EQ(parse_device_information(1, nullptr, &out), WVUPDATE_ERR_PARAM);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(parse_device_information(1, "UVC_USB:pid=0x1,vid=0x2,sameidx=0;", nullptr), WVUPDATE_ERR_PARAM);
}
