// Known-folder resolution with HOME and the XDG variables pointed at a private tree.
#include "appdirs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace
{

// Checks how appdirs::resolve turns a standard location into a folder path ending in /Calvenda/.
// SetUp gives each test a fresh temporary home and clears the XDG variables, so a value set by an
// earlier test cannot leak in. A test then creates folders or sets variables before it calls
// resolve. documentsDataDir and appConfigDir keep their first answer for the whole process, so
// only ResolvedOncePerRun calls them.
class AppDirs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        // Symbolic links in the temporary path are resolved here, so expected paths can be
        // compared as plain strings.
        root = QDir(home.path()).canonicalPath();
        qputenv("HOME", QFile::encodeName(root));
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_DOCUMENTS_DIR");
    }

    void writeUserDirs(const QString &configDir, const QByteArray &documents)
    {
        QDir().mkpath(configDir);
        QFile f(configDir + "/user-dirs.dirs");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("XDG_DOCUMENTS_DIR=\"" + documents + "\"\n");
    }

    QTemporaryDir home;
    QString root;
};

} // namespace

TEST_F(AppDirs, DocumentsFolderWhenItExists)
{
    QDir(root).mkpath("Documents");
    EXPECT_EQ(root + "/Documents/Calvenda/", appdirs::resolve(QStandardPaths::DocumentsLocation));
}

TEST_F(AppDirs, DocumentsFromUserDirsFile)
{
    QDir(root).mkpath("Papers");
    // $HOME goes into the file literally; the resolver has to expand it to reach root/Papers.
    writeUserDirs(root + "/.config", "$HOME/Papers");
    EXPECT_EQ(root + "/Papers/Calvenda/", appdirs::resolve(QStandardPaths::DocumentsLocation));
}

TEST_F(AppDirs, NoDocumentsFallsBackToHome)
{
    EXPECT_EQ(root + "/Calvenda/", appdirs::resolve(QStandardPaths::DocumentsLocation));
}

TEST_F(AppDirs, ConfigFolderFollowsXdgConfigHome)
{
    QDir(root).mkpath("cfg");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + "/cfg"));
    EXPECT_EQ(root + "/cfg/Calvenda/", appdirs::resolve(QStandardPaths::GenericConfigLocation));

    qunsetenv("XDG_CONFIG_HOME");
    QDir(root).mkpath(".config");
    EXPECT_EQ(root + "/.config/Calvenda/", appdirs::resolve(QStandardPaths::GenericConfigLocation));
}

TEST_F(AppDirs, ConfigFolderNeedNotExistYet)
{
    // Settings must not move once ~/.config appears.
    EXPECT_EQ(root + "/.config/Calvenda/", appdirs::resolve(QStandardPaths::GenericConfigLocation));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + "/not-yet"));
    EXPECT_EQ(root + "/not-yet/Calvenda/", appdirs::resolve(QStandardPaths::GenericConfigLocation));
}

TEST_F(AppDirs, RelativeConfigFolderFallsBackToHome)
{
    // A relative value is not treated like an unset one: the result is the home folder itself, not
    // .config below it.
    qputenv("XDG_CONFIG_HOME", "relative/config");
    EXPECT_EQ(root + "/Calvenda/", appdirs::resolve(QStandardPaths::GenericConfigLocation));
}

TEST_F(AppDirs, ResolvedOncePerRun)
{
    QDir(root).mkpath("Documents");
    const QString first = documentsDataDir();
    const QString config = appConfigDir();
    EXPECT_EQ(root + "/Documents/Calvenda/", first);
    EXPECT_TRUE(config.endsWith("/Calvenda/"));
    // Moving the folders afterwards changes nothing until the next start.
    qputenv("HOME", "/tmp");
    // A fresh resolution would now start from /tmp, so equality shows that the stored answer is
    // used.
    EXPECT_EQ(first, documentsDataDir());
    EXPECT_EQ(config, appConfigDir());
    EXPECT_FALSE(QDir(first).exists()); // nothing is created
}
