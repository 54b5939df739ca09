#include "crashhandler.h"

#include "appdirs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <csignal>
#include <cstring>
#include <ctime>
#include <cxxabi.h>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

namespace
{

// Everything the handler reads is prepared at install time.
char g_pathPrefix[PATH_MAX];           // "<folder>/crash_"
long g_utcOffset = 0;                  // seconds east of UTC when installed
char g_logPath[PATH_MAX];              // the program log, appended to by the handler
int g_logFd = -1;                      // the program log opened at install time
char g_terminateReason[256];           // set by the terminate handler before it aborts
std::atomic<long> g_handlingThread{0}; // thread id of the handler writing the report, 0 before
alignas(16) char g_altStack[256 * 1024];

const int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};

// Small async-signal-safe text builder over a fixed buffer.
struct Text {
    char buf[PATH_MAX + 64];
    size_t len = 0;

    void add(const char *s)
    {
        while (*s && len < sizeof buf - 1)
            buf[len++] = *s++;
    }
    void dec(unsigned long v, int width = 0)
    {
        char tmp[24];
        int n = 0;
        do {
            tmp[n++] = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v && n < 24);
        while (n < width && n < 24)
            tmp[n++] = '0';
        while (n > 0 && len < sizeof buf - 1)
            buf[len++] = tmp[--n];
    }
    void hex(unsigned long v)
    {
        add("0x");
        for (int shift = static_cast<int>(sizeof v * 8) - 4; shift >= 0; shift -= 4)
            if (len < sizeof buf - 1)
                buf[len++] = "0123456789abcdef"[(v >> shift) & 0xf];
    }
    void flush(int fd)
    {
        size_t off = 0;
        while (off < len) {
            ssize_t n = ::write(fd, buf + off, len - off);
            if (n <= 0)
                break;
            off += static_cast<size_t>(n);
        }
        len = 0;
    }
};

const char *signalName(int sig)
{
    switch (sig) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    case SIGABRT:
        return "SIGABRT";
    case SIGTRAP:
        return "SIGTRAP";
    case SIGSYS:
        return "SIGSYS";
    default:
        return "signal";
    }
}

// Civil date from days since 1970-01-01 (proleptic Gregorian).
void civilFromDays(long z, long &y, unsigned &m, unsigned &d)
{
    z += 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += (m <= 2);
}

void copyFile(const char *path, int out)
{
    int in = ::open(path, O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(in, buf, sizeof buf)) > 0) {
        ssize_t off = 0;
        while (off < n) {
            ssize_t w = ::write(out, buf + off, static_cast<size_t>(n - off));
            if (w <= 0) {
                ::close(in);
                return;
            }
            off += w;
        }
    }
    ::close(in);
}

void writeRegisters(int fd, const void *context)
{
    Text t;
#if defined(__x86_64__)
    const auto *uc = static_cast<const ucontext_t *>(context);
    static const struct {
        const char *name;
        int index;
    } regs[] = {{"rip", REG_RIP}, {"rsp", REG_RSP}, {"rbp", REG_RBP}, {"rax", REG_RAX},
                {"rbx", REG_RBX}, {"rcx", REG_RCX}, {"rdx", REG_RDX}, {"rsi", REG_RSI},
                {"rdi", REG_RDI}, {"r8", REG_R8},   {"r9", REG_R9},   {"r10", REG_R10},
                {"r11", REG_R11}, {"r12", REG_R12}, {"r13", REG_R13}, {"r14", REG_R14},
                {"r15", REG_R15}, {"efl", REG_EFL}, {"err", REG_ERR}, {"trapno", REG_TRAPNO}};
    t.add("registers:\n");
    t.flush(fd);
    for (const auto &r : regs) {
        t.add("  ");
        t.add(r.name);
        t.add(" ");
        t.hex(static_cast<unsigned long>(uc->uc_mcontext.gregs[r.index]));
        t.add("\n");
        t.flush(fd);
    }
#elif defined(__aarch64__)
    const auto *uc = static_cast<const ucontext_t *>(context);
    t.add("registers:\n  pc ");
    t.hex(uc->uc_mcontext.pc);
    t.add("\n  sp ");
    t.hex(uc->uc_mcontext.sp);
    t.add("\n");
    for (int i = 0; i < 31; ++i) {
        t.add("  x");
        t.dec(static_cast<unsigned long>(i));
        t.add(" ");
        t.hex(uc->uc_mcontext.regs[i]);
        t.add("\n");
        t.flush(fd);
    }
    t.flush(fd);
#else
    (void)context;
    t.add("registers: not available on this architecture\n");
    t.flush(fd);
#endif
}

