// Whole-process CPU of the program while it shows a live camera: the program's own start-up and
// window, the stream started by clicking the first device card's Start button, then the process's
// user and system time over a measuring window, with the frames the pipeline produced and the
// frames the window drew in that time. Run by bench/liveview_cpu under a display.
//   liveview_bench [seconds]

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

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <functional>
#include <sys/resource.h>

namespace
{

int g_seconds = 10;

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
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
    if (!waitFor([&] { return (start = itemByAccessibleName(view->contentItem(), QStringLiteral("btn_device_start0"))); }, 20000))
        return fail("no device card");
    const QPoint at = start->mapToScene(QPointF(start->width() / 2, start->height() / 2)).toPoint();
    QTest::mouseClick(view, Qt::LeftButton, {}, at);
    if (!waitFor([&] { return eval(view, "window.isStreaming && centralModule.pictureLoaded").toBool(); }, 30000))
        return fail("the stream did not start");
    const QString model = eval(view, "window.raphoDeviceInfo.productName").toString();
    // Let start-up work (first uploads, notices fading) pass before measuring.
    QTest::qWait(3000);

    auto *controller = eval(view, "controller").value<Controller *>();
    if (!controller)
        return fail("no controller");
    int produced = 0;
    std::atomic<int> drawn{0}; // the render thread swaps
    QObject counters;
    QObject::connect(controller, &Controller::qmlRefreshImage, &counters, [&] { ++produced; });
    QObject::connect(view, &QQuickWindow::frameSwapped, &counters, [&] { ++drawn; }, Qt::DirectConnection);

    const double cpu0 = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QEventLoop loop;
    QTimer::singleShot(g_seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    const double seconds = wall.nsecsElapsed() / 1e9;
    const double cpu = cpuSeconds() - cpu0;

    const char *backend = view->rendererInterface()->graphicsApi() == QSGRendererInterface::Software ? "software" : "opengl";
    std::printf("%-4s %-8s cpu %6.1f %% of one core   camera %5.1f fps   drawn %5.1f fps\n", qPrintable(model), backend,
                100.0 * cpu / seconds, produced / seconds, drawn.load() / seconds);
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1)
        g_seconds = std::max(1, std::atoi(argv[1]));
    return runProgramWith(1, argv, measure);
}
