#include "controller.h"

#include "imagestore.h"
#include "log.h"
#include "openglrender.h"
#include "palette.h"
#include "transfer.h"
#include "uiinteration.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMutexLocker>
#include <QQuickItem>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace
{

// Frames processed by this process, live or photo; never reset. Only Transfer's thread touches it.
int frameCounter = 0;

// System ticks of 100 ns.
int64_t tickCount()
{
    using namespace std::chrono;
    return duration_cast<duration<int64_t, std::ratio<1, 10000000>>>(steady_clock::now().time_since_epoch())
        .count();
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

    // Seventeen connections; the context object decides the thread each handler runs on.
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
    c << connect(
        m_transfer, &Transfer::streamStalled, m_transfer, [this](bool stalled) { onStreamStalled(stalled); },
        Qt::DirectConnection);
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
    connect(this, &Controller::alignOffsetChanged, m_transfer, [this] { onAlignOffsetChanged(); });
    c << connect(m_transfer, &Transfer::fwProgress, this, &Controller::onFwProgress);
    c << connect(m_transfer, &Transfer::lostConnected, this, &Controller::onLostConnected);

    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &Controller::shutdown);

    initUpdates();

    QMetaObject::invokeMethod(m_transfer, [t = m_transfer] { t->scan(); });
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
        QMetaObject::invokeMethod(
            m_transfer, [t = m_transfer] { t->closeDevice(); }, Qt::BlockingQueuedConnection);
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
    m_photoSink.store(dynamic_cast<PhotoSink *>(recording));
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
    m_frameSink.store(dynamic_cast<FrameSink *>(render));
    m_openglRender.store(render);
    if (auto *view = qobject_cast<OpenGlRender *>(render))
        connect(view, &OpenGlRender::initialized, this, &Controller::onOpenglInitialized,
                Qt::UniqueConnection);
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
    QMetaObject::invokeMethod(m_transfer, [t = m_transfer, _index] { t->openDevice(_index); });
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
    QMetaObject::invokeMethod(m_transfer, [t = m_transfer] { t->closeDevice(); });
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
    QMetaObject::invokeMethod(m_transfer, [t = m_transfer] { t->stopStreaming(); });
}

void Controller::manualFFC()
{
    QMetaObject::invokeMethod(m_transfer, [t = m_transfer] { t->ffc_manual(); });
}

void Controller::wipeWindow(int x0, int y0, int x1, int y1, int _radius, DataType::WipeType wipeType)
{
    changeEraser([&] { m_eraser.segment(x0, y0, x1, y1, _radius, int(wipeType)); }, true);
}

void Controller::wipeWindowFinished()
{
    changeEraser([this] { m_eraser.finishStroke(); }, false);
}

void Controller::wipeWindowPush()
{
    changeEraser([this] { m_eraser.redo(); }, true);
}

void Controller::wipeWindowPop()
{
    changeEraser([this] { m_eraser.undo(); }, true);
}

void Controller::changeEraser(const std::function<void()> &change, bool refresh)
{
    int index = 0;
    {
        QMutexLocker lock(&m_frameMutex);
        change();
        index = m_eraser.undoRedoState();
    }
    setWipeWindowIndex(index);
    if (refresh)
        refreshPhoto();
}

void Controller::setWipeWindowIndex(int index)
{
    m_wipeWindowIndex.store(index);
    emit wipeWindowIndexChanged();
}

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
    // The grey image and the picture belong to Transfer's thread; feed the view from there.
    QMetaObject::invokeMethod(m_transfer, [this] {
        if (!m_shutDown.load())
            feed3dView();
    });
}

// ---- handlers ---------------------------------------------------------------------------------

