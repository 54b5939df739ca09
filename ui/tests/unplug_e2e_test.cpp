// Unplugging a streaming camera end to end on the simulated bus: the measurement panel of a W6
// shows no invented temperatures afterwards, and a W8 stops offering Capture, Recording and
// Shutter, and stops showing its frozen last frame, the moment the loss is reported.

#include "programtest.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QQmlProperty>

namespace
{

class UnplugEndToEnd : public ProgramTest
{
protected:
    // The only camera on the bus, by its simulator id.
    QString busId()
    {
        const QJsonArray bus = simctl({"list"}).array();
        EXPECT_EQ(bus.size(), 1);
        return QString::number(bus.at(0).toObject().value("id").toInt());
    }
    QString globalCell(int column)
    {
        return str(QString("rightMenu.table.rows.itemAt(0).cells[%1]").arg(column));
    }
};

// The panel once showed Global 500.0 / -273.1 / 0.0 °C, the values of an item never measured.
TEST_F(UnplugEndToEnd, W6PanelShowsNoInventedReadingsAfterTheUnplug)
{
    NoticeLog notices(eval("toast").value<QObject *>());
    ASSERT_TRUE(streamFirstCamera());
    ASSERT_TRUE(clickNamed("btn_measurements"));
    ASSERT_TRUE(waitFor([&] { return eval("rightMenu.contentVisible").toBool(); }, 5000));
    const QString unit = QString::fromUtf8("°C");
    ASSERT_TRUE(waitFor([&] { return globalCell(1).endsWith(unit) && globalCell(2).endsWith(unit); }, 10000))
        << "no reading while streaming: " << globalCell(1).toStdString();

    simctl({"unplug", busId()});
    ASSERT_TRUE(waitFor([&] { return notices.texts.contains("Disconnect"); }, 20000))
        << notices.texts.join(" | ").toStdString();
    // The close of the vanished camera clears the measurement: the row says nothing until frames
    // flow again.
    EXPECT_TRUE(waitFor([&] { return str("controller.connectedDevice").isEmpty(); }, 20000));
    EXPECT_TRUE(waitFor(
        [&] { return globalCell(1).isEmpty() && globalCell(2).isEmpty() && globalCell(3).isEmpty(); }, 10000))
        << "Global " << globalCell(1).toStdString() << " / " << globalCell(2).toStdString() << " / "
        << globalCell(3).toStdString();
}

// The last frame once stayed on screen about 3 s, with Capture, Recording and Shutter enabled.
TEST_F(UnplugEndToEnd, W8StopsOfferingCaptureTheMomentItIsLost)
{
    if (!simctl({"list"}).array().isEmpty())
        simctl({"unplug", busId()});
    ASSERT_TRUE(waitFor([&] { return !eval("window.isConnected").toBool(); }, 20000));
    simctl({"plug", "w8"});
    ASSERT_TRUE(waitFor(
        [&] {
            const QStringList names = eval("leftMenu.deviceList.deviceNames").toStringList();
            return names.size() == 1 &&
                   str(QString("window.deviceInfoMap['%1'].productName").arg(names[0])) == "W8";
        },
        20000));
    ASSERT_TRUE(streamFirstCamera());
    for (const char *name : {"btn_capture", "btn_recording", "btn_shutter"}) {
        QQuickItem *button = byName(name);
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(button->isEnabled()) << name << " while streaming";
    }
    const QString folder = str("recording.capturePath");
    const QStringList photos = QDir(folder).entryList({"*.jpg"}, QDir::Files);

    QStringList offered;
    QString picture = "not looked at";
    AtNotice atLoss(eval("toast").value<QObject *>(), "Lost connection", [&] {
        for (const char *name : {"btn_capture", "btn_recording", "btn_shutter"})
            if (QQuickItem *button = byName(name); button && button->isEnabled())
                offered << name;
        picture = str("centralModule.imageSource");
    });
    simctl({"unplug", busId()});
    ASSERT_TRUE(waitFor([&] { return atLoss.seen; }, 20000)) << "the loss was never reported";
    EXPECT_TRUE(offered.isEmpty()) << "still offered when the loss was reported: "
                                   << offered.join(", ").toStdString();
    EXPECT_EQ(picture, "") << "the frozen frame stayed on screen";

    // A click on Capture now takes nothing from the frozen frame.
    ASSERT_TRUE(clickNamed("btn_capture"));
    EXPECT_TRUE(waitFor([&] { return str("controller.connectedDevice").isEmpty(); }, 20000))
        << "never closed";
    EXPECT_EQ(QDir(folder).entryList({"*.jpg"}, QDir::Files), photos);
}

} // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    freshHome();
    return runProgramWith(argc, argv, [] { return RUN_ALL_TESTS(); });
}
