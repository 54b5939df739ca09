// Exports that need no camera: logging, versions, tables and argument checks.
#include "log.h"
#include "wvcam.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Shared by the tests here because the log callback is a plain function; LogCapture empties it
// before each capture.
std::vector<std::string> g_messages;
void collect(const char *message, void *user)
{
    // LogCapture registers no user pointer, so a null one must arrive here.
    EXPECT_EQ(user, nullptr);
    g_messages.emplace_back(message);
}

// Redirects the library's log into g_messages for the life of the object. The scope matters: the
// callback stays registered until the destructor runs, so each level is tried in its own block.
struct LogCapture {
    explicit LogCapture(int level)
    {
        g_messages.clear();
        wvcam_log_register(level, collect);
    }
    // Level 2 with no callback silences the log again, so later tests do not add to g_messages.
    ~LogCapture() { wvcam_log_register(2, nullptr); }
};

} // namespace

TEST(Interface, VersionTexts)
{
    EXPECT_STREQ(wvcam_version(), "libwvcam develop");
    EXPECT_STREQ(wvcam_version_number(), "develop");
}

TEST(Interface, LogLevelsAndFormat)
{
    {
        // A message passes when its own level is at least the registered one: 2 lets neither
        // errors nor debug texts through, 1 lets errors through, 0 both.
        LogCapture cap(2);
        WVCAM_LOGE("silent");
        WVCAM_LOGD("silent");
        EXPECT_TRUE(g_messages.empty());
    }
    {
        LogCapture cap(1);
        WVCAM_LOGD("debug");
        WVCAM_LOGE("error %d", 7);
        ASSERT_EQ(g_messages.size(), 1u);
        // rfind with start position 0 can match at the beginning only, which makes this a prefix
        // test.
        EXPECT_EQ(g_messages[0].rfind("libwvcam error [", 0), 0u) << g_messages[0];
        // TestBody is the name of the function that gtest's TEST macro generates, so this checks
        // that the calling function is in the prefix and that a newline ends the text.
        EXPECT_NE(g_messages[0].find("/TestBody] error 7\n"), std::string::npos) << g_messages[0];
    }
    {
        LogCapture cap(0);
        WVCAM_LOGD("%s", std::string(500, 'x').c_str());
        ASSERT_EQ(g_messages.size(), 1u);
        // The limit of 199 characters covers the whole message, prefix included, so fewer than 199
        // of the 500 x characters remain.
        EXPECT_EQ(g_messages[0].size(), 199u);
        EXPECT_EQ(g_messages[0].rfind("libwvcam debug [", 0), 0u);
    }
}

TEST(Interface, TablesAreFilledAroundOneHandle)
{
    ir_control_handle control{};
    ir_video_handle video{};
    EXPECT_EQ(wvcam_usb_handle_create(nullptr), nullptr);
    // The new handle is returned and also stored in the table, and the table's entries are filled
    // in the same call.
    wvcam_handle *h = wvcam_usb_handle_create(&control);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(control.handle, h);
    EXPECT_NE(control.device_open, nullptr);
    EXPECT_NE(control.device_close, nullptr);
    EXPECT_EQ(control.firmware_download, nullptr); // written by the DFU library

    EXPECT_EQ(wvcam_camera_handle_create_with_exist_instance(nullptr, h), WVCAM_ERR_PARAM);
    EXPECT_EQ(wvcam_camera_handle_create_with_exist_instance(&video, nullptr), WVCAM_ERR_PARAM);
    // The video table is attached to the handle that the control table already uses; both then
    // name the same camera.
    ASSERT_EQ(wvcam_camera_handle_create_with_exist_instance(&video, h), WVCAM_OK);
    EXPECT_EQ(video.handle, h);
    EXPECT_EQ(video.camera_init(&video.handle, nullptr), WVCAM_OK);
    EXPECT_EQ(wvcam_get_same_idx(h), 0);

    // Nothing open: closes succeed and say so, the other operations refuse.
    EXPECT_EQ(video.camera_close(h), WVCAM_OK);
    EXPECT_EQ(control.device_close(h), WVCAM_OK);
    int32_t iface = 0;
    uint8_t buf[16];
    camera_stream_param req[2] = {};
    // Starting needs an open camera and refuses, while stopping and releasing succeed with nothing
    // to do. Cleanup code can therefore call them without knowing how far the setup got.
    EXPECT_EQ(video.start_stream(h, req), WVCAM_ERR_PARAM);
    EXPECT_EQ(video.stop_stream(h, &iface), WVCAM_OK);
    EXPECT_EQ(video.camera_release(h, nullptr), WVCAM_OK);
    EXPECT_EQ(wvcam_usb_handle_delete(h), WVCAM_OK);

    // The other way in: the video table gets a handle of its own, which replaces the deleted h in
    // video.handle and has its own delete function.
    wvcam_handle *v = wvcam_camera_handle_create(&video);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(video.handle, v);
    EXPECT_EQ(wvcam_camera_handle_delete(v), WVCAM_OK);
    EXPECT_EQ(wvcam_camera_handle_create(nullptr), nullptr);
    (void)buf;
}

