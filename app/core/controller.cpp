#include "controller.h"

#include "imagestore.h"
#include "log.h"
#include "palette.h"
#include "transfer.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMetaMethod>
#include <QMutexLocker>
#include <QQuickItem>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

namespace
{

// Frames processed by this process, live or photo; never reset. Only Transfer's thread touches it.
int frameCounter = 0;
// Frames for which automatic gain switching stays suspended after a switch.
int gainHoldOff = 0;

// System ticks of 100 ns.
int64_t tickCount()
{
    using namespace std::chrono;
    return duration_cast<duration<int64_t, std::ratio<1, 10000000>>>(steady_clock::now().time_since_epoch())
        .count();
}

// The 3-D view and the recorder are reached through their meta-objects, so the Controller does not
// depend on how their classes are built; a method they do not offer is simply not called.
bool invokeDirect(QObject *target, const char *signature, QGenericArgument a0 = QGenericArgument(),
                  QGenericArgument a1 = QGenericArgument(), QGenericArgument a2 = QGenericArgument())
{
    if (!target)
        return false;
    const int index = target->metaObject()->indexOfMethod(signature);
    if (index < 0)
        return false;
    return target->metaObject()->method(index).invoke(target, Qt::DirectConnection, a0, a1, a2);
}

} // namespace

Controller::Controller(QObject *parent) : QObject(parent)
{
    qRegisterMetaType<const FrameParams_t *>("const FrameParams_t*");
    qRegisterMetaType<DeviceInfoMap>("DeviceInfoMap");

    m_transfer = new Transfer();
    m_scanContext.moveToThread(&m_scanThread);
    m_scanThread.start(QThread::InheritPriority);

    std::memset(&m_frame, 0, sizeof m_frame);

    // Sixteen connections; the context object decides the thread each handler runs on.
    connect(&m_scanTimer, &QTimer::timeout, &m_scanContext, [this] { onScanTimer(); });
    auto &c = m_transferConnections;
    c << connect(m_transfer, &Transfer::deviceInfoChanged, this, &Controller::onDeviceInfoChanged);
    c << connect(
        m_transfer, &Transfer::frameSizeChanged, m_transfer,
        [this](int w, int h, int bd, int vw, int vh, bool dual) { newSize(w, h, bd, vw, vh, dual); });
    c << connect(
        m_transfer, &Transfer::connectStatusChanged, m_transfer,
        [this](bool connected, QString name, QVariantMap params) {
            onConnectStatusChanged(connected, name, params);
        },
        Qt::DirectConnection);
    c << connect(
        m_transfer, &Transfer::streamStatusChanged, m_transfer,
        [this](bool streaming) { onStreamStatusChanged(streaming); }, Qt::DirectConnection);
    c << connect(m_transfer, &Transfer::newFrame, m_transfer,
                 [this](const FrameParams_t *f) { processFrame(f); });
    connect(this, &Controller::paletteColorChanged, m_transfer, [this] { onPaletteColorChanged(); });
    connect(this, &Controller::fusionModeChanged, m_transfer, [this] { onFusionModeChanged(); });
    connect(this, &Controller::isoColorSpanChanged, m_transfer,
            [this](float low, float high, bool enable, bool locked) {
                onIsoColorSpanChanged(low, high, enable, locked);
            });
    connect(this, &Controller::dualFusionDistChanged, m_transfer, [this] { onDualFusionDistChanged(); });
    connect(this, &Controller::dualFusionStrengthChanged, m_transfer,
            [this] { onDualFusionStrengthChanged(); });
    // The download service re-emits its progress here; it is wired in with the update downloads.
    connect(this, &Controller::alignOffsetChanged, m_transfer, [this] { onAlignOffsetChanged(); });
    c << connect(m_transfer, &Transfer::fwProgress, this, &Controller::onFwProgress);
    c << connect(m_transfer, &Transfer::lostConnected, this, &Controller::disConnectDevice);

    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &Controller::shutdown);

    QMetaObject::invokeMethod(m_transfer, "scan");
    m_scanTimer.start(3000);
    initPaletteTables();
    log_echo(1, "Controller");
}

Controller::~Controller()
{
    shutdown();
    m_scanThread.quit();
    m_scanThread.wait();
    delete m_transfer;
    m_transfer = nullptr;
    log_echo(1, "~Controller");
}

