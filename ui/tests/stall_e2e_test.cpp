// A streaming camera that goes silent, end to end on the simulated bus: a W6 whose frames stop and a
// W8 that sends only short frames are reported lost while they are silent (the card, Capture and
// Recording follow, a running recording ends), and stream again, without a click, once their frames
// come back.

#include "programtest.h"

#include <QJsonArray>
#include <QJsonObject>

namespace
{

class StallEndToEnd : public ProgramTest
{
protected:
    QString busId()
    {
        const QJsonArray bus = simctl({"list"}).array();
        EXPECT_EQ(bus.size(), 1);
        return QString::number(bus.at(0).toObject().value("id").toInt());
    }
    QString cardStatus()
    {
        return str(QString("leftMenu.deviceList.cardState('%1').statusText").arg(m_device));
    }
    QStringList offered()
    {
        QStringList names;
        for (const char *name : {"btn_capture", "btn_recording"})
            if (QQuickItem *button = byName(name); button && button->isEnabled())
                names << name;
        return names;
    }

    // Streams the camera, records, silences it with `fault` left on, and clears the fault.
    void silenceAndRecover(const char *fault)
    {
        ASSERT_TRUE(streamFirstCamera());
        m_device = str("window.connectedDevice");
        ASSERT_EQ(cardStatus(), QString::fromUtf8("Connected·"));
        ASSERT_EQ(offered(), (QStringList{"btn_capture", "btn_recording"}));
        ASSERT_TRUE(clickNamed("btn_recording"));
        ASSERT_TRUE(waitFor([&] { return eval("recording.isRecording").toBool(); }, 10000));

        NoticeLog notices(eval("toast").value<QObject *>());
        QStringList atLoss = {"not looked at"};
        QString statusAtLoss, picture;
        AtNotice loss(eval("toast").value<QObject *>(), "Lost connection", [&] {
            atLoss = offered();
            statusAtLoss = cardStatus();
            picture = str("centralModule.imageSource");
        });
        simctl({"fault", busId(), fault, "-1"});
        ASSERT_TRUE(waitFor([&] { return loss.seen; }, 30000))
            << "the silent camera was never reported; notices: " << notices.texts.join(" | ").toStdString();
        EXPECT_TRUE(atLoss.isEmpty()) << "still offered: " << atLoss.join(", ").toStdString();
        EXPECT_EQ(statusAtLoss, QString::fromUtf8("Unconnected·"));
        EXPECT_EQ(picture, "") << "the frozen frame stayed on screen";
        // The recording ends with the stream rather than repeating its last frame.
        EXPECT_TRUE(waitFor([&] { return !eval("recording.isRecording").toBool(); }, 10000));
        EXPECT_FALSE(eval("window.isStreaming").toBool());

        // Frames again: the same camera streams without a click, and offers capture again.
        SignalCount refreshed(eval("controller").value<QObject *>(), SIGNAL(qmlRefreshImage(QVariant)));
        simctl({"clear", busId()});
        EXPECT_TRUE(waitFor([&] { return eval("window.isConnected && window.isStreaming").toBool(); }, 20000))
            << "notices: " << notices.texts.join(" | ").toStdString();
        EXPECT_EQ(str("window.connectedDevice"), m_device);
        EXPECT_EQ(cardStatus(), QString::fromUtf8("Connected·"));
        const int before = refreshed.count;
        EXPECT_TRUE(waitFor([&] { return refreshed.count >= before + 3; }, 20000)) << "no fresh frames";
        EXPECT_TRUE(waitFor([&] { return !str("centralModule.imageSource").isEmpty(); }, 10000));
        EXPECT_EQ(offered(), (QStringList{"btn_capture", "btn_recording"}));
        EXPECT_FALSE(eval("recording.isRecording").toBool()) << "a recording started by itself";
    }

    QString m_device;
};

TEST_F(StallEndToEnd, W6WhoseFramesStopIsReportedAndStreamsAgain)
{
    silenceAndRecover("timeout_stream");
}

TEST_F(StallEndToEnd, W8SendingShortFramesIsReportedAndStreamsAgain)
{
    ASSERT_TRUE(replaceCamera("w8", "W8"));
    silenceAndRecover("short_frame");
}

} // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    freshHome();
    return runProgramWith(argc, argv, [] { return RUN_ALL_TESTS(); });
}
