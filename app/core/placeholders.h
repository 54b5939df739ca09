#pragma once

// TEMPORARY stand-ins for QML types whose real classes are not written yet. Each one only carries
// the properties, signals and invokables the screens bind, and does nothing, so that main.qml loads.
// When a real class lands, delete its stand-in here and include its own header in main.cpp.

#include "datatype.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QObject>
#include <QQuickItem>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QSize>
#include <QStringList>
#include <QVariant>

// Stand-in for the file helper of the screens.
class BasicFile : public QObject
{
    Q_OBJECT
public:
    explicit BasicFile(QObject *parent = nullptr) : QObject(parent) {}
    Q_INVOKABLE QString readFile(const QString &) { return {}; }
    Q_INVOKABLE bool writeTextFile(const QString &, const QString &) { return false; }
    Q_INVOKABLE bool removeFiles(const QStringList &) { return false; }
    Q_INVOKABLE bool renameFile(const QString &, const QString &) { return false; }
    Q_INVOKABLE void openFolder(const QString &) {}
    Q_INVOKABLE bool makeFolder(const QString &) { return false; }
};

// Stand-in for the PDF report writer.
class ZoPdf : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString reportPath MEMBER m_reportPath NOTIFY reportPathChanged)
public:
    explicit ZoPdf(QObject *parent = nullptr) : QObject(parent) {}
    Q_INVOKABLE bool initPainter(const QString &) { return false; }
    Q_INVOKABLE void paintRect(const QRectF &, const QColor &, int, const QColor &) {}
    Q_INVOKABLE void paintLabel(const QString &, const QRectF &, const QColor &, const QFont &,
                                const QColor &, int, const QColor &)
    {
    }
    Q_INVOKABLE void paintImage(const QRectF &, const QString &) {}
    Q_INVOKABLE void releasePainter() {}
signals:
    void reportPathChanged();

private:
    QString m_reportPath;
};

// Stand-in for the photo and video recorder.
class Recording : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString capturePath MEMBER m_capturePath NOTIFY capturePathChanged)
    Q_PROPERTY(bool isRecording READ isRecording NOTIFY isRecordingChanged)
    Q_PROPERTY(QList<TempItem> tempItems MEMBER m_tempItems)
    Q_PROPERTY(int recordingTime READ recordingTime NOTIFY recordingTimeChanged)
public:
    explicit Recording(QObject *parent = nullptr) : QObject(parent) {}
    bool isRecording() const { return false; }
    int recordingTime() const { return 0; }
    Q_INVOKABLE bool startRecording(const QString &, const QString &, const QSize &, int, int, int = 32)
    {
        return false;
    }
    Q_INVOKABLE void addOneFrame(const QVariant &, int, int) {}
    Q_INVOKABLE void stopRecording() {}
    Q_INVOKABLE bool setCapturePath(const QString &) { return false; }
signals:
    void capturePathChanged(QString path);
    void isRecordingChanged(bool recording, QVariant message);
    void recordingTimeChanged();
    void qmlRefreshImage();

private:
    QString m_capturePath;
    QList<TempItem> m_tempItems;
};

// Stand-in for the 3-D point view item.
class OpenGlRender : public QQuickItem
{
    Q_OBJECT
    Q_PROPERTY(double frame MEMBER m_frame NOTIFY frameChanged)
public:
    explicit OpenGlRender(QQuickItem *parent = nullptr) : QQuickItem(parent) {}
    Q_INVOKABLE void cameraRotate(float, float, float) {}
    Q_INVOKABLE void cameraZoom(float) {}
    Q_INVOKABLE void changeDirection(DataType::Viewpoint) {}
signals:
    void frameChanged();
    void initialized();

private:
    double m_frame = 0;
};

