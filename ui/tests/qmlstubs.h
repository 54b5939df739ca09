/*
 * Swaps the controller, recording, temperature and driver objects for passive ones and registers
 * them with the QML engine under the import names that the screens use. State lives in MEMBER
 * properties, so QML or a test writes a value and the moc-generated setter stores it. The
 * invokable operations do no device work: they log, count, discard or just emit a signal. A test
 * therefore drives a screen by writing properties or emitting signals, then reads `calls` or
 * `stopCalls` from C++. `registerQmlStubs` has to run before the engine loads QML that imports
 * these modules.
 */
#pragma once

// Minimal QML types with the properties main.qml binds, so the screens load in tests without
// the camera, recorder and measurement back-ends.

#include "basicfile.h"
#include "datatype.h"
#include "openglrender.h"
#include "updatequery.h"
#include "videoframeprovider.h"
#include "zopdf.h"

#include <QImage>
#include <QObject>
#include <QVariant>
#include <QtQml>

// Generated setters compare old and new values with `!=`, so struct types used as properties here
// need that operator. `recording`, `temperature` and `openglRender` have no NOTIFY signal: a
// binding that reads one before it is assigned is not re-evaluated afterwards. These three are
// plain pointers that start null, and this class never deletes what they point to.
class StubController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isConnected MEMBER m_isConnected NOTIFY isConnectedChanged)
    Q_PROPERTY(bool isStreaming MEMBER m_isStreaming NOTIFY isStreamingChanged)
    Q_PROPERTY(QString connectedDevice MEMBER m_connectedDevice NOTIFY connectedDeviceChanged)
    Q_PROPERTY(int paletteColor MEMBER m_paletteColor NOTIFY paletteColorChanged)
    Q_PROPERTY(int fusionMode MEMBER m_fusionMode NOTIFY fusionModeChanged)
    Q_PROPERTY(int gain MEMBER m_gain NOTIFY gainChanged)
    Q_PROPERTY(int cameraGain MEMBER m_cameraGain NOTIFY gainChanged)
    Q_PROPERTY(int brightness MEMBER m_brightness NOTIFY brightnessChanged)
    Q_PROPERTY(int contrast MEMBER m_contrast NOTIFY contrastChanged)
    Q_PROPERTY(QObject *recording MEMBER m_recording)
    Q_PROPERTY(QObject *temperature MEMBER m_temperature)
    Q_PROPERTY(QObject *openglRender MEMBER m_openglRender)
    Q_PROPERTY(RAPHO_Env_Params envParams MEMBER m_envParams NOTIFY envParamsChanged)
    Q_PROPERTY(QVariantMap deviceInfoMap MEMBER m_deviceInfoMap NOTIFY deviceInfoMapChanged)
    Q_PROPERTY(int rotate MEMBER m_rotate NOTIFY rotateChanged)
    Q_PROPERTY(int flip MEMBER m_flip NOTIFY flipChanged)
    Q_PROPERTY(DeviceInfo deviceInfo MEMBER m_deviceInfo NOTIFY deviceInfoChanged)
    Q_PROPERTY(QString appVersion MEMBER m_appVersion)
    Q_PROPERTY(bool irEraserEnable MEMBER m_irEraserEnable NOTIFY irEraserEnableChanged)
    Q_PROPERTY(bool rgbEraserEnable MEMBER m_rgbEraserEnable NOTIFY rgbEraserEnableChanged)
    Q_PROPERTY(QVariantList isoColorSpan MEMBER m_isoColorSpan NOTIFY isoColorSpanChanged)
    Q_PROPERTY(bool isFwUprading MEMBER m_isFwUprading NOTIFY isFwUpradingChanged)
    Q_PROPERTY(bool isRapho MEMBER m_isRapho NOTIFY isRaphoChanged)
