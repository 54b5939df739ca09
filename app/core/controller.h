#pragma once

#include "datatype.h"
#include "eraser.h"
#include "framepipeline.h"
#include "framesink.h"
#include "gainpolicy.h"
#include "imageprocessor.h"
#include "installer.h"
#include "qrapho.h"
#include "temperature.h"

#include <QByteArray>
#include <QImage>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>
#include <QThread>
#include <QTimer>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QVector>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

class Transfer;
class HttpManager;

// The screens' single door to the camera and to the displayed picture (QML type Controller 1.0).
// Owns Transfer (its own thread), the image processor, the scan thread with its 3000 ms timer,
// and the state QML shows and edits.
//
// Threads: setters and invokables run on the GUI thread; newSize, processFrame, the connect and
// stream handlers and the fusion-setting handlers on Transfer's thread; the periodic scan on the
// scan thread; opening a photo on Transfer's thread. m_frameMutex guards m_frame (and the buffers it
// points to), m_photo and the eraser; m_stateMutex the text/record state shared between threads.
// Neither is held while another lock is taken or a signal is emitted.
class Controller : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isConnected READ isConnected NOTIFY isConnectedChanged)
    Q_PROPERTY(bool isStreaming READ isStreaming NOTIFY isStreamingChanged)
    Q_PROPERTY(QString connectedDevice READ connectedDevice NOTIFY connectedDeviceChanged)
    Q_PROPERTY(bool isRapho READ isRapho NOTIFY isRaphoChanged)
    Q_PROPERTY(DataType::palette_mode_e paletteColor READ paletteColor WRITE setPaletteColor NOTIFY
                   paletteColorChanged)
    Q_PROPERTY(DataType::Fusion_Mode fusionMode READ fusionMode WRITE setFusionMode NOTIFY fusionModeChanged)
    Q_PROPERTY(int brightness READ brightness WRITE setBrightness NOTIFY brightnessChanged)
    Q_PROPERTY(int contrast READ contrast WRITE setContrast NOTIFY contrastChanged)
    Q_PROPERTY(int gain READ gain WRITE setGain NOTIFY gainChanged)
    // The gain the camera is in (0 low, 1 high, 2 not known), whatever the switching mode.
    Q_PROPERTY(int cameraGain READ cameraGain NOTIFY gainChanged)
    Q_PROPERTY(int dualPipAxis READ dualPipAxis WRITE setDualPipAxis NOTIFY dualPipAxisChanged)
    Q_PROPERTY(QVariantList colorBarSpan READ colorBarSpan WRITE setColorBarSpan)
    Q_PROPERTY(QVariantList isoColorSpan READ isoColorSpan WRITE setIsoColorSpan NOTIFY isoColorSpanChanged)
    Q_PROPERTY(QObject *recording READ recording WRITE setRecording)
    Q_PROPERTY(Temperature *temperature READ temperature WRITE setTemperature)
    Q_PROPERTY(QObject *openglRender WRITE setOpenglRender)
    Q_PROPERTY(RAPHO_Env_Params envParams READ envParams WRITE setEnvParams NOTIFY envParamsChanged)
    Q_PROPERTY(double dualFusionDist READ dualFusionDist WRITE setDualFusionDist NOTIFY dualFusionDistChanged)
    Q_PROPERTY(double dualFusionStrength READ dualFusionStrength WRITE setDualFusionStrength NOTIFY
                   dualFusionStrengthChanged)
    Q_PROPERTY(QVariantMap deviceInfoMap READ deviceInfoMap NOTIFY deviceInfoMapChanged)
    Q_PROPERTY(int rotate READ rotate WRITE setRotate NOTIFY rotateChanged)
    Q_PROPERTY(int flip READ flip WRITE setFlip NOTIFY flipChanged)
    Q_PROPERTY(DeviceInfo deviceInfo READ deviceInfo NOTIFY deviceInfoChanged)
    Q_PROPERTY(bool isFwUprading READ isFwUprading NOTIFY isFwUpradingChanged)
    Q_PROPERTY(QString appVersion WRITE setAppVersion)
    Q_PROPERTY(int wipeWindowIndex READ wipeWindowIndex NOTIFY wipeWindowIndexChanged)
    Q_PROPERTY(int alignOffset READ alignOffset WRITE setAlignOffset NOTIFY alignOffsetChanged)
    Q_PROPERTY(bool irEraserEnable READ irEraserEnable WRITE setIrEraserEnable NOTIFY irEraserEnableChanged)
    Q_PROPERTY(
        bool rgbEraserEnable READ rgbEraserEnable WRITE setRgbEraserEnable NOTIFY rgbEraserEnableChanged)

