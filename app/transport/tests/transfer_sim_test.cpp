// Transfer against the simulated USB bus: scans, identification, the state machine, the frame ring
// and the dual-sensor decode, as the Controller drives them (operations queued onto Transfer's
// thread, the periodic scan called directly from another thread).
#include "appdirs.h"
#include "applogger.h"
#include "calibcache.h"
#include "file_bytes.h"
#include "transfer.h"
#include "uiinteration.h"

#include "ci_skip.h"
#include "velquor_sim.h"
#include "velquor_sim_command.h"
#include "velquor_sim_dfu.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

QT_BEGIN_NAMESPACE
// Readable failure messages for Qt strings.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList &l, std::ostream *os)
{
    *os << '{' << l.join(QStringLiteral(", ")).toStdString() << '}';
}
QT_END_NAMESPACE

namespace
{

// Everything Transfer says, in the order it says it: signals (on their emitting thread) and notices.
struct Recorder {
    std::mutex mutex;
    std::condition_variable cv;
    QStringList events;
    std::vector<DeviceInfoMap> maps;
    int frames = 0;
    std::vector<int> slotSeq;
    std::vector<QMetaObject::Connection> connections;
    const FrameParams_t *base = nullptr;
    // Set through FrameHook only. Called on Transfer's thread under hookMutex, so setting it waits
    // for a call in progress.
    std::mutex hookMutex;
    std::function<void(const FrameParams_t *)> onFrame;
    // Called on the emitting thread, inside the library's write.
    std::function<void()> onProgress;

    void add(const QString &e)
    {
        std::lock_guard<std::mutex> lock(mutex);
        events << e;
        cv.notify_all();
    }
    QStringList take()
    {
        std::lock_guard<std::mutex> lock(mutex);
        QStringList out = events;
        events.clear();
        return out;
    }
    int frameCount()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return frames;
    }
    // The limits grow with the test's time limit in sanitizer builds.
    bool waitFrames(int n, int ms = 5000)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return cv.wait_for(lock, std::chrono::milliseconds(ms * VELQUOR_TIMEOUT_FACTOR),
                           [&] { return frames >= n; });
    }
    bool waitEvent(const QString &e, int ms = 5000)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return cv.wait_for(lock, std::chrono::milliseconds(ms * VELQUOR_TIMEOUT_FACTOR),
                           [&] { return events.contains(e); });
    }
    void setFrameHook(std::function<void(const FrameParams_t *)> hook)
    {
        std::lock_guard<std::mutex> lock(hookMutex);
        onFrame = std::move(hook);
    }

    void attach(Transfer *t)
    {
        connections.push_back(QObject::connect(
            t, &Transfer::deviceInfoChanged, t,
            [this](DeviceInfoMap map) {
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    maps.push_back(map);
                }
                add(QStringLiteral("deviceInfoChanged(%1)").arg(map.size()));
            },
            Qt::DirectConnection));
        connections.push_back(QObject::connect(
            t, &Transfer::connectStatusChanged, t,
            [this](bool c, QString name, QVariantMap params) {
                add(QStringLiteral("connectStatusChanged(%1,%2,%3)")
                        .arg(c)
                        .arg(name)
                        .arg(params.contains(QStringLiteral("Gain")) ? QStringLiteral("Gain") : QString()));
            },
            Qt::DirectConnection));
        connections.push_back(QObject::connect(
            t, &Transfer::frameSizeChanged, t,
            [this](int w, int h, int bd, int vw, int vh, bool dual) {
                add(QStringLiteral("frameSizeChanged(%1,%2,%3,%4,%5,%6)")
                        .arg(w)
                        .arg(h)
                        .arg(bd)
                        .arg(vw)
                        .arg(vh)
                        .arg(dual));
            },
            Qt::DirectConnection));
        connections.push_back(QObject::connect(
            t, &Transfer::streamStatusChanged, t,
            [this](bool s) { add(QStringLiteral("streamStatusChanged(%1)").arg(s)); }, Qt::DirectConnection));
        connections.push_back(QObject::connect(
            t, &Transfer::lostConnected, t, [this] { add(QStringLiteral("lostConnected")); },
            Qt::DirectConnection));
        connections.push_back(QObject::connect(
            t, &Transfer::streamStalled, t,
            [this](bool s) { add(QStringLiteral("streamStalled(%1)").arg(s)); }, Qt::DirectConnection));
        connections.push_back(QObject::connect(
            t, &Transfer::fwProgress, t,
            [this](int a, int b) {
                if (onProgress)
                    onProgress();
                add(QStringLiteral("fwProgress(%1,%2)").arg(a).arg(b));
            },
            Qt::DirectConnection));
        // As the Controller connects it: Transfer as context.
        connections.push_back(QObject::connect(t, &Transfer::newFrame, t, [this, t](const FrameParams_t *f) {
            EXPECT_EQ(QThread::currentThread(), t->thread());
            {
                std::lock_guard<std::mutex> hook(hookMutex);
                if (onFrame)
                    onFrame(f);
            }
            std::lock_guard<std::mutex> lock(mutex);
            if (!base)
                base = f;
            slotSeq.push_back(int(f - base));
            ++frames;
            cv.notify_all();
        }));
        connections.push_back(QObject::connect(
            UiInteration::instance(), &UiInteration::signal_message, t,
            [this](DataType::UiSigType_e type, QVariant data) {
                add(QStringLiteral("notice%1(%2)").arg(int(type)).arg(data.toString()));
            },
            Qt::DirectConnection));
    }
    void detach()
    {
        for (auto &c : connections)
            QObject::disconnect(c);
        connections.clear();
    }
    void resetFrames()
    {
        std::lock_guard<std::mutex> lock(mutex);
        frames = 0;
        slotSeq.clear();
        base = nullptr;
    }
};

// Runs a function on Transfer's thread for every frame while it lives. Its end waits for a call in
// progress, so what the function reads may be declared before the hook and freed after it, also
// when an assertion ends the test while the camera still streams.
class FrameHook
{
public:
    FrameHook(Recorder &rec, std::function<void(const FrameParams_t *)> fn) : m_rec(rec)
    {
        m_rec.setFrameHook(std::move(fn));
    }
    ~FrameHook() { m_rec.setFrameHook(nullptr); }
    FrameHook(const FrameHook &) = delete;
    FrameHook &operator=(const FrameHook &) = delete;

private:
    Recorder &m_rec;
};

// Runs jobs on Transfer's thread and waits for them. The hand-over goes through a std::mutex
// rather than Qt's blocking queued call, so the thread sanitizer sees it (Qt itself is not built
// with the sanitizer, and its own synchronisation is invisible to it).
class OnTransferThread : public QObject
{
public:
    void run(Transfer *t, std::function<void()> job)
    {
        if (thread() != t->thread())
            moveToThread(t->thread());
        int ticket = 0;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_jobs.push_back(std::move(job));
            ticket = ++m_posted;
        }
        QCoreApplication::postEvent(this, new QEvent(QEvent::User));
        std::unique_lock<std::mutex> lock(m_mutex);
        m_cv.wait(lock, [&] { return m_done >= ticket; });
    }

protected:
    void customEvent(QEvent *) override
    {
        std::function<void()> job;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            job = std::move(m_jobs.front());
            m_jobs.erase(m_jobs.begin());
        }
        job();
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_done;
        m_cv.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<std::function<void()>> m_jobs;
    int m_posted = 0;
    int m_done = 0;
};
OnTransferThread *g_runner = nullptr;

// An invokable operation, called by name on Transfer's thread as the Controller queues it.
bool callBool(Transfer *t, const char *method, const QString *arg = nullptr)
{
    bool result = false;
    g_runner->run(t, [&] {
        if (arg)
            QMetaObject::invokeMethod(t, method, Qt::DirectConnection, Q_RETURN_ARG(bool, result),
                                      Q_ARG(QString, *arg));
        else
            QMetaObject::invokeMethod(t, method, Qt::DirectConnection, Q_RETURN_ARG(bool, result));
    });
    return result;
}

bool open(Transfer *t, const QString &name)
{
    return callBool(t, "openDevice", &name);
}
bool openAndStream(Transfer *t, const QString &name)
{
    return callBool(t, "openAndStream", &name);
}
bool start(Transfer *t)
{
    return callBool(t, "startStreaming");
}
bool closeDev(Transfer *t)
{
    return callBool(t, "closeDevice");
}
void stop(Transfer *t)
{
    g_runner->run(t, [t] { QMetaObject::invokeMethod(t, "stopStreaming", Qt::DirectConnection); });
}
// Runs everything already queued on Transfer's thread.
void drain(Transfer *t)
{
    g_runner->run(t, [] {});
}

// Requests a device's command channel received: identification opens a camera for commands and
// reads its information there. (Plain USB opens also come from every listing, which reads the
// product strings, so they do not tell an identification apart.)
int commandsOf(int deviceId)
{
    int n = 0;
    velquor_sim_command_entry e{};
    for (size_t i = 0; i < velquor_sim_command_log_count(); ++i)
        if (velquor_sim_command_log_get(i, &e, nullptr, 0) == 0 && e.device_id == deviceId)
            ++n;
    return n;
}

// The data bytes of every command packet of this class and operation the cameras received, in
// order (USB vendor channel, request 0x20: the 18-byte header, then the data).
std::vector<QByteArray> packetsSent(int commandClass, int operation)
{
    std::vector<QByteArray> out;
    for (size_t i = 0; i < velquor_sim_command_log_count(); ++i) {
        velquor_sim_command_entry e{};
        unsigned char data[64] = {};
        if (velquor_sim_command_log_get(i, &e, data, sizeof data) != 0)
            continue;
        if (e.setup.bmRequestType == 0x41 && e.setup.bRequest == 0x20 && e.length >= 18 &&
            data[1] == commandClass && data[2] == operation)
            out.emplace_back(reinterpret_cast<const char *>(data + 18),
                             int(std::min<size_t>(e.length, 64)) - 18);
    }
    return out;
}

// The two file writes as the Controller queues them onto Transfer's thread.
bool fwUpgrade(Transfer *t, const QString &path, int size)
{
    bool result = false;
    g_runner->run(t, [&] {
        QMetaObject::invokeMethod(t, "fw_upgrade", Qt::DirectConnection, Q_RETURN_ARG(bool, result),
                                  Q_ARG(QString, path), Q_ARG(int, size));
    });
    return result;
}
bool cfgWrite(Transfer *t, const QString &path, int size, const QString &deviceFileName)
{
    bool result = false;
    g_runner->run(t, [&] {
        QMetaObject::invokeMethod(t, "fw_upgrade", Qt::DirectConnection, Q_RETURN_ARG(bool, result),
                                  Q_ARG(QString, path), Q_ARG(int, size), Q_ARG(QString, deviceFileName));
    });
    return result;
}

// A firmware image in the simulator's convention: kind bytes, version text at 4.
QByteArray firmwareImage(const char kind[4], const char *version, int size)
{
    QByteArray v(size, '\0');
    for (int i = 68; i < size; ++i)
        v[i] = char(i * 7 + 3);
    std::memcpy(v.data(), kind, 4);
    std::memcpy(v.data() + 4, version, std::strlen(version));
    return v;
}

QByteArray storedFile(int deviceId, const char *name)
{
    const long n = velquor_sim_command_file_get(deviceId, name, nullptr, 0);
    if (n < 0)
        return QByteArray();
    QByteArray out(int(n), '\0');
    velquor_sim_command_file_get(deviceId, name, reinterpret_cast<unsigned char *>(out.data()), size_t(n));
    return out;
}

// fwProgress events among what Transfer said.
QStringList progressOf(const QStringList &events)
{
    QStringList out;
    for (const QString &e : events)
        if (e.startsWith(QLatin1String("fwProgress(")))
            out << e;
    return out;
}

// Failed fetches, as the back-end reports each on Qt's debug output.
std::atomic<int> g_failedFetches{0};
void countFailedFetches(QtMsgType, const QMessageLogContext &, const QString &message)
{
    if (message.startsWith(QLatin1String("frame size error!")))
        ++g_failedFetches;
}

int threadCount()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

std::vector<int> deviceIds()
{
    int ids[64];
    const int n = velquor_sim_device_ids(ids, 64);
    return std::vector<int>(ids, ids + std::min(n, 64));
}

