// Renderer internals that the exported interface cannot reach: a program that does not build, and a
// release from a thread where the context is not current.
#include "fusion_module.h"
#include "wvblend_opengl.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

TEST(WvblendInternal, BrokenProgramLeavesOutputUntouched)
{
    testing::internal::CaptureStdout();
    wvblend::init(32, 32, 16, 16, 32, 32, nullptr, nullptr, "#version 430\nthis is not glsl;\n");
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("compileShader, 36"), std::string::npos) << printed;
    EXPECT_EQ(wvblend::status(), WVBLEND_STATUS_PROGRAM_FAILED);

    std::vector<uint32_t> visible(32 * 32, 0xFF808080u), out(2 * 32 * 32, 0x0BADF00Du);
    std::vector<uint8_t> grey(16 * 16, 90);
    std::vector<uint16_t> temp(16 * 16, 1000);
    wvblend::setMode(0);
    wvblend::setMeanWeight(10);
    wvblend::process(visible.data(), grey.data(), temp.data(), out.data());
    for (uint32_t v : out)
        ASSERT_EQ(v, 0x0BADF00Du);
    wvblend::destroy();
    EXPECT_EQ(wvblend::status(), WVBLEND_STATUS_NO_MODULE);
}

TEST(WvblendInternal, ReleaseOffTheContextThreadIsSafe)
{
    std::thread owner([] { wvblend::init(32, 32, 16, 16, 32, 32, nullptr, nullptr); });
    owner.join();
    ASSERT_EQ(wvblend::status(), WVBLEND_STATUS_READY);
    std::vector<uint32_t> visible(32 * 32, 0xFF808080u), out(2 * 32 * 32, 0x0BADF00Du);
    std::vector<uint8_t> grey(16 * 16, 90);
    std::vector<uint16_t> temp(16 * 16, 1000);
    // Not the context's thread: refused, then released without touching GL.
    wvblend::process(visible.data(), grey.data(), temp.data(), out.data());
    EXPECT_EQ(out[0], 0x0BADF00Du);
    wvblend::destroy();
    EXPECT_EQ(wvblend::status(), WVBLEND_STATUS_NO_MODULE);

    // A fresh module on this thread works.
    wvblend::init(32, 32, 16, 16, 32, 32, nullptr, nullptr);
    ASSERT_EQ(wvblend::status(), WVBLEND_STATUS_READY);
    wvblend::process(visible.data(), grey.data(), temp.data(), out.data());
    EXPECT_EQ(out[32 * 32], 0xFF808080u);
    wvblend::destroy();
}