// The local time of now, from the offset fixed at install time (no time-zone lookup).
struct LocalTime {
    long year;
    unsigned month, day, hour, minute, second, millisecond;
};

LocalTime localNow()
{
    struct timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    const long local = static_cast<long>(now.tv_sec) + g_utcOffset;
    long days = local / 86400;
    long secs = local % 86400;
    if (secs < 0) {
        secs += 86400;
        --days;
    }
    LocalTime t;
    civilFromDays(days, t.year, t.month, t.day);
    t.hour = static_cast<unsigned>(secs / 3600);
    t.minute = static_cast<unsigned>(secs / 60 % 60);
    t.second = static_cast<unsigned>(secs % 60);
    t.millisecond = static_cast<unsigned>(now.tv_nsec / 1000000);
    return t;
}

// One debug record in the program log's own layout ("[%D %H:%M:%S.%e][%t][%l] %v "). The file is
// opened again by its path, so the record lands in the current file after a rotation; the
// descriptor opened at install time serves when that open fails (no descriptors left).
void writeLogRecord(const LocalTime &t)
{
    int fd = g_logPath[0] ? ::open(g_logPath, O_WRONLY | O_APPEND | O_CLOEXEC) : -1;
    const bool own = fd >= 0;
    if (!own)
        fd = g_logFd;
    if (fd < 0)
        return;
    Text line;
    line.add("[");
    line.dec(t.month, 2);
    line.add("/");
    line.dec(t.day, 2);
    line.add("/");
    line.dec(static_cast<unsigned long>(t.year % 100), 2);
    line.add(" ");
    line.dec(t.hour, 2);
    line.add(":");
    line.dec(t.minute, 2);
    line.add(":");
    line.dec(t.second, 2);
    line.add(".");
    line.dec(t.millisecond, 3);
    line.add("][");
    line.dec(static_cast<unsigned long>(::syscall(SYS_gettid)));
    line.add("][debug] ApplicationCrashHandler \r\n");
    line.flush(fd);
    if (own)
        ::close(fd);
}