// The program log, in a file of its own while the object lives (the data folder's log is written
// by every test process at once). take() gives the texts of the error records (level 4) written
// since the last take.
class ProgramLog
{
public:
    ProgramLog() : m_path(m_dir.filePath(QStringLiteral("log.txt")))
    {
        AppLogger::instance().setFileLogger(QFile::encodeName(m_path).toStdString(), "test");
    }
    ~ProgramLog()
    {
        AppLogger::instance().setRotatingLogger(AppLogger::kMaxFileSize, AppLogger::kMaxFiles,
                                                AppLogger::defaultLogPath(), "rotate");
    }
    QStringList take()
    {
        QFile f(m_path);
        if (!f.open(QIODevice::ReadOnly) || !f.seek(m_offset))
            return {};
        const QByteArray added = f.readAll();
        m_offset += added.size();
        static const QRegularExpression record(QStringLiteral(R"(^\[[^\]]*\]\[\d+\]\[error\] (.*) \r$)"));
        QStringList out;
        for (const QByteArray &line : added.split('\n')) {
            const QRegularExpressionMatch m = record.match(QString::fromUtf8(line));
            if (m.hasMatch())
                out << m.captured(1);
        }
        return out;
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
    qint64 m_offset = 0;
};

// The records are exactly these texts, in order; "%d" stands for a nonzero result code.
void expectLogged(const QStringList &records, const QStringList &texts)
{
    bool same = records.size() == texts.size();
    for (int i = 0; same && i < texts.size(); ++i) {
        QString pattern = QRegularExpression::escape(texts[i]);
        pattern.replace(QLatin1String("\\%d"), QLatin1String("-?[1-9][0-9]*"));
        same = QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(records[i]).hasMatch();
    }
    EXPECT_TRUE(same) << "logged " << ::testing::PrintToString(records) << ", expected "
                      << ::testing::PrintToString(texts);
}

// The failure texts of a setter and a getter.
struct Fails {
    QStringList set, get;
};

// One device command through Transfer's dispatchers: the setter's value is kept by the simulated
// camera (its state `key`) and the getter reads it back. Against a camera that fails its commands
// each call returns false and logs exactly its failure texts.
struct CommandRow {
    const char *what;
    std::function<bool()> set; // null: the command only reads
    const char *key;           // null: the simulator shows nothing of it
    long state;
    std::function<bool(double &)> get; // null: the command only sets
    double read;
    Fails fails;
    QStringList logged = {}; // error records of the working command
};

// A call that fails, with the error records it writes.
struct FailingCall {
    std::string what;
    std::function<bool()> call;
    QStringList logged;
};

void expectRowsWork(ProgramLog &log, int deviceId, const std::vector<CommandRow> &rows)
{
    log.take();
    for (const CommandRow &r : rows) {
        SCOPED_TRACE(r.what);
        if (r.set) {
            EXPECT_TRUE(r.set());
        }
        if (r.key) {
            long stored = -1;
            EXPECT_EQ(velquor_sim_command_get(deviceId, r.key, &stored), 0) << r.key;
            EXPECT_EQ(stored, r.state) << r.key;
        }
        if (r.get) {
            double read = -1;
            EXPECT_TRUE(r.get(read));
            EXPECT_EQ(read, r.read);
        }
        expectLogged(log.take(), r.logged);
    }
}

void expectFailures(ProgramLog &log, const std::vector<FailingCall> &calls)
{
    log.take();
    for (const FailingCall &c : calls) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(c.call());
        expectLogged(log.take(), c.logged);
    }
}

// Each setter and getter of the rows as a failing call.
std::vector<FailingCall> failuresOf(const std::vector<CommandRow> &rows)
{
    std::vector<FailingCall> out;
    for (const CommandRow &r : rows) {
        if (r.set)
            out.push_back({std::string(r.what) + " (set)", r.set, r.fails.set});
        if (r.get)
            out.push_back({std::string(r.what) + " (get)",
                           [get = r.get] {
                               double read = 0;
                               return get(read);
                           },
                           r.fails.get});
    }
    return out;
}

// The dispatcher calls the rows are made of.
std::function<bool()> imageSet(Transfer *t, int code, double value)
{
    return [=] { return t->imageParamSet(code, value); };
}
std::function<bool(double &)> imageGet(Transfer *t, int code)
{
    return [=](double &read) {
        unsigned value = 0;
        const bool ok = t->imageParamGet(code, &value);
        read = value;
        return ok;
    };
}

// A combined mirror/flip value of 4 stored under the simulator's key: each getter and setter
// fails with the wrong-data record (a setter also with its family's failure text for the other
// bit's read), and nothing is written.
void expectMirrorFlipFourRefused(ProgramLog &log, Transfer *t, int deviceId, const char *key,
                                 const QString &failed)
{
    ASSERT_EQ(velquor_sim_command_set(deviceId, key, 4), 0);
    const QString wrongData = QStringLiteral("basic_image_mirror_flip(get) wrong data");
    unsigned value = 0;
    expectFailures(log,
                   {
                       {"mirror read", [&] { return t->imageParamGet(10, &value); }, {wrongData}},
                       {"flip read", [&] { return t->imageParamGet(11, &value); }, {wrongData}},
                       {"mirror set", imageSet(t, 10, 1), {wrongData, "image_params_get_flip_en() " + failed}},
                       {"flip set", imageSet(t, 11, 0), {wrongData, "image_params_get_mirror_en() " + failed}},
                   });
    long stored = -1;
    ASSERT_EQ(velquor_sim_command_get(deviceId, key, &stored), 0);
    EXPECT_EQ(stored, 4);
}
std::function<bool(double &)> zoomGet(Transfer *t)
{
    return [=](double &read) { return t->imageParamGet(7, &read); };
}
std::function<bool()> paletteSet(Transfer *t, unsigned index)
{
    return [=] { return t->paletteSet(index); };
}
std::function<bool(double &)> paletteGet(Transfer *t)
{
    return [=](double &read) {
        unsigned index = 0;
        const bool ok = t->paletteGet(&index);
        read = index;
        return ok;
    };
}
std::function<bool()> shutterSet(Transfer *t, int selector, uint16_t value)
{
    return [=] { return t->autoShutterParamsSet(AutoShutterParams{selector, value}); };
}
std::function<bool(double &)> shutterGet(Transfer *t, int selector)
{
    return [=](double &read) {
        AutoShutterParams p{selector, 0};
        const bool ok = t->autoShutterParamsGet(&p);
        read = p.value;
        return ok;
    };
}
// Selector 0 sets A, 1 B, 2 C, 3 D.
std::function<bool()> tpdSet(Transfer *t, int selector, double value)
{
    return [=] {
        TpdParams p;
        p.selector = selector;
        p.a = p.d = value;
        p.b = p.c = float(value);
        return t->tpdParamsSet(p);
    };
}
std::function<bool(double &)> tpdGet(Transfer *t, int selector)
{
    return [=](double &read) {
        TpdParams p;
        p.selector = selector;
        const bool ok = t->tpdParamsGet(&p);
        const double fields[] = {p.a, p.b, p.c, p.d};
        read = fields[selector & 3];
        return ok;
    };
}
// The realtime status appended to the caller's text.
std::function<bool(double &)> statusGet(Transfer *t)
{
    return [=](double &read) {
        QString text = QStringLiteral("S:");
        const bool ok = t->realtimeStatusGet(&text);
        bool number = false;
        read = text.mid(2).toDouble(&number);
        return ok && text.startsWith(QLatin1String("S:")) && number;
    };
}
std::function<bool()> operation(Transfer *t, bool (Transfer::*fn)())
{
    return [=] { return (t->*fn)(); };
}

class TransferSim : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Identification talks to the cameras through the device command library.
        if (!QLibrary(QStringLiteral("QB428/libwvorder")).load())
            VELQUOR_SKIP_UNLESS_CI("QB428/libwvorder is not in the run-time tree");
        velquor_sim_set_pace("paced");
        threadsAtStart = threadCount();
        // Made before Transfer starts its thread, which then sees it whole.
        g_runner = new OnTransferThread;
        transfer = new Transfer();
        rec.attach(transfer);
    }
    void TearDown() override
    {
        if (transfer) {
            if (transfer->isConnected())
                closeDev(transfer);
            rec.detach();
            delete transfer;
            transfer = nullptr;
        }
        // Its thread has ended with the Transfer.
        delete g_runner;
        g_runner = nullptr;
        velquor_sim_counters counters{};
        velquor_sim_get_counters(&counters);
        EXPECT_EQ(counters.handles, 0) << "a camera handle was left open";
        EXPECT_EQ(counters.transfers_in_flight, 0);
    }
    // A bus of these models/JSON objects, and an empty device list in Transfer to start from.
    void bus(const char *config)
    {
        ASSERT_EQ(velquor_sim_reset(config), 0);
        velquor_sim_log_clear();
    }

    Transfer *transfer = nullptr;
    Recorder rec;
    int threadsAtStart = 0;
};

const QString kW6 = QStringLiteral("W6_S6");
const QString kW7 = QStringLiteral("W7_S7");
const QString kW8 = QStringLiteral("W8_S8");

} // namespace

TEST_F(TransferSim, ScanListsTheMainFamilyWithTheirDeviceInfo)
{
    bus(R"([{"model":"w6","serial":"S6"},{"model":"w7","serial":"S7"},{"model":"w8","serial":"S8"}])");
    EXPECT_EQ(transfer->scan(), 3);
    EXPECT_EQ(Transfer::deviceNames(), (QStringList{kW6, kW7, kW8}));
    const DeviceInfoMap map = Transfer::deviceInfoMap();
    ASSERT_EQ(map.size(), 3);
    struct Expected {
        QString name, product, pid;
        int index;
    } expected[] = {{kW6, "W6", "0x4281", 0}, {kW7, "W7", "0x45a2", 1}, {kW8, "W8", "0x42a1", 2}};
    for (const Expected &e : expected) {
        const DeviceInfo info = map.value(e.name);
        EXPECT_EQ(info.deviceName, e.name);
        EXPECT_EQ(info.productName, e.product);
        EXPECT_EQ(info.pid, e.pid);
        EXPECT_EQ(info.vid, QStringLiteral("0x3474"));
        EXPECT_EQ(info.index, e.index);
        EXPECT_EQ(info.sn, e.name.mid(3));
        EXPECT_EQ(info.fw.count(QLatin1Char('.')), 3) << info.fw.toStdString();
        EXPECT_FALSE(info.sysVersion.isEmpty());
    }
    // An unchanged bus emits once; an empty bus emits an empty map and lists nothing.
    EXPECT_EQ(transfer->scan(), 3);
    bus("none");
    EXPECT_EQ(transfer->scan(), 0);
    EXPECT_EQ(transfer->scan(), 0);
    EXPECT_EQ(rec.take(), (QStringList{"deviceInfoChanged(3)", "deviceInfoChanged(0)"}));
    EXPECT_TRUE(Transfer::deviceNames().isEmpty());
    // Identification closes what it opened.
    velquor_sim_counters counters{};
    velquor_sim_get_counters(&counters);
    EXPECT_EQ(counters.handles, 0);
}

TEST_F(TransferSim, IdentificationByProductNameReply)
{
    bus(R"([{"model":"w6","serial":"J1","product_reply":"JV4"},{"model":"w7","serial":"H1","product_reply":"Halo Uno"},
            {"model":"w6","serial":"X1","product_reply":"W9 prototype"},{"model":"tx84","serial":"T1"}])");
    const std::vector<int> ids = deviceIds();
    ASSERT_EQ(velquor_sim_command_set(ids[3], "cfg_version", 1), 0);
    // The unmatched camera has no model, no name and no geometry: it is not offered at all.
    EXPECT_EQ(transfer->scan(), 3);
    EXPECT_EQ(Transfer::deviceNames(), (QStringList{"W6_J1", "W7_H1", "TX84_T1"}));
    const DeviceInfoMap map = Transfer::deviceInfoMap();
    EXPECT_EQ(map.value("W6_J1").productName, QStringLiteral("W6"));
    EXPECT_EQ(map.value("W6_J1").sysVersion, QStringLiteral("0.0.2.7"));
    EXPECT_EQ(map.value("W7_H1").productName, QStringLiteral("W7"));
    EXPECT_EQ(map.value("W7_H1").pid, QStringLiteral("0x45a2"));
    // Configuration version 1: no system version, whatever the camera reports.
    EXPECT_EQ(map.value("TX84_T1").sysVersion, QStringLiteral("0.0.0.0"));
    // W7 streams through libwvhalo with the W7 geometry (product type 27).
    ASSERT_TRUE(openAndStream(transfer, QStringLiteral("W7_H1")));
    EXPECT_TRUE(rec.waitFrames(2));
    EXPECT_TRUE(closeDev(transfer));
    EXPECT_TRUE(rec.take().contains("frameSizeChanged(256,192,10,0,0,0)"));
}

