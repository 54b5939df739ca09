// "settings.ini" as any bytes: the program's clean-up of the file, the values the screens read back
// at start-up, and the language index that goes on to the language switch.
#include "qmllanguage.h"
#include "settingsfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "settings_fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static QTemporaryDir dir;
    static QmlLanguage language(nullptr);
    static const QString path = dir.path() + QStringLiteral("/settings.ini");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    SettingsFile::dropTypedValues(path); // as the program does at start-up
    QSettings settings(path, QSettings::IniFormat);
    (void)settings.value(QStringLiteral("capturePath")).toString();
    (void)settings.value(QStringLiteral("australiaMessageBox")).toInt();
    for (const char *key : {"eraserMessageBox", "irEraserEnable", "rgbEraserEnable"})
        (void)settings.value(QLatin1String(key)).toBool();
    const int index = settings.value(QStringLiteral("currentLanguage"), 1).toInt();
    language.setLanguage(index);
    // Whatever the file says, a catalogue of the fourteen is chosen.
    if (!QmlLanguage::catalogPath(index).startsWith(QStringLiteral(":/translation/")))
        std::abort();
    return 0;
}
