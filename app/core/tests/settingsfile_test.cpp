#include "settingsfile.h"

#include <gtest/gtest.h>

// Lines holding Qt's typed-value form go; the program's own values, sections, comments and texts
// that merely start with '@' (written as "@@") stay.
TEST(SettingsFile, TypedValuesAreDropped)
{
    struct Case {
        const char *in;
        const char *out;
        int dropped;
    };
    const Case cases[] = {
        {"[General]\ncurrentLanguage=1\ncapturePath=/a/b\n",
         "[General]\ncurrentLanguage=1\ncapturePath=/a/b\n", 0},
        {"[General]\ncurrentLanguage=@Variant(\\0\\0\\0\\x7f)\neraserMessageBox=true\n",
         "[General]\neraserMessageBox=true\n", 1},
        {"[General]\nx = @Rect(1 2 3 4)\ny=@ByteArray(ab)\n", "[General]\n", 2},
        {"[General]\ncapturePath=@@home\n", "[General]\ncapturePath=@@home\n", 0},
        {"; note=@Variant(x)\n[@Section]\n", "; note=@Variant(x)\n[@Section]\n", 0},
        {"", "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in);
        int dropped = -1;
        EXPECT_EQ(SettingsFile::withoutTypedValues(QByteArray(c.in), &dropped), QByteArray(c.out));
        EXPECT_EQ(dropped, c.dropped);
    }
}