// A model added to the table is listed, named, streamed and shown by its row alone: the simulated
// bus gets one camera of every row, and each comes out as its row says.
TEST_F(TransferSim, EveryModelOfTheTableIsListedAndStreamedAsItsRowSays)
{
    QStringList cameras;
    for (const ModelInfo &m : camera_models())
        cameras << QStringLiteral(R"({"model":"%1","serial":"M1"})")
                       .arg(QString::fromLatin1(m.model).toLower());
    bus(("[" + cameras.join(',') + "]").toUtf8().constData());
    const int rows = int(camera_models().end() - camera_models().begin());
    EXPECT_EQ(transfer->scan(), rows);
    const DeviceInfoMap map = Transfer::deviceInfoMap();
    for (const ModelInfo &m : camera_models()) {
        const QString name = QString::fromLatin1(m.model) + QStringLiteral("_M1");
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(map.contains(name));
        const DeviceInfo info = map.value(name);
        EXPECT_EQ(info.productName, QLatin1String(m.model));
        EXPECT_EQ(info.pid, QStringLiteral("0x%1").arg(m.pid, 4, 16, QLatin1Char('0')));
        EXPECT_EQ(info.lowGainFloor(), m.display.lowGainFloorC);
        EXPECT_EQ(info.gainRanges().value(0).toList(),
                  (QVariantList{m.display.gainRanges[0].lowC, m.display.gainRanges[0].highC}));

        rec.take();
        const int seen = rec.frameCount();
        ASSERT_TRUE(openAndStream(transfer, name));
        EXPECT_TRUE(rec.waitFrames(seen + 2));
        EXPECT_TRUE(closeDev(transfer));
        const bool dual = m.visible == VisibleStream::Mjpeg1280x960;
        const QString sized = QStringLiteral("frameSizeChanged(%1,%2,10,%3,%4,%5)")
                                  .arg(m.width)
                                  .arg(m.height)
                                  .arg(dual ? 1280 : 0)
                                  .arg(dual ? 960 : 0)
                                  .arg(dual ? 1 : 0);
        EXPECT_TRUE(rec.take().contains(sized)) << sized.toStdString();
    }
}

TEST_F(TransferSim, GainFlatFieldAndCalibration)
{
    bus(R"([{"model":"w8","serial":"C8"}])");
    const int id = deviceIds().at(0);
    ASSERT_EQ(transfer->scan(), 1);
    unsigned gain = 99;
    EXPECT_FALSE(transfer->setGain(0)) << "no camera open";
    bool ffc = true;
    ffc = callBool(transfer, "ffc_manual");
    EXPECT_FALSE(ffc);
    ASSERT_TRUE(open(transfer, kW8.left(3) + "C8"));
    ASSERT_TRUE(transfer->setGain(0));
    long deviceGain = -1;
    ASSERT_EQ(velquor_sim_command_get(id, "gain", &deviceGain), 0);
    EXPECT_EQ(deviceGain, 0);
    ASSERT_TRUE(transfer->getGain(&gain));
    EXPECT_EQ(gain, 0u);
    long ffcBefore = -1, ffcAfter = -1;
    ASSERT_EQ(velquor_sim_command_get(id, "ffc_count", &ffcBefore), 0);
    ffc = callBool(transfer, "ffc_manual");
    EXPECT_TRUE(ffc);
    ASSERT_EQ(velquor_sim_command_get(id, "ffc_count", &ffcAfter), 0);
    EXPECT_EQ(ffcAfter, ffcBefore + 1);

    // Calibration: read from the camera once, then from the cache file.
    QFile::remove(appConfigDir() + "calic.bin");
    velquor_sim_command_log_clear();
    StereoCalib first{};
    transfer->getCalibData(QStringLiteral("W8_C8"), &first);
    EXPECT_EQ(packetsSent(0x08, 0x89).size(), 24u);
    QFile cache(appConfigDir() + "calic.bin");
    ASSERT_TRUE(cache.open(QIODevice::ReadOnly));
    const QByteArray bytes = cache.readAll();
    ASSERT_EQ(bytes.size(), 256);
    EXPECT_EQ(bytes.left(5), QByteArray("W8_C8"));
    EXPECT_EQ(0, std::memcmp(bytes.constData() + 64, first.values, 192));
    velquor_sim_command_log_clear();
    StereoCalib second{};
    transfer->getCalibData(QStringLiteral("W8_C8"), &second);
    EXPECT_EQ(0, std::memcmp(first.values, second.values, sizeof first.values));
    EXPECT_EQ(commandsOf(id), 0) << "a cached calibration is not read from the camera";
    EXPECT_TRUE(closeDev(transfer));
    // Without a camera a new name gets the built-in values and the file stays as it was.
    StereoCalib builtIn{};
    transfer->getCalibData(QStringLiteral("W8_OTHER"), &builtIn);
    EXPECT_DOUBLE_EQ(builtIn.values[0], 0.999587);
    EXPECT_DOUBLE_EQ(builtIn.values[23], 192);
    EXPECT_EQ(QFileInfo(appConfigDir() + "calic.bin").size(), 256);
    QFile::remove(appConfigDir() + "calic.bin");
}

// A cached calibration that is not finite or absurd never reaches the fusion maps: the camera is
// read again and its values replace the bad record (other cameras' records kept); without a
// camera that answers, the built-in values are used and the file stays for the next connect. A
// sound record is used as stored.
TEST_F(TransferSim, UnusableCachedCalibrationIsReplacedByTheCamera)
{
    bus(R"([{"model":"w8","serial":"C8"}])");
    const int id = deviceIds().at(0);
    ASSERT_EQ(transfer->scan(), 1);
    ASSERT_TRUE(open(transfer, kW8.left(3) + "C8"));
    StereoCalib camera{};
    transfer->getCalibData(QStringLiteral("W8_"), &camera); // a name that is never cached
    ASSERT_NE(camera.values[0], 0.999587) << "the camera's calibration is read";
    StereoCalib other{};
    for (int i = 0; i < 24; ++i)
        other.values[i] = 200.0 + i;
    const QByteArray neighbour = CalibCache::record(QStringLiteral("W8_OTHER"), other);
    struct Case {
        const char *name;
        double value; // written into element 5
        bool replaced;
    };
    const Case cases[] = {
        {"NaN", std::nan(""), true},
        {"infinity", HUGE_VAL, true},
        {"absurd", 1e300, true},
        {"sound", 0.5, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray record(256, '\0');
        std::memcpy(record.data(), "W8_C8", 5);
        double values[24];
        for (int i = 0; i < 24; ++i)
            values[i] = 1.0 + i;
        values[5] = c.value;
        std::memcpy(record.data() + 64, values, sizeof values);
        {
            QFile cache(appConfigDir() + "calic.bin");
            ASSERT_TRUE(cache.open(QIODevice::WriteOnly | QIODevice::Truncate));
            cache.write(neighbour + record);
        }
        velquor_sim_command_log_clear();
        StereoCalib got{};
        transfer->getCalibData(QStringLiteral("W8_C8"), &got);
        EXPECT_DOUBLE_EQ(got.values[0], c.replaced ? camera.values[0] : 1.0);
        EXPECT_DOUBLE_EQ(got.values[23], c.replaced ? camera.values[23] : 24);
        EXPECT_EQ(packetsSent(0x08, 0x89).size(), c.replaced ? 24u : 0u) << "the camera is asked again";
        QFile cache(appConfigDir() + "calic.bin");
        ASSERT_TRUE(cache.open(QIODevice::ReadOnly));
        EXPECT_EQ(cache.readAll(), c.replaced
                                       ? neighbour + CalibCache::record(QStringLiteral("W8_C8"), camera)
                                       : neighbour + record);
        cache.close();
        if (c.replaced) {
            velquor_sim_command_log_clear();
            StereoCalib again{};
            transfer->getCalibData(QStringLiteral("W8_C8"), &again);
            EXPECT_DOUBLE_EQ(again.values[0], camera.values[0]);
            EXPECT_EQ(commandsOf(id), 0) << "the replaced record is used";
        }
    }
    EXPECT_TRUE(closeDev(transfer));

    // Without a camera to read, a bad record gives the built-in values and stays for the next try.
    QByteArray bad = CalibCache::record(QStringLiteral("W8_C8"), camera);
    const double nan = std::nan("");
    bad.replace(64 + 5 * 8, 8, QByteArray(reinterpret_cast<const char *>(&nan), 8));
    {
        QFile cache(appConfigDir() + "calic.bin");
        ASSERT_TRUE(cache.open(QIODevice::WriteOnly | QIODevice::Truncate));
        cache.write(bad);
    }
    StereoCalib builtIn{};
    transfer->getCalibData(QStringLiteral("W8_C8"), &builtIn);
    EXPECT_DOUBLE_EQ(builtIn.values[0], 0.999587);
    EXPECT_DOUBLE_EQ(builtIn.values[23], 192);
    QFile cache(appConfigDir() + "calic.bin");
    ASSERT_TRUE(cache.open(QIODevice::ReadOnly));
    EXPECT_EQ(cache.readAll(), bad);
    cache.close();
    QFile::remove(appConfigDir() + "calic.bin");
}

// Every operation in every state, with its result and what it says, in order.
TEST_F(TransferSim, StateByOperationTable)
{
    bus(R"([{"model":"w6","serial":"S6"}])");
    ASSERT_EQ(transfer->scan(), 1);
    rec.take();
    const QString missing = QStringLiteral("W6_NOPE");
    enum State { Idle, Open, Streaming };
    auto enter = [&](State s) {
        if (s >= Open) {
            ASSERT_TRUE(open(transfer, kW6));
        }
        if (s == Streaming) {
            ASSERT_TRUE(start(transfer));
        }
        drain(transfer);
        rec.take();
    };
    auto leave = [&] {
        if (transfer->isConnected())
            closeDev(transfer);
        drain(transfer);
        rec.take();
    };
    const QString opened = QStringLiteral("connectStatusChanged(1,%1,Gain)").arg(kW6);
    const QString closed = QStringLiteral("connectStatusChanged(0,,)");
    const QString sized = QStringLiteral("frameSizeChanged(256,192,10,0,0,0)");
    struct Row {
        State state;
        const char *op;
        bool result;
        QStringList events;
        bool connectedAfter, streamingAfter;
    } rows[] = {
        {Idle, "open", true, {opened}, true, false},
        {Idle, "openMissing", false, {"notice8(Error, index is inValid)"}, false, false},
        {Idle, "start", false, {"notice8(Start stream failed: invalid status)"}, false, false},
        {Idle, "stop", false, {"notice6(Stop stream failed: invalid status)"}, false, false},
        {Idle,
         "close",
         false,
         {"notice6(Stop stream failed: invalid status)", "notice8(Disconnect device failed: invalid status)"},
         false,
         false},
        {Idle, "openAndStreamMissing", false, {"notice8(Error, index is inValid)"}, false, false},
        {Open, "open", false, {}, true, false},
        {Open, "start", true, {sized, "streamStatusChanged(1)"}, true, true},
        {Open, "stop", false, {"notice6(Stop stream failed: invalid status)"}, true, false},
        {Open, "close", true, {"notice6(Stop stream failed: invalid status)", closed}, false, false},
        {Streaming, "open", false, {}, true, true},
        {Streaming, "start", false, {"notice8(Start stream failed: invalid status)"}, true, true},
        {Streaming, "stop", false, {"streamStatusChanged(0)"}, true, false},
        {Streaming, "close", true, {"streamStatusChanged(0)", closed}, false, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.op) + " in state " + std::to_string(row.state));
        enter(row.state);
        bool result = false;
        const std::string op = row.op;
        if (op == "open")
            result = open(transfer, kW6);
        else if (op == "openMissing")
            result = open(transfer, missing);
        else if (op == "openAndStreamMissing")
            result = openAndStream(transfer, missing);
        else if (op == "start")
            result = start(transfer);
        else if (op == "stop")
            stop(transfer);
        else if (op == "close")
            result = closeDev(transfer);
        drain(transfer);
        EXPECT_EQ(result, row.result);
        EXPECT_EQ(rec.take(), row.events);
        EXPECT_EQ(transfer->isConnected(), row.connectedAfter);
        EXPECT_EQ(transfer->isStreaming(), row.streamingAfter);
        leave();
    }
    // The full road in one go: open, stream, close, with the signals in this order.
    ASSERT_TRUE(openAndStream(transfer, kW6));
    ASSERT_TRUE(rec.waitFrames(1));
    ASSERT_TRUE(closeDev(transfer));
    drain(transfer);
    EXPECT_EQ(rec.take(),
              (QStringList{opened, sized, "streamStatusChanged(1)", "streamStatusChanged(0)", closed}));
    // No frame after the stream stopped.
    const int frames = rec.frames;
    QThread::msleep(100);
    drain(transfer);
    EXPECT_EQ(rec.frames, frames);
}

