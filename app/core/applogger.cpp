/*
 * Routes the program's printf-style messages into one spdlog logger held by a singleton.
 * log_printf() formats the text, picks the method for its level, and that method ends in write(),
 * which logs and flushes. The destination setters all go through replace(), which swaps the shared
 * pointer atomically, so a thread in the middle of a write keeps the logger it loaded. log_echo()
 * does the same as log_printf() and also sends the text to Qt's debug output.
 */
#include "applogger.h"

#include "appdirs.h"
#include "log.h"

#include <QDebug>
#include <QFile>

#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/daily_file_sink.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace
{
const char *const kPattern = "[%D %H:%M:%S.%e][%t][%l] %v ";
const char *const kRotateName = "rotate";
} // namespace

std::string AppLogger::defaultLogPath()
{
    return QFile::encodeName(documentsDataDir() + QStringLiteral("logs/rotating-log.txt")).toStdString();
}

AppLogger &AppLogger::instance()
{
    static AppLogger logger;
    return logger;
}

AppLogger::AppLogger()
{
    // Registry-wide, so loggers created later start at trace too. setLevel() changes just the
    // current logger and has to be called again after a replacement.
    spdlog::set_level(spdlog::level::trace);
    try {
        if (!spdlog::get("default"))
            spdlog::stdout_color_mt("default", spdlog::color_mode::automatic);
    } catch (const spdlog::spdlog_ex &) {
        // The console logger is unused; its absence changes nothing.
    }
    // The registry keeps this formatter and gives a copy to each logger it creates later, so
    // replacements write the same layout and line ends.
    spdlog::set_formatter(
        std::make_unique<spdlog::pattern_formatter>(kPattern, spdlog::pattern_time_type::local, "\r\n"));

    const std::string path = defaultLogPath();
    replace(kRotateName,
            [&] { return spdlog::rotating_logger_mt(kRotateName, path, kMaxFileSize, kMaxFiles, false); });
}

AppLogger::~AppLogger() = default;

// The name is dropped first because spdlog throws when a registered name is used again. If make()
// throws, m_logger has not been touched, and its shared pointer keeps the previous logger alive
// even when the drop removed it from the registry.
bool AppLogger::replace(const std::string &name, const std::function<std::shared_ptr<spdlog::logger>()> &make)
{
    try {
        spdlog::drop(name);
        std::shared_ptr<spdlog::logger> logger = make();
        std::atomic_store(&m_logger, logger);
        return true;
    } catch (const spdlog::spdlog_ex &e) {
        // The program runs on without a log; say so once, where a user starting it from a shell sees it.
        std::fprintf(stderr, "Velquor Suite: the log file cannot be opened (%s); continuing without a log\n",
                     e.what());
        return false;
    }
}

bool AppLogger::setFileLogger(const std::string &path, const std::string &name)
{
    return replace(name, [&] { return spdlog::basic_logger_mt(name, path); });
}

bool AppLogger::setDailyLogger(int hour, int minute, const std::string &path, const std::string &name)
{
    // spdlog also throws for an hour or minute out of range, so a bad time makes replace() return
    // false just as an unopenable file does.
    return replace(name, [&] { return spdlog::daily_logger_mt(name, path, hour, minute); });
}

bool AppLogger::setRotatingLogger(std::size_t maxSize, std::size_t maxFiles, const std::string &path,
                                  const std::string &name)
{
    return replace(name, [&] { return spdlog::rotating_logger_mt(name, path, maxSize, maxFiles, false); });
}

void AppLogger::setLevel(int level)
{
    // Program levels have the same numbers as spdlog's: 3 is warn, so debug and info records are
    // dropped, while -1 or 6 gives off.
    const auto lvl =
        (level >= 0 && level <= 5) ? static_cast<spdlog::level::level_enum>(level) : spdlog::level::off;
    if (auto logger = std::atomic_load(&m_logger))
        logger->set_level(lvl);
}

// True means a logger took the call; a record its level filters out still counts as written.
bool AppLogger::write(int spdlogLevel, const char *text)
{
    auto logger = std::atomic_load(&m_logger);
    if (!logger || !text)
        return false;
    // Passed as a plain view: the text is already formatted and may contain braces.
    logger->log(spdlog::source_loc{}, static_cast<spdlog::level::level_enum>(spdlogLevel),
                spdlog::string_view_t(text));
    logger->flush();
    return true;
}

bool AppLogger::debug(const char *text)
{
    return write(spdlog::level::debug, text);
}
bool AppLogger::info(const char *text)
{
    return write(spdlog::level::info, text);
}
bool AppLogger::warn(const char *text)
{
    return write(spdlog::level::warn, text);
}
bool AppLogger::error(const char *text)
{
    return write(spdlog::level::err, text);
}
bool AppLogger::critical(const char *text)
{
    return write(spdlog::level::critical, text);
}

void log_echo(int level, const char *format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // The finished text goes through "%s" because a percent sign in it would otherwise be read as
    // a new conversion.
    log_printf(level, "%s", text);
    qDebug().noquote() << text;
}

int log_printf(int level, const char *format, ...)
{
    if (level < 1 || level > 5 || !format)
        return 0;
    char buffer[1024];
    std::memset(buffer, 0, sizeof buffer);
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args); // cuts at 1023 bytes, always terminated
    va_end(args);

    // Levels 1 to 5 in order.
    static bool (AppLogger::*const writers[])(const char *) = {
        &AppLogger::debug, &AppLogger::info, &AppLogger::warn, &AppLogger::error, &AppLogger::critical};
    // Level 4 picks index 3, error(). The result is the length after cutting, so a 2000-byte
    // message returns 1023, and 0 means rejected, empty or not logged.
    const bool written = (AppLogger::instance().*writers[level - 1])(buffer);
    return written ? static_cast<int>(std::strlen(buffer)) : 0;
}