// Stand-in for the video player item.
class VideoFrameProvider : public QQuickPaintedItem
{
    Q_OBJECT
    Q_PROPERTY(QString source MEMBER m_source NOTIFY sourceChanged)
    Q_PROPERTY(int duration READ duration NOTIFY durationChanged)
    Q_PROPERTY(double playbackRate READ playbackRate WRITE setPlaybackRate NOTIFY playbackRateChanged)
    Q_PROPERTY(int position READ position WRITE setPosition NOTIFY positionChanged)
    Q_PROPERTY(int playState READ playState NOTIFY playStateChanged)
public:
    explicit VideoFrameProvider(QQuickItem *parent = nullptr) : QQuickPaintedItem(parent) {}
    void paint(QPainter *) override {}
    int duration() const { return 0; }
    double playbackRate() const { return 1.0; }
    void setPlaybackRate(double) {}
    int position() const { return 0; }
    void setPosition(int) {}
    int playState() const { return 2; }
public slots:
    void play() {}
    void pause() {}
    void stop() {}
    void setCurrentFrame(const QImage &) {}
signals:
    void sourceChanged();
    void durationChanged();
    void playbackRateChanged();
    void positionChanged();
    void playStateChanged();
    void error(QString text);

private:
    QString m_source;
};

// Stand-in for the USB driver check.
class DriverManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QList<DeviceItem> deviceItems MEMBER m_deviceItems NOTIFY deviceItemsChanged)
public:
    explicit DriverManager(QObject *parent = nullptr) : QObject(parent) {}
    Q_INVOKABLE void enumAllDevice() { emit deviceItemsChanged(); }
    Q_INVOKABLE void installDriver(const QString &) {}
signals:
    void deviceItemsChanged();

private:
    QList<DeviceItem> m_deviceItems;
};

// Stand-in for the screens' door to the camera.
class Controller : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isConnected MEMBER m_isConnected NOTIFY isConnectedChanged)
    Q_PROPERTY(bool isStreaming MEMBER m_isStreaming NOTIFY isStreamingChanged)
    Q_PROPERTY(QString connectedDevice MEMBER m_connectedDevice NOTIFY connectedDeviceChanged)
    Q_PROPERTY(bool isRapho MEMBER m_isRapho NOTIFY isRaphoChanged)
    Q_PROPERTY(DataType::palette_mode_e paletteColor MEMBER m_paletteColor NOTIFY paletteColorChanged)
    Q_PROPERTY(DataType::Fusion_Mode fusionMode MEMBER m_fusionMode NOTIFY fusionModeChanged)
    Q_PROPERTY(int brightness MEMBER m_brightness NOTIFY brightnessChanged)
    Q_PROPERTY(int contrast MEMBER m_contrast NOTIFY contrastChanged)
    Q_PROPERTY(int gain MEMBER m_gain NOTIFY gainChanged)
    Q_PROPERTY(int dualPipAxis MEMBER m_dualPipAxis NOTIFY dualPipAxisChanged)
    Q_PROPERTY(QVariantList colorBarSpan MEMBER m_colorBarSpan)
    Q_PROPERTY(QVariantList isoColorSpan READ isoColorSpan WRITE setIsoColorSpan NOTIFY isoColorSpanChanged)
    Q_PROPERTY(QObject *recording MEMBER m_recording)
    Q_PROPERTY(QObject *temperature MEMBER m_temperature)
    Q_PROPERTY(QObject *openglRender MEMBER m_openglRender)
    Q_PROPERTY(RAPHO_Env_Params envParams MEMBER m_envParams NOTIFY envParamsChanged)
    Q_PROPERTY(double dualFusionDist MEMBER m_dualFusionDist NOTIFY dualFusionDistChanged)
    Q_PROPERTY(double dualFusionStrength MEMBER m_dualFusionStrength NOTIFY dualFusionStrengthChanged)
    Q_PROPERTY(QVariantMap deviceInfoMap MEMBER m_deviceInfoMap NOTIFY deviceInfoMapChanged)
    Q_PROPERTY(int rotate MEMBER m_rotate NOTIFY rotateChanged)
    Q_PROPERTY(int flip MEMBER m_flip NOTIFY flipChanged)
    Q_PROPERTY(DeviceInfo deviceInfo MEMBER m_deviceInfo NOTIFY deviceInfoChanged)
    Q_PROPERTY(bool isFwUprading MEMBER m_isFwUprading NOTIFY isFwUpradingChanged)
    Q_PROPERTY(QString appVersion MEMBER m_appVersion)
    Q_PROPERTY(int wipeWindowIndex MEMBER m_wipeWindowIndex NOTIFY wipeWindowIndexChanged)
    Q_PROPERTY(int alignOffset MEMBER m_alignOffset NOTIFY alignOffsetChanged)
    Q_PROPERTY(bool irEraserEnable MEMBER m_irEraserEnable NOTIFY irEraserEnableChanged)
    Q_PROPERTY(bool rgbEraserEnable MEMBER m_rgbEraserEnable NOTIFY rgbEraserEnableChanged)