// A streaming interface that refuses its claim, on each family: the start fails once with a notice
// carrying the camera library's code, nothing is left in flight, and after the fault is gone the
// camera closes, opens and streams.
// A camera whose control interface is taken (busy once) is not opened: the operator is told, and
// the next attempt opens it.
TEST_F(TransferSim, RefusedOpenSaysConnectDeviceFailed)
{
    bus(R"([{"model":"w6","serial":"S6"}])");
    const int id = deviceIds().at(0);
    ASSERT_EQ(transfer->scan(), 1);
    drain(transfer);
    rec.take();
    ASSERT_EQ(velquor_sim_fault(id, "busy", 1), 0);
    EXPECT_FALSE(open(transfer, kW6));
    drain(transfer);
    const QStringList events = rec.take();
    EXPECT_EQ(events.filter("notice8(Connect device failed:").size(), 1) << events.join(' ').toStdString();
    EXPECT_FALSE(events.contains(QStringLiteral("connectStatusChanged(1)")));
    ASSERT_TRUE(open(transfer, kW6));
    EXPECT_TRUE(closeDev(transfer));
}

TEST_F(TransferSim, RefusedStreamingInterfaceFailsTheStartCleanly)
{
    struct Case {
        const char *config;
        QString device;
        const char *fault;
        const char *notice;
    };
    const Case cases[] = {
        // The W8's visible streaming interface; the main family's library reports its own code.
        {R"([{"model":"w8","serial":"S8"}])", kW8, "busy:3", "notice8(Start stream failed, ret:-622)"},
        // The W6 MAX's only streaming interface; its library reports an I/O failure.
        {R"([{"model":"w6max-5840","serial":"M1"}])", "W6MAX_M1", "busy:1",
         "notice8(Start stream failed, ret:-2)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.device.toStdString());
        if (c.device.startsWith("W6MAX") && !QLibrary(QStringLiteral("QB417_asic_384_640/libwvorder")).load())
            VELQUOR_SKIP_UNLESS_CI("the QB417 libraries are not in the run-time tree");
        bus(c.config);
        const int id = deviceIds().at(0);
        ASSERT_EQ(transfer->scan(), 1);
        ASSERT_TRUE(open(transfer, c.device));
        drain(transfer);
        rec.take();
        velquor_sim_counters before{};
        velquor_sim_get_counters(&before); // the status endpoints' transfers
        ASSERT_EQ(velquor_sim_fault(id, c.fault, -1), 0);
        EXPECT_FALSE(start(transfer));
        drain(transfer);
        const QStringList events = rec.take();
        EXPECT_EQ(events.filter(QString::fromLatin1(c.notice)).size(), 1)
            << events.join(QLatin1Char(' ')).toStdString();
        EXPECT_FALSE(events.contains(QStringLiteral("streamStatusChanged(1)")));
        EXPECT_FALSE(transfer->isStreaming());
        velquor_sim_counters after{};
        velquor_sim_get_counters(&after);
        EXPECT_EQ(after.transfers_in_flight, before.transfers_in_flight);

        ASSERT_EQ(velquor_sim_clear_faults(id), 0);
        EXPECT_TRUE(closeDev(transfer));
        rec.resetFrames();
        ASSERT_TRUE(openAndStream(transfer, c.device));
        EXPECT_TRUE(rec.waitFrames(1));
        EXPECT_TRUE(closeDev(transfer));
    }
}

// A camera that does not answer its stream set-up: the start fails with a notice within the
// requests' time-outs (it once waited for ever, and only an unplug ended it), and once the camera
// answers again the next start streams.
TEST_F(TransferSim, UnansweredStreamSetUpFailsTheStart)
{
    bus(R"([{"model":"w6","serial":"S6"}])");
    const int id = deviceIds().at(0);
    ASSERT_EQ(transfer->scan(), 1);
    ASSERT_TRUE(open(transfer, kW6));
    drain(transfer);
    rec.take();
    ASSERT_EQ(velquor_sim_fault(id, "timeout", -1), 0);
    std::atomic<bool> started{true};
    std::thread starter([&] { started = start(transfer); });
    if (!rec.waitEvent(QStringLiteral("notice8(Start stream failed, ret:-622)"), 60000)) {
        // Only an unplug frees a request that waits for ever.
        velquor_sim_unplug(id);
        starter.join();
        FAIL() << "the start never ended: " << rec.take().join(QLatin1Char(' ')).toStdString();
    }
    starter.join();
    EXPECT_FALSE(started);
    EXPECT_FALSE(transfer->isStreaming());
    EXPECT_FALSE(rec.take().contains(QStringLiteral("streamStatusChanged(1)")));

    ASSERT_EQ(velquor_sim_clear_faults(id), 0);
    rec.resetFrames();
    ASSERT_TRUE(start(transfer));
    EXPECT_TRUE(rec.waitFrames(3));
    EXPECT_TRUE(closeDev(transfer));
}

// A streaming camera that goes silent (no frame sent, or only short ones) is reported lost once,
// stays open and streaming, and is found again with its next frame; while it is silent, a start of
// it starts its stream anew.
TEST_F(TransferSim, SilentStreamIsReportedAndFoundAgain)
{
    for (const char *fault : {"timeout_stream", "short_frame"}) {
        SCOPED_TRACE(fault);
        bus(R"([{"model":"w6","serial":"S6"}])");
        const int id = deviceIds().at(0);
        ASSERT_EQ(transfer->scan(), 1);
        rec.resetFrames();
        ASSERT_TRUE(openAndStream(transfer, kW6));
        ASSERT_TRUE(rec.waitFrames(3));
        rec.take();

        ASSERT_EQ(velquor_sim_fault(id, fault, -1), 0);
        ASSERT_TRUE(rec.waitEvent(QStringLiteral("streamStalled(1)"), 30000)) << "the silence was not told";
        drain(transfer);
        QStringList events = rec.take();
        EXPECT_EQ(events, (QStringList{"streamStalled(1)", "notice6(Lost connection)"}));
        EXPECT_TRUE(transfer->isConnected());
        EXPECT_TRUE(transfer->isStreaming());

        if (QLatin1String(fault) == QLatin1String("short_frame")) {
            ASSERT_TRUE(openAndStream(transfer, kW6));
            events = rec.take();
            EXPECT_TRUE(events.contains(QStringLiteral("streamStatusChanged(0)")) &&
                        events.contains(QStringLiteral("streamStatusChanged(1)")))
                << events.join(QLatin1Char(' ')).toStdString();
            EXPECT_FALSE(events.filter(QStringLiteral("connectStatusChanged")).size());
            ASSERT_TRUE(rec.waitEvent(QStringLiteral("streamStalled(1)"), 30000))
                << "the new stream is silent too";
            rec.take();
        }

        rec.resetFrames();
        ASSERT_EQ(velquor_sim_clear_faults(id), 0);
        ASSERT_TRUE(rec.waitEvent(QStringLiteral("streamStalled(0)"), 10000))
            << "the frames' return was not told";
        EXPECT_TRUE(rec.waitFrames(3));
        EXPECT_EQ(rec.take().filter(QStringLiteral("streamStalled")), QStringList{"streamStalled(0)"});
        EXPECT_TRUE(closeDev(transfer));
    }
}

// A W6 that answers "busy" once and then goes silent: a gain set from the GUI thread gives up after
// the status poll's deadline instead of holding the thread for the poll count's read time-outs.
TEST_F(TransferSim, GainSetAgainstASilentCameraFails)
{
    bus(R"([{"model":"w6","serial":"S6"}])");
    const int id = deviceIds().at(0);
    ASSERT_EQ(transfer->scan(), 1);
    ASSERT_TRUE(open(transfer, kW6));
    std::string script = "1";
    for (int i = 0; i < 40; ++i)
        script += ",timeout";
    ASSERT_EQ(velquor_sim_command_status_script(id, script.c_str()), 0);
    // Unbounded, the 40 silent reads alone would take 80 s and the script's end would then read "done".
    EXPECT_FALSE(transfer->setGain(0));
    velquor_sim_command_status_script(id, "");
    EXPECT_TRUE(closeDev(transfer));
}

// W6 (libwvcam), W7 (libwvhalo) and W8 (libwvcam, dual): the temperature words of every frame are
// the simulator's raw words, the hot spot included.
TEST_F(TransferSim, FramesCarryTheSimulatorsTemperatureWords)
{
    // Still gradient scenes: each frame equals frame 0 and the hot spot reads hot_k.
    bus(R"([{"model":"w6","serial":"S6","scene":{}},{"model":"w7","serial":"S7","scene":{}},
            {"model":"w8","serial":"S8","scene":{}}])");
    ASSERT_EQ(transfer->scan(), 3);
    const std::vector<int> ids = deviceIds();
    const QString names[] = {kW6, kW7, kW8};
    for (int d = 0; d < 3; ++d) {
        SCOPED_TRACE(names[d].toStdString());
        velquor_sim_scene scene{};
        ASSERT_EQ(velquor_sim_get_scene(ids[d], &scene), 0);
        ASSERT_EQ(scene.move_dx, 0);
        ASSERT_EQ(scene.move_dy, 0);
        std::vector<unsigned char> raw(8u << 20);
        const long rawSize = velquor_sim_render_frame(ids[d], 0, 0, raw.data(), raw.size());
        ASSERT_GT(rawSize, 0);
        std::atomic<int> mismatches{0};
        std::atomic<int> checked{0};
        std::atomic<int> hotWord{-1};
        rec.resetFrames();
        FrameHook hook(rec, [&](const FrameParams_t *f) {
            ASSERT_EQ(f->width, 256);
            ASSERT_EQ(f->height, 192);
            ASSERT_NE(f->temp, nullptr);
            const size_t tempOffset = f->imageBytes + size_t(f->infoRows) * f->width * 2;
            ASSERT_LE(tempOffset + f->tempBytes, size_t(rawSize));
            const int hot = scene.hot_y * f->width + scene.hot_x;
            uint16_t expected = 0;
            std::memcpy(&expected, raw.data() + tempOffset + size_t(hot) * 2, 2);
            hotWord.store(f->temp[hot]);
            if (f->temp[hot] != expected || expected != (scene.hot_k << 6))
                ++mismatches;
            if (std::memcmp(f->temp, raw.data() + tempOffset, f->tempBytes) != 0)
                ++mismatches;
            // The picture: grey from the scene, neutral chroma.
            if (f->image[1] != 128)
                ++mismatches;
            ++checked;
        });
        ASSERT_TRUE(openAndStream(transfer, names[d]));
        ASSERT_TRUE(rec.waitFrames(12));
        EXPECT_TRUE(closeDev(transfer));
        EXPECT_GE(checked.load(), 12);
        EXPECT_EQ(mismatches.load(), 0) << "hot-spot word " << hotWord.load();
        // Slots go round the ring from 0, one after the other.
        std::lock_guard<std::mutex> lock(rec.mutex);
        for (size_t i = 0; i < rec.slotSeq.size(); ++i)
            EXPECT_EQ(rec.slotSeq[i], int(i % Transfer::kRingSize)) << i;
    }
}

// A receiver may take the visible buffer of the frame it is handed in exchange for one of its own
// of the same size: the ring then decodes later frames into that buffer, every pixel of it. Anything
// but the ring slot being delivered, or another size, is refused and changes nothing.
TEST_F(TransferSim, AReceiverTakesTheVisibleBufferInExchangeForItsOwn)
{
    bus(R"([{"model":"w8","serial":"S8"}])");
    ASSERT_EQ(transfer->scan(), 1);
    // Transfer's thread only, then read after the stream's end.
    std::vector<const uint8_t *> given;
    int refilled = 0, faults = 0, exchanged = 0;
    FrameHook hook(rec, [&](const FrameParams_t *f) {
        ASSERT_NE(f->vl, nullptr);
        ASSERT_GT(f->vlBytes, 0u);
        ASSERT_EQ(f->vlFormat, DataType::RGBA);
        if (std::find(given.begin(), given.end(), f->vl) != given.end())
            ++refilled;
        // The decoder writes every pixel with alpha 255; a buffer handed over is filled with 0xA5.
        for (uint64_t a = 3; a < f->vlBytes; a += 4)
            if (f->vl[a] != 0xFF) {
                ++faults;
                break;
            }
        FrameParams_t copy = *f;
        uint8_t other[16] = {};
        if (transfer->exchangeVisible(&copy, other, f->vlBytes) ||
            transfer->exchangeVisible(f, other, sizeof other))
            ++faults;
        auto *mine = static_cast<uint8_t *>(std::malloc(f->vlBytes));
        ASSERT_NE(mine, nullptr);
        std::memset(mine, 0xA5, f->vlBytes);
        const uint8_t *before = f->vl;
        uint8_t *taken = transfer->exchangeVisible(f, mine, f->vlBytes);
        if (taken != before || f->vl != mine)
            ++faults;
        given.push_back(mine);
        std::free(taken); // ours now; the ring frees `mine` when it is released
        ++exchanged;
    });
    ASSERT_TRUE(openAndStream(transfer, kW8));
    ASSERT_TRUE(rec.waitFrames(2 * Transfer::kRingSize + 3));
    EXPECT_TRUE(closeDev(transfer));
    EXPECT_EQ(faults, 0);
    EXPECT_GE(exchanged, 2 * Transfer::kRingSize + 3);
    EXPECT_GE(refilled, Transfer::kRingSize) << "later frames are decoded into the buffers handed over";
}