public:
    explicit Controller(QObject *parent = nullptr);
    ~Controller() override;

    // Both read false from the moment the camera is reported lost, before its close has ended, and
    // while its stream is silent.
    bool isConnected() const { return m_isConnected.load() && !shownLost(); }
    bool isStreaming() const { return m_isStreaming.load() && !shownLost(); }
    QString connectedDevice() const;
    bool isRapho() const { return m_isRapho.load(); }

    DataType::palette_mode_e paletteColor() const { return DataType::palette_mode_e(m_paletteColor.load()); }
    void setPaletteColor(DataType::palette_mode_e value);
    DataType::Fusion_Mode fusionMode() const { return DataType::Fusion_Mode(m_fusionMode.load()); }
    void setFusionMode(DataType::Fusion_Mode value);
    int brightness() const { return m_imageProcessor.brightness(); }
    void setBrightness(int value);
    int contrast() const { return m_imageProcessor.contrast(); }
    void setContrast(int value);
    int gain() const { return m_autoGain.load() ? m_gain.load() + 2 : m_gain.load(); }
    void setGain(int value);
    int cameraGain() const { return m_gain.load(); }
    int dualPipAxis() const { return 0; }
    void setDualPipAxis(int) {}
    QVariantList colorBarSpan() const { return {}; }
    void setColorBarSpan(const QVariantList &) {}
    QVariantList isoColorSpan() const;
    void setIsoColorSpan(const QVariantList &span);
    QObject *recording() const { return m_recording.load(); }
    void setRecording(QObject *recording);
    Temperature *temperature() const { return m_temperature.load(); }
    void setTemperature(Temperature *temperature);
    void setOpenglRender(QObject *render);
    RAPHO_Env_Params envParams() const;
    void setEnvParams(const RAPHO_Env_Params &params);
    double dualFusionDist() const { return m_dualFusionDist.load(); }
    void setDualFusionDist(double value);
    double dualFusionStrength() const { return m_dualFusionStrength.load(); }
    void setDualFusionStrength(double value);
    QVariantMap deviceInfoMap() const;
    int rotate() const { return m_rotate.load(); }
    void setRotate(int value);
    int flip() const { return m_flip.load(); }
    void setFlip(int value);
    DeviceInfo deviceInfo() const;
    bool isFwUprading() const { return m_isFwUprading.load(); }
    void setAppVersion(const QString &version);
    int wipeWindowIndex() const { return m_wipeWindowIndex.load(); }
    int alignOffset() const { return m_alignOffset.load(); }
    void setAlignOffset(int value);
    bool irEraserEnable() const { return m_irEraserEnable.load(); }
    void setIrEraserEnable(bool value);
    bool rgbEraserEnable() const { return m_rgbEraserEnable.load(); }
    void setRgbEraserEnable(bool value);

    Q_INVOKABLE void connectDevice(QString _index);
    Q_INVOKABLE void connectAndStream(QString _index);
    Q_INVOKABLE void disConnectDevice();
    Q_INVOKABLE void startStreaming();
    Q_INVOKABLE void stopStreaming();
    Q_INVOKABLE bool saveOneFrame(QImage _image, QString _path, QString _fileName);
    Q_INVOKABLE void openRphxFile(QString file_name);
    Q_INVOKABLE void manualFFC();
    // Downloads the installer ("setup.exe") and starts it once verified; the program then ends.
    // A digest (SHA-256, hex) from the update service must match; without one only a file that came
    // over verified https counts.
    // `_signature`: the base64 of the installer's detached signature, as the update service sent it.
    Q_INVOKABLE void upgradeApp(QString _url, QString _sha256 = QString(), QString _signature = QString());
    // Configuration file first, firmware 200 ms after its write ended; an empty address is skipped.
    Q_INVOKABLE void upgradeFW(QString _urlFW, QString _urlSysver, QString _sha256FW = QString(),
                               QString _sha256Sysver = QString());
    // Replaces how a downloaded installer is checked and started (the platform's by default).
    void setInstallerHandlers(std::unique_ptr<InstallerVerifier> verifier,
                              std::unique_ptr<InstallerLauncher> launcher);
    Q_INVOKABLE float getPixelTemp(int _x, int _y);
    Q_INVOKABLE void openglRefresh();
    Q_INVOKABLE void wipeWindow(int x0, int y0, int x1, int y1, int _radius, DataType::WipeType wipeType);
    Q_INVOKABLE void wipeWindowFinished();
    Q_INVOKABLE void wipeWindowPush();
    Q_INVOKABLE void wipeWindowPop();

    Transfer *transfer() const { return m_transfer; }

    // Stops frame delivery for good: closes the device (joining the frame thread) and cuts the
    // Transfer connections, so nothing reaches Recording, Temperature or the 3-D view afterwards.
    // Runs on QCoreApplication::aboutToQuit, before QML destroys those objects; idempotent.
    void shutdown();

