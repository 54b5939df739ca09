// The GUI thread's wait: returns at once for no time, handles what arrives meanwhile, sleeps.
#include "waitwithevents.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <ctime>

namespace
{

struct App {
    int argc = 1;
    char name[8] = "test";
    char *argv[1] = {name};
    QCoreApplication app{argc, argv};
};

} // namespace

TEST(WaitWithEvents, NoTimeReturnsAtOnceAndEventsRunInsideTheWait)
{
    App app;
    for (int ms : {0, -1, -100000}) {
        bool ran = false;
        QTimer::singleShot(0, [&] { ran = true; });
        QElapsedTimer t;
        t.start();
        waitWithEvents(ms);
        EXPECT_LT(t.elapsed(), 50) << ms;
        EXPECT_FALSE(ran) << "nothing is dispatched for " << ms;
        QCoreApplication::processEvents();
    }

    // A timer and a queued call that fall inside the wait run before it returns.
    int timerRuns = 0;
    bool queued = false;
    QTimer::singleShot(50, [&] { ++timerRuns; });
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&] { queued = true; }, Qt::QueuedConnection);
    QElapsedTimer t;
    t.start();
    const std::clock_t cpu = std::clock();
    waitWithEvents(300);
    const qint64 elapsed = t.elapsed();
    const double cpuMs = 1000.0 * double(std::clock() - cpu) / CLOCKS_PER_SEC;
    EXPECT_GE(elapsed, 295);
    EXPECT_EQ(timerRuns, 1);
    EXPECT_TRUE(queued);
    // It sleeps: far less CPU than the wall time (generous against a loaded machine).
    EXPECT_LT(cpuMs, 0.5 * double(elapsed));
}