// A fetch that fails at once (frames too large for the ring's buffer, delivered as fast as the
// host reads) is retried after a pause, not in a tight loop.
TEST_F(TransferSim, FailedFetchesAreRetriedWithABackOff)
{
    bus(R"([{"model":"w6","serial":"S6"}])");
    velquor_sim_set_pace("fast");
    ASSERT_EQ(transfer->scan(), 1);
    ASSERT_TRUE(openAndStream(transfer, kW6));
    ASSERT_TRUE(rec.waitFrames(2));
    const int id = deviceIds().at(0);
    g_failedFetches.store(0);
    const QtMessageHandler previous = qInstallMessageHandler(countFailedFetches);
    ASSERT_EQ(velquor_sim_fault(id, "oversize_frame", -1), 0);
    QThread::msleep(400);
    qInstallMessageHandler(previous);
    const int failed = g_failedFetches.load();
    EXPECT_GT(failed, 0) << "the fault did not reach the frame thread";
    // The back-off reaches 64 ms after a few failures: about ten tries in 0.4 s. Without it the
    // thread retried several hundred times.
    EXPECT_LT(failed, 40);
    ASSERT_EQ(velquor_sim_clear_faults(id), 0);
    // Frames flow again once the camera sends good ones.
    rec.resetFrames();
    EXPECT_TRUE(rec.waitFrames(2));
    EXPECT_TRUE(closeDev(transfer));
}

// Shutdown while a camera streams: the destructor stops the frame thread, closes the camera and
// leaves no handle, transfer or thread behind.
TEST_F(TransferSim, DestroyedWhileStreamingLeavesNothingBehind)
{
    bus(R"([{"model":"w8","serial":"S8"}])");
    ASSERT_EQ(transfer->scan(), 1);
    ASSERT_TRUE(openAndStream(transfer, kW8));
    ASSERT_TRUE(rec.waitFrames(3));
    rec.detach();
    delete transfer;
    transfer = nullptr;
    velquor_sim_counters counters{};
    velquor_sim_get_counters(&counters);
    EXPECT_EQ(counters.handles, 0);
    EXPECT_EQ(counters.transfers_in_flight, 0);
    EXPECT_LE(threadCount(), threadsAtStart) << "a thread was left running";
}

TEST_F(TransferSim, DualSensorFramesCarryDecodedRgba)
{
    bus(R"([{"model":"w8","serial":"S8"}])");
    ASSERT_EQ(transfer->scan(), 1);
    std::atomic<int> good{0};
    FrameHook hook(rec, [&](const FrameParams_t *f) {
        if (f->is_doubleInterface == 1 && f->vlFormat == DataType::RGBA && f->vlWidth == 1280 &&
            f->vlHeight == 960 && f->vl && f->vl[3] == 255 && f->vl[1280 * 960 * 4 - 1] == 255)
            ++good;
    });
    ASSERT_TRUE(openAndStream(transfer, kW8));
    ASSERT_TRUE(rec.waitFrames(5));
    closeDev(transfer);
    EXPECT_EQ(good.load(), rec.frames);
    EXPECT_TRUE(rec.take().contains("frameSizeChanged(256,192,10,1280,960,1)"));
}

TEST_F(TransferSim, ScansWhileStreamingKeepTheCameraAndSeeItLeave)
{
    bus(R"([{"model":"w6","serial":"S6"},{"model":"w7","serial":"S7"}])");
    ASSERT_EQ(transfer->scan(), 2);
    const std::vector<int> ids = deviceIds();
    ASSERT_TRUE(openAndStream(transfer, kW6));
    ASSERT_TRUE(rec.waitFrames(2));
    const int commandsBefore = commandsOf(ids[0]);
    const DeviceInfo before = Transfer::deviceInfoMap().value(kW6);
    // Scans from another thread, as the Controller's scan thread runs them.
    std::thread scanner([&] {
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(transfer->scan(), 2);
    });
    scanner.join();
    EXPECT_EQ(commandsOf(ids[0]), commandsBefore) << "the streaming camera was identified again";
    EXPECT_GT(commandsOf(ids[1]), 0) << "the other camera was not identified";
    EXPECT_EQ(Transfer::deviceInfoMap().value(kW6), before);
    rec.take();

    // Unplug: the same scan drops the name, emits lostConnected and the notice.
    ASSERT_EQ(velquor_sim_unplug(ids[0]), 0);
    EXPECT_EQ(transfer->scan(), 1);
    EXPECT_EQ(rec.take(), (QStringList{"lostConnected", "notice6(Lost connection)", "deviceInfoChanged(1)"}));
    EXPECT_EQ(Transfer::deviceNames(), QStringList{kW7});
    // The Controller answers with a close, which ends the stream cleanly.
    EXPECT_TRUE(closeDev(transfer));
    EXPECT_FALSE(transfer->isStreaming());

    // Replug: listed again and opens again.
    ASSERT_GT(velquor_sim_plug(R"({"model":"w6","serial":"S6"})"), 0);
    EXPECT_EQ(transfer->scan(), 2);
    EXPECT_TRUE(Transfer::deviceNames().contains(kW6));
    rec.resetFrames();
    ASSERT_TRUE(openAndStream(transfer, kW6));
    EXPECT_TRUE(rec.waitFrames(2));
    EXPECT_TRUE(closeDev(transfer));
}

TEST_F(TransferSim, SameDeviceIndexCountsAllEqualCameras)
{
    struct Case {
        const char *config;
        QStringList openable;
    } cases[] = {
        {R"([{"model":"w6","serial":"A1"},{"model":"w6","serial":"A2"},{"model":"w7","serial":"B1"},{"model":"w7","serial":"B2"}])",
         {"W6_A1", "W6_A2", "W7_B1", "W7_B2"}},
        {R"([{"model":"w6","serial":"A1"},{"model":"w7","serial":"B1"},{"model":"w6","serial":"A2"}])",
         {"W6_A1", "W7_B1", "W6_A2"}},
    };
    const FrameParams_t *firstSlot = nullptr;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.config);
        bus(c.config);
        ASSERT_EQ(transfer->scan(), c.openable.size());
        EXPECT_EQ(Transfer::deviceNames(), c.openable);
        const std::vector<int> ids = deviceIds();
        for (int i = 0; i < c.openable.size(); ++i) {
            rec.resetFrames();
            ASSERT_TRUE(open(transfer, c.openable[i])) << c.openable[i].toStdString();
            EXPECT_TRUE(start(transfer));
            EXPECT_TRUE(rec.waitFrames(1));
            // Every stream starts at slot 0 of the same ring.
            {
                std::lock_guard<std::mutex> lock(rec.mutex);
                if (!firstSlot)
                    firstSlot = rec.base;
                EXPECT_EQ(rec.base, firstSlot);
            }
            EXPECT_TRUE(closeDev(transfer));
            // The camera that streamed is the one listed under that name, and only it.
            for (int j = 0; j < int(ids.size()); ++j)
                EXPECT_EQ(velquor_sim_frames_sent(ids[j], 0) > 0, j <= i) << "camera " << j;
        }
    }
}

TEST_F(TransferSim, SlowReceiverDropsFramesInsteadOfQueueing)
{
    bus(R"([{"model":"w6","serial":"S6"}])");
    velquor_sim_set_pace("fast");
    ASSERT_EQ(transfer->scan(), 1);
    std::atomic<int> maxBehind{0};
    FrameHook hook(rec, [](const FrameParams_t *) { QThread::msleep(30); });
    ASSERT_TRUE(openAndStream(transfer, kW6));
    ASSERT_TRUE(rec.waitFrames(12, 10000));
    closeDev(transfer);
    EXPECT_GT(transfer->droppedFrames(), 0u);
    std::lock_guard<std::mutex> lock(rec.mutex);
    for (size_t i = 0; i < rec.slotSeq.size(); ++i)
        EXPECT_EQ(rec.slotSeq[i], int(i % Transfer::kRingSize));
    (void)maxBehind;
}

// Run under the thread sanitizer too: scans from a second thread, a stream, and gain commands
// from a third, with a close racing the gain setter at the end.
TEST_F(TransferSim, ScanningStreamingAndGainTogether)
{
    bus(R"([{"model":"w6","serial":"S6"},{"model":"w7","serial":"S7"},{"model":"w8","serial":"S8"}])");
    ASSERT_EQ(transfer->scan(), 3);
    ASSERT_TRUE(openAndStream(transfer, kW6));
    std::atomic<bool> done{false};
    std::thread scanner([&] {
        while (!done.load())
            transfer->scan();
    });
    std::thread gain([&] {
        int g = 0;
        while (!done.load()) {
            transfer->setGain(g ^= 1);
            unsigned out = 0;
            transfer->getGain(&out);
        }
    });
    EXPECT_TRUE(rec.waitFrames(15));
    EXPECT_TRUE(closeDev(transfer));
    // Opens race the scans: a scan never identifies (opens) or drops the camera being opened.
    for (const QString &name : {kW7, kW8, kW6}) {
        EXPECT_TRUE(open(transfer, name)) << name.toStdString();
        EXPECT_TRUE(closeDev(transfer));
    }
    EXPECT_TRUE(open(transfer, kW6));
    EXPECT_TRUE(closeDev(transfer));
    // The gain setter keeps going while the device is gone: it must fail, not crash.
    QThread::msleep(20);
    done.store(true);
    scanner.join();
    gain.join();
    EXPECT_FALSE(transfer->setGain(1));
}