signals:
    void deviceInfoMapChanged();
    void isConnectedChanged();
    void connectedDeviceChanged();
    void isStreamingChanged(bool streaming);
    void isRaphoChanged();
    void isDoubleInterfaceChanged();
    void envParamsChanged();
    void frameSizeChanged(int width, int height, int vlWidth, int vlHeight, bool isDoubleInterface);
    void paletteColorChanged();
    void fusionModeChanged();
    void brightnessChanged();
    void contrastChanged();
    void gainChanged();
    void dualPipAxisChanged();
    void isoColorSpanChanged(float low, float high, bool enable, bool locked);
    void dualFusionDistChanged();
    void dualFusionStrengthChanged();
    void rotateChanged();
    void flipChanged();
    void deviceInfoChanged();
    void irEraserEnableChanged();
    void rgbEraserEnableChanged();
    // Download and camera-write progress; total -1 when unknown or when a write ended in failure.
    void downloadProcess(qint64 received, qint64 total);
    void downloadFinished(QString _fileName);
    void fwProgressChanged();
    void qmlRefreshImage(QVariant info);
    void fwUpgrade(int, int, QString);
    void fileNameChanged(QString name, QVariantMap info);
    void isFwUpradingChanged();
    void wipeWindowIndexChanged();
    void alignOffsetChanged();
    // A connect-and-stream or stream start failed; the screens stop waiting for the stream.
    void streamStartFailed();

public slots:
    // Transfer's thread: size the work buffers for a new stream (or an opened photo).
    void newSize(int width, int height, int bitDepth, int vlWidth, int vlHeight, bool is_doubleInterface);
    // Transfer's thread: turn one frame record into the displayed picture.
    void processFrame(const FrameParams_t *frame);

private slots:
    void onOpenglInitialized();

