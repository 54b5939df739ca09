// Prints the CPU that waitWithEvents(1000) takes (goal: below 5% of a core) and the longest stall of
// the GUI thread's event loop while HttpManager downloads 100 MiB from a loopback server (goal: below
// 50 ms). Runs tests/support/http_fixture.py with python3.
#include "httpmanager.h"
#include "waitwithevents.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);

    // clock() counts processor time, not time spent asleep: 50 ms of it during 1000 ms of wall
    // time prints as 5%.
    const std::clock_t cpu0 = std::clock();
    QElapsedTimer wall;
    wall.start();
    waitWithEvents(1000);
    const double cpuMs = 1000.0 * double(std::clock() - cpu0) / CLOCKS_PER_SEC;
    std::printf("waitWithEvents(1000): wall %lld ms, cpu %.1f ms = %.2f%% of a core (goal < 5%%)\n",
                static_cast<long long>(wall.elapsed()), cpuMs, 100.0 * cpuMs / double(wall.elapsed()));

    QProcess server;
    server.start(QStringLiteral("python3"),
                 {QStringLiteral(VELQUOR_SOURCE_DIR "/tests/support/http_fixture.py")});
    // The server's first line of output is its port, so no download can start before it arrives.
    if (!server.waitForReadyRead(20000)) {
        std::printf("no server\n");
        return 1;
    }
    const int port = server.readLine().trimmed().toInt();
    QTemporaryDir dir;
    HttpManager http;
    QElapsedTimer tick;
    qint64 longest = 0;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    // restart() returns the time since the last tick. A free loop gives about 5 ms, while a slot
    // that blocks for 40 ms shows up as one gap of at least that length.
    QObject::connect(&probe, &QTimer::timeout, [&] { longest = std::max(longest, tick.restart()); });
    QEventLoop loop;
    bool ok = false;
    QObject::connect(&http, &HttpManager::downloadFinished, [&] {
        ok = true;
        loop.quit();
    });
    // 100 * 2^20 = 104857600 bytes.
    const qint64 size = 100ll << 20;
    wall.restart();
    if (!http.download_file(QStringLiteral("http://127.0.0.1:%1/file/%2").arg(port).arg(size),
                            dir.filePath(QStringLiteral("fw.bin")), HttpManager::Firmware))
        return 1;
    // Ends the wait after 120 s. ok is still false then, so the run prints FAILED and returns 1.
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    // Started right before the probe, so the set-up time does not count as a stall.
    tick.start();
    probe.start(5);
    loop.exec();
    probe.stop();
    const double seconds = wall.elapsed() / 1000.0;
    std::printf(
        "100 MiB loopback download: %s in %.2f s (%.0f MiB/s), longest GUI stall %lld ms (goal < 50 ms)\n",
        ok ? "done" : "FAILED", seconds, 100.0 / seconds, static_cast<long long>(longest));
    // The server gets up to 5 s to end once its standard input is closed.
    server.closeWriteChannel();
    server.waitForFinished(5000);
    return ok ? 0 : 1;
}
