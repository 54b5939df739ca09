#pragma once

// The leak check of an ASan build, run while Qt's application object still stands. Qt's teardown
// (the application object's destructor, then its libraries' static destructors) drops the last
// pointers to objects it never frees, such as the decoded images of Qt Quick's image cache with
// their paint engines; the check at exit would blame them on the test. By the time the
// application object goes, every object a test made is gone, so checking then still finds the
// test's and the program's own leaks. Once it has run, the check at exit is skipped.

#include <QCoreApplication>

#if defined(__SANITIZE_ADDRESS__)
#define VELQUOR_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELQUOR_LEAK_CHECK 1
#endif
#endif

#ifdef VELQUOR_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

// Checks for leaks now (no-op outside ASan builds).
inline void checkLeaksNow()
{
#ifdef VELQUOR_LEAK_CHECK
    __lsan_do_leak_check();
#endif
}

// Checks for leaks first thing when the QApplication goes: its destructor runs the post routines
// before anything else, the latest added first.
inline void checkLeaksWhenQtTearsDown()
{
    qAddPostRoutine(checkLeaksNow);
}