void Controller::onScanTimer()
{
    if (m_isFwUprading.load() || m_shutDown.load())
        return;
    m_transfer->scan();
    // A write under way takes the camera through its loader; only one left there is reported.
    if (!m_isFwUprading.load() && !m_shutDown.load())
        m_transfer->checkLoaders();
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

void Controller::onLostConnected()
{
    // The close below waits for the frame thread's last fetch and the stream's stop; until it ends
    // the screens must not offer capture, recording or the shutter on the vanished camera.
    if (!m_isConnected.load() || m_deviceLost.exchange(true))
        return;
    // A camera whose silence was reported already shows as lost.
    if (!m_streamStalled.load()) {
        emit isStreamingChanged(false);
        emit isConnectedChanged();
    }
    if (PhotoSink *recorder = m_photoSink.load())
        recorder->stopRecording();
    disConnectDevice();
}

void Controller::onStreamStalled(bool stalled)
{
    if (stalled) {
        if (!m_isStreaming.load() || m_deviceLost.load() || m_streamStalled.exchange(true))
            return;
        // As for an unplug: nothing is offered on the frozen picture, and a recording ends rather
        // than repeating its last frame for the whole silence.
        emit isStreamingChanged(false);
        emit isConnectedChanged();
        if (PhotoSink *recorder = m_photoSink.load())
            recorder->stopRecording();
        return;
    }
    if (!m_streamStalled.exchange(false) || m_deviceLost.load())
        return;
    emit isConnectedChanged();
    emit isStreamingChanged(true);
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
        QMutexLocker lock(&m_frameMutex);
        m_fusionAffine = FusionAffine::identity();
    } else {
        setViewImageSize(0, 0, 1);
        m_gain.store(2);
        emit gainChanged();
    }
    // A lost camera was already reported disconnected to the screens; its close still resets
    // the rest.
    const bool reported = m_deviceLost.exchange(false);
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
        if (connected || !reported)
            emit isConnectedChanged();
        emit connectedDeviceChanged();
    }
}