// Equal cameras, the second streaming: when one before it leaves, the streaming one moves down its
// same-device index. It stays listed and streaming, the others keep their names and open as
// themselves; only its own unplug is a lost connection.
TEST_F(TransferSim, StreamingCameraKeptWhenAnEqualOneBeforeItLeaves)
{
    const QString kA1 = QStringLiteral("W6_A1"), kA2 = QStringLiteral("W6_A2"), kA3 = QStringLiteral("W6_A3");
    const char *two = R"([{"model":"w6","serial":"A1"},{"model":"w6","serial":"A2"}])";
    const char *three =
        R"([{"model":"w6","serial":"A1"},{"model":"w6","serial":"A2"},{"model":"w6","serial":"A3"}])";
    struct Case {
        const char *bus;
        int unplug;
        QStringList names;
        QStringList events;
    } cases[] = {
        {two, 0, {kA2}, {"deviceInfoChanged(1)"}},
        {three, 0, {kA2, kA3}, {"deviceInfoChanged(2)"}},
        {two, 1, {kA1}, {"lostConnected", "notice6(Lost connection)", "deviceInfoChanged(1)"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bus + std::string(" unplug ") + std::to_string(c.unplug));
        bus(c.bus);
        ASSERT_EQ(transfer->scan(), c.names.size() + 1);
        const std::vector<int> ids = deviceIds();
        ASSERT_TRUE(openAndStream(transfer, kA2));
        ASSERT_TRUE(rec.waitFrames(2));
        rec.take();
        ASSERT_EQ(velquor_sim_unplug(ids[c.unplug]), 0);
        EXPECT_EQ(transfer->scan(), c.names.size());
        EXPECT_EQ(Transfer::deviceNames(), c.names);
        EXPECT_EQ(rec.take(), c.events);
        if (c.unplug == 0) {
            // Later scans keep it too, and frames go on.
            EXPECT_EQ(transfer->scan(), c.names.size());
            EXPECT_EQ(rec.take(), QStringList());
            rec.resetFrames();
            EXPECT_TRUE(rec.waitFrames(5)) << "the stream stopped";
            EXPECT_TRUE(transfer->isStreaming());
        }
        EXPECT_TRUE(closeDev(transfer));
        if (c.names.contains(kA3)) {
            // The camera listed as A3 is A3.
            rec.resetFrames();
            ASSERT_TRUE(open(transfer, kA3));
            EXPECT_TRUE(start(transfer));
            EXPECT_TRUE(rec.waitFrames(1));
            EXPECT_GT(velquor_sim_frames_sent(ids[2], 0), 0);
            EXPECT_TRUE(closeDev(transfer));
        }
        rec.resetFrames();
    }
}

// ---- calibration cache and file writes ------------------------------------------------------------

// The cache of a camera whose calibration reads, by what "calic.bin" holds before the request.
TEST_F(TransferSim, CalibrationCacheTable)
{
    bus(R"([{"model":"w8","serial":"C8"}])");
    const int id = deviceIds().at(0);
    ASSERT_EQ(transfer->scan(), 1);
    ASSERT_TRUE(open(transfer, QStringLiteral("W8_C8")));
    const QString path = appConfigDir() + "calic.bin";

    // What the simulated camera answers, and a stored calibration that differs from it.
    StereoCalib camera{};
    transfer->getCalibData(QStringLiteral("W8_"), &camera);
    ASSERT_NE(camera.values[0], 0.999587) << "the camera's calibration is read";
    StereoCalib stored{};
    for (int i = 0; i < 24; ++i)
        stored.values[i] = 100.0 + i;
    const QString longName = QStringLiteral("W8_") + QString(67, QLatin1Char('L'));
    const QByteArray mine = CalibCache::record(QStringLiteral("W8_C8"), stored);
    const QByteArray cam = CalibCache::record(QStringLiteral("W8_C8"), camera);

    struct Case {
        const char *name;
        bool present;      // a file (or, with `folder`, a folder) at the path
        bool folder;       // the path is a folder: nothing can be written there
        QByteArray before; // file content
        QString key;       // requested name
        int reads;         // calibration chunks sent, first request
        QByteArray after;  // file content afterwards (first request)
        double first;      // values[0] returned
        int secondReads;   // chunks sent by a second request for the same name
    };
    const Case cases[] = {
        {"missing", false, false, {}, "W8_C8", 24, cam, camera.values[0], 0},
        {"empty", true, false, {}, "W8_C8", 24, cam, camera.values[0], 0},
        {"300 bytes, its name", true, false, mine + QByteArray(44, 'z'), "W8_C8", 0,
         mine + QByteArray(44, 'z'), 100.0, 0},
        {"300 bytes, a new camera", true, false, mine + QByteArray(44, 'z'), "W8_NEW", 24,
         mine + CalibCache::record(QStringLiteral("W8_NEW"), camera), camera.values[0], 0},
        {"two matching records", true, false, mine + cam, "W8_C8", 0, mine + cam, 100.0, 0},
        {"64 characters",
         false,
         false,
         {},
         longName.left(64),
         24,
         CalibCache::record(longName.left(64), camera),
         camera.values[0],
         0},
        {"70 characters",
         false,
         false,
         {},
         longName,
         24,
         CalibCache::record(longName, camera),
         camera.values[0],
         0},
        {"no serial number", false, false, {}, "W8_", 24, {}, camera.values[0], 24},
        {"unwritable", true, true, {}, "W8_C8", 24, {}, camera.values[0], 24},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        QDir().rmdir(path);
        if (c.folder) {
            ASSERT_TRUE(QDir().mkpath(path));
        } else if (c.present) {
            ASSERT_TRUE(writeFile(path, c.before));
        }
        velquor_sim_command_log_clear();
        StereoCalib got{};
        transfer->getCalibData(c.key, &got);
        EXPECT_EQ(packetsSent(0x08, 0x89).size(), size_t(c.reads));
        EXPECT_DOUBLE_EQ(got.values[0], c.first);
        if (!c.folder) {
            EXPECT_EQ(fileBytes(path), c.after);
        }
        velquor_sim_command_log_clear();
        StereoCalib again{};
        transfer->getCalibData(c.key, &again);
        EXPECT_EQ(packetsSent(0x08, 0x89).size(), size_t(c.secondReads));
        EXPECT_EQ(0, std::memcmp(got.values, again.values, sizeof got.values));
    }
    QDir().rmdir(path);

    // A failing eighth chunk: the reads stop there, the built-in values, the file as it was.
    ASSERT_TRUE(writeFile(path, mine));
    ASSERT_EQ(velquor_sim_command_fault(id, "calib_read", 1, 7), 0);
    velquor_sim_command_log_clear();
    StereoCalib builtIn{};
    transfer->getCalibData(QStringLiteral("W8_OTHER"), &builtIn);
    EXPECT_EQ(packetsSent(0x08, 0x89).size(), 8u);
    EXPECT_DOUBLE_EQ(builtIn.values[0], 0.999587);
    EXPECT_DOUBLE_EQ(builtIn.values[15], -0.319077);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), mine);
    QFile::remove(path);
    EXPECT_TRUE(closeDev(transfer));
}

TEST_F(TransferSim, ConfigurationFileLandsInTheCameraAndShowsItsVersion)
{
    bus(R"([{"model":"w8","serial":"C8"}])");
    const int id = deviceIds().at(0);
    ASSERT_EQ(transfer->scan(), 1);
    ASSERT_TRUE(open(transfer, QStringLiteral("W8_C8")));
    QTemporaryDir dir;
    QByteArray cfg(2000, '\0');
    for (int i = 0; i < cfg.size(); ++i)
        cfg[i] = char(i * 31 + 7);
    std::memcpy(cfg.data() + 16, "-v02.07", 7);
    const QString file = dir.filePath(QStringLiteral("system_cfg.bin"));
    ASSERT_TRUE(writeFile(file, cfg));
    velquor_sim_command_log_clear();
    rec.take();
    {
        std::lock_guard<std::mutex> lock(rec.mutex);
        rec.maps.clear();
    }

    ASSERT_TRUE(cfgWrite(transfer, file, cfg.size(), QStringLiteral("system_cfg.bin")));
    EXPECT_EQ(storedFile(id, "system_cfg.bin"), cfg);
    uint32_t crc = 0;
    EXPECT_EQ(velquor_sim_command_file_checksum(id, "system_cfg.bin", &crc), 0);
    const std::vector<QByteArray> states = packetsSent(0x21, 0xC1);
    EXPECT_EQ(states, (std::vector<QByteArray>{QByteArray("\x00\x01", 2), QByteArray("\x01\x01", 2)}));
    QStringList events = rec.take();
    const QStringList progress = progressOf(events);
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.count("fwProgress(2000,2000)"), 1);
    EXPECT_EQ(progress.last(), "fwProgress(2000,2000)");
    EXPECT_TRUE(events.contains("notice8(Single file write successfully)"));
    {
        std::lock_guard<std::mutex> lock(rec.mutex);
        ASSERT_EQ(rec.maps.size(), 1u);
        EXPECT_EQ(rec.maps.back().value(QStringLiteral("W8_C8")).sysVersion, QStringLiteral("0.0.2.7"));
    }
    EXPECT_EQ(Transfer::deviceInfoMap().value(QStringLiteral("W8_C8")).sysVersion, QStringLiteral("0.0.2.7"));
    EXPECT_TRUE(transfer->isConnected());
    EXPECT_FALSE(events.contains("connectStatusChanged(0,,)"));

    // The camera refuses the next file: its version stays the one it took.
    std::memcpy(cfg.data() + 16, "-v03.01", 7);
    ASSERT_TRUE(writeFile(file, cfg));
    ASSERT_EQ(velquor_sim_command_fault(id, "error", -1, 0), 0);
    EXPECT_FALSE(cfgWrite(transfer, file, cfg.size(), QStringLiteral("system_cfg.bin")));
    ASSERT_EQ(velquor_sim_command_fault(id, "error", 0, 0), 0);
    events = rec.take();
    EXPECT_TRUE(events.contains("notice8(Single file write failed)"));
    EXPECT_EQ(progressOf(events).last(), "fwProgress(-1,-1)");
    EXPECT_FALSE(progressOf(events).contains("fwProgress(2000,2000)"));
    EXPECT_EQ(Transfer::deviceInfoMap().value(QStringLiteral("W8_C8")).sysVersion, QStringLiteral("0.0.2.7"));
    EXPECT_TRUE(transfer->isConnected());

    // A file that cannot be opened.
    EXPECT_FALSE(cfgWrite(transfer, dir.filePath(QStringLiteral("missing.bin")), 2000, "system_cfg.bin"));
    EXPECT_TRUE(rec.take().contains("notice8(Single file write failed)"));
    EXPECT_TRUE(closeDev(transfer));
}

// Images of both kinds to the open W8 and one to a W6 MAX: written, reported once at the end, the
// camera closed and found again by the next scan running the image.
TEST_F(TransferSim, FirmwareWritesOfEachKind)
{
    struct Case {
        const char *name;
        const char *config;
        QString device;
        char kind[4];
        const char *version;
        QString shown; // firmware version the next scan lists
    };
    const Case cases[] = {
        {"bootloader image",
         R"([{"model":"w8","serial":"C8"}])",
         "W8_C8",
         {'!', '7', 'S', 'R'},
         "03.00.00.01",
         "3.0.0.1"},
        {"ROM-loader image",
         R"([{"model":"w8","serial":"C8"}])",
         "W8_C8",
         {0x03, 0x00, 'S', 'R'},
         "02.03.00.00",
         "2.3.0.0"},
        {"W6 MAX",
         R"([{"model":"w6max-5840","serial":"M1"}])",
         "W6MAX_M1",
         {'W', '6', 'M', 'X'},
         "\x04\x02",
         "2.4"}, // version bytes as the camera reports them
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.device.startsWith("W6MAX") && !QLibrary(QStringLiteral("QB417_asic_384_640/libwvorder")).load())
            VELQUOR_SKIP_UNLESS_CI("the QB417 libraries are not in the run-time tree");
        bus(c.config);
        ASSERT_EQ(transfer->scan(), 1);
        ASSERT_TRUE(open(transfer, c.device));
        QTemporaryDir dir;
        const QByteArray image = firmwareImage(c.kind, c.version, 30000);
        const QString file = dir.filePath(QStringLiteral("fw.bin"));
        ASSERT_TRUE(writeFile(file, image));
        std::string busDuring;
        rec.onProgress = [&] {
            if (busDuring.empty()) {
                std::string b(velquor_sim_describe(nullptr, 0) + 1, '\0');
                velquor_sim_describe(b.data(), b.size());
                busDuring = b;
            }
        };
        rec.take();

        EXPECT_TRUE(fwUpgrade(transfer, file, image.size()));
        rec.onProgress = nullptr;
        const QStringList events = rec.take();
        const QStringList progress = progressOf(events);
        const QString end = QStringLiteral("fwProgress(%1,%1)").arg(image.size());
        ASSERT_FALSE(progress.isEmpty());
        EXPECT_EQ(progress.count(end), 1);
        EXPECT_EQ(progress.last(), end);
        EXPECT_TRUE(events.contains("notice8(Fw upgrade successfully)"));
        EXPECT_TRUE(events.contains("connectStatusChanged(0,,)"));
        EXPECT_FALSE(transfer->isConnected());

        if (c.kind[0] == '!') {
            EXPECT_NE(busDuring.find("\"pid\":\"4010\""), std::string::npos) << busDuring;
        } else if (c.kind[0] == 0x03) {
            // Through the DFU loader: the one id with a DFU history.
            bool loader = false;
            for (int other = 1; other < 64; ++other)
                loader = loader || velquor_sim_dfu_ops(other, nullptr, 0) > 0;
            EXPECT_TRUE(loader);
        } else {
            // Back after its restart under a new id.
            EXPECT_EQ(storedFile(deviceIds().at(0), "firmware image"), image);
        }
        ASSERT_EQ(transfer->scan(), 1);
        EXPECT_EQ(Transfer::deviceInfoMap().value(c.device).fw, c.shown);
    }
}

