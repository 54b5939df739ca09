#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace spdlog
{
class logger;
}

// The program log: a rotating file "logs/rotating-log.txt" in the data folder (5 MiB, 3 rotated
// files), every record flushed at once. Built on the first call of instance().
class AppLogger
{
public:
    static AppLogger &instance();

    static constexpr std::size_t kMaxFileSize = 5242880;
    static constexpr std::size_t kMaxFiles = 3;

    // Each returns false when the text could not be handed to a log (none could be opened).
    bool debug(const char *text);
    bool info(const char *text);
    bool warn(const char *text);
    bool error(const char *text);
    bool critical(const char *text);

    // Alternative destinations; each replaces the program log. Return false (with a message on
    // standard error) when the file cannot be opened, leaving the current log in place.
    bool setFileLogger(const std::string &path, const std::string &name);
    bool setDailyLogger(int hour, int minute, const std::string &path, const std::string &name);
    bool setRotatingLogger(std::size_t maxSize, std::size_t maxFiles, const std::string &path,
                           const std::string &name);
    // Program level 0 (trace) to 5 (critical); any other value turns the log off.
    void setLevel(int level);

    // Where the rotating log is written (local 8-bit encoding).
    static std::string defaultLogPath();

    AppLogger(const AppLogger &) = delete;
    AppLogger &operator=(const AppLogger &) = delete;

private:
    AppLogger();
    ~AppLogger();
    // False when there is no log to write to.
    bool write(int spdlogLevel, const char *text);
    bool replace(const std::string &name, const std::function<std::shared_ptr<spdlog::logger>()> &make);

    std::shared_ptr<spdlog::logger> m_logger; // accessed with std::atomic_load/store
};