void Controller::onStreamStatusChanged(bool streaming)
{
    // The stream that stops was silent, so the screens were told of its end already.
    bool stalled = false;
    if (streaming) {
        m_fpsWindowStart = tickCount();
        unsigned value = 2;
        // A gain that cannot be read is not known (2), not whatever the last camera was in.
        if (!m_transfer->getGain(&value) || value > 1)
            value = 2;
        m_gain.store(int(value));
        emit gainChanged();
    } else {
        stalled = m_streamStalled.exchange(false);
        if (PhotoSink *recorder = m_photoSink.load())
            recorder->stopRecording();
        if (!m_isRapho.load()) {
            // The ring keeps its buffers after a stop, but the next start frees them.
            QMutexLocker lock(&m_frameMutex);
            clearFrameBuffersLocked();
        }
    }
    log_echo(1, "streamStatusChanged: %d", int(streaming));
    if (streaming != m_isStreaming.load()) {
        m_isStreaming.store(streaming);
        // A lost camera's stop was already reported.
        if (streaming || (!m_deviceLost.load() && !stalled))
            emit isStreamingChanged(streaming);
    }
    // The silent camera is still open: the screens see it connected again.
    if (stalled && !m_deviceLost.load())
        emit isConnectedChanged();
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

void Controller::onTempItemsChanged()
{
    if (m_isoEnable.load())
        emit isoColorSpanChanged(m_isoLowFraction.load(), m_isoHighFraction.load(), true, m_isoLocked.load());
}

void Controller::onOpenglInitialized()
{
    log_echo(1, "controller initialized");
}

void Controller::setViewImageSize(int width, int height, int factor)
{
    if (FrameSink *view = m_frameSink.load())
        view->setImageSize(width, height, factor);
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
    const QByteArray grey = m_pipeline.y8();
    // The view reads R, G, B bytes; dual-sensor pictures are kept as 0xffRRGGBB words.
    const QImage picture = m_mainImage.format() == QImage::Format_RGB32
                               ? m_mainImage.convertToFormat(QImage::Format_RGBA8888)
                               : m_mainImage;
    const QByteArray colour(reinterpret_cast<const char *>(picture.constBits()), int(picture.sizeInBytes()));
    const int bytesPerPixel = picture.format() == QImage::Format_RGB888 ? 3 : 4;
    if (FrameSink *view = m_frameSink.load())
        view->setData(grey, colour, bytesPerPixel);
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
    const GainPolicy::Target target = m_gainPolicy.evaluate(words, m_width * m_height, m_bitDepth,
                                                            gain_thresholds(m_transfer->deviceType()));
    if (target == GainPolicy::Keep)
        return;
    const int before = m_gain.load();
    if (before == target)
        return;
    m_gain.store(target);
    if (m_transfer->setGain(target)) {
        emit gainChanged();
    } else {
        // The camera refused or did not answer: it is in whatever gain it reports, not the target.
        unsigned value = 2;
        if (!m_transfer->getGain(&value) || value > 1)
            value = 2;
        m_gain.store(int(value));
        if (int(value) != before)
            emit gainChanged();
    }
    qDebug() << (target == GainPolicy::HighGain ? "SwitchGainToHigh" : "SwitchGainToLow") << m_gain.load()
             << m_autoGain.load();
}

void Controller::updateIsothermRange(float low, float high, bool enable, bool locked)
{
    if (locked)
        return;
    Temperature *temperature = m_temperature.load();
    if (!temperature)
        return;
    const QList<TempItem> items = temperature->tempItems();
    // Before its first measurement the whole image's item has no reading (NaN): the band waits
    // for a real one.
    if (items.isEmpty() || !std::isfinite(items.first().minTemp) || !std::isfinite(items.first().maxTemp))
        return;
    // The limits the band control shows: fractions of the whole image's range as measured, not
    // rounded to whole degrees, so the coloured pixels are exactly those the labels promise.
    const float mn = items.first().minTemp;
    const float mx = items.first().maxTemp;
    const float d = mx - mn;
    float tLow = d * low + mn;
    float tHigh = d * high + mn;
    const RAPHO_Env_Params env = envParams();
    tLow = temperature->reverseTemp(tLow, &env);
    tHigh = temperature->reverseTemp(tHigh, &env);
    m_isoLowRaw.store(FramePipeline::bandLowWord(tLow, m_bitDepth));
    m_isoHighRaw.store(FramePipeline::bandHighWord(tHigh, m_bitDepth));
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
    m_pipeline.setSize(width, height, vlWidth, vlHeight, is_doubleInterface);
    if (!m_isRapho.load()) {
        // A new ring: whatever the record pointed at is gone.
        QMutexLocker lock(&m_frameMutex);
        clearFrameBuffersLocked();
    }

    // The renderer of a previous dual-sensor stream goes with every size change, whatever follows.
    m_imageProcessor.fusionDestroy();
    if (is_doubleInterface) {
        // Read aside (the cache file or the camera, outside any lock of ours), then stored whole.
        StereoCalib calib = m_stereoCalib;
        if (!m_isRapho.load() || calib.values[23] == 0.0)
            m_transfer->getCalibData(deviceInfo().deviceName, &calib);
        const FusionAffine affine = FusionAffine::identity();
        {
            QMutexLocker lock(&m_frameMutex);
            m_stereoCalib = calib;
            m_fusionAffine = affine;
        }
        m_imageProcessor.dual_align_fusion(QSize(width, height), QSize(vlWidth, vlHeight), calib, affine);
        m_imageProcessor.setLpyDetail(0);
        m_imageProcessor.setMeanWeight(0);
        m_imageProcessor.setFusionMode(0);
        m_imageProcessor.setPaletteColor(m_paletteColor.load());
        setViewImageSize(vlWidth, vlHeight, width > 0 ? vlWidth / width : 0);
    } else {
        setViewImageSize(width, height, 1);
    }
    m_imageProcessor.setFrameRate(25);
    if (Temperature *temperature = m_temperature.load())
        temperature->setSize(quint16(width), quint16(height), quint16(bitDepth));
    m_gainPolicy.resetCounts();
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
        m_eraser.setSize(vlWidth, vlHeight);
    }
    setWipeWindowIndex(0);
}