void Controller::shutdown()
{
    if (m_shutDown.load())
        return;
    m_scanTimer.stop();
    // Frames already queued are handled first (the close is queued behind them); after the close
    // the frame thread has been joined and no frame is fetched any more.
    if (m_transfer->isConnected())
        QMetaObject::invokeMethod(m_transfer, "closeDevice", Qt::BlockingQueuedConnection);
    m_shutDown.store(true);
    // Nothing from Transfer reaches the handlers any more (the destructor's close included), so
    // QML may destroy Recording, Temperature and the 3-D view in any order. Wait for a handler that
    // may still be running on Transfer's thread (a photo refresh) by a round trip through its queue.
    for (const QMetaObject::Connection &connection : qAsConst(m_transferConnections))
        disconnect(connection);
    m_transferConnections.clear();
    // The same round trip releases the fusion renderer where its GL context is current: on
    // Transfer's thread, which ends when Transfer is deleted.
    QMetaObject::invokeMethod(
        m_transfer,
        [this] {
            if (m_imageProcessor.fusionThread() == QThread::currentThread())
                m_imageProcessor.fusionDestroy();
        },
        Qt::BlockingQueuedConnection);
    if (m_imageProcessor.fusionThread() == QThread::currentThread())
        m_imageProcessor.fusionDestroy();
}

// ---- properties -------------------------------------------------------------------------------

QString Controller::connectedDevice() const
{
    QMutexLocker lock(&m_stateMutex);
    return m_connectedDevice;
}

void Controller::setPaletteColor(DataType::palette_mode_e value)
{
    if (m_paletteColor.load() == value)
        return;
    m_paletteColor.store(value);
    emit paletteColorChanged();
    refreshPhoto();
}

void Controller::setFusionMode(DataType::Fusion_Mode value)
{
    if (m_fusionMode.load() == value)
        return;
    m_fusionMode.store(value);
    emit fusionModeChanged();
    refreshPhoto();
}

void Controller::setBrightness(int value)
{
    m_imageProcessor.setBrightness(value);
    emit brightnessChanged();
    refreshPhoto();
}

void Controller::setContrast(int value)
{
    m_imageProcessor.setContrast(value);
    emit contrastChanged();
    refreshPhoto();
}

void Controller::setGain(int value)
{
    if (!m_autoGain.load() && value == m_gain.load())
        return;
    if (value > 1) {
        m_autoGain.store(true);
        emit gainChanged();
        return;
    }
    m_autoGain.store(false);
    if (m_transfer->setGain(value)) {
        m_gain.store(value);
        emit gainChanged();
    }
}

QVariantList Controller::isoColorSpan() const
{
    return {m_isoLowFraction.load(), m_isoHighFraction.load(), m_isoEnable.load(), m_isoLocked.load()};
}

void Controller::setIsoColorSpan(const QVariantList &span)
{
    if (span.size() < 4)
        return;
    m_isoLowFraction.store(span.at(0).toFloat());
    m_isoHighFraction.store(span.at(1).toFloat());
    m_isoEnable.store(span.at(2).toBool());
    m_isoLocked.store(span.at(3).toBool());
    emit isoColorSpanChanged(m_isoLowFraction.load(), m_isoHighFraction.load(), m_isoEnable.load(),
                             m_isoLocked.load());
    refreshPhoto();
}

void Controller::setRecording(QObject *recording)
{
    m_recording.store(recording);
}

void Controller::setTemperature(Temperature *temperature)
{
    if (m_temperature.load() == temperature)
        return;
    m_temperature.store(temperature);
    if (temperature)
        connect(temperature, &Temperature::tempItemsChanged, this, &Controller::onTempItemsChanged,
                Qt::UniqueConnection);
}

void Controller::setOpenglRender(QObject *render)
{
    if (m_openglRender.load() == render)
        return;
    m_openglRender.store(render);
    if (render && render->metaObject()->indexOfSignal("initialized()") >= 0)
        connect(render, SIGNAL(initialized()), this, SLOT(onOpenglInitialized()), Qt::UniqueConnection);
}

RAPHO_Env_Params Controller::envParams() const
{
    QMutexLocker lock(&m_stateMutex);
    return m_envParams;
}

