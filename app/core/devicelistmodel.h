#pragma once

#include "datatype.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <QVector>

// The camera cards of the device list: one row per detected camera, in name order, with its
// record and its connection state, and which of the device menu's actions apply to it. The
// screens bind the last scan's records and hand over the object that knows the connection (the
// Controller); they keep the cards' layout and texts. GUI thread only.
//
// The connection state is read from that object whenever asked, not copied: its notifications
// may come from another thread and reach the screens' bindings a turn later, while a reader must
// see the state the object has now.
class DeviceListModel : public QAbstractListModel
{
    Q_OBJECT
    // Inputs: device name -> DeviceInfo, and an object with the properties isConnected,
    // connectedDevice and isStreaming and their notify signals.
    Q_PROPERTY(QVariantMap devices READ devices WRITE setDevices NOTIFY devicesChanged)
    Q_PROPERTY(QObject *connection READ connection WRITE setConnection NOTIFY stateChanged)
    // The cards' order.
    Q_PROPERTY(QStringList names READ names NOTIFY devicesChanged)
    // The card the operator last chose, its record (empty while it is not listed) and its menu.
    Q_PROPERTY(QString selected READ selected WRITE setSelected NOTIFY selectedChanged)
    Q_PROPERTY(bool selectedPresent READ selectedPresent NOTIFY selectedChanged)
    Q_PROPERTY(DeviceInfo selectedInfo READ selectedInfo NOTIFY selectedChanged)
    Q_PROPERTY(QVariantMap selectedActions READ selectedActions NOTIFY selectedChanged)

public:
    enum Role {
        DeviceNameRole = Qt::UserRole + 1,
        InfoRole,      // DeviceInfo
        ConnectedRole, // this camera is the connected one
        StreamingRole, // ... and it streams
    };
    Q_ENUM(Role)

    explicit DeviceListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    QVariantMap devices() const { return m_devices; }
    void setDevices(const QVariantMap &devices);
    QObject *connection() const { return m_connection; }
    void setConnection(QObject *connection);
    QStringList names() const { return m_names; }
    QString selected() const { return m_selected; }
    void setSelected(const QString &name);
    bool selectedPresent() const { return m_devices.contains(m_selected); }
    DeviceInfo selectedInfo() const { return infoOf(m_selected); }
    QVariantMap selectedActions() const;

    // The record of a listed camera; an empty one for any other name.
    Q_INVOKABLE DeviceInfo infoOf(const QString &name) const;
    // Whether the camera is the connected one, and whether it streams.
    Q_INVOKABLE bool isConnected(const QString &name) const;
    Q_INVOKABLE bool isStreaming(const QString &name) const;
    // Whether a device-menu action ("connect", "start", "stop", "disconnect", "info") applies to
    // the camera: connect only while none is connected, start and disconnect only on the connected
    // one (start while it does not stream), stop only on the streaming one, info always.
    Q_INVOKABLE bool actionAllowed(const QString &action, const QString &name) const;

signals:
    void devicesChanged();
    void stateChanged();
    void selectedChanged();

private:
    void stateEdited();
    void onStateChanged();
    QVariant connectionValue(const char *name) const;

    QVariantMap m_devices;
    QStringList m_names;
    QPointer<QObject> m_connection;
    QVector<QMetaObject::Connection> m_notifications;
    QString m_selected;
};