void Controller::keepLiveFrameLocked(const FrameParams_t *slot, const FrameParams_t &f)
{
    m_frame = f;
    const auto keep = [](auto &store, const auto *source, uint64_t bytes) {
        using T = std::remove_pointer_t<std::decay_t<decltype(source)>>;
        if (!source || bytes == 0) {
            store.clear();
            return static_cast<decltype(store.data())>(nullptr);
        }
        store.resize(size_t(bytes / sizeof(T)));
        std::memcpy(store.data(), source, store.size() * sizeof(T));
        return store.data();
    };
    m_frame.image = keep(m_liveImage, f.image, f.imageBytes);
    m_frame.imageBytes = m_liveImage.size();
    m_frame.temp = keep(m_liveTemp, f.temp, f.tempBytes);
    m_frame.tempBytes = m_liveTemp.size() * 2;
    m_frame.raw = nullptr;
    m_frame.rawBytes = 0;
    m_frame.vl = nullptr;
    m_frame.vlBytes = 0;
    if (f.is_doubleInterface && f.vl && f.vlBytes) {
        if (m_liveVlBytes != f.vlBytes) {
            m_liveVl.reset(static_cast<uint8_t *>(std::malloc(f.vlBytes)));
            m_liveVlBytes = m_liveVl ? f.vlBytes : 0;
        }
        if (!m_liveVl)
            return;
        // The slot's buffer already holds this frame's picture: an exchange instead of a copy of
        // 4 bytes a pixel every frame.
        if (uint8_t *taken = m_transfer ? m_transfer->exchangeVisible(slot, m_liveVl.get(), m_liveVlBytes)
                                        : nullptr) {
            (void)m_liveVl.release(); // now the slot's
            m_liveVl.reset(taken);
        } else {
            std::memcpy(m_liveVl.get(), f.vl, m_liveVlBytes);
        }
        m_frame.vl = m_liveVl.get();
        m_frame.vlBytes = m_liveVlBytes;
    }
}

void Controller::processFrame(const FrameParams_t *frame)
{
    if (!frame || m_shutDown.load())
        return;
    const bool photo = m_isRapho.load();
    // While a photo is shown its record owns m_frame and the buffers are sized for it: frames still
    // coming from a streaming camera are dropped. So are those of a camera reported lost.
    if (photo ? frame != &m_frame : m_deviceLost.load())
        return;
    FrameParams_t f;
    if (photo) {
        QMutexLocker lock(&m_frameMutex);
        f = m_frame;
    } else {
        f = *frame;
    }
    if (!m_pipeline.fits(f))
        return;
    const bool hasTemp = m_pipeline.hasTemperature(f);

    if (!photo) {
        {
            QMutexLocker lock(&m_frameMutex);
            keepLiveFrameLocked(frame, f);
        }
        autoGainSwitch(hasTemp ? f.temp : nullptr);
    }
    ++frameCounter;
    if (frameCounter % 20 == 0 && !photo && hasTemp) {
        if (Temperature *temperature = m_temperature.load())
            temperature->setTempData(f.temp, f.tempBytes);
    }

    uint8_t contrast[256], brightness[256], adjust[256];
    m_imageProcessor.contrastTable(contrast);
    m_imageProcessor.brightnessTable(brightness);
    for (int v = 0; v < 256; ++v)
        adjust[v] = brightness[contrast[v]];
    m_pipeline.grey(f, adjust);

    QImage mainImage, vlImage;
    if (f.is_doubleInterface) {
        m_pipeline.fuse(f, m_imageProcessor);
        // Only the pictures shown are copied out: the visible one besides the fused one only for
        // an opened photo, whose report shows it.
        const int mode = m_fusionMode.load();
        if (mode == DataType::VL_ONLY_e) {
            mainImage = m_pipeline.fusedPicture(true);
        } else {
            if (photo)
                vlImage = m_pipeline.fusedPicture(true);
            mainImage = m_pipeline.fusedPicture(false);
        }
        if ((mode == 0 && m_irEraserEnable.load()) || (mode == 1 && m_rgbEraserEnable.load())) {
            QMutexLocker lock(&m_frameMutex);
            m_pipeline.applyMask(mainImage, mode, m_eraser);
        }
    } else {
        mainImage = m_pipeline.colour(f, paletteCodeForValue(m_paletteColor.load()), m_isoEnable.load(),
                                      m_isoLowRaw.load(), m_isoHighRaw.load());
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
    if (PhotoSink *recorder = m_photoSink.load())
        recorder->recordPicture(mainImage);
    emit qmlRefreshImage(QVariant(m_refreshInfo));
    feed3dView();
}