void Controller::setEnvParams(const RAPHO_Env_Params &params)
{
    {
        QMutexLocker lock(&m_stateMutex);
        if (params == m_envParams)
            return;
        m_envParams = params;
    }
    emit envParamsChanged();
}

void Controller::setDualFusionDist(double value)
{
    if (!(value == m_dualFusionDist.load())) {
        m_dualFusionDist.store(value);
        emit dualFusionDistChanged();
    }
    refreshPhoto();
}

void Controller::setDualFusionStrength(double value)
{
    if (!(value == m_dualFusionStrength.load())) {
        m_dualFusionStrength.store(value);
        emit dualFusionStrengthChanged();
    }
    refreshPhoto();
}

QVariantMap Controller::deviceInfoMap() const
{
    QMutexLocker lock(&m_stateMutex);
    return m_deviceInfoMap;
}

void Controller::setRotate(int value)
{
    if (m_rotate.exchange(value) != value)
        emit rotateChanged();
}

void Controller::setFlip(int value)
{
    if (m_flip.exchange(value) != value)
        emit flipChanged();
}

DeviceInfo Controller::deviceInfo() const
{
    QMutexLocker lock(&m_stateMutex);
    return m_deviceInfo;
}

void Controller::setAppVersion(const QString &version)
{
    const QByteArray text = version.toLocal8Bit();
    log_echo(1, "app version:%s", text.constData());
}

void Controller::setAlignOffset(int value)
{
    if (m_alignOffset.exchange(value) != value)
        emit alignOffsetChanged();
}

void Controller::setIrEraserEnable(bool value)
{
    if (m_irEraserEnable.load() == value)
        return;
    m_irEraserEnable.store(value);
    emit irEraserEnableChanged();
    refreshPhoto();
}

void Controller::setRgbEraserEnable(bool value)
{
    if (m_rgbEraserEnable.load() == value)
        return;
    m_rgbEraserEnable.store(value);
    emit rgbEraserEnableChanged();
    refreshPhoto();
}

// ---- invokables -------------------------------------------------------------------------------

void Controller::connectDevice(QString _index)
{
    QMetaObject::invokeMethod(m_transfer, "openDevice", Q_ARG(QString, _index));
}

void Controller::connectAndStream(QString _index)
{
    // Only Transfer's thread sees the result; a failure must still end the screens' wait.
    QMetaObject::invokeMethod(m_transfer, [this, _index] {
        if (!m_transfer->openAndStream(_index))
            emit streamStartFailed();
    });
}

void Controller::disConnectDevice()
{
    QMetaObject::invokeMethod(m_transfer, "closeDevice");
}

void Controller::startStreaming()
{
    QMetaObject::invokeMethod(m_transfer, [this] {
        if (!m_transfer->startStreaming())
            emit streamStartFailed();
    });
}

void Controller::stopStreaming()
{
    QMetaObject::invokeMethod(m_transfer, "stopStreaming");
}

void Controller::manualFFC()
{
    QMetaObject::invokeMethod(m_transfer, "ffc_manual");
}

bool Controller::saveOneFrame(QImage _image, QString _path, QString _fileName)
{
    // Photo saving arrives with the photo record.
    Q_UNUSED(_image)
    Q_UNUSED(_path)
    Q_UNUSED(_fileName)
    return false;
}

void Controller::openRphxFile(QString file_name)
{
    // Photo opening arrives with the photo record.
    Q_UNUSED(file_name)
}

void Controller::upgradeApp(QString _url)
{
    // Program updates arrive with the download service.
    Q_UNUSED(_url)
}

void Controller::upgradeFW(QString _urlFW, QString _urlSysver)
{
    // Firmware updates arrive with the download service.
    Q_UNUSED(_urlFW)
    Q_UNUSED(_urlSysver)
}

void Controller::wipeWindow(int x0, int y0, int x1, int y1, int _radius, DataType::WipeType wipeType)
{
    // The eraser arrives with the dual-sensor view.
    Q_UNUSED(x0)
    Q_UNUSED(y0)
    Q_UNUSED(x1)
    Q_UNUSED(y1)
    Q_UNUSED(_radius)
    Q_UNUSED(wipeType)
}

void Controller::wipeWindowFinished() {}

void Controller::wipeWindowPush() {}

void Controller::wipeWindowPop() {}