TEST(Interface, ArgumentErrors)
{
    // Level 0 captures everything, since one refusal below is also checked by its log text.
    LogCapture cap(0);
    ir_control_handle control{};
    wvcam_handle *h = wvcam_usb_handle_create(&control);
    uint8_t buf[16];
    int32_t iface = 0;

    EXPECT_EQ(wvcam_camera_handle_delete(nullptr), WVCAM_ERR_PARAM);
    EXPECT_EQ(wvcam_usb_device_close(nullptr), WVCAM_ERR_PARAM);
    EXPECT_EQ(wvcam_camera_open(h, nullptr), WVCAM_ERR_PARAM);
    EXPECT_EQ(wvcam_usb_device_open(nullptr, nullptr), WVCAM_ERR_PARAM);
    EXPECT_EQ(wvcam_camera_info_get(nullptr, nullptr), WVCAM_ERR_PARAM);
    EXPECT_EQ(wvcam_camera_list(nullptr), WVCAM_ERR_PARAM);

    // Stream requests: count above 2 is refused before anything else, count 0 reads as 1.
    camera_stream_param req[2] = {};
    // The array has two entries, one per stream, so a count of 3 would reach past it.
    req[0].interface_count = 3;
    EXPECT_EQ(wvcam_camera_start_stream(h, req), WVCAM_ERR_PARAM);
    // The return code is shared by several argument errors, so the log is searched too. The loop
    // covers every message since the start of the test.
    bool said = false;
    for (const auto &m : g_messages)
        said |= m.find("input null pointer") != std::string::npos;
    EXPECT_TRUE(said);
    EXPECT_EQ(wvcam_camera_start_stream(nullptr, req), WVCAM_ERR_PARAM);
    EXPECT_EQ(wvcam_camera_start_stream(h, nullptr), WVCAM_ERR_PARAM);

    // Frame fetches: bad buffer, interface and size are refused; no stream times out.
    EXPECT_EQ(wvcam_camera_frame_get(h, &iface, nullptr, 16), WVCAM_ERR_PARAM);
    // Interfaces are numbered 0 and 1, which makes 2 the first value out of range.
    iface = 2;
    EXPECT_EQ(wvcam_camera_frame_get(h, &iface, buf, 16), WVCAM_ERR_PARAM);
    iface = 0;
    EXPECT_EQ(wvcam_camera_frame_get(h, &iface, buf, -1), WVCAM_ERR_PARAM);
    req[0] = camera_stream_param{};
    // A null interface pointer is accepted, unlike a null buffer: the call gets past the argument
    // checks and waits for a frame that never comes.
    EXPECT_EQ(wvcam_camera_frame_get(h, nullptr, buf, 16), WVCAM_ERR_FRAME_TIMEOUT); // 2 s default wait
    EXPECT_EQ(wvcam_usb_handle_delete(h), WVCAM_OK);
}
