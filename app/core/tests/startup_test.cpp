#include "ci_skip.h"

// Starts the real program under a display and checks that it comes up and stays up: the QML
// types and context objects main.qml needs are all registered, and the data folder is used.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

TEST(Startup, ProgramStartsAndLoadsMainQml)
{
    if (!QFile::exists(VELQUOR_SOURCE_DIR "/ui/main.qml"))
        VELQUOR_SKIP_UNLESS_CI("no screens in this tree yet");
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QDir(home.path()).mkpath("Documents");

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.path() + "/.config");
    env.insert("QT_LOGGING_RULES", "qt.qpa.*=false");
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(VELQUOR_RUNTIME_DIR);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(VELQUOR_RUNTIME_DIR "/velquor-suite"), QStringList());
    ASSERT_TRUE(program.waitForStarted(10000));

    // Up for a few seconds without dying.
    const bool ended = program.waitForFinished(4000);
    const QString output = QString::fromLocal8Bit(program.readAll());
    EXPECT_FALSE(ended) << "exit code " << program.exitCode() << "\n" << output.toStdString();
    program.kill();
    program.waitForFinished(5000);

    // A main.qml that fails to build reports "main.qml:<line>:<column>: <error>"; registration faults
    // and missing context objects show up the same way or as reference errors.
    static const QRegularExpression registration(
        R"((qrc:/ui/main\.qml:\d+:\d+: |is not a type|is not installed|non-existent property|ReferenceError: (view|appConfigPath|uiinteration|language|displayProvider) is not defined|No such file or directory))");
    const auto match = registration.match(output);
    EXPECT_FALSE(match.hasMatch()) << output.toStdString();

    // The crash handler prepared the data folder.
    EXPECT_TRUE(QDir(home.path() + "/Documents/Calvenda").exists());
}
