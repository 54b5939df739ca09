#pragma once

#include <QString>

// Installs the process-wide crash handler for the calling thread and the process: fatal signals
// (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS) and std::terminate write
// "crash_<yyyyMMdd_hhmmss_zzz>.dmp" (local time) into dumpFolder, then the process dies of the signal.
// The report holds the signal, faulting address, registers, raw backtrace and the memory map.
// dumpFolder defaults to documentsDataDir(); it is created here if missing. The folder and the local
// time offset are fixed now, so the handler needs no allocation, lock or time-zone lookup.
// The handler runs on an alternate stack on the installing thread (stack overflows included).
// It also appends an "ApplicationCrashHandler" record to the program log at logPath (default the
// rotating log in the data folder), a file opened now and again by write(2) from the handler.
bool installCrashHandler(const QString &dumpFolder = QString(), const QString &logPath = QString());
