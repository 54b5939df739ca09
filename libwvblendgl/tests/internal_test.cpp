// Renderer internals that the exported interface cannot reach: a program that does not build, a
// release from a thread where the context is not current, and the storage-buffer read path.
#include "color_tables.h"
#include "fusion_module.h"
#include "fusion_reference.h"
#include "rectify.h"
#include "stereo_scene.h"
#include "wvblend_opengl.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include <string>
#include <thread>
#include <vector>

// Building with a broken shader must end in a failed status, not a crash, and the later calls must
// be harmless. The setters and process() still run on the failed module, and destroy() has to
// bring even that state back to no module.
TEST(WvblendInternal, BrokenProgramLeavesOutputUntouched)
{
    testing::internal::CaptureStdout();
    wvblend::init(32, 32, 16, 16, 32, 32, nullptr, nullptr, "#version 430\nthis is not glsl;\n");
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("compileShader, 36"), std::string::npos) << printed;
    EXPECT_EQ(wvblend::status(), WVBLEND_STATUS_PROGRAM_FAILED);

    // The output holds two planes of 32 x 32 pixels, one behind the other. The fill value has 0x0B
    // in its top byte, while finished pixels in these tests carry 0xFF there, so even one written
    // pixel would stand out.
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
    // A GL context is current on one thread at a time. Running init() on a thread that then ends
    // leaves a module that reports ready but whose context is not current on the test thread.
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
    // Index 32 * 32 is the first pixel of the second plane, which carries the visible image. That
    // image is one uniform colour, so the value does not depend on which source pixel the map
    // picks.
    EXPECT_EQ(out[32 * 32], 0xFF808080u);
    wvblend::destroy();
}

// Without buffer-texture views the shader reads the storage buffers directly; same results.
TEST(WvblendInternal, StorageBufferReadsMatchReference)
{
    const stereo_scene::Rig rig = stereo_scene::makeRig(0.04);
    const int W = 48, H = 40, IW = 24, IH = 20;
    // init() takes rows before columns, while buildStereoMaps() and packed() below take width
    // before height. The sizes here are not square, so a swapped pair would show up as a mismatch.
    wvblend::init(H, W, IH, IW, H, W, rig.calib.data(), nullptr, nullptr, false);
    ASSERT_EQ(wvblend::status(), WVBLEND_STATUS_READY);
    wvblend::setDisparity(17);

    wvblend::StereoMaps maps;
    wvblend::buildStereoMaps(maps, W, H, IW, IH, W, H, rig.calib.data(), nullptr);
    // The window must be selected before packed() is called, because the reference works from that
    // packed table. The value has to equal the one given to setDisparity(), or the two sides
    // sample different visible pixels.
    maps.visible.selectDisparity(17);
    wvblend_ref::Geometry geo;
    geo.outCols = W;
    geo.outRows = H;
    geo.irCols = IW;
    geo.irRows = IH;
    geo.visMap = maps.visible.packed(W, H);
    geo.irMap = maps.infrared.packed(IW, IH);

    std::mt19937 rng(99);
    // Temperatures run from 0 to 3000 against an isotherm range of 700 to 2400, so roughly 23% of
    // the pixels fall below it and 20% above. Both outcomes of the isotherm test therefore occur
    // in each frame.
    std::uniform_int_distribution<int> byte(0, 255), word(0, 3000);
    std::vector<uint32_t> visible(W * H), out(2 * W * H, 0), ref(2 * W * H, 0);
    std::vector<uint8_t> grey(IW * IH);
    std::vector<uint16_t> temp(IW * IH);
    wvblend::setIsotherm(1);
    wvblend::setTempRange(700, 2400);
    wvblend::setDefaultColor(1);
    wvblend::setColor(5);
    for (int mode = 0; mode <= 4; ++mode) {
        // The order in which the three byte() calls run is unspecified, so compilers may give the
        // draws to different channels. That does no harm, since the renderer and the reference
        // read the same image.
        for (auto &v : visible)
            v = static_cast<uint32_t>(byte(rng)) | static_cast<uint32_t>(byte(rng)) << 8 |
                static_cast<uint32_t>(byte(rng)) << 16 | 0xFF000000u;
        for (auto &g : grey)
            g = static_cast<uint8_t>(byte(rng));
        for (auto &t : temp)
            t = static_cast<uint16_t>(word(rng));
        wvblend::setMode(mode);
        // Mode 2 takes its strength from the detail setting and the other modes from the mean
        // weight. The reference has a single mixstrength for both, so it is converted below by the
        // function that belongs to the mode.
        if (mode == 2)
            wvblend::setLpyDetail(25);
        else
            wvblend::setMeanWeight(100);
        wvblend_ref::Settings s;
        s.mode = mode;
        s.table = 5;
        s.isoswitch = 1;
        s.low = 700;
        s.high = 2400;
        s.isodefault = 1;
        s.mixstrength = mode == 2 ? wvblend_ref::detailStrength(25) : wvblend_ref::meanWeightStrength(100);
        wvblend::process(visible.data(), grey.data(), temp.data(), out.data());
        wvblend_ref::fuse(s, wvblend::builtinColorTables().data(), wvblend::kBuiltinTables, geo,
                          visible.data(), grey.data(), temp.data(), ref.data());
        // The second plane, from index 1920 on, must match exactly. The first plane comes out of
        // colour arithmetic, so each colour byte may differ by one, but the alpha byte at shift 24
        // may not.
        for (std::size_t i = 0; i < out.size(); ++i) {
            if (i >= static_cast<std::size_t>(W * H)) {
                ASSERT_EQ(out[i], ref[i]) << "mode " << mode << " pixel " << i;
                continue;
            }
            for (int sh = 0; sh < 32; sh += 8) {
                // Both bytes become int before the subtraction. Unsigned, 0x10 - 0x11 would wrap
                // to a huge number instead of giving -1.
                const int d =
                    static_cast<int>((out[i] >> sh) & 0xFF) - static_cast<int>((ref[i] >> sh) & 0xFF);
                ASSERT_LE(std::abs(d), sh == 24 ? 0 : 1) << "mode " << mode << " pixel " << i;
            }
        }
        ref = out; // mode 4 keeps the second plane of the pass before
    }
    wvblend::destroy();
}

