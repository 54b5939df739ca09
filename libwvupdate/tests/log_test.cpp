// The update log: standard output at load, levels, the callback and its cut.
#include "wvupdate.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

struct Captured {
    std::vector<std::string> messages;
    static void cb(const char *message, void *user)
    {
        static_cast<Captured *>(user)->messages.push_back(message);
    }
};

// One line that is an error (type 7 is no channel type) and debug lines (a good USB string).
void error_message()
{
    dev_param *out = nullptr;
    parse_device_information(7, "", &out);
}
void debug_messages()
{
    dev_param *out = nullptr;
    parse_device_information(1, "UVC_USB:pid=0x45a2,vid=0x3474,sameidx=0;", &out);
    std::free(out);
}

} // namespace

TEST(UpdateLog, PrintsEverythingToStandardOutputAtLoad)
{
    // A fresh process: the helper logs an error and debug lines without registering anything.
    const std::string cmd = std::string(VELQUOR_TEST_DIR_PATH) + "/wvupdate_log_child";
    FILE *p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p))
        out.append(buf, n);
    ASSERT_EQ(pclose(p), 0);
    EXPECT_NE(out.find("libwvupdate error ["), std::string::npos) << out;
    EXPECT_NE(out.find("/parse_device_information] ------ command type is invalid ------\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("libwvupdate debug ["), std::string::npos) << out;
    EXPECT_NE(out.find("/parse_device_information] USB pid is 0x45a2\n"), std::string::npos) << out;
}

TEST(UpdateLog, LevelsAndTheCallback)
{
    struct Row {
        int32_t level;
        bool errors, debug;
    };
    const Row rows[] = {{0, true, true}, {1, true, false}, {2, false, false}, {-1, false, false}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.level);
        Captured c;
        EXPECT_NE(wvupdate_log_register(r.level, Captured::cb, &c), nullptr);
        error_message();
        EXPECT_EQ(c.messages.size(), r.errors ? 1u : 0u);
        c.messages.clear();
        debug_messages();
        EXPECT_EQ(!c.messages.empty(), r.debug);
        for (const auto &m : c.messages)
            EXPECT_EQ(m.rfind("libwvupdate debug [", 0), 0u) << m;
    }
    EXPECT_EQ(wvupdate_log_register(0, nullptr, nullptr), wvupdate_log_register(0, nullptr, nullptr));
    EXPECT_NE(wvupdate_log_register(0, nullptr, nullptr), wvupdate_log_register(1, nullptr, nullptr));
    wvupdate_log_register(2, nullptr, nullptr);
}

TEST(UpdateLog, LongMessagesAreCutTo511Characters)
{
    Captured c;
    wvupdate_log_register(1, Captured::cb, &c);
    const std::string text(600, 'a'); // "there is no UVC_USB: in aaaa...": far beyond the buffer
    dev_param *out = nullptr;
    parse_device_information(1, text.c_str(), &out);
    std::free(out);
    ASSERT_FALSE(c.messages.empty());
    EXPECT_EQ(c.messages.front().size(), 511u);
    EXPECT_EQ(c.messages.front().back(), 'a');
    wvupdate_log_register(2, nullptr, nullptr);
}

TEST(UpdateLog, Versions)
{
    EXPECT_STREQ(wvupdate_version(), "libwvupdate V2.4.3");
    EXPECT_STREQ(wvupdate_version_number(), "V2.4.3");
}

// The program opens "QB428/libwvorder" by path; this library must use that very copy. This test
// links only libwvupdate, so the command library in the process is the one libwvupdate found.
TEST(UpdateLibrary, SharesTheCommandLibraryTheProgramOpensByPath)
{
    void *lib = dlopen("QB428/libwvorder.so", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(lib, nullptr) << "libwvupdate did not load QB428/libwvorder.so: " << dlerror();
    dlclose(lib);
    // Also beside a moved program: the search path is relative to the library itself.
    FILE *p = popen("readelf -d libwvupdate.so", "r");
    ASSERT_NE(p, nullptr);
    std::string dynamic;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, p))
        dynamic.append(buf, n);
    pclose(p);
    EXPECT_NE(dynamic.find("$ORIGIN/QB428"), std::string::npos) << dynamic;
}
