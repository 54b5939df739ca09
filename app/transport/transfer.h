#pragma once

#include "datatype.h"

#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVariantMap>

#include <atomic>
#include <thread>

// The one door to the cameras. Lives on a thread of its own; the Controller queues the invokable
// operations onto it and learns of results through the signals.
//
// This build carries the object, its thread, its state machine, the frame ring and the frame thread,
// but no camera back-end yet: listing finds no camera, so opening fails with the usual messages.
// The back-ends plug in at the points marked "back-end" below.
class Transfer : public QObject
{
    Q_OBJECT

public:
    static constexpr int kRingSize = 10;
    static constexpr int kMaxDevices = 64;

    // Moves itself into its own thread and starts it.
    Transfer();
    // Ends the thread (GUI thread), then closes the device on the destroying thread.
    ~Transfer() override;

    Q_INVOKABLE int scan();
    Q_INVOKABLE bool openDevice(QString dev_idx);
    Q_INVOKABLE bool openAndStream(QString dev_idx);
    Q_INVOKABLE bool startStreaming();
    Q_INVOKABLE void stopStreaming();
    Q_INVOKABLE bool closeDevice();
    Q_INVOKABLE bool fw_upgrade(QString file_path, int size);
    Q_INVOKABLE bool fw_upgrade(QString file_path, int size, QString deviceFileName);
    Q_INVOKABLE bool ffc_manual();

    // Direct calls on the caller's thread.
    bool getGain(unsigned *out);
    bool setGain(int gain);
    void getCalibData(QString deviceName, StereoCalib *out);
    int deviceType() const { return m_deviceType; }

    bool isConnected() const { return m_connected.load(); }
    bool isStreaming() const { return m_streaming.load(); }

    // Process-wide name list and device map of the last scan (copies, under the scan mutex).
    static QStringList deviceNames();
    static DeviceInfoMap deviceInfoMap();

signals:
    void deviceInfoChanged(DeviceInfoMap map);
    void connectStatusChanged(bool connected, QString name, QVariantMap params);
    void frameSizeChanged(int width, int height, int bitDepth, int vlWidth, int vlHeight,
                          bool is_doubleInterface);
    void streamStatusChanged(bool streaming);
    void newFrame(const FrameParams_t *frame);
    void fwProgress(int bytesSend, int bytesTotal);
    void lostConnected();

private:
    struct IndexRow {
        int listIndex = 0;
        int deviceType = 0;
        int productType = 0;
        int sameIndex = 0;
    };

    // Sizes the ring from the selected device's geometry and emits frameSizeChanged.
    bool resize();
    void releaseRing();
    void frameThread();
    // back-end: fetch one frame into the slot; false when none arrived.
    bool fetchFrame(FrameParams_t &slot);
    QVariantMap gainParams();
    static void notify(DataType::UiSigType_e type, const QString &text);

    std::atomic<bool> m_connected{false};
    std::atomic<bool> m_streaming{false};
    std::thread m_frameThread;
    int m_deviceType = 0;
    int m_productType = 0;
    DeviceInfo m_deviceInfo;
    QString m_connectedName;
    IndexRow m_index[kMaxDevices];
    FrameParams_t m_ring[kRingSize];
    QThread m_thread;
};