// A buffer that cannot be mapped (here: already mapped by someone else) refuses the frame and leaves
// the caller's buffer alone; once it is free again frames and table uploads work as before.
TEST(WvblendInternal, FailedMappingLeavesOutputUntouched)
{
    wvblend::init(32, 32, 16, 16, 32, 32, nullptr, nullptr);
    ASSERT_EQ(wvblend::status(), WVBLEND_STATUS_READY);
    std::vector<uint32_t> visible(32 * 32, 0xFF808080u), out(2 * 32 * 32, 0x0BADF00Du);
    std::vector<uint8_t> grey(16 * 16, 90);
    std::vector<uint16_t> temp(16 * 16, 1000);
    wvblend::logRegister(1);
    for (GLuint binding : {0u, 3u}) { // the upload, then the output
        GLint id = 0;
        // The buffer names are private to the renderer, so the test asks GL which buffer sits at
        // the indexed binding point.
        glGetIntegeri_v(GL_SHADER_STORAGE_BUFFER_BINDING, binding, &id);
        ASSERT_NE(id, 0);
        // glMapBufferRange works on the general binding of the target, not on an indexed one, so
        // the buffer is bound there first.
        glBindBuffer(GL_SHADER_STORAGE_BUFFER, static_cast<GLuint>(id));
        // GL refuses to map a buffer that is already mapped, whatever range is asked for. Four
        // bytes are therefore enough to make the renderer's own mapping fail.
        ASSERT_NE(glMapBufferRange(GL_SHADER_STORAGE_BUFFER, 0, 4, GL_MAP_READ_BIT), nullptr);
        testing::internal::CaptureStdout();
        wvblend::process(visible.data(), grey.data(), temp.data(), out.data());
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find("output left untouched"), std::string::npos) << binding << ": " << log;
        for (uint32_t v : out)
            ASSERT_EQ(v, 0x0BADF00Du) << binding;
        // process() may have changed the general binding, so the buffer is bound again to make
        // sure the unmap reaches the one mapped above.
        glBindBuffer(GL_SHADER_STORAGE_BUFFER, static_cast<GLuint>(id));
        glUnmapBuffer(GL_SHADER_STORAGE_BUFFER);
    }
    wvblend::logRegister(2);
    // The GL errors the failures left behind do not spoil later work: table 9 alone, uploaded as table 0,
    // colours the next frame.
    const std::vector<float> table9(wvblend::builtinColorTables().begin() + 9 * wvblend::kTableFloats,
                                    wvblend::builtinColorTables().begin() + 10 * wvblend::kTableFloats);
    wvblend::addPseudoColorTable(table9.data(), 1);
    wvblend::process(visible.data(), grey.data(), temp.data(), out.data());
    EXPECT_EQ(out[32 * 32], 0xFF808080u);
    // This test sets no mode, table or weight, so the comparison relies on default Settings
    // describing the state the module is in after init().
    wvblend_ref::Settings s;
    std::vector<uint32_t> ref(out.size());
    wvblend_ref::Geometry geo;
    geo.outCols = geo.outRows = 32;
    geo.irCols = geo.irRows = 16;
    wvblend::StereoMaps maps;
    wvblend::buildStereoMaps(maps, 32, 32, 16, 16, 32, 32, nullptr, nullptr);
    geo.visMap = maps.visible.packed(32, 32);
    geo.irMap = maps.infrared.packed(16, 16);
    wvblend_ref::fuse(s, table9.data(), 1, geo, visible.data(), grey.data(), temp.data(), ref.data());
    // Grey level 90 is 0x5A, so an uncoloured pixel would read 0xFF5A5A5A. The check makes sure
    // the comparison below can tell table 9 from plain grey.
    ASSERT_NE(ref[0], 0xFF5A5A5Au); // table 9 is no grey ramp
    for (int sh = 0; sh < 32; sh += 8)
        EXPECT_LE(std::abs(static_cast<int>((out[0] >> sh) & 0xFF) - static_cast<int>((ref[0] >> sh) & 0xFF)),
                  1)
            << std::hex << out[0] << " vs " << ref[0];
    wvblend::destroy();
}
