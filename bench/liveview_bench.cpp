// Whole-process CPU of the program while it shows a live camera: the program's own start-up and
// window, the stream started by clicking the first device card's Start button, then the process's
// user and system time over a measuring window, with the frames the pipeline produced, the camera
// pictures the window showed and the frames it drew in that time. Run by bench/liveview_cpu under a display.
//   liveview_bench [seconds] [scenario ...]
// Scenarios, measured one after the other in the same program: "live" (as started), "ir", "mix",
// "spo", "rgb" (a dual-sensor camera's image mode, clicked in the fusion page) and "rec" (a
// recording started with the Recording button, stopped with its stop button afterwards).

#include "controller.h"
#include "programdriver.h"
#include "waitfor.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickView>
#include <QSGRendererInterface>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sys/resource.h>

namespace
{

int g_seconds = 10;
QStringList g_scenarios;

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

QVariant eval(QQuickView *view, const QString &expression)
{
    QQmlExpression expr(view->engine()->contextForObject(view->rootObject()), view->rootObject(), expression);
    return expr.evaluate();
}

int fail(const char *what)
{
    std::fprintf(stderr, "liveview_bench: %s\n", what);
    return 2;
}

// Clicks the centre of the control with this accessible name once it is shown.
bool clickNamed(QQuickView *view, const QString &name)
{
    QQuickItem *item = nullptr;
    if (!waitFor(
            [&] { return (item = itemByAccessibleName(view->contentItem(), name)) && item->isEnabled(); },
            10000))
        return false;
    const QPoint at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    QTest::mouseClick(view, Qt::LeftButton, {}, at);
    return true;
}

int measureOnce(QQuickView *view, Controller *controller, const char *model, const char *backend,
                const char *mode, bool recording);

int measure()
{
    QQuickView *view = nullptr;
    if (!waitFor(
            [&] {
                for (QWindow *w : QGuiApplication::topLevelWindows())
                    if (auto *v = qobject_cast<QQuickView *>(w); v && v->rootObject())
                        view = v;
                return view != nullptr;
            },
            20000))
        return fail("the program built no window");
    if (!QTest::qWaitForWindowExposed(view, 20000))
        return fail("the window was never shown");
    QAccessible::setActive(true);

    QQuickItem *start = nullptr;
    if (!waitFor(
            [&] {
                return (start =
                            itemByAccessibleName(view->contentItem(), QStringLiteral("btn_device_start0")));
            },
            20000))
        return fail("no device card");
    const QPoint at = start->mapToScene(QPointF(start->width() / 2, start->height() / 2)).toPoint();
    QTest::mouseClick(view, Qt::LeftButton, {}, at);
    if (!waitFor([&] { return eval(view, "window.isStreaming && centralModule.pictureLoaded").toBool(); },
                 30000))
        return fail("the stream did not start");
    const QString model = eval(view, "window.raphoDeviceInfo.productName").toString();
    // Let start-up work (first uploads, notices fading) pass before measuring.
    QTest::qWait(3000);

    auto *controller = eval(view, "controller").value<Controller *>();
    if (!controller)
        return fail("no controller");
    const char *backend =
        view->rendererInterface()->graphicsApi() == QSGRendererInterface::Software ? "software" : "opengl";
    const struct {
        const char *scenario, *button;
        int mode;
    } modes[] = {{"ir", "btn_ir", 0}, {"rgb", "btn_rgb", 1}, {"mix", "btn_mix", 2}, {"spo", "btn_spo", 3}};
    bool recording = false;
    for (const QString &scenario : g_scenarios) {
        if (scenario == "rec") {
            if (!clickNamed(view, "btn_recording"))
                return fail("no Recording button");
            if (!waitFor([&] { return eval(view, "window.isRecording").toBool(); }, 10000))
                return fail("the recording did not start");
            // The "Start Recording" notice fades over the picture for its first two seconds: the
            // rows measure recording as it goes on.
            if (!waitFor([&] { return !eval(view, "toast.visible").toBool(); }, 10000))
                return fail("the recording notice stayed");
            recording = true;
        }
        for (const auto &m : modes) {
            if (scenario != m.scenario)
                continue;
            if (eval(view, "controller.fusionMode").toInt() != m.mode) {
                if (!itemByAccessibleName(view->contentItem(), m.button) &&
                    !clickNamed(view, "btn_image_mode"))
                    return fail("no Image Mode button");
                if (!clickNamed(view, m.button))
                    return fail("no image mode button");
                if (!waitFor([&] { return eval(view, "controller.fusionMode").toInt() == m.mode; }, 10000))
                    return fail("the image mode did not change");
            }
        }
        QTest::qWait(1500);
        const int mode = eval(view, "controller.fusionMode").toInt();
        const char *modeName = !eval(view, "window.isDoubleInterface").toBool() ? "-"
                               : mode == 1                                      ? "RGB"
                               : mode == 2                                      ? "MIX"
                               : mode == 3                                      ? "SPO"
                                                                                : "IR";
        const int rc = measureOnce(view, controller, qPrintable(model), backend, modeName, recording);
        if (rc != 0)
            return rc;
    }
    if (recording) {
        if (!clickNamed(view, "btn_record_stop"))
            return fail("no stop button");
        if (!waitFor([&] { return !eval(view, "window.isRecording").toBool(); }, 20000))
            return fail("the recording did not stop");
    }
    return 0;
}

int measureOnce(QQuickView *view, Controller *controller, const char *model, const char *backend,
                const char *mode, bool recording)
{
    int produced = 0;
    std::atomic<int> drawn{0}; // the render thread swaps
    // Camera pictures that reached the screen: syncs that carry a picture the previous one did
    // not. The window also draws for other changes (labels, the measurement layer, the overlay
    // grab while recording), which "drawn" counts and "shown" does not.
    std::atomic<int> shown{0};
    QObject *picture = eval(view, "centralModule.displayImage").value<QObject *>();
    QVariant lastSource = picture ? picture->property("source") : QVariant();
    QObject counters;
    QObject::connect(controller, &Controller::qmlRefreshImage, &counters, [&] { ++produced; });
    QObject::connect(
        view, &QQuickWindow::frameSwapped, &counters, [&] { ++drawn; }, Qt::DirectConnection);
    // The GUI thread waits while the scene is synchronised, so the item can be read here.
    QObject::connect(
        view, &QQuickWindow::beforeSynchronizing, &counters,
        [&] {
            const QVariant source = picture ? picture->property("source") : QVariant();
            if (source != lastSource) {
                lastSource = source;
                ++shown;
            }
        },
        Qt::DirectConnection);

    const double cpu0 = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QEventLoop loop;
    QTimer::singleShot(g_seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    const double seconds = wall.nsecsElapsed() / 1e9;
    const double cpu = cpuSeconds() - cpu0;

    std::printf("%-4s %-8s %-3s %-9s cpu %6.1f %% of one core   camera %5.1f fps   shown %5.1f fps   drawn %5.1f fps\n",
                model, backend, mode, recording ? "recording" : "live", 100.0 * cpu / seconds,
                produced / seconds, shown.load() / seconds, drawn.load() / seconds);
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1)
        g_seconds = std::max(1, std::atoi(argv[1]));
    for (int i = 2; i < argc; ++i)
        g_scenarios << QString::fromLocal8Bit(argv[i]);
    if (g_scenarios.isEmpty())
        g_scenarios << QStringLiteral("live");
    return runProgramWith(1, argv, measure);
}
