// libwvhalo against the simulated bus: what it lists and which cameras its channel opens.
#include "velquor_sim.h"
#include "wvhalo.h"
#include "wvsensor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// Five cameras are on the bus and four are expected: w6max must be left out, and the second w7
// must get index 1 although another model stands between the two.
TEST(WvHalo, ListsTheMainFamilyWithSameDeviceIndexes)
{
    ASSERT_EQ(velquor_sim_reset(R"(["w7","w6max","w6","w7","tx84"])"), 0);
    wvhalo_dev_record list[WVHALO_LIST_CAPACITY];
    // Zeroed so that the check of list[4] shows that the record past the count was not written.
    std::memset(list, 0, sizeof list);
    ASSERT_EQ(wvhalo_camera_list(list), 4);
    const wvhalo_dev_record expected[] = {
        {0x45A2, 0x3474, 0}, {0x4281, 0x3474, 0}, {0x45A2, 0x3474, 1}, {0x4A12, 0x3474, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(list[i].pid, expected[i].pid) << i;
        EXPECT_EQ(list[i].vid, expected[i].vid) << i;
        EXPECT_EQ(list[i].sameidx, expected[i].sameidx) << i;
    }
    EXPECT_EQ(list[4].pid, 0u);
    EXPECT_LT(wvhalo_camera_list(nullptr), 0);

    // An empty bus is a successful listing of zero cameras, not an error.
    ASSERT_EQ(velquor_sim_reset("none"), 0);
    EXPECT_EQ(wvhalo_camera_list(list), 0);
}

TEST(WvHalo, ChannelOpensOnlyItsOwnModels)
{
    ASSERT_EQ(velquor_sim_reset(R"(["w6","w7","w7"])"), 0);
    ir_control_handle *table = nullptr;
    ASSERT_EQ(ir_control_handle_create(&table), 0);
    void *handle = wvhalo_usb_handle_create(table);
    ASSERT_NE(handle, nullptr);
    ASSERT_NE(table->device_open, nullptr);
    EXPECT_EQ(table->handle, handle);

    // Product ID, vendor ID, index: the order device_open reads through its untyped pointer. The
    // w6 is present on the bus, so the refusal comes from the product ID check and not from a
    // missing camera.
    const uint32_t w6[3] = {0x4281, 0x3474, 0};
    EXPECT_EQ(table->device_open(handle, w6), WVHALO_ERR_NOT_SERVED);
    const uint32_t secondW7[3] = {0x45A2, 0x3474, 1};
    EXPECT_EQ(table->device_open(handle, secondW7), 0);

    ir_video_handle *video = nullptr;
    ASSERT_EQ(ir_video_handle_create(&video), 0);
    EXPECT_EQ(wvhalo_camera_handle_create_with_exist_instance(video, handle), 0);
    EXPECT_NE(video->start_stream, nullptr);
    EXPECT_NE(video->frame_get, nullptr);
    // The table was filled just before, so only the null handle can cause this failure.
    EXPECT_NE(wvhalo_camera_handle_create_with_exist_instance(video, nullptr), 0);

    EXPECT_EQ(wvhalo_usb_device_close(handle), 0);
    EXPECT_EQ(wvhalo_usb_handle_delete(handle), 0);
    ir_video_handle_delete(&video);
    ir_control_handle_delete(&table);
    EXPECT_EQ(wvhalo_usb_handle_create(nullptr), nullptr);

    // Read after the deletes and the null-table create, so a handle left behind by either would
    // show up here.
    velquor_sim_counters counters{};
    velquor_sim_get_counters(&counters);
    EXPECT_EQ(counters.handles, 0);
}

namespace
{
std::vector<std::string> g_messages;
void collect(const char *message, void *user)
{
    // The text is copied into a string, so the test does not depend on how long the message
    // pointer stays valid.
    g_messages.push_back(message);
    // Counting through user shows that the pointer given at registration reaches the callback
    // unchanged.
    ++*static_cast<int *>(user);
}
} // namespace

// Each level lets through what it names: 0 everything, 1 errors, others nothing (as at load).
TEST(WvHalo, LogLevels)
{
    ASSERT_EQ(velquor_sim_reset(R"(["w7"])"), 0);
    ir_control_handle *table = nullptr;
    ASSERT_EQ(ir_control_handle_create(&table), 0);
    void *handle = wvhalo_usb_handle_create(table);
    ASSERT_NE(handle, nullptr);
    const uint32_t w6[3] = {0x4281, 0x3474, 0};
    const uint32_t w7[3] = {0x45A2, 0x3474, 0};
    // The messages print vendor before product, the reverse of the arrays above.
    const char *refused = "libwvhalo error: device_open: 3474:4281 is not served";
    const char *opened = "libwvhalo debug: device_open: 3474:45a2 index 0";
    const struct {
        int level;
        std::vector<std::string> expected;
    } cases[] = {
        {0, {refused, opened}},
        {1, {refused}},
        {2, {}},
        {-1, {}},
    };
    // Each pass registers its own counter and closes the device again, so the next pass can open
    // it from the same state.
    for (const auto &c : cases) {
        int calls = 0;
        g_messages.clear();
        EXPECT_NE(wvhalo_log_register(c.level, collect, &calls), nullptr);
        EXPECT_EQ(table->device_open(handle, w6), WVHALO_ERR_NOT_SERVED);
        ASSERT_EQ(table->device_open(handle, w7), 0);
        ASSERT_EQ(wvhalo_usb_device_close(handle), 0);
        EXPECT_EQ(g_messages, c.expected) << "level " << c.level;
        EXPECT_EQ(calls, int(c.expected.size()));
    }
    // The registered user pointer refers to calls, which ended with the loop, so the callback is
    // removed before the handle is deleted.
    wvhalo_log_register(2, nullptr, nullptr);
    EXPECT_EQ(wvhalo_usb_handle_delete(handle), 0);
    ir_control_handle_delete(&table);
}