public:
    using QObject::QObject;
    // Every operation the screens call, in order, as "name(arguments)".
    QStringList calls;
    // Logs the request but leaves `isConnected` and `connectedDevice` alone; a test that needs the
    // connected state writes those properties itself. The name "A" gives the entry
    // "connectDevice(A)", and an empty name gives "connectDevice()".
    Q_INVOKABLE void connectDevice(QString name) { calls << "connectDevice(" + name + ")"; }
    Q_INVOKABLE void connectAndStream(QString name) { calls << "connectAndStream(" + name + ")"; }
    // This entry is logged without parentheses, so an expected list has to contain exactly
    // "openglRefresh".
    Q_INVOKABLE void openglRefresh() { calls << "openglRefresh"; }
    Q_INVOKABLE void disConnectDevice() { calls << "disConnectDevice()"; }
    // `isStreaming` keeps its value, and neither `isStreamingChanged` nor `streamStartFailed`
    // follows from this call.
    Q_INVOKABLE void startStreaming() { calls << "startStreaming()"; }
    Q_INVOKABLE void stopStreaming() { calls << "stopStreaming()"; }
    Q_INVOKABLE bool saveOneFrame(QImage, QString path, QString name)
    {
        // The image is ignored and no file is written. Returning true sends the caller down its
        // success path.
        calls << "saveOneFrame(" + path + "," + name + ")";
        return true;
    }
    Q_INVOKABLE void wipeWindow(int x0, int y0, int x1, int y1, int radius, int type)
    {
        // The arguments fill the placeholders in order: 1, 2, 3, 4, 5, 0 becomes
        // "wipeWindow(1,2,3,4,5,0)", with no spaces after the commas.
        calls
            << QString("wipeWindow(%1,%2,%3,%4,%5,%6)").arg(x0).arg(y0).arg(x1).arg(y1).arg(radius).arg(type);
    }
    Q_INVOKABLE void wipeWindowFinished() { calls << "wipeWindowFinished()"; }
signals:
    void isConnectedChanged();
    // The generated setter passes the newly stored value as the argument, so handlers need not
    // read the property back.
    void isStreamingChanged(bool streaming);
    void connectedDeviceChanged();
    void paletteColorChanged();
    void fusionModeChanged();
    // Shared by `gain` and `cameraGain`: changing either one re-evaluates bindings on both, though
    // the two values stay independent.
    void gainChanged();
    void brightnessChanged();
    void contrastChanged();
    void envParamsChanged();
    void deviceInfoMapChanged();
    void rotateChanged();
    void flipChanged();
    void deviceInfoChanged();
    void irEraserEnableChanged();
    void rgbEraserEnableChanged();
    // No code in this class emits this signal. Signals are public in Qt, so a test can emit it on
    // the object to simulate the event.
    void frameSizeChanged(int width, int height, int vlWidth, int vlHeight, bool isDoubleInterface);
    void qmlRefreshImage(QVariant info);
    void fileNameChanged(QString name, QVariantMap info);
    void isoColorSpanChanged();
    void isFwUpradingChanged();
    void isRaphoChanged();
    void streamStartFailed();

private:
    bool m_isConnected = false;
    bool m_isStreaming = false;
    QString m_connectedDevice;
    // Starting values decide whether a first write notifies: writing 301 to a fresh object emits
    // nothing, while writing 302 emits `paletteColorChanged` once.
    int m_paletteColor = 301;
    int m_fusionMode = 0;
    int m_gain = 2;
    int m_cameraGain = 2;
    int m_brightness = 128;
    int m_contrast = 128;
    QObject *m_recording = nullptr;
    QObject *m_temperature = nullptr;
    QObject *m_openglRender = nullptr;
    RAPHO_Env_Params m_envParams;
    QVariantMap m_deviceInfoMap;
    int m_rotate = 0;
    int m_flip = 0;
    DeviceInfo m_deviceInfo;
    QString m_appVersion;
    bool m_irEraserEnable = true;
    bool m_rgbEraserEnable = true;
    // Holds two doubles followed by two booleans, so QML that indexes entries 0 to 3 finds values
    // before any test writes the property.
    QVariantList m_isoColorSpan{0.0, 1.0, false, false};
    bool m_isFwUprading = false;
    bool m_isRapho = false;
};

