// The device list's cards: order, records and connection state, and the device menu's actions.
#include "devicelistmodel.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <thread>

namespace
{

// The connection as the Controller shows it.
class Connection : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isConnected MEMBER connected NOTIFY isConnectedChanged)
    Q_PROPERTY(QString connectedDevice MEMBER device NOTIFY connectedDeviceChanged)
    Q_PROPERTY(bool isStreaming MEMBER streaming NOTIFY isStreamingChanged)
public:
    // Stores the three fields before the first signal, so a slot that reads back any property
    // finds the complete new state. The signals go out even when nothing changed, three per call.
    void set(bool c, const QString &d, bool s)
    {
        connected = c;
        device = d;
        streaming = s;
        emit isConnectedChanged();
        emit connectedDeviceChanged();
        emit isStreamingChanged(s);
    }
    bool connected = false;
    QString device;
    bool streaming = false;
signals:
    void isConnectedChanged();
    void connectedDeviceChanged();
    void isStreamingChanged(bool streaming);
};

// Builds the map the model takes, keyed by device name. The product is the part before the first
// underscore, so "W6 MAX_M1" gives "W6 MAX".
QVariantMap devices(const QStringList &names, const QString &fw = QStringLiteral("1.0.0.0"))
{
    QVariantMap map;
    for (const QString &n : names) {
        DeviceInfo info;
        info.deviceName = n;
        info.productName = n.section('_', 0, 0);
        info.fw = fw;
        map.insert(n, QVariant::fromValue(info));
    }
    return map;
}

// Reads one role from the top row to the bottom, so the result also shows the order of the cards.
QStringList column(const DeviceListModel &m, int role)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.data(m.index(r), role).toString();
    return out;
}

} // namespace

TEST(DeviceListModel, CardsInNameOrderWithTheirRecords)
{
    DeviceListModel m;
    // The tester follows the model's signals and aborts the program at the first inconsistency, so
    // row changes are checked throughout the test.
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy names(&m, &DeviceListModel::devicesChanged);
    EXPECT_EQ(m.rowCount(), 0);
    m.setDevices(devices({"W8_S8", "W6_S6", "W6 MAX_M1", "TX84_T1"}));
    // Names sort by character code: T comes before W, and the space in "W6 MAX_M1" before the
    // underscore in "W6_S6".
    EXPECT_EQ(m.names(), (QStringList{"TX84_T1", "W6 MAX_M1", "W6_S6", "W8_S8"}));
    EXPECT_EQ(column(m, DeviceListModel::DeviceNameRole), m.names());
    EXPECT_EQ(m.data(m.index(2), DeviceListModel::InfoRole).value<DeviceInfo>().productName, "W6");
    EXPECT_EQ(names.count(), 1);
    // The same records again change nothing; a new firmware keeps the rows and updates the record.
    m.setDevices(devices({"W8_S8", "W6_S6", "W6 MAX_M1", "TX84_T1"}));
    EXPECT_EQ(names.count(), 1);
    // These spies start after the first fill, so they count the firmware update alone.
    QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&m, &QAbstractItemModel::modelReset);
    m.setDevices(devices({"W8_S8", "W6_S6", "W6 MAX_M1", "TX84_T1"}, "2.0.0.0"));
    EXPECT_EQ(reset.count(), 0);
    // One signal covers the four updated rows.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(m.infoOf("W6_S6").fw, "2.0.0.0");
    // A camera that leaves takes its card with it; an unknown name has an empty record.
    m.setDevices(devices({"W8_S8"}));
    EXPECT_EQ(m.names(), QStringList{"W8_S8"});
    EXPECT_EQ(m.infoOf("W6_S6").deviceName, QString());
    m.setDevices({});
    EXPECT_EQ(m.rowCount(), 0);
}

