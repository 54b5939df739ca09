#pragma once

#include <QObject>
#include <QString>

class QQmlEngine;
class QTranslator;

// Switches the interface language at run time: one process-wide translator holds the chosen
// compiled catalogue and the QML engine re-evaluates every translated binding.
class QmlLanguage : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int currentLanguageIndex READ currentLanguageIndex WRITE setCurrentLanguageIndex NOTIFY
                   currentLanguageIndexChanged)

public:
    static constexpr int kLanguageCount = 14;
    static constexpr int kEnglishIndex = 1;

    explicit QmlLanguage(QQmlEngine *engine, QObject *parent = nullptr);

    int currentLanguageIndex() const { return m_currentLanguageIndex; }
    void setCurrentLanguageIndex(int index);

    Q_INVOKABLE void setLanguage(int indexOfLanguage);

    // Locale code of a catalogue index; English for an index outside the table.
    static QString localeCode(int index);
    // Resource path of the catalogue for an index; English for an index outside the table.
    static QString catalogPath(int index);

signals:
    void currentLanguageIndexChanged();

private:
    QQmlEngine *m_engine;
    int m_currentLanguageIndex = 0;
};