// Stopping is counted in `stopCalls`, which is never reset here, and does not touch `isRecording`.
// Frames and overlays are dropped.
class StubRecording : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString capturePath MEMBER m_capturePath NOTIFY capturePathChanged)
    Q_PROPERTY(bool isRecording MEMBER m_isRecording NOTIFY isRecordingChanged)
public:
    using QObject::QObject;
    Q_INVOKABLE void stopRecording() { ++stopCalls; }
    Q_INVOKABLE void addOneFrame(const QVariant &, int, int) {}
    Q_INVOKABLE void setOverlay(const QVariant &) {}
    int stopCalls = 0;
signals:
    void capturePathChanged(QString path);
    void isRecordingChanged(bool recording, QVariant message);
    void qmlRefreshImage();

private:
    // Only a string: nothing here creates or checks the directory.
    QString m_capturePath = QStringLiteral("/tmp/album");
    bool m_isRecording = false;
};

// `gain` and `envParams` are separate from the controller's properties of the same names; no code
// here keeps the pairs in step, and changing them here sends no notification.
class StubTemperature : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QList<TempItem> tempItems MEMBER m_tempItems NOTIFY tempItemsChanged)
    Q_PROPERTY(int gain MEMBER m_gain)
    Q_PROPERTY(RAPHO_Env_Params envParams MEMBER m_envParams)
    Q_PROPERTY(bool isChanged MEMBER m_isChanged NOTIFY isChangedChanged)
public:
    using QObject::QObject;
signals:
    void tempItemsChanged();
    void isChangedChanged();

private:
    QList<TempItem> m_tempItems;
    int m_gain = 2;
    RAPHO_Env_Params m_envParams;
    // Starts true, so writing true first emits nothing; a test has to write false before a change
    // is seen.
    bool m_isChanged = true;
};

// No camera: the driver page shows its title and refresh button.
class StubDriverManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QList<DeviceItem> deviceItems MEMBER m_deviceItems NOTIFY deviceItemsChanged)
    Q_PROPERTY(bool busy MEMBER m_busy NOTIFY busyChanged)
public:
    using QObject::QObject;
    // Emits even though the list is unchanged, so bindings on `deviceItems` read it again. `busy`
    // is not toggled during the call.
    Q_INVOKABLE void enumAllDevice() { emit deviceItemsChanged(); }
    Q_INVOKABLE void installDriver(const QString &) {}
signals:
    void deviceItemsChanged();
    void busyChanged();

private:
    QList<DeviceItem> m_deviceItems;
    bool m_busy = false;
};

// The QML types of the program with the stand-ins above; `TemperatureType` is the real one where a
// test draws the real measurement items.
template <class TemperatureType = StubTemperature> void registerQmlStubs()
{
    // Data types are registered ahead of the classes whose properties use them.
    registerDataTypeMetaTypes();
    registerDataTypeQmlType();
    qmlRegisterType<StubController>("Controller", 1, 0, "Controller");
    qmlRegisterType<StubRecording>("Recording", 1, 0, "Recording");
    // `TemperatureType` must be a default-constructible QObject subclass, because QML creates the
    // instances. The import name stays "Temperature" whichever class is chosen, so the same QML
    // loads with either.
    qmlRegisterType<TemperatureType>("Temperature", 1, 0, "Temperature");
    // `OpenGlRender`, `BasicFile`, `ZoPdf`, `VideoFrameProvider` and `UpdateQuery` come from their
    // own headers, so their own code runs when a screen creates them.
    qmlRegisterType<OpenGlRender>("OpenGlRender", 1, 0, "OpenGlRender");
    qmlRegisterType<BasicFile>("BasicFile", 1, 0, "BasicFile");
    qmlRegisterType<ZoPdf>("ZoPdf", 1, 0, "ZoPdf");
    qmlRegisterType<StubDriverManager>("DriverManager", 1, 0, "DriverManager");
    qmlRegisterType<VideoFrameProvider>("VideoFrameProvider", 1, 0, "VideoFrameProvider");
    qmlRegisterType<UpdateQuery>("UpdateQuery", 1, 0, "UpdateQuery");
}
