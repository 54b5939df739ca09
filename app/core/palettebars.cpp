// Build-time tool: draws the palette images the screens show from the built-in palette tables,
// so the pictures can never disagree with the colours of the live view.
//   palettebars <output folder>
// writes image/palette/<Name>.png (vertical bars, hottest colour at the top), image/<Name>.png
// (horizontal swatches for the palette menu) and palettebars.qrc listing them.

#include "palette.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTextStream>

#include <cstdio>

namespace
{

struct Named {
    const char *name;
    int paletteValue;
};

// The palette names of the screens, in palette-value order (100 .. 1400).
const Named kNames[] = {{"WhiteHot", 100},  {"BlackHot", 200}, {"Ironbow", 301}, {"RedHot", 400},
                        {"Rainbow", 500},   {"Jungle", 600},   {"Aurora", 700},  {"City", 800},
                        {"Night", 900},     {"Sepia", 1000},   {"Lava", 1100},   {"Medical", 1200},
                        {"GloryHot", 1300}, {"BlueCold", 1400}};

const uint8_t *tableFor(const QByteArray &code)
{
    for (int i = 0; i < builtinPaletteCount(); ++i)
        if (code == builtinPaletteCode(i))
            return builtinPaletteTable(i);
    return nullptr;
}

QRgb entry(const uint8_t *table, int level)
{
    return qRgb(table[3 * level], table[3 * level + 1], table[3 * level + 2]);
}

QImage bar(const uint8_t *table)
{
    QImage img(32, 256, QImage::Format_RGB32);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, entry(table, 255 - y));
    return img;
}

QImage swatch(const uint8_t *table)
{
    QImage img(256, 64, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < 256; ++x)
            img.setPixel(x, y, entry(table, x));
    return img;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: palettebars <output folder>\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(out + "/image/palette")) {
        std::fprintf(stderr, "palettebars: cannot create %s\n", argv[1]);
        return 1;
    }
    QStringList files;
    for (const Named &n : kNames) {
        const uint8_t *table = tableFor(paletteCodeForValue(n.paletteValue));
        if (!table) {
            std::fprintf(stderr, "palettebars: no table for %s\n", n.name);
            return 1;
        }
        const QString barFile = QString("image/palette/%1.png").arg(n.name);
        const QString swatchFile = QString("image/%1.png").arg(n.name);
        if (!bar(table).save(out + "/" + barFile, "PNG") ||
            !swatch(table).save(out + "/" + swatchFile, "PNG")) {
            std::fprintf(stderr, "palettebars: cannot write images for %s\n", n.name);
            return 1;
        }
        files << barFile << swatchFile;
    }
    QFile qrc(out + "/palettebars.qrc");
    if (!qrc.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        std::fprintf(stderr, "palettebars: cannot write palettebars.qrc\n");
        return 1;
    }
    QTextStream s(&qrc);
    s << "<RCC>\n    <qresource prefix=\"/\">\n";
    for (const QString &f : files)
        s << "        <file>" << f << "</file>\n";
    s << "    </qresource>\n</RCC>\n";
    return 0;
}