float Controller::getPixelTemp(int _x, int _y)
{
    double kelvin = 0.0;
    const void *buffer = nullptr;
    bool inside = false;
    {
        // The record's buffers are cleared under this mutex before the ring that holds them is freed.
        QMutexLocker lock(&m_frameMutex);
        buffer = m_frame.temp;
        const int width = m_frame.width, height = m_frame.height;
        if (m_frame.temp && _x >= 0 && _y >= 0 && _x < width && _y < height &&
            uint64_t(width) * height * 2 <= m_frame.tempBytes) {
            const uint16_t word = m_frame.temp[size_t(_y) * width + _x];
            const int shift = 16 - m_frame.bitDepth;
            kelvin = (shift >= 0 && shift < 16) ? double(word >> shift) : double(word);
            inside = true;
        }
    }
    Temperature *temperature = m_temperature.load();
    if (!inside || !temperature) {
        qDebug() << "getPixelTemp:" << buffer;
        return 0.0f;
    }
    const RAPHO_Env_Params env = envParams();
    return temperature->pixelTemp(float(kelvin - 273.15), &env);
}

void Controller::openglRefresh()
{
    // m_y8 and the picture belong to Transfer's thread; feed the view from there.
    QMetaObject::invokeMethod(m_transfer, [this] {
        if (!m_shutDown.load())
            feed3dView();
    });
}

// ---- handlers ---------------------------------------------------------------------------------

void Controller::onScanTimer()
{
    if (!m_isFwUprading.load() && !m_shutDown.load())
        m_transfer->scan();
}

void Controller::onDeviceInfoChanged(const DeviceInfoMap &map)
{
    QVariantMap converted;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        converted.insert(it.key(), QVariant::fromValue(it.value()));
    {
        QMutexLocker lock(&m_stateMutex);
        m_deviceInfoMap = converted;
    }
    qDebug() << "m_deviceInfoMap" << converted;
    emit deviceInfoMapChanged();
}

void Controller::onConnectStatusChanged(bool connected, const QString &name, const QVariantMap &params)
{
    Q_UNUSED(params)
    qDebug() << "connectStatusChanged";
    if (Temperature *temperature = m_temperature.load())
        temperature->clearTempItems(false);
    if (connected) {
        {
            QMutexLocker lock(&m_stateMutex);
            m_envParams = RAPHO_Env_Params();
        }
        emit envParamsChanged();
        m_paletteColor.store(DataType::PALETTE_COLOR301);
        emit paletteColorChanged();
        m_rotate.store(0);
        m_flip.store(0);
        emit rotateChanged();
        emit flipChanged();
        m_imageProcessor.setBrightness(128);
        m_imageProcessor.setContrast(128);
        emit brightnessChanged();
        emit contrastChanged();
        m_fusionAffine = FusionAffine::identity();
    } else {
        setViewImageSize(0, 0, 1);
        m_gain.store(2);
        emit gainChanged();
    }
    if (connected != m_isConnected.load()) {
        m_isConnected.store(connected);
        {
            QMutexLocker lock(&m_stateMutex);
            m_connectedDevice = name;
            m_deviceInfo = m_deviceInfoMap.value(m_connectedDevice).value<DeviceInfo>();
        }
        m_isRapho.store(false);
        emit isRaphoChanged();
        emit deviceInfoChanged();
        emit isConnectedChanged();
        emit connectedDeviceChanged();
    }
}

void Controller::onStreamStatusChanged(bool streaming)
{
    if (streaming) {
        m_fpsWindowStart = tickCount();
        unsigned value = m_gain.load();
        m_transfer->getGain(&value);
        m_gain.store(int(value));
        emit gainChanged();
    } else {
        invokeDirect(m_recording.load(), "stopRecording()");
        if (!m_isRapho.load()) {
            // The ring keeps its buffers after a stop, but the next start frees them.
            QMutexLocker lock(&m_frameMutex);
            clearFrameBuffersLocked();
        }
    }
    log_echo(1, "streamStatusChanged: %d", int(streaming));
    if (streaming != m_isStreaming.load()) {
        m_isStreaming.store(streaming);
        emit isStreamingChanged(streaming);
    }
}

void Controller::onPaletteColorChanged()
{
    m_imageProcessor.setPaletteColor(m_paletteColor.load());
}