TEST(DeviceListModel, ConnectionStateAndMenuByTable)
{
    DeviceListModel m;
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
    m.setDevices(devices({"W6_1", "W6_2"}));
    Connection connection;
    m.setConnection(&connection);
    QSignalSpy rows(&m, &QAbstractItemModel::dataChanged);
    // In the role strings the first digit is W6_1 and the second W6_2. In the menu strings the
    // digits follow the actions array: "01011" for a connected, idle W6_1 allows start, disconnect
    // and info, and "00001" leaves the other camera only info.
    struct Case {
        bool connected;
        const char *device;
        bool streaming;
        const char *connectedRole, *streamingRole; // for W6_1 and W6_2
        // Actions connect, start, stop, disconnect, info for W6_1 and W6_2.
        const char *menu1, *menu2;
    } cases[] = {
        {false, "", false, "00", "00", "10001", "10001"},
        {false, "W6_1", true, "00", "00", "10001", "10001"}, // a stale name counts only while connected
        {true, "W6_1", false, "10", "00", "01011", "00001"},
        {true, "W6_1", true, "10", "10", "00111", "00001"},
        {true, "W6_2", true, "01", "01", "00001", "00111"},
    };
    const char *actions[] = {"connect", "start", "stop", "disconnect", "info"};
    for (const Case &c : cases) {
        // Connection and model share this thread, so the notifications arrive inside set() and the
        // count can be compared right after it.
        const int before = rows.count();
        connection.set(c.connected, QString::fromLatin1(c.device), c.streaming);
        EXPECT_GT(rows.count(), before) << "the cards hear of it";
        const std::string tag = std::to_string(c.connected) + c.device + std::to_string(c.streaming);
        QString connected, streaming, menu1, menu2;
        for (int r = 0; r < 2; ++r) {
            connected += m.data(m.index(r), DeviceListModel::ConnectedRole).toBool() ? '1' : '0';
            streaming += m.data(m.index(r), DeviceListModel::StreamingRole).toBool() ? '1' : '0';
        }
        for (const char *a : actions) {
            menu1 += m.actionAllowed(a, "W6_1") ? '1' : '0';
            menu2 += m.actionAllowed(a, "W6_2") ? '1' : '0';
        }
        EXPECT_EQ(connected, c.connectedRole) << tag;
        EXPECT_EQ(streaming, c.streamingRole) << tag;
        EXPECT_EQ(menu1, c.menu1) << tag;
        EXPECT_EQ(menu2, c.menu2) << tag;
        // The selection stays on W6_2 from the first case on, so later cases also prove that
        // selectedActions() follows the connection without a new selection. Its answers must agree
        // with actionAllowed() for that name.
        m.setSelected("W6_2");
        QString selected;
        for (const char *a : actions)
            selected += m.selectedActions().value(a).toBool() ? '1' : '0';
        EXPECT_EQ(selected, c.menu2) << tag;
    }
}

TEST(DeviceListModel, SelectedCardFollowsItsRecord)
{
    DeviceListModel m;
    QSignalSpy selected(&m, &DeviceListModel::selectedChanged);
    // A name without a card is accepted; its record stays empty until the device appears.
    m.setSelected("W6_1");
    EXPECT_FALSE(m.selectedPresent());
    EXPECT_EQ(m.selectedInfo().deviceName, QString());
    m.setDevices(devices({"W6_1"}));
    EXPECT_TRUE(m.selectedPresent());
    EXPECT_EQ(m.selectedInfo().productName, "W6");
    m.setDevices({});
    EXPECT_FALSE(m.selectedPresent());
    EXPECT_EQ(m.selected(), "W6_1") << "the choice stays while the camera restarts";
    // One signal for the choice, one when the record appears and one when it goes, though the name
    // itself changed only once.
    EXPECT_EQ(selected.count(), 3);
}

// The state is read when asked: a reader right after the change sees it, before any notification
// from another thread has arrived.
TEST(DeviceListModel, StateIsTheConnectionsOwnAtOnce)
{
    DeviceListModel m;
    m.setDevices(devices({"W6_1"}));
    Connection connection;
    m.setConnection(&connection);
    QSignalSpy rows(&m, &QAbstractItemModel::dataChanged);
    // The signals are emitted in the other thread while the model lives in this one, so Qt queues
    // them. The join makes sure the fields are fully written before they are read here.
    std::thread([&] { connection.set(true, "W6_1", true); }).join();
    EXPECT_TRUE(m.isStreaming("W6_1"));
    EXPECT_TRUE(m.data(m.index(0), DeviceListModel::StreamingRole).toBool());
    EXPECT_EQ(rows.count(), 0) << "queued to this thread";
    QCoreApplication::processEvents();
    // One update of the rows for each of the three signals set() emits.
    EXPECT_EQ(rows.count(), 3);
    // Without a connection nothing is connected.
    m.setConnection(nullptr);
    EXPECT_FALSE(m.isConnected("W6_1"));
    EXPECT_TRUE(m.actionAllowed("connect", "W6_1"));
}

int main(int argc, char **argv)
{
    // One application object serves the whole run; the queued notifications of the threaded test
    // are delivered through it.
    QCoreApplication app(argc, argv);
    // As at start-up: records compare by their fields.
    registerDataTypeMetaTypes();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

#include "devicelistmodel_test.moc"
