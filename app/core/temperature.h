#pragma once

#include "datatype.h"

#include <QByteArray>
#include <QDir>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QVariantList>
#include <QVector>

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

// The temperature measurement items of the current picture: the whole-frame item (always item 0
// after a clear) and up to ten drawn items per shape. Each item has a set of frame pixels; every
// temperature frame given recomputes each item's minimum, maximum and mean through the temperature
// library's distance correction.
//
// Threads: QML calls arrive on the GUI thread, setSize/setTempData on Transfer's thread. One
// non-recursive item lock guards all state; signals are emitted only after it is released, so a
// slot or binding may read tempItems from inside them.
class Temperature : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QList<TempItem> tempItems READ tempItems NOTIFY tempItemsChanged)
    Q_PROPERTY(int gain READ gain WRITE setGain)
    Q_PROPERTY(RAPHO_Env_Params envParams READ envParams WRITE setEnvParams)
    Q_PROPERTY(bool isChanged READ isChanged WRITE setIsChanged NOTIFY isChangedChanged)

public:
    // A pixel code packs (y << 16) | x; the statistics visit a set in order.
    using PixelSet = QVector<quint32>;

    explicit Temperature(QObject *parent = nullptr);
    ~Temperature() override;

    QList<TempItem> tempItems() const;

    int gain() const;
    void setGain(int gain);

    RAPHO_Env_Params envParams() const;
    Q_INVOKABLE void setEnvParams(const RAPHO_Env_Params &envParams);

    bool isChanged() const;
    void setIsChanged(bool changed);

    Q_INVOKABLE void addTempItem(DataType::ShapeType shape, QList<QPoint> points, RAPHO_Env_Params envParams);
    Q_INVOKABLE void deleteTempItem(int index);
    Q_INVOKABLE void clearTempItems(bool isChanged = true);
    Q_INVOKABLE QVariantList isTempItemContainsMouse(int x, int y);
    Q_INVOKABLE void setTempItemEnvParams(int index, RAPHO_Env_Params envParams);
    Q_INVOKABLE void setTempItemAlarmTemp(int index, QVariantList alarmTemp);

    // Photo open: replaces every item by the given ones (shape, index, points, environment).
    void addTempItems(const QList<TempItem> &items);

    // Frame geometry; a change rebuilds every pixel set for the new frame.
    void setSize(quint16 width, quint16 height, quint16 bitDepth);
    // One frame of width x height raw words; a shorter buffer is refused, a longer one is cut.
    void setTempData(const quint16 *words, quint64 byteCount);

    // Single-value correction and its inverse with the current gain's table. Without a table the
    // value comes back uncorrected (the correction at emissivity 1 and distance 0 is the identity).
    float pixelTemp(float temperature, const RAPHO_Env_Params *env) const;
    float reverseTemp(float temperature, const RAPHO_Env_Params *env) const;

    // The pixel set of an item as the statistics visit it, clipped to the frame: (x, y) pairs.
    // Width and height bound the set; they are the current frame geometry for stored items.
    static PixelSet pixelSet(DataType::ShapeType shape, const QList<QPoint> &points, int width, int height);

signals:
    void tempItemsChanged();
    void isChangedChanged();

private:
    // What an operation found to announce; emitted once the item lock is released.
    struct Pending {
        int itemsChanged = 0;
        bool isChangedChanged = false;
        QString toast;
    };
    void announce(const Pending &pending);

    // All below run with m_lock held.
    bool get_correct_table();
    void updateTempItems(Pending &pending);
    void calcItemTemp(TempItem &item, const PixelSet &set) const;
    void storeItemSet(const TempItem &item);
    void clearItems();
    void setChangedLocked(bool changed, Pending &pending);
    // The library's correction (or with reverse its inverse) with the current table.
    float correct(float celsius, const RAPHO_Env_Params &env, bool reverse = false) const;

    QString m_recordPath;
    QDir m_recordDir;
    quint16 m_width = 0;
    quint16 m_height = 0;
    quint16 m_bitDepth = 0;
    quint8 m_gain = 0;
    QByteArray m_correctTable;
    std::vector<quint16> m_frame;   // width x height words
    bool m_haveFrame = false;       // m_frame holds a frame of the current size
    bool m_tableNoticeSent = false; // the user was told once that readings are uncorrected
    RAPHO_Env_Params m_envParams;
    QList<TempItem> m_items;
    PixelSet m_wholeFrameSet;
    std::array<QMap<int, PixelSet>, 7> m_pixelSets; // by shape value 0..6, then shape index
    mutable std::mutex m_lock;                      // pthread-based, so thread sanitizers see it
    bool m_isChanged = false;
};
