/*
 * Checks two decisions on plain values, with no USB bus involved. uvc::is_camera judges a device
 * by its ids and the class and subclass of its interfaces, which with_interfaces builds from
 * pairs. uvc::find_device picks a position in a device list by ids, product name and an index
 * among the matches, with -1 for no match.
 */
#include "uvc_desc.h"

#include <gtest/gtest.h>

namespace
{

uvc::ConfigView with_interfaces(std::initializer_list<std::pair<uint8_t, uint8_t>> class_subclass)
{
    uvc::ConfigView v;
    uint8_t n = 0;
    for (auto [cls, sub] : class_subclass) {
        uvc::InterfaceView itf;
        uvc::AltSettingView alt;
        // Interfaces are numbered by their place in the list, each with a single alternate
        // setting.
        alt.number = n++;
        alt.cls = cls;
        alt.subclass = sub;
        itf.alts.push_back(alt);
        v.interfaces.push_back(itf);
    }
    return v;
}

} // namespace

// Video streaming (14, 2) makes a camera while video control alone does not; class 6 with subclass
// 1 also counts. For vendor 0x199E the product id can override this: 0x8101 and 0x8102 are
// accepted with (255, 2), whereas 0x8201 and 0x8208 are refused even with video streaming.
// Neighbours 0x8103 and 0x8209 pin the borders.
TEST(DeviceSelection, WhichDevicesAreCameras)
{
    struct Case {
        const char *name;
        uint16_t vid, pid;
        uvc::ConfigView config;
        bool camera;
    } cases[] = {
        {"no interfaces", 0x3474, 0x4281, {}, false},
        {"plain UVC webcam", 0x046D, 0x0825, with_interfaces({{14, 1}, {14, 2}, {1, 1}}), true},
        {"video control only", 0x3474, 0x4281, with_interfaces({{14, 1}}), false},
        {"class 6 subclass 1 only", 0x3474, 0x4281, with_interfaces({{6, 1}}), true},
        {"mass storage", 0x0781, 0x5567, with_interfaces({{8, 6}}), false},
        {"vendor streaming elsewhere", 0x3474, 0x4281, with_interfaces({{255, 2}}), false},
        {"0x199E 0x8101 vendor streaming", 0x199E, 0x8101, with_interfaces({{255, 2}}), true},
        {"0x199E 0x8102 vendor streaming", 0x199E, 0x8102, with_interfaces({{255, 2}}), true},
        {"0x199E 0x8103 vendor streaming", 0x199E, 0x8103, with_interfaces({{255, 2}}), false},
        {"0x199E 0x8201 never", 0x199E, 0x8201, with_interfaces({{14, 1}, {14, 2}}), false},
        {"0x199E 0x8208 never", 0x199E, 0x8208, with_interfaces({{14, 2}}), false},
        {"0x199E 0x8209 as usual", 0x199E, 0x8209, with_interfaces({{14, 2}}), true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(uvc::is_camera(c.vid, c.pid, c.config), c.camera) << c.name;

    // Any alternate setting counts, not only the first.
    uvc::ConfigView alt = with_interfaces({{255, 255}});
    uvc::AltSettingView second;
    second.alternate = 1;
    second.cls = 14;
    second.subclass = 2;
    alt.interfaces[0].alts.push_back(second);
    EXPECT_TRUE(uvc::is_camera(0x3474, 0x4281, alt));
}

TEST(DeviceSelection, FindByIdsNameAndIndex)
{
    auto id = [](uint16_t vid, uint16_t pid, const char *product) {
        uvc::DeviceIdentity d;
        d.vid = vid;
        d.pid = pid;
        // has_product keeps a missing product string apart from an empty one, as product is "" in
        // both cases.
        d.has_product = product != nullptr;
        d.product = product ? product : "";
        return d;
    };
    // The order matters: 0x4281 named W6 sits at positions 1, 3 and 5, and position 4 has the same
    // ids without a name.
    const std::vector<uvc::DeviceIdentity> bus = {
        id(0x046D, 0x0825, "Webcam"), id(0x3474, 0x4281, "W6"),    id(0x3474, 0x4282, "W8"),
        id(0x3474, 0x4281, "W6"),     id(0x3474, 0x4281, nullptr), id(0x3474, 0x4281, "W6"),
    };
    struct Case {
        const char *name;
        uint16_t vid, pid;
        const char *product;
        // Counts matches, not list positions: index 1 of the W6 devices is position 3. Without a
        // name the matches are 1, 3, 4 and 5, so index 2 gives position 4.
        int index;
        int position;
    } cases[] = {
        {"same index 0", 0x3474, 0x4281, "W6", 0, 1},
        {"same index 1", 0x3474, 0x4281, "W6", 1, 3},
        {"same index 2", 0x3474, 0x4281, "W6", 2, 5},
        {"same index 3 does not exist", 0x3474, 0x4281, "W6", 3, -1},
        {"device without a product string never matches a name", 0x3474, 0x4281, "", 0, -1},
        {"no name given matches any", 0x3474, 0x4281, nullptr, 2, 4},
        {"vid and pid 0 match all", 0, 0, nullptr, 0, 0},
        {"other product", 0x3474, 0x4282, "W8", 0, 2},
        {"name differs", 0x3474, 0x4282, "W6", 0, -1},
        {"negative index", 0x3474, 0x4281, "W6", -1, -1},
        {"empty bus member absent", 0x1234, 0x5678, nullptr, 0, -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(uvc::find_device(bus, c.vid, c.pid, c.product, c.index), c.position) << c.name;
    // Even a request that matches every device finds nothing in an empty list.
    EXPECT_EQ(uvc::find_device({}, 0, 0, nullptr, 0), -1);
}
