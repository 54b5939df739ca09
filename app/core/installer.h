#pragma once

#include <QString>

// Checks a downloaded program installer before it may run. A verifier must pin the expected
// publisher, not accept any valid signature.
class InstallerVerifier
{
public:
    virtual ~InstallerVerifier() = default;
    virtual bool verify(const QString &path) = 0;
};

// Starts a verified installer: by its full path, no arguments, detached from the program.
class InstallerLauncher
{
public:
    virtual ~InstallerLauncher() = default;
    virtual bool start(const QString &path) = 0;
};

// This platform has no code signatures for installers: nothing verifies, so nothing is started.
class RefusingInstallerVerifier : public InstallerVerifier
{
public:
    bool verify(const QString &) override { return false; }
};

class ProcessInstallerLauncher : public InstallerLauncher
{
public:
    bool start(const QString &path) override;
};