void Controller::onFusionModeChanged()
{
    const int mode = m_fusionMode.load();
    m_imageProcessor.setFusionMode(mode);
    if (mode == DataType::MIX_e)
        m_imageProcessor.setLpyDetail(float(m_dualFusionDist.load()));
    else if (mode == DataType::SPO_e)
        m_imageProcessor.setMeanWeight(float(m_dualFusionStrength.load()));
}

void Controller::onIsoColorSpanChanged(float low, float high, bool enable, bool locked)
{
    updateIsothermRange(low, high, enable, locked);
}

void Controller::onDualFusionDistChanged()
{
    m_imageProcessor.setLpyDetail(float(m_dualFusionDist.load()));
}

void Controller::onDualFusionStrengthChanged()
{
    m_imageProcessor.setMeanWeight(float(m_dualFusionStrength.load()));
}

void Controller::onAlignOffsetChanged()
{
    if (m_isStreaming.load() || m_isRapho.load())
        m_imageProcessor.setAlignOffset(m_alignOffset.load());
    refreshPhoto();
}

void Controller::onFwProgress(int bytesSend, int bytesTotal)
{
    // Firmware writes arrive with the update flow; until then the progress is passed on as is.
    emit downloadProcess(bytesSend, bytesTotal);
}

void Controller::onTempItemsChanged()
{
    if (m_isoEnable.load())
        emit isoColorSpanChanged(m_isoLowFraction.load(), m_isoHighFraction.load(), true, m_isoLocked.load());
}

void Controller::onOpenglInitialized()
{
    log_echo(1, "controller initialized");
}

void Controller::refreshPhoto()
{
    if (m_isRapho.load() && !m_shutDown.load())
        emit m_transfer->newFrame(&m_frame);
}

void Controller::setViewImageSize(int width, int height, int factor)
{
    invokeDirect(m_openglRender.load(), "setImageSize(int,int,int)", Q_ARG(int, width), Q_ARG(int, height),
                 Q_ARG(int, factor));
}

bool Controller::view3dWanted() const
{
    QObject *render = m_openglRender.load();
    if (!render)
        return false;
    if (m_isRapho.load())
        return true;
    const QQuickItem *item = qobject_cast<const QQuickItem *>(render);
    return item && item->isVisible();
}

void Controller::feed3dView()
{
    if (!view3dWanted() || m_mainImage.isNull())
        return;
    const QByteArray grey = m_y8;
    const QByteArray colour(reinterpret_cast<const char *>(m_mainImage.constBits()),
                            int(m_mainImage.sizeInBytes()));
    const int bytesPerPixel = m_mainImage.format() == QImage::Format_RGB888 ? 3 : 4;
    invokeDirect(m_openglRender.load(), "setData(QByteArray,QByteArray,int)", Q_ARG(QByteArray, grey),
                 Q_ARG(QByteArray, colour), Q_ARG(int, bytesPerPixel));
}

void Controller::clearFrameBuffersLocked()
{
    m_frame.image = nullptr;
    m_frame.temp = nullptr;
    m_frame.vl = nullptr;
    m_frame.raw = nullptr;
    m_frame.imageBytes = m_frame.tempBytes = m_frame.vlBytes = m_frame.rawBytes = 0;
}

// ---- gain switching and isotherm band ---------------------------------------------------------

void Controller::autoGainSwitch(const uint16_t *words)
{
    if (!words || !m_autoGain.load())
        return;
    if (gainHoldOff > 0) {
        --gainHoldOff;
        return;
    }
    m_hotPixels = 0;
    m_coldPixels = 0;
    const int shift = std::max(0, 16 - m_bitDepth);
    const bool w6max = m_transfer->deviceType() == 1;
    const uint32_t hot = uint32_t(w6max ? 383 : 443) << shift;
    const uint32_t cold = uint32_t(w6max ? 403 : 443) << shift;
    const int n = m_width * m_height;
    for (int i = 0; i < n; ++i) {
        if (words[i] >= hot)
            ++m_hotPixels;
        else if (words[i] <= cold)
            ++m_coldPixels;
    }
    int target = -1;
    if (float(m_coldPixels) > 0.95f * float(n)) {
        m_hotFrames = 0;
        if (++m_coldFrames <= 125)
            return;
        target = 1;
    } else {
        m_coldFrames = 0;
        if (!(float(m_hotPixels) > 0.1f * float(n))) {
            m_hotFrames = 0;
            return;
        }
        if (m_hotFrames++ < 125)
            return;
        target = 0;
    }
    m_hotFrames = 0;
    m_coldFrames = 0;
    gainHoldOff = 175;
    if (m_gain.load() == target)
        return;
    m_gain.store(target);
    if (m_transfer->setGain(target))
        emit gainChanged();
    qDebug() << (target == 1 ? "SwitchGainToHigh" : "SwitchGainToLow") << m_gain.load() << m_autoGain.load();
}

