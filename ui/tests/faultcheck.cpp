// Not a test: measures the program's recovery, as tools/fault-check runs it.
//
// Sweep: the program streams a simulated W6, then a W8; every fault the simulator injects is
// given mid-stream once and left on for a while, then cleared (unplug and replug in cycles). For
// each it prints what the operator was told, whether the screens showed the camera lost, the time
// from the fault's end to fresh frames, and the process's CPU before and after (a spinning thread
// shows there) and its threads.
//
// Soak: the program streams a W8 for VELQUOR_SOAK_MINUTES minutes; once a minute it prints the
// resident memory, threads, open descriptors and the displayed frame rate.

#include "programtest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include <unistd.h>

#include <cstdio>

namespace
{

// CPU seconds the process has used.
double cpuSeconds()
{
    QFile f("/proc/self/stat");
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray stat = f.readAll();
    // Fields after the command name, which may hold spaces: state is field 3, utime 14, stime 15.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0;
    return double(fields[11].toLongLong() + fields[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

long statusField(const char *name)
{
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(name))
            return line.mid(int(qstrlen(name))).trimmed().split(' ').first().toLong();
    return -1;
}

int openDescriptors()
{
    return int(
        QDir("/proc/self/fd").entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System).size());
}

class FaultCheck : public ProgramTest
{
protected:
    QString busId()
    {
        const QJsonArray bus = simctl({"list"}).array();
        return bus.isEmpty() ? QString() : QString::number(bus.at(0).toObject().value("id").toInt());
    }
    bool streaming() { return eval("window.isConnected && window.isStreaming").toBool(); }
    // Process CPU in percent of one core over `ms`, with the event loop running.
    double cpuOver(int ms)
    {
        const double before = cpuSeconds();
        QElapsedTimer t;
        t.start();
        QTest::qWait(ms);
        return 100.0 * (cpuSeconds() - before) / (double(t.elapsed()) / 1000.0);
    }

    struct Row {
        Row() = default;
        Row(QString c, QString f, QString m) : camera(std::move(c)), fault(std::move(f)), mode(std::move(m))
        {
        }
        QString camera, fault, mode, told;
        bool lostShown = false;
        double recovery = -1;
        double cpuBefore = 0, cpuSilent = 0, cpuAfter = 0;
        long threadsBefore = 0, threadsAfter = 0;
        bool ok = false;
    };

    void print(const Row &r)
    {
        std::printf("%-3s %-17s %-5s lost-shown:%-3s recovered:%6.2f s  cpu %5.1f%% / silent %5.1f%% / after "
                    "%5.1f%%  threads %ld->%ld  %s  told: %s\n",
                    qPrintable(r.camera), qPrintable(r.fault), qPrintable(r.mode), r.lostShown ? "yes" : "no",
                    r.recovery, r.cpuBefore, r.cpuSilent, r.cpuAfter, r.threadsBefore, r.threadsAfter,
                    r.ok ? "OK" : "FAIL", qPrintable(r.told.isEmpty() ? QString("(nothing)") : r.told));
        std::fflush(stdout);
    }

    // One fault on the streaming camera: `count` 1 (once) or -1 (left on for `onMs`, then cleared).
    Row inject(const QString &camera, const QString &fault, int count, int onMs)
    {
        Row r{camera, fault, count == 1 ? "once" : "on"};
        NoticeLog notices(eval("toast").value<QObject *>());
        SignalCount refreshed(eval("controller").value<QObject *>(), SIGNAL(qmlRefreshImage(QVariant)));
        r.cpuBefore = cpuOver(2000);
        r.threadsBefore = statusField("Threads:");
        const QString id = busId();
        simctl({"fault", id, fault, QString::number(count)});
        QElapsedTimer on;
        on.start();
        const double cpuAtFault = cpuSeconds();
        while (on.elapsed() < (count == 1 ? 1500 : onMs)) {
            r.lostShown = r.lostShown || !streaming();
            QTest::qWait(20);
        }
        r.cpuSilent = 100.0 * (cpuSeconds() - cpuAtFault) / (double(on.elapsed()) / 1000.0);
        simctl({"clear", id});
        QElapsedTimer back;
        back.start();
        const int seen = refreshed.count;
        const bool recovered = waitFor([&] { return streaming() && refreshed.count > seen; }, 20000);
        r.recovery = recovered ? double(back.elapsed()) / 1000.0 : -1;
        QTest::qWait(2000); // the recovery settles (a restarted pipeline, notices) before the measure
        r.cpuAfter = cpuOver(3000);
        r.threadsAfter = statusField("Threads:");
        r.told = notices.texts.join(" | ");
        r.ok = recovered && r.recovery <= 5.0 && r.cpuAfter < r.cpuBefore * 1.5 + 10 &&
               r.threadsAfter == r.threadsBefore;
        return r;
    }

    // The streaming camera leaves the bus, unplugged or through the fault `unplug_mid_stream`; the
    // operator plugs the model in again and starts it.
    Row replug(const QString &camera, const QString &model, bool midStream = false)
    {
        Row r{camera, midStream ? "unplug_mid_stream" : "unplug/replug", midStream ? "once" : "cycle"};
        NoticeLog notices(eval("toast").value<QObject *>());
        r.cpuBefore = cpuOver(2000);
        r.threadsBefore = statusField("Threads:");
        QElapsedTimer t;
        t.start();
        if (midStream)
            simctl({"fault", busId(), "unplug_mid_stream", "1"});
        else
            simctl({"unplug", busId()});
        r.lostShown = waitFor([&] { return !eval("window.isConnected").toBool(); }, 20000);
        const double noticed = double(t.elapsed()) / 1000.0;
        r.cpuSilent = cpuOver(1000);
        simctl({"plug", model});
        t.restart();
        const bool listed = waitFor([&] { return byName("btn_device_start0") != nullptr; }, 20000);
        const double listedAfter = double(t.elapsed()) / 1000.0;
        t.restart();
        const bool started = listed && streamFirstCamera();
        r.recovery = started ? double(t.elapsed()) / 1000.0 : -1;
        r.cpuAfter = cpuOver(3000);
        r.threadsAfter = statusField("Threads:");
        r.told = QString("noticed %1 s, listed %2 s; ").arg(noticed, 0, 'f', 2).arg(listedAfter, 0, 'f', 2) +
                 notices.texts.join(" | ");
        r.ok = r.lostShown && started && r.cpuAfter < r.cpuBefore * 1.5 + 10;
        return r;
    }
};

TEST_F(FaultCheck, Sweep)
{
    const QStringList faults = {"stall",        "timeout",          "busy",           "error_bit",
                                "fid_toggle",   "short_frame",      "oversize_frame", "timeout_stream",
                                "stall_stream", "unplug_mid_stream"};
    int failed = 0;
    for (const auto &[camera, model] : {std::pair<QString, QString>{"W6", "w6"}, {"W8", "w8"}}) {
        if (camera == "W8") {
            ASSERT_TRUE(replaceCamera(model, camera));
        }
        ASSERT_TRUE(streamFirstCamera());
        for (const QString &fault : faults) {
            for (int count : {1, -1}) {
                if (fault == "unplug_mid_stream") {
                    const Row r = replug(camera, model, true);
                    print(r);
                    failed += !r.ok;
                    break;
                }
                const Row r = inject(camera, fault, count, 6000);
                print(r);
                failed += !r.ok;
                if (!streaming()) {
                    ASSERT_TRUE(streamFirstCamera());
                }
            }
        }
        for (int cycle = 0; cycle < 3; ++cycle) {
            const Row r = replug(camera, model);
            print(r);
            failed += !r.ok;
        }
    }
    std::printf("faults failed: %d\n", failed);
    EXPECT_EQ(failed, 0);
}

TEST_F(FaultCheck, Soak)
{
    const int minutes = qEnvironmentVariableIntValue("VELQUOR_SOAK_MINUTES");
    if (minutes <= 0)
        GTEST_SKIP() << "VELQUOR_SOAK_MINUTES not set";
    ASSERT_TRUE(replaceCamera("w8", "W8"));
    ASSERT_TRUE(streamFirstCamera());
    SignalCount refreshed(eval("controller").value<QObject *>(), SIGNAL(qmlRefreshImage(QVariant)));
    for (int m = 1; m <= minutes; ++m) {
        const int before = refreshed.count;
        const double cpu = cpuOver(60000);
        std::printf("minute %2d  rss %ld kB  threads %ld  fds %d  fps %.1f  cpu %.1f%%  streaming %d\n", m,
                    statusField("VmRSS:"), statusField("Threads:"), openDescriptors(),
                    double(refreshed.count - before) / 60.0, cpu, int(streaming()));
        std::fflush(stdout);
    }
    EXPECT_TRUE(streaming());
}

} // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    freshHome();
    return runProgramWith(argc, argv, [] { return RUN_ALL_TESTS(); });
}
