/*
 * Turns a map of device records into list rows and works out each row's connection state from a
 * second object. setDevices keeps the records and their sorted names, which are the rows.
 * setConnection ties the other object's notify signals to stateChanged, which runs onStateChanged
 * to refresh the connection roles and the selection. The state itself is fetched by property name
 * through connectionValue at each read, so the signals carry no values.
 */
#include "devicelistmodel.h"

#include <QMetaMethod>
#include <QMetaProperty>

DeviceListModel::DeviceListModel(QObject *parent) : QAbstractListModel(parent)
{
    // Relayed signals and stateEdited both arrive here, so setConnection needs no refresh code of
    // its own.
    connect(this, &DeviceListModel::stateChanged, this, &DeviceListModel::onStateChanged);
}

int DeviceListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_names.size();
}

QVariant DeviceListModel::data(const QModelIndex &index, int role) const
{
    // Turns away an index of another model or with a row past the end, which keeps at() below in
    // range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const QString &name = m_names.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case DeviceNameRole:
        return name;
    case InfoRole:
        return QVariant::fromValue(infoOf(name));
    case ConnectedRole:
        return isConnected(name);
    case StreamingRole:
        return isStreaming(name);
    default:
        return {};
    }
}

QHash<int, QByteArray> DeviceListModel::roleNames() const
{
    return {{DeviceNameRole, "deviceName"},
            {InfoRole, "info"},
            {ConnectedRole, "connected"},
            {StreamingRole, "streaming"}};
}

void DeviceListModel::setDevices(const QVariantMap &devices)
{
    if (devices == m_devices)
        return;
    // A map's keys come in code-unit order, the order of the cards.
    QStringList names = devices.keys();
    // Only a changed name list needs a reset. With the same names the rows stay, and views are
    // told to reread InfoRole alone.
    if (names != m_names) {
        beginResetModel();
        m_devices = devices;
        m_names = names;
        endResetModel();
    } else {
        m_devices = devices;
        if (!m_names.isEmpty())
            emit dataChanged(index(0), index(m_names.size() - 1), {InfoRole});
    }
    emit devicesChanged();
    // The chosen name is kept as it is, but selectedPresent and selectedInfo look it up in
    // m_devices and may now differ.
    emit selectedChanged();
}

namespace
{
const char *const kConnectionProperties[] = {"isConnected", "connectedDevice", "isStreaming"};
}

void DeviceListModel::setConnection(QObject *connection)
{
    if (connection == m_connection)
        return;
    // The old object's links go first, otherwise its signals would still reach this model after
    // the switch.
    for (const QMetaObject::Connection &c : m_notifications)
        disconnect(c);
    m_notifications.clear();
    m_connection = connection;
    if (connection) {
        const QMetaObject *mo = connection->metaObject();
        const QMetaMethod edited = QMetaMethod::fromSignal(&DeviceListModel::stateChanged);
        for (const char *name : kConnectionProperties) {
            // An unknown name gives index -1, for which property() returns an invalid property,
            // caught by the next test.
            const QMetaProperty property = mo->property(mo->indexOfProperty(name));
            if (!property.isValid() || !property.hasNotifySignal()) {
                qWarning("DeviceListModel: %s has no notifying property %s", mo->className(), name);
                continue;
            }
            // Queued to this thread when the object notifies from another.
            m_notifications << connect(connection, property.notifySignal(), this, edited);
        }
    }
    stateEdited();
}

void DeviceListModel::stateEdited()
{
    emit stateChanged();
}

void DeviceListModel::onStateChanged()
{
    if (!m_names.isEmpty())
        emit dataChanged(index(0), index(m_names.size() - 1), {ConnectedRole, StreamingRole});
    emit selectedChanged();
}

QVariant DeviceListModel::connectionValue(const char *name) const
{
    // An invalid QVariant converts to false, so with no object no camera counts as connected, and
    // of the five menu actions only connect and info are allowed.
    return m_connection ? m_connection->property(name) : QVariant();
}

void DeviceListModel::setSelected(const QString &name)
{
    if (name == m_selected)
        return;
    m_selected = name;
    emit selectedChanged();
}

QVariantMap DeviceListModel::selectedActions() const
{
    QVariantMap actions;
    for (const char *action : {"connect", "start", "stop", "disconnect", "info"})
        actions.insert(QLatin1String(action), actionAllowed(QLatin1String(action), m_selected));
    return actions;
}

DeviceInfo DeviceListModel::infoOf(const QString &name) const
{
    // A missing name yields an invalid QVariant, and value() then returns a default-constructed
    // DeviceInfo.
    return m_devices.value(name).value<DeviceInfo>();
}

bool DeviceListModel::isConnected(const QString &name) const
{
    return connectionValue("isConnected").toBool() && connectionValue("connectedDevice").toString() == name;
}

bool DeviceListModel::isStreaming(const QString &name) const
{
    return isConnected(name) && connectionValue("isStreaming").toBool();
}

bool DeviceListModel::actionAllowed(const QString &action, const QString &name) const
{
    if (action == QLatin1String("connect"))
        return !connectionValue("isConnected").toBool();
    if (action == QLatin1String("start"))
        return isConnected(name) && !connectionValue("isStreaming").toBool();
    if (action == QLatin1String("stop"))
        return isStreaming(name);
    if (action == QLatin1String("disconnect"))
        return isConnected(name);
    // Both "info" and an action name not tested above end here.
    return true;
}