void Controller::updateIsothermRange(float low, float high, bool enable, bool locked)
{
    if (locked)
        return;
    Temperature *temperature = m_temperature.load();
    if (!temperature)
        return;
    const QList<TempItem> items = temperature->tempItems();
    if (items.isEmpty())
        return;
    const int mn = int(items.first().minTemp);
    const int mx = int(items.first().maxTemp);
    const int d = mx - mn;
    float tLow = float(d) * low + float(mn);
    float tHigh = float(d) * high + float(mn);
    const RAPHO_Env_Params env = envParams();
    tLow = temperature->reverseTemp(tLow, &env);
    tHigh = temperature->reverseTemp(tHigh, &env);
    const int shift = std::max(0, 16 - m_bitDepth);
    const auto toRaw = [shift](float celsius) {
        return int((uint32_t(int(double(celsius) + 273.15)) & 0xFFFF) << shift);
    };
    m_isoLowRaw.store(toRaw(tLow));
    m_isoHighRaw.store(toRaw(tHigh));
    m_imageProcessor.setIsotherm(uint16_t(m_isoLowRaw.load()), uint16_t(m_isoHighRaw.load()), enable ? 1 : 0);
}

// ---- the live pipeline ------------------------------------------------------------------------

void Controller::newSize(int width, int height, int bitDepth, int vlWidth, int vlHeight,
                         bool is_doubleInterface)
{
    if (m_shutDown.load())
        return;
    log_echo(1, "newSize:width:%d,height:%d,bitDepth:%d,vlWidth:%d,vlHeight:%d,is_doubleInterface:%d", width,
             height, bitDepth, vlWidth, vlHeight, int(is_doubleInterface));
    width = std::max(width, 0);
    height = std::max(height, 0);
    vlWidth = std::max(vlWidth, 0);
    vlHeight = std::max(vlHeight, 0);
    m_width = width;
    m_height = height;
    m_bitDepth = bitDepth;
    m_vlWidth = vlWidth;
    m_vlHeight = vlHeight;
    m_y8.resize(width * height);
    if (!m_isRapho.load()) {
        // A new ring: whatever the record pointed at is gone.
        QMutexLocker lock(&m_frameMutex);
        clearFrameBuffersLocked();
    }

    // The renderer of a previous dual-sensor stream goes with every size change, whatever follows.
    m_imageProcessor.fusionDestroy();
    if (is_doubleInterface) {
        if (!m_isRapho.load() || m_stereoCalib.values[23] == 0.0)
            m_transfer->getCalibData(deviceInfo().sn, &m_stereoCalib);
        m_fusionAffine = FusionAffine::identity();
        m_imageProcessor.dual_align_fusion(QSize(width, height), QSize(vlWidth, vlHeight), m_stereoCalib,
                                           m_fusionAffine);
        m_imageProcessor.setLpyDetail(0);
        m_imageProcessor.setMeanWeight(0);
        m_imageProcessor.setFusionMode(0);
        m_imageProcessor.setPaletteColor(m_paletteColor.load());
        m_output.resize(vlWidth * vlHeight * 8);
        setViewImageSize(vlWidth, vlHeight, width > 0 ? vlWidth / width : 0);
    } else {
        m_output.resize(width * height * 3);
        setViewImageSize(width, height, 1);
    }
    m_output.fill(0);
    m_imageProcessor.setFrameRate(25);
    if (Temperature *temperature = m_temperature.load())
        temperature->setSize(quint16(width), quint16(height), quint16(bitDepth));
    m_hotPixels = m_coldPixels = m_hotFrames = m_coldFrames = 0;
    emit frameSizeChanged(width, height, vlWidth, vlHeight, is_doubleInterface);

    m_fusionMode.store(0);
    m_dualFusionDist.store(0.5);
    m_dualFusionStrength.store(0.5);
    emit fusionModeChanged();
    emit dualFusionDistChanged();
    emit dualFusionStrengthChanged();

    m_isoLowFraction.store(0.0f);
    m_isoHighFraction.store(1.0f);
    m_isoEnable.store(false);
    m_isoLocked.store(false);
    emit isoColorSpanChanged(0.0f, 1.0f, false, false);

    {
        QMutexLocker lock(&m_frameMutex);
        m_undoStack.clear();
        m_redoStack.clear();
        m_strokeSet.clear();
        m_wipeSet.clear();
    }
    m_wipeWindowIndex.store(0);
    emit wipeWindowIndexChanged();
}

