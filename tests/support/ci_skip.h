// For tests that need a piece the project builds or scripts/setup installs (a library in the
// run-time tree, a tool such as python3 or exiftool). Locally a missing piece skips with its reason;
// under CI (CI=true) it fails, so a broken run-time tree or install step never reads as green.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

inline bool velquorUnderCi()
{
    const char *ci = std::getenv("CI");
    return ci && (std::strcmp(ci, "true") == 0 || std::strcmp(ci, "1") == 0);
}

// Use where GTEST_SKIP would be: in a TEST body or a fixture's SetUp.
#define VELQUOR_SKIP_UNLESS_CI(reason)                                                                       \
    do {                                                                                                     \
        if (velquorUnderCi())                                                                                \
            GTEST_FAIL() << "missing under CI: " << reason;                                                  \
        else                                                                                                 \
            GTEST_SKIP() << reason;                                                                          \
    } while (0)