public:
    explicit Controller(QObject *parent = nullptr) : QObject(parent) {}

    QVariantList isoColorSpan() const { return {0.0f, 1.0f, false, false}; }
    void setIsoColorSpan(const QVariantList &) {}

    Q_INVOKABLE void connectDevice(const QString &) {}
    Q_INVOKABLE void connectAndStream(const QString &) {}
    Q_INVOKABLE void disConnectDevice() {}
    Q_INVOKABLE void startStreaming() {}
    Q_INVOKABLE void stopStreaming() {}
    Q_INVOKABLE bool saveOneFrame(const QImage &, const QString &, const QString &) { return false; }
    Q_INVOKABLE void openRphxFile(const QString &) {}
    Q_INVOKABLE void manualFFC() {}
    Q_INVOKABLE void upgradeApp(const QString &) {}
    Q_INVOKABLE void upgradeFW(const QString &, const QString &) {}
    Q_INVOKABLE float getPixelTemp(int, int) { return 0.0f; }
    Q_INVOKABLE void openglRefresh() {}
    Q_INVOKABLE void wipeWindow(int, int, int, int, int, DataType::WipeType) {}
    Q_INVOKABLE void wipeWindowFinished() {}
    Q_INVOKABLE void wipeWindowPush() {}
    Q_INVOKABLE void wipeWindowPop() {}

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
    void downloadProcess(int received, int total);
    void downloadFinished(QString _fileName);
    void fwProgressChanged();
    void qmlRefreshImage(QVariant info);
    void fwUpgrade(int, int, QString);
    void fileNameChanged(QString name, QVariantMap info);
    void isFwUpradingChanged();
    void wipeWindowIndexChanged();
    void alignOffsetChanged();

private:
    bool m_isConnected = false;
    bool m_isStreaming = false;
    QString m_connectedDevice;
    bool m_isRapho = false;
    DataType::palette_mode_e m_paletteColor = DataType::PALETTE_COLOR301;
    DataType::Fusion_Mode m_fusionMode = DataType::IR_ONLY_e;
    int m_brightness = 128;
    int m_contrast = 128;
    int m_gain = 2;
    int m_dualPipAxis = 0;
    QVariantList m_colorBarSpan;
    QObject *m_recording = nullptr;
    QObject *m_temperature = nullptr;
    QObject *m_openglRender = nullptr;
    RAPHO_Env_Params m_envParams;
    double m_dualFusionDist = 0.5;
    double m_dualFusionStrength = 0.5;
    QVariantMap m_deviceInfoMap;
    int m_rotate = 0;
    int m_flip = 0;
    DeviceInfo m_deviceInfo;
    bool m_isFwUprading = false;
    QString m_appVersion;
    int m_wipeWindowIndex = 0;
    int m_alignOffset = 0;
    bool m_irEraserEnable = true;
    bool m_rgbEraserEnable = true;
};
