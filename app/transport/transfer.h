#pragma once

#include "camerabackend.h"
#include "datatype.h"
#include "framerecord.h"
#include "mt957transfer.h"
#include "w6maxbackend.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVariantMap>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

// The one door to the cameras. Lives on a thread of its own; the Controller queues the invokable
// operations onto it and learns of results through the signals.
//
// Each camera family is one CameraBackend; the device type of a camera is its family's value
// (CameraFamily). Transfer lists every family in turn and drives the open camera through its own.
class Transfer : public QObject
{
    Q_OBJECT

public:
    static constexpr int kRingSize = 10;
    static constexpr int kMaxDevices = 64;
    // A streaming camera that delivers no complete frame for this long is reported lost, and found
    // again with its next frame.
    static constexpr int kStallMs = 3000;

    // Moves itself into its own thread and starts it, with the program's camera families.
    Transfer();
    // The same with the given back-ends, in scan order (at most kMaxFamilies; the rest are not
    // driven); a test hands in fakes this way.
    explicit Transfer(std::vector<std::unique_ptr<CameraBackend>> families);
    // Ends the thread (GUI thread), then closes the device on the destroying thread.
    ~Transfer() override;

    Q_INVOKABLE int scan();
    // Looks for a camera left in its firmware loader, which no scan lists, and tells the operator
    // once each time one appears. Waits about a second per family that can have one: the
    // Controller's scan thread calls it after its scan, never Transfer's thread.
    void checkLoaders();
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
    // Transfer's thread, inside a newFrame receiver: hands over the visible buffer of the frame being
    // delivered and puts `replacement` (from malloc, `bytes` long) in its place, for the frame thread
    // to fill on a later round. The slot stays busy until the receivers return, so the frame thread
    // does not touch it meanwhile (m_slotBusy orders the exchange before its next use). Null, and
    // nothing exchanged, when `frame` is not a ring slot being delivered or the sizes differ.
    uint8_t *exchangeVisible(const FrameParams_t *frame, uint8_t *replacement, uint64_t bytes);
    int deviceType() const { return m_deviceType.load(); }

    // Device commands of the open camera's family, not called by the program (false where the
    // family does not serve them; see CameraBackend).
    bool restoreDefault();
    bool saveAlgorithmParams();
    bool shutterManualSwitch();
    bool enterRebootMode();
    bool autoShutterParamsGet(AutoShutterParams *params);
    bool autoShutterParamsSet(const AutoShutterParams &params);
    bool imageParamGet(int code, unsigned *value);
    // Every code, zoom (7) included: the zoom factor is not a whole number.
    bool imageParamGet(int code, double *value);
    bool imageParamSet(int code, double value);
    bool paletteGet(unsigned *index);
    bool paletteSet(unsigned index);
    bool realtimeStatusGet(QString *text);
    bool logLevelSet(int value);
    bool tpdParamsGet(TpdParams *params);
    bool tpdParamsSet(const TpdParams &params);
    // One synchronous fetch into `slot` (geometry and buffers the caller's), as one pass of the
    // frame thread, on an open camera that is not streaming; the stream runs for that pass only.
    // Transfer's thread.
    bool frameGetOnce(FrameParams_t *slot);

    bool isConnected() const { return m_connected.load(); }
    bool isStreaming() const { return m_streaming.load(); }

    // Process-wide name list and device map of the last scan (copies, under the scan mutex).
    static QStringList deviceNames();
    static DeviceInfoMap deviceInfoMap();

    // Frames the frame thread fetched but dropped because the receiver was still busy.
    quint64 droppedFrames() const { return m_dropped.load(); }

    // Progress callback of the firmware and configuration writes (fraction 0..1, the Transfer).
    static int fwProgressCallback(float *fraction, void *transfer);
    // Bytes a reported fraction stands for: truncated, and below the total (which only the end of
    // a successful write reports).
    static int progressBytes(float fraction, int total);

signals:
    void deviceInfoChanged(DeviceInfoMap map);
    void connectStatusChanged(bool connected, QString name, QVariantMap params);
    void frameSizeChanged(int width, int height, int bitDepth, int vlWidth, int vlHeight,
                          bool is_doubleInterface);
    void streamStatusChanged(bool streaming);
    void newFrame(const FrameParams_t *frame);
    void fwProgress(int bytesSend, int bytesTotal);
    void lostConnected();
    // The open camera's stream went silent (true) or delivers again (false); it stays open and
    // streaming throughout. Emitted on Transfer's thread, between the stream's start and stop.
    void streamStalled(bool stalled);

private:
    struct IndexRow {
        int listIndex = 0;
        int deviceType = 0;
        int productType = 0;
        int sameIndex = 0;
    };

    // Fills a DeviceInfo and the row's product type; false leaves the camera out of the list.
    bool identifyDevice(CameraBackend &backend, IndexRow &row, DeviceInfo &info, DeviceEntry_t *list);
    // The back-end of a device type and its place in m_families; null and -1 for none.
    CameraBackend *backend(int deviceType) const;
    // The back-end of the selected camera's device type, and its command vocabulary; null for none.
    CameraBackend *active() const { return backend(m_deviceType.load()); }
    CameraCommands *commands() const;
    int familyIndex(int deviceType) const;
    // Sizes the ring from the selected device's geometry and emits frameSizeChanged.
    bool resize();
    void releaseRing();
    void frameThread(quint64 generation);
    // Runs on Transfer's thread: tells of a silence or of frames after one, for the running stream.
    Q_INVOKABLE void reportStall(quint64 generation, bool stalled);
    // Runs on Transfer's thread: hands the pending slot to the receivers, then frees it.
    Q_INVOKABLE void deliverPending();
    QVariantMap gainParams();
    static void notify(DataType::UiSigType_e type, const QString &text);

    std::atomic<bool> m_connected{false};
    std::atomic<bool> m_streaming{false};
    std::thread m_frameThread;
    DeviceEntry_t m_selected{};
    // Listed cameras of the selected one's product and vendor ID when it was opened.
    int m_selectedGroupSize = 0;
    std::atomic<int> m_deviceType{0};
    int m_productType = 0;
    DeviceInfo m_deviceInfo;
    QString m_connectedName;
    IndexRow m_index[kMaxDevices];
    FrameParams_t m_ring[kRingSize];
    // A slot is busy from the moment its delivery is queued until every receiver returned.
    std::atomic<bool> m_slotBusy[kRingSize];
    // The queued delivery: stream generation << 8 | slot, 0 when none, so at most one is queued.
    // Carried here rather than in the queued call, so the hand-over is one atomic exchange.
    std::atomic<quint64> m_pendingDelivery{0};
    std::atomic<quint64> m_generation{0};
    std::atomic<quint64> m_dropped{0};
    std::atomic<bool> m_threadEnded{false};
    // The running stream was reported silent. Transfer's thread only.
    bool m_stalled = false;
    // A camera in its firmware loader was on the bus at the last checkLoaders (scan thread only).
    bool m_loaderSeen = false;
    // Counts firmware writes' starts and ends (odd while one runs): a write takes the camera
    // through its loader, which is not the loader a write cut short leaves behind.
    std::atomic<unsigned> m_firmwareWrites{0};
    // The families in the order a scan lists them; m_lists[f] is family f's list of the last scan.
    static constexpr int kMaxFamilies = 2;
    std::vector<std::unique_ptr<CameraBackend>> m_families;
    int m_familyCount = 0;
    DeviceEntry_t m_lists[kMaxFamilies][kDeviceListSize];
    QThread m_thread;
};