// Writes that are refused (nothing reaches the camera) or fail, by state and family.
TEST_F(TransferSim, FileWritesRefusedByStateAndFamily)
{
    if (!QLibrary(QStringLiteral("QB417_asic_384_640/libwvorder")).load())
        VELQUOR_SKIP_UNLESS_CI("the QB417 libraries are not in the run-time tree");
    bus(R"([{"model":"w8","serial":"C8"},{"model":"w6max-5840","serial":"M1"}])");
    ASSERT_EQ(transfer->scan(), 2);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("fw.bin"));
    const QByteArray image = firmwareImage("!7SR", "03.00.00.01", 5000);
    ASSERT_TRUE(writeFile(file, image));
    const QString refused = QStringLiteral("notice8(Device is not connected)");

    // Not connected.
    rec.take();
    EXPECT_FALSE(fwUpgrade(transfer, file, image.size()));
    EXPECT_FALSE(cfgWrite(transfer, file, image.size(), "system_cfg.bin"));
    EXPECT_EQ(rec.take(), (QStringList{"fwProgress(0,-1)", refused, "fwProgress(-1,-1)", refused}));

    // Open: size 999 refused, streaming refused; nothing on the wire, the camera stays open.
    ASSERT_TRUE(open(transfer, kW8.left(3) + "C8"));
    rec.take();
    velquor_sim_command_log_clear();
    EXPECT_FALSE(fwUpgrade(transfer, file, 999));
    EXPECT_FALSE(cfgWrite(transfer, file, 999, "system_cfg.bin"));
    ASSERT_TRUE(start(transfer));
    rec.take();
    EXPECT_FALSE(fwUpgrade(transfer, file, image.size()));
    EXPECT_FALSE(cfgWrite(transfer, file, image.size(), "system_cfg.bin"));
    EXPECT_EQ(rec.take(), (QStringList{"fwProgress(0,-1)", refused, "fwProgress(-1,-1)", refused}));
    stop(transfer);
    EXPECT_TRUE(packetsSent(0x33, 0xC1).empty());
    EXPECT_TRUE(packetsSent(0x34, 0xC1).empty());
    EXPECT_TRUE(packetsSent(0x21, 0xC1).empty());
    EXPECT_TRUE(transfer->isConnected());

    // A W6 MAX takes no configuration file and stays open.
    EXPECT_TRUE(closeDev(transfer));
    ASSERT_TRUE(open(transfer, QStringLiteral("W6MAX_M1")));
    rec.take();
    EXPECT_FALSE(cfgWrite(transfer, file, image.size(), "system_cfg.bin"));
    const QStringList w6 = rec.take();
    EXPECT_TRUE(w6.contains("notice8(Single file write failed)"));
    EXPECT_EQ(progressOf(w6), QStringList{"fwProgress(-1,-1)"});
    EXPECT_TRUE(transfer->isConnected());
    EXPECT_TRUE(closeDev(transfer));

    // Unplugged in the middle of the write (at its first progress report): failed, closed, no hang.
    ASSERT_TRUE(open(transfer, kW8.left(3) + "C8"));
    rec.onProgress = [] {
        for (int id : deviceIds())
            velquor_sim_unplug(id);
    };
    rec.take();
    EXPECT_FALSE(fwUpgrade(transfer, file, image.size()));
    rec.onProgress = nullptr;
    const QStringList events = rec.take();
    EXPECT_TRUE(events.contains("notice8(Fw upgrade failed)"));
    EXPECT_EQ(progressOf(events).last(), "fwProgress(0,-1)");
    EXPECT_TRUE(events.contains("connectStatusChanged(0,,)"));
    EXPECT_FALSE(transfer->isConnected());
}

// ---- the W6 MAX family ------------------------------------------------------------------------

TEST_F(TransferSim, W6MaxIsListedOpenedStreamedAndCommanded)
{
    if (!QLibrary(QStringLiteral("QB417_asic_384_640/libwvorder")).load())
        VELQUOR_SKIP_UNLESS_CI("the QB417 libraries are not in the run-time tree");
    // The three families side by side, the W6 MAX models named by their product IDs.
    // The W6 MAX streams the still gradient scene, whose words the checks below read.
    bus(R"([{"model":"w6","serial":"S6"},{"model":"w6max-5840","serial":"M1","scene":{}},
            {"model":"w6max-10f9","serial":"M2"}])");
    ASSERT_EQ(transfer->scan(), 3);
    EXPECT_EQ(Transfer::deviceNames(), (QStringList{"W6MAX_M1", "W6MAX_M2", kW6}));
    const DeviceInfo info = Transfer::deviceInfoMap().value(QStringLiteral("W6MAX_M1"));
    EXPECT_EQ(info.productName, QStringLiteral("W6 MAX"));
    EXPECT_EQ(info.pn, QStringLiteral("PN-W6MAX-256"));
    EXPECT_EQ(info.fw, QStringLiteral("1.3"));
    EXPECT_EQ(info.sysVersion, QStringLiteral("0.0.0.0"));
    EXPECT_EQ(info.pid, QStringLiteral("0x5840"));
    EXPECT_EQ(info.vid, QStringLiteral("0xbda"));
    EXPECT_EQ(Transfer::deviceInfoMap().value(QStringLiteral("W6MAX_M2")).vid, QStringLiteral("0x20b4"));
    rec.take();

    const int id = deviceIds().at(1);
    velquor_sim_scene scene{};
    ASSERT_EQ(velquor_sim_get_scene(id, &scene), 0);
    std::atomic<int> mismatches{0};
    std::atomic<double> hotCelsius{0};
    {
        // Ends while the camera streams on.
        FrameHook hook(rec, [&](const FrameParams_t *f) {
            ASSERT_EQ(f->width, 256);
            ASSERT_EQ(f->height, 192);
            ASSERT_EQ(f->tempBytes, 98304u);
            for (int y = 0; y < f->height; y += 7)
                for (int x = 0; x < f->width; x += 5)
                    if ((f->temp[y * f->width + x] >> 4) !=
                        velquor_sim_scene_kelvin(&scene, f->width, f->height, 0, x, y))
                        ++mismatches;
            hotCelsius.store((f->temp[scene.hot_y * f->width + scene.hot_x] >> 4) - 273.15);
        });
        ASSERT_TRUE(openAndStream(transfer, QStringLiteral("W6MAX_M1")));
        EXPECT_TRUE(rec.take().contains("frameSizeChanged(256,192,12,0,0,0)"));
        ASSERT_TRUE(rec.waitFrames(5));
    }
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_DOUBLE_EQ(hotCelsius.load(), scene.hot_k - 273.15);
    EXPECT_EQ(transfer->deviceType(), 1);

    // Gain and flat-field reach the camera while it streams.
    ASSERT_TRUE(transfer->setGain(0));
    long value = -1;
    ASSERT_EQ(velquor_sim_command_get(id, "gain", &value), 0);
    EXPECT_EQ(value, 0);
    unsigned gain = 9;
    ASSERT_TRUE(transfer->getGain(&gain));
    EXPECT_EQ(gain, 0u);
    EXPECT_TRUE(callBool(transfer, "ffc_manual"));
    ASSERT_EQ(velquor_sim_command_get(id, "ffc_count", &value), 0);
    EXPECT_EQ(value, 1);

    // Unplug: lost, closed cleanly; replug: listed and opened again.
    ASSERT_EQ(velquor_sim_unplug(id), 0);
    EXPECT_EQ(transfer->scan(), 2);
    EXPECT_TRUE(rec.take().contains("notice6(Lost connection)"));
    EXPECT_TRUE(closeDev(transfer));
    ASSERT_GT(velquor_sim_plug(R"({"model":"w6max-5840","serial":"M1"})"), 0);
    EXPECT_EQ(transfer->scan(), 3);
    rec.resetFrames();
    ASSERT_TRUE(openAndStream(transfer, QStringLiteral("W6MAX_M1")));
    EXPECT_TRUE(rec.waitFrames(2));
    EXPECT_TRUE(closeDev(transfer));
}

TEST_F(TransferSim, W6MaxProbeReplyDecidesTheListing)
{
    if (!QLibrary(QStringLiteral("QB417_asic_384_640/libwvorder")).load())
        VELQUOR_SKIP_UNLESS_CI("the QB417 libraries are not in the run-time tree");
    struct Case {
        const char *probe;
        bool listed;
    } cases[] = {{" ", true}, {"*", true}, {"A", false}, {"", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string("probe reply '") + c.probe + "'");
        const std::string config =
            std::string(R"([{"model":"w6max-5831","serial":"P1","probe_reply":")") + c.probe + "\"}]";
        bus(config.c_str());
        EXPECT_EQ(transfer->scan(), c.listed ? 1 : 0);
        velquor_sim_counters counters{};
        velquor_sim_get_counters(&counters);
        EXPECT_EQ(counters.handles, 0) << "the probe left the camera open";
    }
}

TEST_F(TransferSim, W6MaxEqualCamerasOpenByTheirPositionAmongAll)
{
    if (!QLibrary(QStringLiteral("QB417_asic_384_640/libwvorder")).load())
        VELQUOR_SKIP_UNLESS_CI("the QB417 libraries are not in the run-time tree");
    // A, B, A: the second A is index 1 among its equals and opens as itself.
    bus(R"([{"model":"w6max-5840","serial":"A1"},{"model":"w6max-5830","serial":"B1"},{"model":"w6max-5840","serial":"A2"}])");
    ASSERT_EQ(transfer->scan(), 3);
    const std::vector<int> ids = deviceIds();
    const QString names[] = {"W6MAX_A1", "W6MAX_B1", "W6MAX_A2"};
    for (int i = 0; i < 3; ++i) {
        rec.resetFrames();
        ASSERT_TRUE(openAndStream(transfer, names[i])) << names[i].toStdString();
        EXPECT_TRUE(rec.waitFrames(1));
        EXPECT_TRUE(closeDev(transfer));
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(velquor_sim_frames_sent(ids[j], 0) > 0, j <= i) << "camera " << j;
    }
}

TEST_F(TransferSim, W6MaxDispatchersReachTheCamera)
{
    if (!QLibrary(QStringLiteral("QB417_asic_384_640/libwvorder")).load())
        VELQUOR_SKIP_UNLESS_CI("the QB417 libraries are not in the run-time tree");
    bus(R"([{"model":"w6max-5830","serial":"D1"}])");
    ASSERT_EQ(transfer->scan(), 1);
    const int id = deviceIds().at(0);
    Transfer *t = transfer;
    ProgramLog log;
    EXPECT_FALSE(t->imageParamSet(1, 10)) << "no camera open";
    ASSERT_TRUE(open(t, QStringLiteral("W6MAX_D1")));

    auto texts = [](const char *name) {
        return Fails{{QString::fromLatin1(name) + "(set) failed:%d"},
                     {QString::fromLatin1(name) + "(get) failed:%d"}};
    };
    const QString combined = QStringLiteral("basic_image_mirror_flip(get) failed:%d");
    const Fails mirror{{combined, "image_params_get_flip_en() failed!"}, {combined}},
        flip{{combined, "image_params_get_mirror_en() failed!"}, {combined}},
        tpd{{"test_set_prop_tpd_params(set) failed:%d"}, {"test_get_prop_tpd_params(get) failed:%d"}};
    const std::vector<CommandRow> rows = {
        {"brightness", imageSet(t, 1, 70), "param_1", 70, imageGet(t, 1), 70,
         texts("basic_image_params_brightness")},
        {"contrast", imageSet(t, 2, 40), "param_2", 40, imageGet(t, 2), 40,
         texts("basic_image_params_contrast")},
        {"spatial noise", imageSet(t, 3, 5), "param_3", 5, imageGet(t, 3), 5,
         texts("basic_test_image_params_snr")},
        {"temporal noise", imageSet(t, 4, 6), "param_4", 6, imageGet(t, 4), 6,
         texts("basic_test_image_params_tnr")},
        {"detail", imageSet(t, 5, 7), "param_5", 7, imageGet(t, 5), 7, texts("basic_basic_image_params_dde")},
        {"gain control", imageSet(t, 6, 2), "param_6", 2, imageGet(t, 6), 2,
         texts("basic_adv_image_params_agc_mode")},
        {"its switch off", imageSet(t, 9, 0), "param_7", 0, imageGet(t, 9), 0,
         texts("basic_test_image_params_agc_onoff")},
        {"its switch on", imageSet(t, 9, 5), "param_7", 1, imageGet(t, 9), 1,
         texts("basic_test_image_params_agc_onoff")},
        // Mirror on -> 1, then flip on -> 3, mirror off -> 2.
        {"mirror on", imageSet(t, 10, 1), "param_8", 1, imageGet(t, 10), 1, mirror},
        {"flip on", imageSet(t, 11, 1), "param_8", 3, imageGet(t, 11), 1, flip},
        {"mirror off", imageSet(t, 10, 0), "param_8", 2, imageGet(t, 10), 0, mirror},
        {"zoom", imageSet(t, 7, 1.5), "param_14", 150, nullptr, 0,
         Fails{{"basic_basic_zoom_center_factor_set failed:%d"}, {}}},
        // Palette 3 is device value 4 and reads back as 3; the command has no failure text.
        {"palette", paletteSet(t, 3), "param_9", 4, paletteGet(t), 3, {}},
        {"shutter off", shutterSet(t, 0, 0), "param_10", 0, shutterGet(t, 0), 0,
         texts("basic_auto_shutter_onoff")},
        {"minimum", shutterSet(t, 1, 45), "param_11", 45, shutterGet(t, 1), 45,
         texts("basic_auto_shutter_min_interval")},
        {"maximum", shutterSet(t, 2, 900), "param_12", 900, shutterGet(t, 2), 900,
         texts("basic_auto_shutter_max_interval")},
        {"threshold", shutterSet(t, 4, 12), "param_13", 12, shutterGet(t, 4), 12,
         texts("basic_auto_shutter_vtemp_threshold")},
        // A in 1/128 (kind 3, word 64 is 0.5); B = 25.0 goes as 298 K and reads back as 298 K;
        // C to the nearest kelvin; D in 1/128 (kind 4).
        {"A", tpdSet(t, 0, 0.5), "param_23", 64, tpdGet(t, 0), 0.5, tpd},
        {"B", tpdSet(t, 1, 25.0), "param_22", 298, tpdGet(t, 1), 24.85f, tpd},
        {"C", tpdSet(t, 2, 30.6), "param_21", 303, tpdGet(t, 2), 29.85f, tpd},
        {"D", tpdSet(t, 3, 2.0), "param_24", 256, tpdGet(t, 3), 2.0, tpd},
        {"shutter temperature", nullptr, "param_30", 3012, statusGet(t), 3012,
         Fails{{}, {"test_cur_vtemp_get() failed:%d"}}},
        {"restore", operation(t, &Transfer::restoreDefault), "restores", 1, nullptr, 0,
         Fails{{"basic_restore_def_algorithm_param failed:%d"}, {}}},
        {"save", operation(t, &Transfer::saveAlgorithmParams), "saves", 1, nullptr, 0,
         Fails{{"basic_algorithm_param_save failed:%d"}, {}}},
        {"manual shutter", operation(t, &Transfer::shutterManualSwitch), "param_15", 1, nullptr, 0,
         Fails{{"test_shutter_manual_switch failed:%d"}, {}}},
    };
    expectRowsWork(log, id, rows);
    EXPECT_TRUE(t->logLevelSet(1));

    // What the family does not serve; unknown selectors neither read nor write.
    unsigned value = 0;
    double factor = 0;
    TpdParams unknownKind;
    unknownKind.selector = 4;
    const QStringList wrong{"wrong parameter!"};
    expectFailures(log,
                   {
                       {"zoom read", [&] { return t->imageParamGet(7, &factor); }, wrong},
                       {"zoom read as a whole number", [&] { return t->imageParamGet(7, &value); }, wrong},
                       {"gamma read", [&] { return t->imageParamGet(8, &value); }, wrong},
                       {"gamma set", imageSet(t, 8, 1), wrong},
                       {"code 12 read", [&] { return t->imageParamGet(12, &value); }, wrong},
                       {"code 0 set", imageSet(t, 0, 1), wrong},
                       {"reboot", operation(t, &Transfer::enterRebootMode), {}},
                       {"shutter selector 3 set", shutterSet(t, 3, 1), {}},
                       {"shutter selector 5 read", [&] { return shutterGet(t, 5)(factor); }, {}},
                       {"temperature kind 4 set", [&] { return t->tpdParamsSet(unknownKind); }, {}},
                       {"temperature kind 4 read", [&] { return t->tpdParamsGet(&unknownKind); }, {}},
                   });

    expectMirrorFlipFourRefused(log, t, id, "param_8", QStringLiteral("failed!"));

    // Every row against a camera that fails its commands.
    ASSERT_EQ(velquor_sim_command_fault(id, "error", -1, 0), 0);
    expectFailures(log, failuresOf(rows));
    velquor_sim_command_fault(id, "error", 0, 0);
    EXPECT_TRUE(closeDev(t));
}