// Whether the frame's buffers hold what the work buffers sized by newSize expect. Anything else
// (a frame of another geometry, short buffers) is dropped rather than read or written out of range.
bool Controller::frameFits(const FrameParams_t &f) const
{
    const int n = m_width * m_height;
    if (n <= 0 || f.width != m_width || f.height != m_height || m_y8.size() != n || !f.image ||
        f.imageBytes < uint64_t(n) * 2)
        return false;
    if (!f.is_doubleInterface)
        return m_output.size() == n * 3;
    const int vn = m_vlWidth * m_vlHeight;
    const uint64_t vlPixelBytes = f.vlFormat == DataType::RGBA ? 4 : 3;
    return vn > 0 && f.vlWidth == m_vlWidth && f.vlHeight == m_vlHeight && m_output.size() == vn * 8 &&
           f.vl && f.vlBytes >= uint64_t(vn) * vlPixelBytes;
}

void Controller::composeStretch(uint8_t (&table)[256], const uint8_t *yuyv, const uint16_t *words,
                                int n) const
{
    // Smallest word >= low and largest word <= high, then the first pixel holding each. The min/max
    // pass is branch-free so it vectorises. 0xFFFF always qualifies as cold and 0 as hot, so a value
    // that no pixel holds means nothing qualified, and pixel 0 stands in.
    const uint16_t low = uint16_t(std::clamp(m_spanLow, 0, 0xFFFF));
    const uint16_t high = uint16_t(std::clamp(m_spanHigh, 0, 0xFFFF));
    uint16_t coldWord = 0xFFFF, hotWord = 0;
    for (int i = 0; i < n; ++i) {
        const uint16_t w = words[i];
        // Masks instead of selects: non-qualifying words become 0xFFFF (cold) or 0 (hot).
        const uint16_t c = uint16_t(w | uint16_t(-uint16_t(w < low)));
        const uint16_t h = uint16_t(w & uint16_t(-uint16_t(w <= high)));
        coldWord = c < coldWord ? c : coldWord;
        hotWord = h > hotWord ? h : hotWord;
    }
    const auto firstIndexOf = [words, n](uint16_t value) {
        const int i = int(std::find(words, words + n, value) - words);
        return i < n ? i : 0;
    };
    // The reference pixels' grey values as they are after contrast and brightness.
    const int a = table[yuyv[2 * size_t(firstIndexOf(coldWord))]];
    const int b = table[yuyv[2 * size_t(firstIndexOf(hotWord))]];
    const int lo = std::min(a, b), hi = std::max(a, b);
    const int h = lo == hi ? (hi + 1) % 256 : hi;
    for (int v = 0; v < 256; ++v) {
        const int g = table[v];
        table[v] = g < lo ? 0 : (g > h ? 255 : uint8_t((g - lo) * 255 / (h - lo)));
    }
}

