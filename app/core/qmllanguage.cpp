#include "qmllanguage.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLibraryInfo>
#include <QQmlEngine>
#include <QTranslator>

namespace
{

// Index order is what the settings file stores; the codes are the catalogues' own names.
const char *const kLocaleCodes[QmlLanguage::kLanguageCount] = {
    "zh_CN", "en_US", "zh_TW", "ja_JA", "ru_RU", "de_DE", "es_ES",
    "po_PT", "fr_FR", "ko_KR", "it_IT", "po_PL", "cs_CZ", "du_NL",
};

// Qt's own catalogue of each language, "qt_" followed by this name in Qt's translations folder, in
// the same order: Qt names them by the standard codes. Its file dialogs and their buttons read it.
const char *const kQtCatalogues[QmlLanguage::kLanguageCount] = {
    "zh_CN", "en", "zh_TW", "ja", "ru", "de", "es", "pt_PT", "fr", "ko", "it", "pl", "cs", "nl",
};

// Both live until the program ends, as the application keeps a pointer to each once installed.
QTranslator *translator()
{
    static QTranslator *t = new QTranslator(QCoreApplication::instance());
    return t;
}

QTranslator *qtTranslator()
{
    static QTranslator *t = new QTranslator(QCoreApplication::instance());
    return t;
}

void loadQtCatalogue(int index)
{
    if (index < 0 || index >= QmlLanguage::kLanguageCount)
        index = QmlLanguage::kEnglishIndex;
    QTranslator *t = qtTranslator();
    QCoreApplication::removeTranslator(t);
    const QString name = QStringLiteral("qt_") + QLatin1String(kQtCatalogues[index]);
    const QString folder = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
    // A failed load leaves it empty: Qt's dialogs then speak English.
    if (!t->load(name, folder))
        qWarning() << "Qt's catalogue" << name << "is not in" << folder;
    QCoreApplication::installTranslator(t);
}

} // namespace

QmlLanguage::QmlLanguage(QQmlEngine *engine, QObject *parent) : QObject(parent), m_engine(engine) {}

QString QmlLanguage::localeCode(int index)
{
    if (index < 0 || index >= kLanguageCount)
        index = kEnglishIndex;
    return QString::fromLatin1(kLocaleCodes[index]);
}

QString QmlLanguage::catalogPath(int index)
{
    return QStringLiteral(":/translation/Dravenscope_") + localeCode(index) + QStringLiteral(".qm");
}

void QmlLanguage::setCurrentLanguageIndex(int index)
{
    setLanguage(index);
}

void QmlLanguage::setLanguage(int indexOfLanguage)
{
    QTranslator *t = translator();
    QCoreApplication::removeTranslator(t);
    const QString path = catalogPath(indexOfLanguage);
    const bool loaded = t->load(path);
    qDebug() << "_newLanguage:" << indexOfLanguage << path << loaded;
    // Installed even when empty, so a failed load falls back to the English source texts.
    QCoreApplication::installTranslator(t);
    loadQtCatalogue(indexOfLanguage);
    if (m_currentLanguageIndex != indexOfLanguage) {
        m_currentLanguageIndex = indexOfLanguage;
        emit currentLanguageIndexChanged();
    }
    if (m_engine)
        m_engine->retranslate();
}