private:
    friend class ControllerTestAccess;

    void onScanTimer();
    void onDeviceInfoChanged(const DeviceInfoMap &map);
    void onConnectStatusChanged(bool connected, const QString &name, const QVariantMap &params);
    void onStreamStatusChanged(bool streaming);
    // Transfer's thread: the stream went silent, or frames came again.
    void onStreamStalled(bool stalled);
    void onPaletteColorChanged();
    void onFusionModeChanged();
    void onIsoColorSpanChanged(float low, float high, bool enable, bool locked);
    void onDualFusionDistChanged();
    void onDualFusionStrengthChanged();
    void onAlignOffsetChanged();
    void onFwProgress(int bytesSend, int bytesTotal);
    // GUI thread: the connected camera is gone (a scan no longer finds it).
    void onLostConnected();
    // ---- updates (GUI thread) ----
    void initUpdates();
    bool startDownload(const QString &url, const QString &digest, const QString &name, int type);
    bool downloadTrusted(const QString &path, int type);
    void onDownloadFinished(const QString &fileName, int type);
    void onSystemCfgWritten();
    void quitForInstaller();
    void onTempItemsChanged();

    void autoGainSwitch(const uint16_t *words);
    void updateIsothermRange(float low, float high, bool enable, bool locked);
    void refreshPhoto();
    void feed3dView();
    bool view3dWanted() const;
    void setViewImageSize(int width, int height, int factor);
    void clearFrameBuffersLocked();
    // Keeps the live frame's record with copies of its buffers, which the frame thread refills.
    void keepLiveFrameLocked(const FrameParams_t *slot, const FrameParams_t &f);
    // One eraser operation under the frame mutex, then the undo/redo state (and a shown photo redrawn).
    void changeEraser(const std::function<void()> &change, bool refresh);
    void setWipeWindowIndex(int index);
    // Transfer's thread: loads a photo aside, checks it, then makes it the shown picture.
    void _openRphxFile(const QString &path);
    // What the view takes from a photo, checked before anything is replaced; empty when usable.
    QString checkPhoto(const QRapho &photo, const FrameParams_t &frame) const;

    Transfer *m_transfer = nullptr;
    // The objects QML handed over, and their sink interfaces (null when an object has none).
    std::atomic<QObject *> m_recording{nullptr};
    std::atomic<PhotoSink *> m_photoSink{nullptr};
    std::atomic<Temperature *> m_temperature{nullptr};
    std::atomic<QObject *> m_openglRender{nullptr};
    std::atomic<FrameSink *> m_frameSink{nullptr};
    QImage m_mainImage;
    QImage m_vlImage;
    QVariantMap m_refreshInfo;
    std::atomic<bool> m_isConnected{false};
    std::atomic<bool> m_isStreaming{false};
    // The connected camera was reported lost and its close has not ended yet: the screens see it
    // disconnected, and its last (frozen) frame is neither shown nor saved. Set on the GUI thread,
    // cleared by the next connection change on Transfer's thread.
    std::atomic<bool> m_deviceLost{false};
    // The streaming camera delivers no frames: the screens see it as lost, its frozen last frame
    // is not saved, but it stays open and streams on, and its next frame brings it back. Written on
    // Transfer's thread (stall reports and stream changes).
    std::atomic<bool> m_streamStalled{false};
    bool shownLost() const { return m_deviceLost.load() || m_streamStalled.load(); }
    QString m_connectedDevice;
    std::atomic<int> m_paletteColor{DataType::PALETTE_COLOR301};
    std::atomic<int> m_rotate{0};
    std::atomic<int> m_flip{0};
    QRapho m_photo;
    ImageProcessor m_imageProcessor;
    // Transfer's thread only.
    FramePipeline m_pipeline;
    // The eraser's mask, stroke and undo lists; under m_frameMutex.
    Eraser m_eraser;
    std::atomic<bool> m_irEraserEnable{true};
    std::atomic<bool> m_rgbEraserEnable{true};
    std::atomic<int> m_gain{2};
    std::atomic<bool> m_autoGain{false};
    int m_bitDepth = 0;
    int m_width = 0;
    int m_height = 0;
    int m_vlWidth = 0;
    int m_vlHeight = 0;
    FrameParams_t m_frame{};
    // A live m_frame's buffers (the ring's are refilled while the GUI thread may still read them).
    std::vector<uint8_t> m_liveImage;
    std::vector<uint16_t> m_liveTemp;
    // The live visible picture (malloc'ed, m_liveVlBytes long): the delivering ring slot's own buffer,
    // taken in exchange for the previous one (Transfer::exchangeVisible), or a copy of a frame from
    // elsewhere. Owned by the Controller alone, replaced on Transfer's thread under m_frameMutex.
    struct FreeBuffer {
        void operator()(uint8_t *p) const { std::free(p); }
    };
    std::unique_ptr<uint8_t, FreeBuffer> m_liveVl;
    uint64_t m_liveVlBytes = 0;
    mutable QMutex m_frameMutex;
    QTimer m_scanTimer;
    RAPHO_Env_Params m_envParams;
    std::atomic<bool> m_isoEnable{false};
    std::atomic<bool> m_isoLocked{false};
    std::atomic<float> m_isoLowFraction{0.0f};
    std::atomic<float> m_isoHighFraction{1.0f};
    std::atomic<int> m_isoLowRaw{0};
    std::atomic<int> m_isoHighRaw{55882};
    std::atomic<bool> m_isRapho{false};
    std::atomic<int> m_fusionMode{0};
    std::atomic<double> m_dualFusionDist{0.5};
    std::atomic<double> m_dualFusionStrength{0.5};
    QVariantMap m_deviceInfoMap;
    DeviceInfo m_deviceInfo;
    int64_t m_fpsWindowStart = 0;
    int m_fpsCount = 0;
    float m_displayFps = 0.0f;
    std::atomic<bool> m_isFwUprading{false};
    // GUI thread: the firmware address (and digest) that waits for the configuration write's end.
    QString m_pendingFwUrl;
    QString m_pendingFwDigest;
    QMap<int, QString> m_expectedDigest; // by download type
    QByteArray m_installerSignature;     // of the installer being downloaded
    HttpManager *m_httpManager = nullptr;
    std::unique_ptr<InstallerVerifier> m_installerVerifier;
    std::unique_ptr<InstallerLauncher> m_installerLauncher;
    QObject m_scanContext;
    QThread m_scanThread;
    // Automatic gain switching; Transfer's thread.
    GainPolicy m_gainPolicy;
    std::atomic<int> m_wipeWindowIndex{0};
    std::atomic<int> m_alignOffset{0};
    // The dual camera's calibration and alignment, stored in every photo. Written on Transfer's
    // thread (size changes, connects, photo opens) under m_frameMutex, so saveOneFrame, which reads
    // them under it on the GUI thread, never stores a half-written pair; Transfer's thread reads
    // them without the lock.
    StereoCalib m_stereoCalib{};
    FusionAffine m_fusionAffine{};

    // Guards m_connectedDevice, m_deviceInfo, m_deviceInfoMap, m_envParams and the two images.
    mutable QMutex m_stateMutex;
    std::atomic<bool> m_shutDown{false};
    QVector<QMetaObject::Connection> m_transferConnections;
};