TEST_F(TransferSim, MainFamilyDispatchersReachTheCamera)
{
    bus(R"([{"model":"w6","serial":"S6"}])");
    ASSERT_EQ(transfer->scan(), 1);
    const int id = deviceIds().at(0);
    Transfer *t = transfer;
    ProgramLog log;
    ASSERT_TRUE(open(t, kW6));

    auto texts = [](const char *set, const char *get) {
        return Fails{{QString::fromLatin1(set) + "(set) fail:%d"},
                     {QString::fromLatin1(get) + "(get) fail:%d"}};
    };
    const Fails brightness = texts("basic_image_params_brightness", "basic_current_brightness_level_get"),
                agc = texts("basic_adv_image_params_agc_mode", "basic_adv_image_params_agc_mode"),
                params = texts("basic_auto_ffc_current_params_set", "basic_auto_ffc_current_params_get");
    const QString combined = QStringLiteral("basic_image_mirror_flip(get) fail:%d");
    const Fails mirror{{combined, "image_params_get_flip_en() fail!"}, {combined}},
        flip{{combined, "image_params_get_mirror_en() fail!"}, {combined}},
        palette{{"QB428 palette_set ret:%d", "image_palette_set() fail! Error code:%d"},
                {"QB428 palette_get ret:%d", "image_palette_get() fail! Error code:%d"}};
    // Value ids of the camera (platform/wvorder/PROTOCOL.md): this model's contrast and noise
    // reduction are the global and the spatial and temporal ones.
    const std::vector<CommandRow> rows = {
        {"brightness", imageSet(t, 1, 70), "value_2", 70, imageGet(t, 1), 70, brightness},
        {"contrast", imageSet(t, 2, 40), "value_4", 40, imageGet(t, 2), 40,
         texts("basic_image_params_contrast", "basic_image_params_contrast")},
        {"spatial noise", imageSet(t, 3, 5), "value_6", 5, imageGet(t, 3), 5,
         texts("basic_test_image_params_snr", "basic_test_image_params_snr")},
        {"temporal noise", imageSet(t, 4, 6), "value_7", 6, imageGet(t, 4), 6,
         texts("basic_test_image_params_tnr", "basic_test_image_params_tnr")},
        {"detail", imageSet(t, 5, 7), "value_8", 7, imageGet(t, 5), 7,
         texts("basic_basic_image_params_dde", "basic_basic_image_params_dde")},
        {"gain control off", imageSet(t, 6, 0), "value_9", 0, imageGet(t, 6), 0, agc},
        {"its switch reads off", nullptr, "value_9", 0, imageGet(t, 9), 0, {{}, agc.get}},
        {"gain control 4", imageSet(t, 6, 4), "value_9", 4, imageGet(t, 6), 4, agc},
        {"its switch reads on", nullptr, "value_9", 4, imageGet(t, 9), 1, {{}, agc.get}},
        {"gamma", imageSet(t, 8, 3), "value_10", 3, imageGet(t, 8), 3,
         texts("basic_basic_image_params_gamma", "basic_basic_image_params_gamma")},
        // Mirror on -> 1, then flip on -> 3, mirror off -> 2.
        {"mirror on", imageSet(t, 10, 1), "mirror_flip", 1, imageGet(t, 10), 1, mirror},
        {"flip on", imageSet(t, 11, 1), "mirror_flip", 3, imageGet(t, 11), 1, flip},
        {"mirror off", imageSet(t, 10, 0), "mirror_flip", 2, imageGet(t, 10), 0, mirror},
        // The zoom factor is kept and read back whole; its rows log their code alone.
        {"zoom", imageSet(t, 7, 2.5), nullptr, 0, zoomGet(t), 2.5, {{"%d"}, {"%d"}}},
        {"palette", paletteSet(t, 5), "palette", 5, paletteGet(t), 5, palette,
         QStringList{"QB428 palette_set ret:0", "QB428 palette_get ret:0"}},
        // Selectors 1, 2 and 4 are the camera's flat-field parameter kinds 1, 2 and 0.
        {"flat-field off", shutterSet(t, 0, 0), "value_14", 0, shutterGet(t, 0), 0,
         texts("basic_auto_ffc_status_set", "basic_auto_ffc_status_get")},
        {"minimum", shutterSet(t, 1, 45), "ffc_param_1", 45, shutterGet(t, 1), 45, params},
        {"maximum", shutterSet(t, 2, 900), "ffc_param_2", 900, shutterGet(t, 2), 900, params},
        {"threshold", shutterSet(t, 4, 12), "ffc_param_0", 12, shutterGet(t, 4), 12, params},
        {"realtime status", nullptr, "value_17", 3012, statusGet(t), 3012,
         Fails{{}, {"adv_device_realtime_status_get() fail:%d"}}},
        // Restoring the defaults brings the brightness back to 50; the command has no failure text.
        {"restore", operation(t, &Transfer::restoreDefault), "value_2", 50, imageGet(t, 1), 50,
         Fails{{}, brightness.get}},
    };
    expectRowsWork(log, id, rows);
    double factor = 0;
    ASSERT_TRUE(t->imageParamGet(8, &factor));
    EXPECT_EQ(factor, 3.0) << "other codes read through the factor overload too";

    // What the family does not serve; unknown selectors neither read nor write.
    unsigned value = 0;
    TpdParams tpd;
    const QStringList wrong{"wrong parameter!"};
    expectFailures(log,
                   {
                       {"zoom read as a whole number", [&] { return t->imageParamGet(7, &value); }, wrong},
                       {"switch set (read only here)", imageSet(t, 9, 1), wrong},
                       {"code 12 set", imageSet(t, 12, 1), wrong},
                       {"code 12 read", [&] { return t->imageParamGet(12, &value); }, wrong},
                       {"code 0 read", [&] { return t->imageParamGet(0, &factor); }, wrong},
                       {"save", operation(t, &Transfer::saveAlgorithmParams), {}},
                       {"manual shutter", operation(t, &Transfer::shutterManualSwitch), {}},
                       {"log level", [&] { return t->logLevelSet(1); }, {}},
                       {"temperature parameters read", [&] { return t->tpdParamsGet(&tpd); }, {}},
                       {"temperature parameters set", [&] { return t->tpdParamsSet(tpd); }, {}},
                       {"flat-field selector 3 set", shutterSet(t, 3, 1), {}},
                       {"flat-field selector 3 read", [&] { return shutterGet(t, 3)(factor); }, {}},
                   });

    expectMirrorFlipFourRefused(log, t, id, "mirror_flip", QStringLiteral("fail!"));

    // Every row against a camera that fails its commands, and the reboot, whose result is logged
    // whether or not it failed.
    ASSERT_EQ(velquor_sim_command_fault(id, "error", -1, 0), 0);
    std::vector<FailingCall> failing = failuresOf(rows);
    failing.push_back({"reboot", operation(t, &Transfer::enterRebootMode), {"enter_reboot() ret:%d"}});
    expectFailures(log, failing);
    velquor_sim_command_fault(id, "error", 0, 0);
    long stored = -1;
    ASSERT_EQ(velquor_sim_command_get(id, "restarts", &stored), 0);
    EXPECT_EQ(stored, 0) << "the failed reboot left the camera running";

    // The camera restarts and comes back as a new device.
    EXPECT_TRUE(t->enterRebootMode());
    expectLogged(log.take(), {"enter_reboot() ret:0"});
    EXPECT_TRUE(closeDev(t));
    ASSERT_EQ(transfer->scan(), 1);
    ASSERT_EQ(velquor_sim_command_get(deviceIds().at(0), "restarts", &stored), 0);
    EXPECT_EQ(stored, 1);
}

// One fetch on an open camera, the stream running for that pass only; refused while the frame
// thread streams. The dual-sensor camera's pass sets up and uses the visible decoder.
TEST_F(TransferSim, FrameGetOnceFetchesOneFrame)
{
    bus(R"([{"model":"w6","serial":"S6","scene":{}},{"model":"w8","serial":"S8","scene":{}}])");
    ASSERT_EQ(transfer->scan(), 2);
    const std::vector<int> ids = deviceIds();
    const struct {
        QString name;
        int productType;
        int id;
    } cameras[] = {{kW6, 25, ids.at(0)}, {kW8, 26, ids.at(1)}};
    for (const auto &c : cameras) {
        SCOPED_TRACE(c.name.toStdString());
        velquor_sim_scene scene{};
        ASSERT_EQ(velquor_sim_get_scene(c.id, &scene), 0);
        FrameParams_t slot{};
        MT957Transfer::frame_params_get(c.productType, slot);
        ASSERT_EQ(slot.width, 256);
        std::vector<uint8_t> image(slot.imageBytes), raw(std::max(slot.rawBytes, slot.vlBytes)),
            vl(slot.vlBytes);
        std::vector<uint16_t> temp(slot.tempBytes / 2);
        slot.image = image.data();
        slot.temp = temp.data();
        slot.raw = raw.data();
        slot.vl = slot.is_doubleInterface ? vl.data() : nullptr;
        bool fetched = false;
        g_runner->run(transfer, [&] { fetched = transfer->frameGetOnce(&slot); });
        EXPECT_FALSE(fetched) << "no camera open";

        ASSERT_TRUE(open(transfer, c.name));
        g_runner->run(transfer, [&] { fetched = transfer->frameGetOnce(&slot); });
        ASSERT_TRUE(fetched);
        EXPECT_EQ(temp[size_t(scene.hot_y) * slot.width + scene.hot_x], scene.hot_k << 6);
        EXPECT_FALSE(transfer->isStreaming());
        if (slot.is_doubleInterface) {
            EXPECT_EQ(slot.vlFormat, int(DataType::RGBA));
            EXPECT_EQ(vl[3], 255) << "decoded RGBA is opaque";
        }

        ASSERT_TRUE(start(transfer));
        ASSERT_TRUE(rec.waitFrames(1));
        g_runner->run(transfer, [&] { fetched = transfer->frameGetOnce(&slot); });
        EXPECT_FALSE(fetched) << "the frame thread alone fetches while streaming";
        EXPECT_TRUE(closeDev(transfer));
        rec.resetFrames();
    }
}

int main(int argc, char **argv)
{
    // The calibration cache goes to a configuration folder of this run only.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QCoreApplication app(argc, argv);
    QDir().mkpath(appConfigDir());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
