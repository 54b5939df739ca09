#include "transfer.h"

#include "log.h"
#include "uiinteration.h"

#include <QDebug>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace
{

// Shared by every thread that scans or opens: the scan thread, Transfer's thread and the
// configuration-write update.
QMutex g_scanMutex;
QStringList g_deviceNames;
DeviceInfoMap g_deviceInfoMap;

} // namespace

Transfer::Transfer()
{
    std::memset(m_ring, 0, sizeof m_ring);
    moveToThread(&m_thread);
    m_thread.start(QThread::InheritPriority);
}

Transfer::~Transfer()
{
    m_thread.quit();
    m_thread.wait();
    closeDevice();
    log_printf(1, "~Transfer");
    qDebug() << "~Transfer";
    releaseRing();
}

void Transfer::notify(DataType::UiSigType_e type, const QString &text)
{
    emit UiInteration::instance()->signal_message(type, text);
}

QStringList Transfer::deviceNames()
{
    QMutexLocker lock(&g_scanMutex);
    return g_deviceNames;
}

DeviceInfoMap Transfer::deviceInfoMap()
{
    QMutexLocker lock(&g_scanMutex);
    return g_deviceInfoMap;
}

int Transfer::scan()
{
    QMutexLocker lock(&g_scanMutex);
    IndexRow index[kMaxDevices] = {};
    QStringList names;
    DeviceInfoMap map;
    // back-end: list and identify the cameras of both families into index, names and map.

    if (m_connected.load() && !names.contains(m_connectedName)) {
        emit lostConnected();
        log_printf(1, "lost connection");
        qDebug() << "lost connection";
        notify(DataType::UI_SIG_TOAST, tr("Lost connection"));
    }
    std::copy(std::begin(index), std::end(index), std::begin(m_index));
    if (names != g_deviceNames) {
        log_printf(1, "Transfer::scan,device num:%d", int(names.size()));
        qDebug("Transfer::scan,device num:%d", int(names.size()));
        g_deviceNames = names;
        g_deviceInfoMap = map;
        emit deviceInfoChanged(map);
    }
    return names.size();
}

bool Transfer::openDevice(QString dev_idx)
{
    if (m_connected.load()) {
        log_printf(4, "openDevice failed: invalid status");
        qDebug() << "openDevice failed: invalid status";
        return false;
    }
    int row = -1;
    {
        QMutexLocker lock(&g_scanMutex);
        row = g_deviceNames.lastIndexOf(dev_idx);
        log_printf(1, "Connect: %s, index:%d", dev_idx.toLocal8Bit().constData(), row);
        if (row < 0) {
            log_printf(4, "error, index is inValid.");
            qDebug() << "error, index is inValid.";
        } else {
            m_deviceType = m_index[row].deviceType;
            m_productType = m_index[row].productType;
            m_connectedName = dev_idx;
            m_deviceInfo = g_deviceInfoMap.value(dev_idx);
        }
    }
    if (row < 0) {
        notify(DataType::UI_SIG_MSG, tr("Error, index is inValid"));
        return false;
    }
    // back-end: open the camera of the row's family. Nothing can be listed in this build, so a
    // row never exists here.
    log_printf(4, "connect mt957 device failed");
    notify(DataType::UI_SIG_MSG, tr("Connect device failed:") + dev_idx);
    return false;
}

bool Transfer::openAndStream(QString dev_idx)
{
    return openDevice(dev_idx) && startStreaming();
}

bool Transfer::startStreaming()
{
    if (m_streaming.load() || !m_connected.load()) {
        log_printf(1, "Transfer::stream_start failed: invalid status:%d,%d", int(m_streaming.load()),
                   int(m_connected.load()));
        notify(DataType::UI_SIG_MSG, tr("Start stream failed: invalid status"));
        return false;
    }
    resize();
    // back-end: start the camera's streams with ring slot 0 as the description.
    const bool started = false;
    if (!started) {
        notify(DataType::UI_SIG_MSG, tr("Start stream failed, ret:") + QString::number(0));
        return false;
    }
    m_streaming.store(true);
    emit streamStatusChanged(true);
    log_printf(1, "Transfer::stream_start ret:%d", 0);
    m_frameThread = std::thread([this] { frameThread(); });
    return true;
}