void writeDump(int sig, const siginfo_t *info, const void *context, const LocalTime &when)
{
    Text name;
    name.add(g_pathPrefix);
    name.dec(static_cast<unsigned long>(when.year), 4);
    name.dec(when.month, 2);
    name.dec(when.day, 2);
    name.add("_");
    name.dec(when.hour, 2);
    name.dec(when.minute, 2);
    name.dec(when.second, 2);
    name.add("_");
    name.dec(when.millisecond, 3);
    name.add(".dmp");
    name.buf[name.len] = '\0';

    const int fd = ::open(name.buf, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return; // no folder or no permission: the process still ends

    Text t;
    t.add("Velquor Suite crash report\nsignal: ");
    t.dec(static_cast<unsigned long>(sig));
    t.add(" (");
    t.add(signalName(sig));
    t.add(") code ");
    t.dec(static_cast<unsigned long>(info ? static_cast<unsigned>(info->si_code) : 0u));
    t.add("\naddress: ");
    t.hex(reinterpret_cast<unsigned long>(info ? info->si_addr : nullptr));
    t.add("\nthread: ");
    t.dec(static_cast<unsigned long>(::syscall(SYS_gettid)));
    t.add("\n");
    if (g_terminateReason[0]) {
        t.add("reason: ");
        t.add(g_terminateReason);
        t.add("\n");
    }
    t.flush(fd);

    if (context)
        writeRegisters(fd, context);

    void *frames[64];
    const int count = ::backtrace(frames, 64);
    t.add("backtrace:\n");
    t.flush(fd);
    for (int i = 0; i < count; ++i) {
        t.add("  #");
        t.dec(static_cast<unsigned long>(i), 2);
        t.add(" ");
        t.hex(reinterpret_cast<unsigned long>(frames[i]));
        t.add("\n");
        t.flush(fd);
    }
    // The memory map turns the raw addresses into library offsets for offline symbolisation.
    t.add("maps:\n");
    t.flush(fd);
    copyFile("/proc/self/maps", fd);
    ::fsync(fd);
    ::close(fd);
}

// Ends the process by sig itself, so the exit status and any core dump stay truthful.
[[noreturn]] void dieOf(int sig)
{
    struct sigaction dfl;
    std::memset(&dfl, 0, sizeof dfl);
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ::sigaction(sig, &dfl, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(sig);
    ::_exit(128 + sig); // not reached: the default action of every handled signal ends the process
}

void crashSignalHandler(int sig, siginfo_t *info, void *context)
{
    const long self = ::syscall(SYS_gettid);
    long writer = 0;
    if (!g_handlingThread.compare_exchange_strong(writer, self)) {
        // A fault while this thread writes the report (another signal than the one being handled):
        // waiting for ourselves would hang the process for good, so give the report up.
        if (writer == self)
            dieOf(sig);
        // Another thread is writing the report; the process ends when it is done.
        for (;;)
            ::pause();
    }
    static const char notice[] = "ApplicationCrashHandler\n";
    ssize_t ignored = ::write(STDERR_FILENO, notice, sizeof notice - 1);
    (void)ignored;
    const LocalTime now = localNow();
    writeLogRecord(now);

    writeDump(sig, info, context, now);
    dieOf(sig);
}

void terminateHandler()
{
    // Not a signal context, but stay minimal: note the exception type and let abort() report.
    const char *reason = "std::terminate";
    if (const std::type_info *type = abi::__cxa_current_exception_type())
        reason = type->name();
    std::strncpy(g_terminateReason, "std::terminate, uncaught ", sizeof g_terminateReason - 1);
    std::strncat(g_terminateReason, reason, sizeof g_terminateReason - std::strlen(g_terminateReason) - 1);
    std::abort();
}

} // namespace

bool installCrashHandler(const QString &dumpFolder, const QString &logPath)
{
    const QString log =
        logPath.isEmpty() ? documentsDataDir() + QStringLiteral("logs/rotating-log.txt") : logPath;
    const QByteArray logName = QFile::encodeName(log);
    if (logName.size() >= static_cast<int>(sizeof g_logPath))
        return false;
    QDir().mkpath(QFileInfo(log).absolutePath());
    std::memcpy(g_logPath, logName.constData(), static_cast<size_t>(logName.size()));
    g_logPath[logName.size()] = '\0';
    if (g_logFd >= 0)
        ::close(g_logFd);
    g_logFd = ::open(g_logPath, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);

    QString folder = dumpFolder.isEmpty() ? documentsDataDir() : dumpFolder;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    // Created now so that a crash before the first log line still leaves its report.
    QDir().mkpath(folder);

    const QByteArray prefix = QFile::encodeName(folder) + "crash_";
    if (prefix.size() >= static_cast<int>(sizeof g_pathPrefix) - 32)
        return false;
    std::memcpy(g_pathPrefix, prefix.constData(), static_cast<size_t>(prefix.size()));
    g_pathPrefix[prefix.size()] = '\0';

    const time_t now = ::time(nullptr);
    struct tm local;
    if (::localtime_r(&now, &local))
        g_utcOffset = local.tm_gmtoff;

    // The first backtrace() call may load the unwinder; do it here, not during a crash.
    void *warm[2];
    ::backtrace(warm, 2);

    stack_t ss;
    std::memset(&ss, 0, sizeof ss);
    ss.ss_sp = g_altStack;
    ss.ss_size = sizeof g_altStack;
    bool ok = ::sigaltstack(&ss, nullptr) == 0;

    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_sigaction = crashSignalHandler;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    for (int sig : kSignals)
        ok = ::sigaction(sig, &sa, nullptr) == 0 && ok;

    std::set_terminate(terminateHandler);
    return ok;
}
