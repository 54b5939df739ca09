/*
 * Checks how the Qt Quick backend is chosen: by a renderer name, by forcing values, and finally by
 * apply, which reads the real environment and a settings file. choose receives its inputs as
 * arguments, so its cases need neither a display nor environment variables. Only the last test
 * touches process-wide state, and it builds its own QGuiApplication.
 */
#include "scenegraph.h"

#include "qt_message_capture.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QFile>
#include <gtest/gtest.h>

using scenegraph::Backend;

TEST(SceneGraph, SoftwareRasterisersAreRecognised)
{
    // The spellings vary in case and position, so the match must ignore case and look inside the
    // whole string.
    for (const char *r : {"llvmpipe (LLVM 15.0.6, 256 bits)", "Softpipe", "Mesa swrast", "SWRAST"})
        EXPECT_TRUE(scenegraph::isSoftwareRasteriser(r)) << r;
    // The Radeon name contains "LLVM" although it is real hardware, so matching on that word alone
    // would wrongly pick software.
    for (const char *r : {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", "NVIDIA GeForce GTX 1060/PCIe/SSE2",
                          "AMD Radeon RX 580 (radeonsi, polaris10, LLVM 15.0.6)", ""})
        EXPECT_FALSE(scenegraph::isSoftwareRasteriser(r)) << r;
}

TEST(SceneGraph, ForcingValuesWinAndTheRendererDecidesOtherwise)
{
    struct Case {
        const char *environment, *setting, *qt, *renderer;
        Backend expected;
        const char *reasonPart;
        bool probes;
    };
    // Order of precedence: the environment variable, the settings key, QT_QUICK_BACKEND, then the
    // renderer's name. "auto" and unknown words such as "vulkan" decide nothing and pass on to the
    // next source; " Software " counts despite its spaces and capital.
    const Case cases[] = {
        {"", "", "", "llvmpipe (LLVM 15.0.6, 256 bits)", Backend::Software, "software rasteriser", true},
        {"", "", "", "AMD Radeon RX 580", Backend::OpenGL, "AMD Radeon RX 580", true},
        {"", "", "", "", Backend::Software, "no OpenGL context", true},
        {"auto", "auto", "", "softpipe", Backend::Software, "softpipe", true},
        {"opengl", "", "", "llvmpipe", Backend::OpenGL, "VELQUOR_SCENEGRAPH=opengl", false},
        {" Software ", "", "", "AMD", Backend::Software, "VELQUOR_SCENEGRAPH=Software", false},
        {"opengl", "software", "", "llvmpipe", Backend::OpenGL, "VELQUOR_SCENEGRAPH", false},
        {"", "software", "", "AMD", Backend::Software, "settings key sceneGraphBackend=software", false},
        {"", "opengl", "software", "llvmpipe", Backend::OpenGL, "sceneGraphBackend=opengl", false},
        {"vulkan", "bogus", "", "llvmpipe", Backend::Software, "llvmpipe", true},
        {"", "", "software", "AMD", Backend::Qt, "QT_QUICK_BACKEND=software", false},
    };
    for (const Case &c : cases) {
        bool probed = false;
        // The renderer is passed as a function, so a forced choice can skip the probe altogether;
        // probed records whether it ran.
        const auto choice = scenegraph::choose(c.environment, c.setting, c.qt, [&] {
            probed = true;
            return QString::fromLatin1(c.renderer);
        });
        const std::string what = std::string(c.environment) + "|" + c.setting + "|" + c.qt + "|" + c.renderer;
        EXPECT_EQ(choice.backend, c.expected) << what;
        EXPECT_TRUE(choice.reason.contains(c.reasonPart)) << what << ": " << choice.reason.toStdString();
        EXPECT_EQ(probed, c.probes) << what;
    }
}

TEST(SceneGraph, ApplySetsTheBackendFromTheSettingsFileAndLogsWhy)
{
    // QGuiApplication keeps referring to argc and argv, so they are declared before it and outlive
    // it.
    int argc = 1;
    char arg0[] = "scenegraph_test";
    char *argv[] = {arg0, nullptr};
    QGuiApplication app(argc, argv);
    // Either variable could be set on the machine running the test and would disturb the choice,
    // so both are cleared first.
    qunsetenv(scenegraph::kEnvironmentVariable);
    qunsetenv("QT_QUICK_BACKEND");
    QTemporaryDir dir;
    QFile f(dir.filePath("settings.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[General]\ncurrentLanguage=1\nsceneGraphBackend=software\n");
    // Closing flushes the text to disk before apply opens the file by its path.
    f.close();

    DebugCapture capture;
    EXPECT_EQ(scenegraph::apply(dir.filePath("settings.ini")).backend, Backend::Software);
    EXPECT_EQ(QQuickWindow::sceneGraphBackend(), QStringLiteral("software"));
    ASSERT_FALSE(g_messages.isEmpty());
    EXPECT_EQ(g_messages.last(), "scene graph: software (settings key sceneGraphBackend=software)");

    // The file still says software, so this shows the environment winning over it.
    qputenv(scenegraph::kEnvironmentVariable, "opengl");
    EXPECT_EQ(scenegraph::apply(dir.filePath("settings.ini")).backend, Backend::OpenGL);
    EXPECT_EQ(QQuickWindow::sceneGraphBackend(), QString());
    EXPECT_EQ(g_messages.last(), "scene graph: OpenGL (VELQUOR_SCENEGRAPH=opengl)");
    // Keeps the forced value from reaching code that runs later in this process.
    qunsetenv(scenegraph::kEnvironmentVariable);
}

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
