// "settings.ini" as any bytes: the program's clean-up of the file, the values the screens read back
// at start-up, and the language index that goes on to the language switch.
//
// Each run is a file written and then read twice through Qt (three opens and a dozen status
// calls), and rewritten through a lock file and a rename when the clean-up drops a value: that
// bounds this target to a few thousand runs a second.
#include "fuzz_file.h"
#include "qmllanguage.h"
#include "settingsfile.h"

#include <QSettings>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzzInputFile("settings.ini", data, size);
    if (path.isEmpty())
        return 0;
    static QmlLanguage language(nullptr);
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
