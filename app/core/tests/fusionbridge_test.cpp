// The image processor's bridge to the fusion renderer, against a recording stand-in of the
// renderer: colour tables, the order of initialisation, how settings become renderer calls, failure
// reporting, and on which thread the Controller makes the calls (teardown included). One test
// starts the real library without a display in a child process.
#include "controller.h"
#include "imageprocessor.h"
#include "palette.h"
#include "qt_message_capture.h"
#include "transfer.h"
#include "wvblend_opengl.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

// Gives the tests a way to the Controller's internal members. It stands outside the unnamed
// namespace, since a class declared in there would be a different type from one the Controller can
// name as a friend.
class ControllerTestAccess
{
public:
    // Must come before newSize, which is what starts the renderer; otherwise the first calls would
    // go to the real library.
    static void setRenderer(Controller &c, const FusionRenderer &r) { c.m_imageProcessor.setRenderer(r); }
    // The Controller passes an alignment offset on to the renderer only while this flag is set.
    static void setStreaming(Controller &c, bool on) { c.m_isStreaming.store(on); }
    static void setRapho(Controller &c, bool on) { c.m_isRapho.store(on); }
    static const ImageProcessor &processor(Controller &c) { return c.m_imageProcessor; }
};

namespace
{

// ---- the recording renderer ---------------------------------------------------------------------

struct Call {
    std::string name;
    std::vector<double> args;
    // Only compared as a pointer and never dereferenced, so it can still be checked after that
    // thread has ended.
    QThread *thread;
};

// Guards g_calls, which Transfer's thread fills while the test thread empties it. The other
// globals have no lock: tests change them when no renderer call is running.
QMutex g_mutex;
std::vector<Call> g_calls;
int32_t g_status = WVBLEND_STATUS_READY;
int32_t g_minDisp = 0, g_maxDisp = 200;
// The addresses last handed over. Tests compare them with their own buffers to see that the right
// ones were passed.
const void *g_calib = nullptr, *g_affine = nullptr, *g_tables = nullptr;
const void *g_processArgs[4] = {};

// Runs inside the renderer call itself, so currentThread() is the thread that the bridge really
// used.
void record(const char *name, std::vector<double> args = {})
{
    QMutexLocker lock(&g_mutex);
    g_calls.push_back({name, std::move(args), QThread::currentThread()});
}

// The entries are matched to the members of FusionRenderer by position, so their order must follow
// that struct. The lambdas capture nothing, which lets them convert to plain function pointers;
// that is why everything they record or answer lives in globals.
const FusionRenderer kRecorder = {
    [](int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f, const double *calib,
       const float *affine) {
        g_calib = calib;
        g_affine = affine;
        record("init", {double(a), double(b), double(c), double(d), double(e), double(f)});
    },
    [] {
        // Queries are recorded as well, so the expected sequences also show when the bridge asks.
        record("status");
        return g_status;
    },
    [](const float *tables, int32_t count) {
        g_tables = tables;
        record("add_pseudo_colortable", {double(count)});
    },
    [](uint8_t v) { record("set_defalut_color", {double(v)}); },
    [](int32_t v) { record("set_color", {double(v)}); },
    [](int32_t v) { record("set_mode", {double(v)}); },
    [](int32_t v) { record("set_mean_weight", {double(v)}); },
    [](int32_t v) { record("set_lpy_detail", {double(v)}); },
    [] {
        record("get_min_disp");
        return g_minDisp;
    },
    [] {
        record("get_max_disp");
        return g_maxDisp;
    },
    [](int32_t v) { record("set_disparity", {double(v)}); },
    [](uint8_t v) { record("set_isotheraml", {double(v)}); },
    [](uint16_t lo, uint16_t hi) {
        record("set_temp_range", {double(lo), double(hi)});
    },
    [](const uint32_t *vl, const uint8_t *grey, const uint16_t *temp, uint32_t *out) {
        g_processArgs[0] = vl;
        g_processArgs[1] = grey;
        g_processArgs[2] = temp;
        g_processArgs[3] = out;
        record("process");
    },
    [] { record("destroy"); },
};

// Empties the log while returning it, so each check sees just the calls made since the previous
// take. Calling it and dropping the result discards set-up calls.
std::vector<Call> takeCalls()
{
    QMutexLocker lock(&g_mutex);
    std::vector<Call> calls;
    calls.swap(g_calls);
    return calls;
}

std::vector<std::string> names(const std::vector<Call> &calls)
{
    std::vector<std::string> n;
    n.reserve(calls.size());
    for (const Call &c : calls)
        n.push_back(c.name);
    return n;
}

// Calls as "name(arg,arg)" for compact expectations.
std::vector<std::string> trace(const std::vector<Call> &calls)
{
    std::vector<std::string> t;
    for (const Call &c : calls) {
        std::string s = c.name;
        if (!c.args.empty()) {
            s += "(";
            for (size_t i = 0; i < c.args.size(); ++i)
                s += (i ? "," : "") + std::to_string(int64_t(c.args[i]));
            // The cast to an integer keeps decimals out of the text: arguments 1000 and 2000 give
            // "set_temp_range(1000,2000)", and a call without arguments stays a bare name.
            s += ")";
        }
        t.push_back(s);
    }
    return t;
}

class FusionBridge : public ::testing::Test
{
protected:
    // The globals outlive a single test, so replies and calls left by the previous one are cleared
    // here.
    void SetUp() override
    {
        g_status = WVBLEND_STATUS_READY;
        g_minDisp = 0;
        g_maxDisp = 200;
        takeCalls();
    }
    // An active bridge with the recorder, its initialisation calls discarded.
    void activate(ImageProcessor &p)
    {
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(p.dual_align_fusion(QSize(256, 192), QSize(1280, 960), calib, affine));
        takeCalls();
    }
    // Members rather than temporaries, because a test compares the pointers the renderer received
    // with these very arrays.
    StereoCalib calib{};
    FusionAffine affine = FusionAffine::identity();
};

// ---- colour tables ------------------------------------------------------------------------------

TEST(FusionColourTables, YuvOfThePalettesInRendererOrder)
{
    const PseudoColorTable *t = ImageProcessor::buildFusionColorTables();
    // Grey: Y = g + 0.5, chroma at the offset plus a half.
    for (int g : {0, 1, 77, 128, 254, 255}) {
        // With red, green and blue all equal to g the luma weights add up to 1, leaving g plus the
        // half, and the colour differences cancel out to 128 + 0.5.
        EXPECT_NEAR(t[0].entries[g][0], g + 0.5, 1e-4) << g;
        EXPECT_NEAR(t[0].entries[g][1], 128.5, 1e-4) << g;
        EXPECT_NEAR(t[0].entries[g][2], 128.5, 1e-4) << g;
    }
    // The half is kept at the top end too: the entry is a float and is not cut to 255.
    EXPECT_FLOAT_EQ(t[0].entries[255][0], 255.5f);
    struct Golden {
        int table, grey;
        double y, u, v; // from the palette's fixed colours, worked out by hand
    };
    // For (0, 0, 39) the luma is 0.114 * 39 + 0.5 = 4.946 and the second value is 0.5 * 39 + 128.5
    // = 148. A table built from (1, 1, 1) would give 1.5 and 128.5, so this row tells the two
    // palettes apart.
    const Golden goldens[] = {
        {1, 0, 255.5, 128.5, 128.5},        // "ZQ0200" (255, 255, 255)
        {2, 0, 4.946, 148.0, 125.341},      // "ZQ0300" (0, 0, 39), not "ZQ0301" (1, 1, 1)
        {2, 128, 110.735, 87.129, 210.349}, // "ZQ0300" (225, 66, 37)
        {3, 200, 220.095, 125.895, 150.19}, // "ZQ0400" (250, 205, 215)
        {13, 0, 8.48, 163.5, 122.83},       // "ZQ1400" (0, 0, 70)
    };
    for (const Golden &g : goldens) {
        const float *e = t[g.table].entries[g.grey];
        EXPECT_NEAR(e[0], g.y, 1e-3) << "table " << g.table << " grey " << g.grey;
        EXPECT_NEAR(e[1], g.u, 1e-3) << "table " << g.table << " grey " << g.grey;
        EXPECT_NEAR(e[2], g.v, 1e-3) << "table " << g.table << " grey " << g.grey;
    }
    // Every table is its palette converted, in the renderer's order.
    const char *codes[14] = {"ZQ0100", "ZQ0200", "ZQ0300", "ZQ0400", "ZQ0500", "ZQ0600", "ZQ0700",
                             "ZQ0800", "ZQ0900", "ZQ1000", "ZQ1100", "ZQ1200", "ZQ1300", "ZQ1400"};
    // Table k belongs to the palette numbered (k + 1) * 100. Comparing the luma at one grey level
    // is enough here, as the conversion itself is checked above and this loop is about the order.
    for (int k = 0; k < 14; ++k) {
        uint8_t rgb[3];
        const uint8_t grey = 100;
        ASSERT_EQ(applyPalette(codes[k], 1, &grey, rgb), 0) << codes[k];
        EXPECT_NEAR(t[k].entries[100][0], 0.299 * rgb[0] + 0.587 * rgb[1] + 0.114 * rgb[2] + 0.5, 1e-3)
            << codes[k];
    }
    // The palette module is left on the last table.
    ASSERT_EQ(selectPalette("ZQ1400"), 0);
    const uint8_t *last = currentPaletteTable();
    ImageProcessor::buildFusionColorTables();
    EXPECT_EQ(currentPaletteTable(), last);
}

// ---- initialisation -----------------------------------------------------------------------------

TEST_F(FusionBridge, InitialisesInOrderWithTheVisibleSizeAsOutput)
{
    ImageProcessor p(kRecorder);
    ASSERT_TRUE(p.dual_align_fusion(QSize(256, 192), QSize(1280, 960), calib, affine));
    EXPECT_TRUE(p.fusionActive());
    EXPECT_EQ(p.fusionThread(), QThread::currentThread());
    // Heights come before widths: visible, infrared, then output size, so QSize(256, 192) appears
    // as 192,256. The status is asked for before the tables are sent, because a renderer that
    // failed to start must not receive them.
    EXPECT_EQ(trace(takeCalls()),
              (std::vector<std::string>{"init(960,1280,192,256,960,1280)", "status",
                                        "add_pseudo_colortable(14)", "set_defalut_color(1)"}));
    EXPECT_EQ(g_calib, calib.values);
    EXPECT_EQ(g_affine, affine.values);
    // The tables live in one shared array: building them again returns the same address that the
    // renderer was given.
    EXPECT_EQ(g_tables, static_cast<const void *>(ImageProcessor::buildFusionColorTables()));
    p.fusionDestroy();
    EXPECT_FALSE(p.fusionActive());
    EXPECT_EQ(p.fusionThread(), nullptr);
    EXPECT_EQ(names(takeCalls()), std::vector<std::string>{"destroy"});
    // Destroying twice is allowed. The bridge is already inactive after the first call, so the
    // second one does not reach the renderer.
    p.fusionDestroy();
    EXPECT_TRUE(takeCalls().empty()) << "released once";
}

TEST_F(FusionBridge, NegativeInfraredSizeIsRefusedBeforeTheRenderer)
{
    ImageProcessor p(kRecorder);
    DebugCapture cap;
    EXPECT_FALSE(p.dual_align_fusion(QSize(10, -1), QSize(64, 48), calib, affine));
    EXPECT_EQ(g_messages, QStringList{"ImageProcessor::dual_align_fusion ir data is none "});
    EXPECT_TRUE(takeCalls().empty());
    // 0 x 0 is a valid size: it reaches the renderer (which refuses it itself).
    g_status = WVBLEND_STATUS_BAD_SIZE;
    EXPECT_FALSE(p.dual_align_fusion(QSize(0, 0), QSize(64, 48), calib, affine));
    // Even a refused start is followed by destroy, so that whatever init had set up is let go.
    EXPECT_EQ(names(takeCalls()), (std::vector<std::string>{"init", "status", "destroy"}));
}

TEST_F(FusionBridge, RendererThatDidNotStartIsReportedAndLeavesTheBridgeInactive)
{
    for (int32_t status :
         {WVBLEND_STATUS_NO_MODULE, WVBLEND_STATUS_CONTEXT_FAILED, WVBLEND_STATUS_PROGRAM_FAILED,
          WVBLEND_STATUS_BAD_SIZE, WVBLEND_STATUS_GL_FAILED}) {
        SCOPED_TRACE(status);
        // A new processor for every status, so that no mode or palette stored in the previous
        // round can satisfy the checks at the end.
        ImageProcessor p(kRecorder);
        g_status = status;
        DebugCapture cap;
        EXPECT_FALSE(p.dual_align_fusion(QSize(256, 192), QSize(1280, 960), calib, affine));
        EXPECT_FALSE(p.fusionActive());
        ASSERT_EQ(g_messages.size(), 1);
        EXPECT_EQ(g_messages[0], QString("ImageProcessor::dual_align_fusion fusion renderer did not start, "
                                         "status %1")
                                     .arg(status));
        // A half-made renderer is released on the spot; nothing else reaches it afterwards.
        EXPECT_EQ(names(takeCalls()), (std::vector<std::string>{"init", "status", "destroy"}));
        uint8_t out[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        const uint8_t grey[1] = {9}, vl[4] = {};
        const uint16_t temp[1] = {};
        // All buffers are present, so the inactive bridge is the only reason for the false result,
        // and the output must keep its first value.
        EXPECT_FALSE(p.fusionProcess(grey, temp, vl, out));
        EXPECT_EQ(out[0], 1);
        // Each setter runs on a bridge whose start failed. The empty log below shows that none of
        // them, nor the later destroy, gets through to the renderer.
        p.setFusionMode(2);
        p.setPaletteColor(500);
        p.setAlignOffset(50);
        p.setLpyDetail(0.5f);
        p.setIsotherm(1, 2, 1);
        p.fusionDestroy();
        EXPECT_TRUE(takeCalls().empty());
        EXPECT_EQ(p.fusionMode(), 2) << "still stored for the next initialisation";
        // Palette 500 is index 500 / 100 - 1 = 4.
        EXPECT_EQ(p.paletteIndex(), 4);
    }
}

// ---- settings ------------------------------------------------------------------------------------

TEST_F(FusionBridge, SettingsBecomeRendererCalls)
{
    // One processor goes through all the steps, so their order matters: weight and detail depend
    // on the mode set earlier, and the second isotherm step sends only the range because the
    // switch is already on.
    ImageProcessor p(kRecorder);
    activate(p);
    struct Step {
        const char *what;
        std::function<void()> act;
        std::vector<std::string> calls;
    };
    // Detail is scaled by 40, so 0.5 gives 20. Weight is turned round and cut to an integer: (1 -
    // 0.5) * 255 = 127.5 becomes 127, weight 0 gives 255, and 7.0 is limited to 1 and gives 0. A
    // palette number maps to number / 100 - 1 in whole numbers, so 301 and 300 both give 2; 1900
    // would give 18, which is past the last table, and falls back to 0.
    const std::vector<Step> steps = {
        {"mode 2 resets weight and detail",
         [&] { p.setFusionMode(2); },
         {"set_mode(2)", "set_mean_weight(255)", "set_lpy_detail(0)"}},
        {"detail in mode 2", [&] { p.setLpyDetail(0.5f); }, {"set_lpy_detail(20)"}},
        {"detail 1.0", [&] { p.setLpyDetail(1.0f); }, {"set_lpy_detail(40)"}},
        {"weight outside mode 3", [&] { p.setMeanWeight(0.5f); }, {}},
        {"mode 3", [&] { p.setFusionMode(3); }, {"set_mode(3)", "set_mean_weight(255)", "set_lpy_detail(0)"}},
        {"detail outside mode 2", [&] { p.setLpyDetail(0.5f); }, {}},
        {"weight in mode 3", [&] { p.setMeanWeight(0.5f); }, {"set_mean_weight(127)"}},
        {"weight 0", [&] { p.setMeanWeight(0.0f); }, {"set_mean_weight(255)"}},
        {"NaN weight is not sent", [&] { p.setMeanWeight(std::numeric_limits<float>::quiet_NaN()); }, {}},
        {"weight above 1 is 1", [&] { p.setMeanWeight(7.0f); }, {"set_mean_weight(0)"}},
        {"palette 1900", [&] { p.setPaletteColor(1900); }, {"set_color(0)"}},
        {"palette 301", [&] { p.setPaletteColor(301); }, {"set_color(2)"}},
        {"palette 300", [&] { p.setPaletteColor(300); }, {"set_color(2)"}},
        {"palette 1400", [&] { p.setPaletteColor(1400); }, {"set_color(13)"}},
        {"palette 150", [&] { p.setPaletteColor(150); }, {"set_color(0)"}},
        {"offset 50", [&] { p.setAlignOffset(50); }, {"get_min_disp", "get_max_disp", "set_disparity(100)"}},
        {"offset 33", [&] { p.setAlignOffset(33); }, {"get_min_disp", "get_max_disp", "set_disparity(66)"}},
        {"isotherm on",
         [&] { p.setIsotherm(1000, 2000, 1); },
         {"set_isotheraml(1)", "set_temp_range(1000,2000)"}},
        {"isotherm on again", [&] { p.setIsotherm(1100, 2100, 1); }, {"set_temp_range(1100,2100)"}},
        {"isotherm off",
         [&] { p.setIsotherm(0, 55882, 0); },
         {"set_isotheraml(0)", "set_temp_range(0,55882)"}},
        {"process",
         [&] {
             uint8_t out[8];
             const uint8_t grey[1] = {}, vl[4] = {};
             const uint16_t temp[1] = {};
             EXPECT_TRUE(p.fusionProcess(grey, temp, vl, out));
             // The order changes on the way: the bridge takes grey, temperature, visible, output,
             // while the renderer wants the visible picture first.
             EXPECT_EQ(g_processArgs[0], vl);
             EXPECT_EQ(g_processArgs[1], grey);
             EXPECT_EQ(g_processArgs[2], temp);
             EXPECT_EQ(g_processArgs[3], out);
         },
         {"process"}},
        {"process without temperature",
         [&] {
             uint8_t out[8];
             const uint8_t grey[1] = {}, vl[4] = {};
             // A missing buffer is refused by the active bridge before the renderer is called,
             // hence the empty list of calls for this step.
             EXPECT_FALSE(p.fusionProcess(grey, nullptr, vl, out));
             EXPECT_FALSE(p.fusionProcess(nullptr, nullptr, nullptr, nullptr));
         },
         {}},
    };
    for (const Step &s : steps) {
        s.act();
        // Taking the calls after each step empties the log, so an unexpected call is blamed on the
        // step that caused it.
        EXPECT_EQ(trace(takeCalls()), s.calls) << s.what;
    }
    // The offset is a percentage of the range between the limits, counted from the lower one: 10 +
    // (60 - 10) * 50 / 100 = 35. The last call is the one to look at, as the two limit queries
    // come before it.
    g_minDisp = 10;
    g_maxDisp = 60;
    p.setAlignOffset(50);
    EXPECT_EQ(trace(takeCalls()).back(), "set_disparity(35)");
    // The offset is not limited to 100. The product 50 * 2147483647 does not fit in 32 bits, so it
    // has to be worked out in 64: divided by 100 and moved up by 10 it gives 1073741833, which
    // fits again.
    p.setAlignOffset(std::numeric_limits<int>::max());
    EXPECT_EQ(trace(takeCalls()).back(),
              "set_disparity(" + std::to_string(int64_t(50) * INT32_MAX / 100 + 10) + ")");
}

TEST_F(FusionBridge, InactiveBridgeStoresModeAndPaletteOnly)
{
    ImageProcessor p(kRecorder);
    p.setFusionMode(3);
    p.setPaletteColor(700);
    p.setAlignOffset(50);
    p.setLpyDetail(0.5f);
    p.setMeanWeight(0.5f);
    p.setIsotherm(1, 2, 1);
    // Offset, detail, weight and isotherm have no effect on an inactive bridge, so they have to be
    // set again once a renderer has started.
    EXPECT_TRUE(takeCalls().empty());
    EXPECT_EQ(p.fusionMode(), 3);
    EXPECT_EQ(p.paletteIndex(), 6);
}

TEST_F(FusionBridge, NewRendererGetsTheIsothermSwitchAgain)
{
    ImageProcessor p(kRecorder);
    activate(p);
    p.setIsotherm(1, 2, 1);
    p.fusionDestroy();
    // The bridge remembers whether it has switched the isotherm on and then leaves the switch call
    // out. That memory must end with the old renderer, or the new one would get a range while its
    // isotherm is still off.
    activate(p);
    p.setIsotherm(1, 2, 1);
    EXPECT_EQ(trace(takeCalls()), (std::vector<std::string>{"set_isotheraml(1)", "set_temp_range(1,2)"}))
        << "a fresh renderer starts with the isotherm off";
}

TEST_F(FusionBridge, ReleaseOffTheRenderersThreadIsReported)
{
    ImageProcessor p(kRecorder);
    bool ok = false;
    // The unique_ptr keeps the thread object alive after its function has returned, so its address
    // can still be compared with fusionThread() below.
    std::unique_ptr<QThread> worker(
        QThread::create([&] { ok = p.dual_align_fusion(QSize(4, 2), QSize(8, 4), calib, affine); }));
    worker->start();
    // Waiting for the end of the thread also makes its write to ok visible here.
    worker->wait();
    ASSERT_TRUE(ok);
    EXPECT_EQ(p.fusionThread(), worker.get());
    takeCalls();
    {
        DebugCapture cap;
        p.fusionDestroy();
        ASSERT_EQ(g_messages.size(), 1);
        EXPECT_TRUE(g_messages[0].contains("off the renderer's thread"));
    }
    // The message is only a report: the renderer is destroyed all the same, on the calling thread.
    EXPECT_EQ(names(takeCalls()), std::vector<std::string>{"destroy"});
}

// ---- the Controller's calls and their thread -----------------------------------------------------

TEST_F(FusionBridge, ControllerCallsTheRendererOnTransfersThreadOnly)
{
    auto c = std::make_unique<Controller>();
    ControllerTestAccess::setRenderer(*c, kRecorder);
    QThread *transferThread = c->transfer()->thread();
    // A blocking queued call to the thread one is already on would never return, so the two
    // threads must differ before onTransfer is used.
    ASSERT_NE(transferThread, QThread::currentThread());
    // Runs f on Transfer's thread and returns when it is done, which makes the captured references
    // and the log ready to read afterwards.
    const auto onTransfer = [&](const std::function<void()> &f) {
        QMetaObject::invokeMethod(c->transfer(), f, Qt::BlockingQueuedConnection);
    };
    onTransfer([&] { c->newSize(256, 192, 14, 1280, 960, true); });
    std::vector<Call> calls = takeCalls();
    EXPECT_EQ(trace(calls), (std::vector<std::string>{
                                "init(960,1280,192,256,960,1280)", "status", "add_pseudo_colortable(14)",
                                "set_defalut_color(1)",
                                // detail and weight 0 are not sent in mode 0; mode and palette are
                                "set_mode(0)", "set_mean_weight(255)", "set_lpy_detail(0)", "set_color(2)",
                                // the reset of the fusion settings that follows
                                "set_mode(0)", "set_mean_weight(255)", "set_lpy_detail(0)"}));
    EXPECT_EQ(ControllerTestAccess::processor(*c).fusionThread(), transferThread);

    // Settings changed on the GUI thread reach the renderer on Transfer's thread.
    // The handlers read the Controller's values when they run: wait for each before the next change.
    const auto fromGui = [&](const std::function<void()> &f) {
        f();
        // An empty call queued behind the handlers that f has posted. Events for one thread are
        // handled in the order of posting, so when this returns the handlers have run.
        onTransfer([] {});
    };
    fromGui([&] { c->setFusionMode(DataType::MIX_e); });
    fromGui([&] { c->setDualFusionDist(0.25); });
    fromGui([&] { c->setFusionMode(DataType::SPO_e); });
    fromGui([&] { c->setDualFusionStrength(0.2); });
    fromGui([&] { c->setPaletteColor(DataType::palette_mode_e(1400)); });
    fromGui([&] { c->setAlignOffset(10); }); // not streaming: kept, not sent
    ControllerTestAccess::setStreaming(*c, true);
    fromGui([&] { c->setAlignOffset(50); });
    calls = takeCalls();
    // Every mode change resets weight and detail in the bridge, so the Controller then sends its
    // own value for the new mode: detail 20 in mode 2 and weight 127 in mode 3, both standing for
    // 0.5. The later changes give 0.25 * 40 = 10 and (1 - 0.2) * 255 = 204. The offset of 10
    // leaves no trace, while 50 gives 100.
    EXPECT_EQ(trace(calls),
              (std::vector<std::string>{"set_mode(2)", "set_mean_weight(255)", "set_lpy_detail(0)",
                                        "set_lpy_detail(20)", "set_lpy_detail(10)", "set_mode(3)",
                                        "set_mean_weight(255)", "set_lpy_detail(0)", "set_mean_weight(127)",
                                        "set_mean_weight(204)", "set_color(13)", "get_min_disp",
                                        "get_max_disp", "set_disparity(100)"}));
    ControllerTestAccess::setStreaming(*c, false);

    // A new dual-sensor size releases the old renderer first.
    onTransfer([&] { c->newSize(256, 192, 14, 1280, 960, true); });
    const std::vector<std::string> again = names(takeCalls());
    ASSERT_GE(again.size(), 2u);
    EXPECT_EQ(again[0], "destroy");
    // Destroy has to come first, because the bridge holds one renderer at a time and a later
    // destroy would hit the new one.
    EXPECT_EQ(again[1], "init");

    c.reset();
    // The log is read after the Controller is gone, so it holds everything that its destructor
    // caused.
    calls = takeCalls();
    EXPECT_EQ(names(calls), std::vector<std::string>{"destroy"}) << "released once, at shutdown";
    for (const Call &call : calls)
        EXPECT_EQ(call.thread, transferThread) << call.name;
}

// After a dual-sensor stream, a single-sensor stream or photo leaves no renderer behind.
TEST_F(FusionBridge, SingleSensorSizeReleasesTheRendererOnTransfersThread)
{
    // The flag set below marks the new size as coming from a photo instead of a stream. Both ways
    // must let the renderer go, so the same steps run for each with a new Controller.
    for (const bool photo : {false, true}) {
        SCOPED_TRACE(photo ? "single-sensor photo" : "single-sensor stream");
        auto c = std::make_unique<Controller>();
        ControllerTestAccess::setRenderer(*c, kRecorder);
        QThread *transferThread = c->transfer()->thread();
        const auto onTransfer = [&](const std::function<void()> &f) {
            QMetaObject::invokeMethod(c->transfer(), f, Qt::BlockingQueuedConnection);
        };
        onTransfer([&] { c->newSize(256, 192, 14, 1280, 960, true); });
        ASSERT_TRUE(ControllerTestAccess::processor(*c).fusionActive());
        // Drops the calls of the dual-sensor start, so that the release stands alone in the next
        // check.
        takeCalls();
        ControllerTestAccess::setRapho(*c, photo);
        onTransfer([&] { c->newSize(256, 192, 14, 0, 0, false); });
        const std::vector<Call> calls = takeCalls();
        ASSERT_EQ(names(calls), std::vector<std::string>{"destroy"});
        EXPECT_EQ(calls[0].thread, transferThread);
        EXPECT_FALSE(ControllerTestAccess::processor(*c).fusionActive());
        c.reset();
        EXPECT_TRUE(takeCalls().empty()) << "nothing left to release at shutdown";
    }
}

TEST_F(FusionBridge, ControllerReleasesARendererStartedOnItsOwnThread)
{
    // Pipeline tests drive newSize from their own thread: the release must then happen there.
    auto c = std::make_unique<Controller>();
    ControllerTestAccess::setRenderer(*c, kRecorder);
    // Called directly, not through Transfer, so the test's own thread becomes the renderer's
    // thread.
    c->newSize(4, 2, 14, 8, 4, true);
    // Without this wait the queued handlers could still add calls after the log is emptied below,
    // and destroy would no longer be the only entry.
    QMetaObject::invokeMethod(
        c->transfer(), [] {}, Qt::BlockingQueuedConnection); // the handlers queued by newSize
    takeCalls();
    DebugCapture cap;
    c.reset();
    const std::vector<Call> calls = takeCalls();
    ASSERT_EQ(names(calls), std::vector<std::string>{"destroy"});
    // The Controller has to go by the thread the bridge remembers: sending the release to
    // Transfer's thread as usual would take it off the thread where this renderer was started.
    EXPECT_EQ(calls[0].thread, QThread::currentThread());
    EXPECT_FALSE(g_messages.join('\n').contains("off the renderer's thread"));
}

// ---- the real library without a display -----------------------------------------------------------

// Runs in a child without a display: 0 when the failure was reported and nothing was written.
int initWithoutDisplay()
{
    // With both variables gone the library finds neither an X nor a Wayland display, so it cannot
    // create its GL context.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    DebugCapture cap;
    ImageProcessor p;
    StereoCalib calib{};
    const bool started = p.dual_align_fusion(QSize(32, 24), QSize(64, 48), calib, FusionAffine::identity());
    // The fill pattern makes a write visible: a changed byte would no longer be 0xAB. The inputs
    // have their full sizes, so only the failed start can be the reason for processing nothing.
    std::vector<uint8_t> out(size_t(64) * 48 * 8, 0xAB), vl(size_t(64) * 48 * 4), grey(size_t(32) * 24);
    std::vector<uint16_t> temp(size_t(32) * 24);
    const bool processed = p.fusionProcess(grey.data(), temp.data(), vl.data(), out.data());
    bool untouched = true;
    for (uint8_t b : out)
        untouched = untouched && b == 0xAB;
    const QString expected =
        QString("fusion renderer did not start, status %1").arg(WVBLEND_STATUS_CONTEXT_FAILED);
    // Searches the joined messages instead of comparing a single one, so other output during the
    // start does not matter.
    const bool reported = g_messages.join('\n').contains(expected);
    const int32_t status = wvblend_opengl_status();
    // The exit code says only whether all conditions held; this line on stderr shows which one did
    // not.
    fprintf(stderr, "started %d processed %d untouched %d active %d reported %d status %d\n", started,
            processed, untouched, p.fusionActive(), reported, status);
    for (const QString &m : g_messages)
        fprintf(stderr, "message: %s\n", qPrintable(m));
    return !started && !processed && untouched && !p.fusionActive() && reported && status < 0 ? 0 : 1;
}

TEST(FusionBridgeLibrary, InitWithoutDisplayFailsCleanly)
{
    // In this style the child starts the test program again instead of continuing from a fork.
    // That matters because earlier tests start threads, and a fork carries over only the thread
    // that calls it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The environment is changed in the child alone, so the tests that follow keep their display
    // variables.
    EXPECT_EXIT(std::exit(initWithoutDisplay()), ::testing::ExitedWithCode(0), "");
}

} // namespace

int main(int argc, char **argv)
{
    // Needed for the queued calls between threads. The core application is enough, as nothing here
    // opens a window, and it also starts in the child that has no display.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