void Controller::processFrame(const FrameParams_t *frame)
{
    if (!frame || m_shutDown.load())
        return;
    const bool photo = m_isRapho.load();
    // While a photo is shown its record owns m_frame and the buffers are sized for it: frames still
    // coming from a streaming camera are dropped.
    if (photo && frame != &m_frame)
        return;
    FrameParams_t f;
    if (photo) {
        QMutexLocker lock(&m_frameMutex);
        f = m_frame;
    } else {
        f = *frame;
    }
    if (!frameFits(f))
        return;
    const int n = m_width * m_height;
    const bool hasTemp = f.temp && f.tempBytes >= uint64_t(n) * 2;

    if (!photo) {
        {
            QMutexLocker lock(&m_frameMutex);
            m_frame = f;
        }
        autoGainSwitch(hasTemp ? f.temp : nullptr);
    }
    ++frameCounter;
    if (frameCounter % 20 == 0 && !photo && hasTemp) {
        if (Temperature *temperature = m_temperature.load())
            temperature->setTempData(f.temp, f.tempBytes);
    }

    uint8_t *y8 = reinterpret_cast<uint8_t *>(m_y8.data());
    uint8_t *out = reinterpret_cast<uint8_t *>(m_output.data());
    // Grey from YUYV (the Y byte), contrast, then brightness, then (single-sensor) the grey-span
    // stretch: each maps one grey value on its own, so they are composed into one table and the
    // frame is read once.
    uint8_t contrast[256], brightness[256], grey[256];
    m_imageProcessor.contrastTable(contrast);
    m_imageProcessor.brightnessTable(brightness);
    for (int v = 0; v < 256; ++v)
        grey[v] = brightness[contrast[v]];
    if (!f.is_doubleInterface && hasTemp)
        composeStretch(grey, f.image, f.temp, n);
    for (int i = 0; i < n; ++i)
        y8[i] = grey[f.image[2 * size_t(i)]];

    QImage mainImage, vlImage;
    if (f.is_doubleInterface) {
        const int vn = m_vlWidth * m_vlHeight;
        // Anything not marked RGBA (RGB included) is packed RGB and is expanded first, so the
        // renderer always reads 4 bytes per pixel from a buffer that has them.
        // The renderer reads a whole infrared frame of words: a short buffer is not passed on.
        const uint16_t *temp = hasTemp ? f.temp : nullptr;
        if (f.vlFormat == DataType::RGBA) {
            m_imageProcessor.fusionProcess(y8, temp, f.vl, out);
        } else {
            if (m_vlRgba.size() != vn * 4)
                m_vlRgba.resize(vn * 4); // every byte is written below
            uint8_t *rgba = reinterpret_cast<uint8_t *>(m_vlRgba.data());
            ImageProcessor::rgb2rgba(f.vl, vn, rgba);
            m_imageProcessor.fusionProcess(y8, temp, rgba, out);
        }
        // The renderer writes the picture to the first half of the output and the visible image to
        // the second; only what is shown is copied out.
        const auto picture = [&](int offset) {
            return QImage(out + offset, m_vlWidth, m_vlHeight, m_vlWidth * 4, QImage::Format_RGBA8888).copy();
        };
        const int half = m_output.size() / 2;
        if (m_fusionMode.load() == DataType::VL_ONLY_e) {
            mainImage = picture(half);
        } else {
            vlImage = picture(half);
            mainImage = picture(0);
        }
        // The eraser mask is applied here once the eraser exists.
    } else {
        // Palette, then the isotherm: pixels whose word lies outside the band show their grey value.
        // With the band on both happen in one pass, so every output pixel is written once.
        const QByteArray code = paletteCodeForValue(m_paletteColor.load());
        if (m_isoEnable.load() && hasTemp)
            applyPaletteOutsideBandGrey(code, n, y8, f.temp, m_isoLowRaw.load(), m_isoHighRaw.load(), out);
        else
            applyPalette(code, n, y8, out);
        mainImage = QImage(out, m_width, m_height, m_width * 3, QImage::Format_RGB888).copy();
    }
    {
        QMutexLocker lock(&m_stateMutex);
        m_mainImage = mainImage;
        m_vlImage = vlImage;
    }
    if (photo)
        imageStore::put(QStringLiteral("zopdfVl"), vlImage);
    if (mainImage.isNull())
        return;

    const int64_t t = tickCount();
    ++m_fpsCount;
    const int64_t ms = (t - m_fpsWindowStart) / 10000;
    if (ms > 1000) {
        m_displayFps = float(m_fpsCount * 1000.0 / double(ms));
        m_fpsWindowStart = t;
        m_fpsCount = 0;
    }
    m_refreshInfo[QStringLiteral("displayFps")] = m_displayFps;
    imageStore::put(QStringLiteral("main"), mainImage);
    emit qmlRefreshImage(QVariant(m_refreshInfo));
    feed3dView();
}