void Transfer::stopStreaming()
{
    if (!m_streaming.load()) {
        notify(DataType::UI_SIG_TOAST, tr("Stop stream failed: invalid status"));
        return;
    }
    m_streaming.store(false);
    if (m_frameThread.joinable() && m_frameThread.get_id() != std::this_thread::get_id())
        m_frameThread.join();
    // back-end: stop the camera's streams.
    emit streamStatusChanged(false);
    log_printf(1, "stop streaming");
}

bool Transfer::closeDevice()
{
    stopStreaming();
    if (!m_connected.load()) {
        notify(DataType::UI_SIG_MSG, tr("Disconnect device failed: invalid status"));
        return false;
    }
    // back-end: close the camera.
    m_connected.store(false);
    emit connectStatusChanged(false, QString(), QVariantMap());
    log_printf(1, "close device");
    return true;
}

bool Transfer::fw_upgrade(QString file_path, int size)
{
    Q_UNUSED(file_path)
    if (!m_connected.load() || m_streaming.load() || size < 1000) {
        notify(DataType::UI_SIG_MSG, tr("Device is not connected"));
        emit fwProgress(-1, -1);
        return false;
    }
    // back-end: firmware write.
    return false;
}

bool Transfer::fw_upgrade(QString file_path, int size, QString deviceFileName)
{
    Q_UNUSED(deviceFileName)
    return fw_upgrade(file_path, size);
}

bool Transfer::ffc_manual()
{
    if (!m_connected.load())
        return false;
    // back-end: flat-field correction.
    const int result = 0;
    log_printf(4, "set manual ffc result:%d", result);
    return result;
}

bool Transfer::getGain(unsigned *out)
{
    Q_UNUSED(out)
    if (m_deviceType != 1 && m_deviceType != 2)
        return false;
    // back-end: gain read.
    return false;
}

bool Transfer::setGain(int gain)
{
    Q_UNUSED(gain)
    if (!m_connected.load())
        return false;
    // back-end: gain write.
    return false;
}

void Transfer::getCalibData(QString deviceName, StereoCalib *out)
{
    Q_UNUSED(deviceName)
    Q_UNUSED(out)
    // back-end: calibration read (cache first, then the camera).
}

QVariantMap Transfer::gainParams()
{
    unsigned gain = 0;
    getGain(&gain);
    return QVariantMap{{QStringLiteral("Gain"), gain}};
}

void Transfer::releaseRing()
{
    for (FrameParams_t &slot : m_ring) {
        std::free(slot.image);
        std::free(slot.temp);
        std::free(slot.vl);
        std::free(slot.raw);
        std::memset(&slot, 0, sizeof slot);
    }
}

bool Transfer::resize()
{
    releaseRing();
    // back-end: the selected device's geometry into slot 0; unknown products leave it zeroed.
    FrameParams_t &head = m_ring[0];
    log_printf(1, "resize:%s,%u,%u,%u,%u,%u,%u,%u", "UNKNOWN", unsigned(head.width), unsigned(head.height),
               unsigned(head.fps), unsigned(head.tempFrame), unsigned(head.imageBytes),
               unsigned(head.tempBytes), unsigned(head.rawBytes));
    for (FrameParams_t &slot : m_ring) {
        slot = head;
        slot.image = head.imageBytes ? static_cast<uint8_t *>(std::calloc(1, head.imageBytes)) : nullptr;
        slot.temp = head.tempBytes ? static_cast<uint16_t *>(std::calloc(1, head.tempBytes)) : nullptr;
        slot.vl = head.is_doubleInterface && head.vlBytes
                      ? static_cast<uint8_t *>(std::calloc(1, head.vlBytes))
                      : nullptr;
        slot.raw = head.rawBytes ? static_cast<uint8_t *>(std::calloc(1, head.rawBytes)) : nullptr;
    }
    emit frameSizeChanged(head.width, head.height, head.bitDepth, head.vlWidth, head.vlHeight,
                          head.is_doubleInterface != 0);
    return true;
}

bool Transfer::fetchFrame(FrameParams_t &slot)
{
    Q_UNUSED(slot)
    return false;
}

void Transfer::frameThread()
{
    log_printf(1, "frame thread");
    unsigned n = 0;
    while (m_streaming.load()) {
        FrameParams_t &slot = m_ring[n % kRingSize];
        if (!fetchFrame(slot))
            continue;
        if (m_streaming.load()) {
            emit newFrame(&slot);
            ++n;
        }
    }
    log_printf(1, "frame thread stop");
}
