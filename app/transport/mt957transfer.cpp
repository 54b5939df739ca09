#include "mt957transfer.h"

#include "appdirs.h"
#include "calibcache.h"
#include "log.h"
#include "wvflash.h"
#include "wvhalo.h"
#include "wvorder.h"
#include "wvsensor.h"
#include "wvupdate.h"

#include <QByteArray>
#include <QDebug>
#include <QFile>
#include <QList>
#include <QSaveFile>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>

namespace
{

constexpr uint16_t kMainVendor = 0x3474;
constexpr uint16_t kDownloadModePid = 0x0010;
// Room for one device-information reply; the library writes a zero-ended text into it.
constexpr int kInfoTextSize = 256;
// Standard command record: bytes 0-1 command (little-endian), 2 sub-command, 4 chunk index.
constexpr int kCommandRecordBytes = 18;

const double kDefaultCalib[24] = {0.999587,   -0.0224941, 0.0178888, 0.0231102, 0.99912,      -0.035014,
                                  -0.0170855, 0.035413,   0.999227,  0.0129643, 0.0000774649, 0.00105048,
                                  218.579,    267.488,    0,         -0.319077, 127.5,        95.5,
                                  120.573,    105.722,    256,       192,       256,          192};

QString text_of(const char *buffer, int size)
{
    return QString::fromUtf8(buffer, int(strnlen(buffer, size_t(size))));
}

} // namespace

MT957Transfer::MT957Transfer()
{
    if (m_wvcam.load()) {
        log_printf(1, "mt957 libwvcma load success");
        if (auto version = RESOLVE_EXPORT(m_wvcam, wvcam_version)) {
            const char *text = version();
            qDebug() << "mt957 version:" << text;
            log_printf(1, "libwvcam_version for QB428:%s", text);
        }
    } else {
        log_printf(4, "mt957 libwvcma load fail, error:%s", m_wvcam.errorString().toLocal8Bit().constData());
    }
    if (m_wvhalo.load()) {
        auto version = RESOLVE_EXPORT(m_wvhalo, wvhalo_version);
        log_printf(1, "mt957 lib_wvhalo load success, version:%s", version ? version() : "");
    } else {
        log_printf(4, "mt957 lib_wvhalo load failed, ret:%d error:%s", 0,
                   m_wvhalo.errorString().toLocal8Bit().constData());
    }
    if (m_wvsensor.load()) {
        auto version = RESOLVE_EXPORT(m_wvsensor, wvsensor_version);
        log_printf(1, "mt957 lib_wvsensor load success, version:%s ", version ? version() : "");
    } else {
        log_printf(4, "mt957 lib_wvsensor load fail,error:%s",
                   m_wvsensor.errorString().toLocal8Bit().constData());
    }
    if (m_wvflash.load()) {
        if (auto reg = RESOLVE_EXPORT(m_wvflash, wvflash_log_register))
            reg(0, nullptr, nullptr);
        auto version = RESOLVE_EXPORT(m_wvflash, wvflash_version);
        log_printf(1, "mt957 lib_wvflash load success, version:%s", version ? version() : "");
    } else {
        log_printf(4, "mt957 lib_wvflash load fail");
    }
    if (m_wvorder.load()) {
        auto version = RESOLVE_EXPORT(m_wvorder, wvorder_version);
        log_printf(1, "mt957 lib_wvorder load success, version:%s", version ? version() : "");
    } else {
        log_printf(4, "mt957 lib_wvorder load fail");
    }
}

MT957Transfer::~MT957Transfer()
{
    closeDevice();
}

bool MT957Transfer::usesHalo(uint16_t pid)
{
    return pid == 0x45A2 || pid == 0x45C2 || pid == 0x4A02 || pid == 0x4A12;
}

QString MT957Transfer::fw_version_text(const QString &reply)
{
    const QStringList parts = reply.split(QLatin1Char('.'));
    QString fw = QStringLiteral("%1.%2.%3.%4");
    for (int i = 0; i < 4; ++i)
        fw = fw.arg(i < parts.size() ? parts[i].toInt() : 0);
    return fw;
}

QString MT957Transfer::sys_version_text(const QString &reply, int cfgVersion)
{
    const QStringList parts = reply.mid(3).split(QLatin1Char('.'));
    if (parts.size() < 2 || cfgVersion < 2)
        return QStringLiteral("0.0.0.0");
    return QStringLiteral("0.0.%1.%2").arg(parts[0].toInt()).arg(parts[1].toInt());
}

bool MT957Transfer::camera_list(DeviceEntry_t *list)
{
    if (!list)
        return false;
    auto wvcamList = RESOLVE_EXPORT(m_wvcam, wvcam_camera_list);
    auto haloList = RESOLVE_EXPORT(m_wvhalo, wvhalo_camera_list);
    if (!wvcamList || !haloList)
        return false;
    dev_cfg devices[WVCAM_LIST_CAPACITY];
    std::memset(devices, 0, sizeof devices);
    wvhalo_dev_record records[kDeviceListSize];
    std::memset(records, 0, sizeof records);
    const int rcCam = wvcamList(devices);
    const int rcHalo = haloList(records);
    if (rcCam < 0 || rcHalo < 0) {
        qDebug("local_wvcam_camera_list %d", rcCam | rcHalo);
        return false;
    }
    int n = 0;
    for (const auto &r : records) {
        if (r.vid != kMainVendor || n >= kDeviceListSize)
            continue;
        DeviceEntry_t &e = list[n];
        e.valid = 1;
        e.pid = uint16_t(r.pid);
        e.vid = kMainVendor;
        // Position among all listed cameras with the same IDs, as the camera library counts when it
        // opens by index: neighbours need not be adjacent on the bus.
        int same = 0;
        for (int i = 0; i < n; ++i)
            same += list[i].pid == e.pid && list[i].vid == e.vid;
        e.sameIndex = same;
        ++n;
    }
    return true;
}

bool MT957Transfer::accepts(const DeviceEntry_t &e) const
{
    return e.valid && (e.vid == kMainVendor || e.vid == 0x04B4 || e.vid == 0x20B4);
}

bool MT957Transfer::camera_open(const DeviceEntry_t &entry)
{
    FrameParams_t geometry{};
    const bool opened = entry.vid == kMainVendor && frame_params_for_product(entry.productType, geometry) &&
                        openDevice(entry);
    if (!opened)
        log_echo(4, "connect mt957 device failed");
    return opened;
}

bool MT957Transfer::camera_close()
{
    closeDevice();
    return true;
}

bool MT957Transfer::createHandle(const DeviceEntry_t &entry, Chain &chain, bool wantVideo, bool wantCommand)
{
    if (entry.vid != kMainVendor)
        return false;
    chain.pid = entry.pid;
    const dev_param param{entry.pid, entry.vid, uint32_t(entry.sameIndex)};
    bool made = control_handle_create(chain);
    if (made) {
        flash_handle_create(chain);
        made = usb_handle_create(chain);
    }
    // A camera in its download mode is reached without an open on the camera library.
    if (made && (usesHalo(entry.pid) || entry.pid != kDownloadModePid))
        made = device_open(chain, param) == 0;
    if (made && wantVideo)
        made = video_handle_create(chain) && camera_handle_create(chain) == 0 && camera_init(chain, param);
    if (made && wantCommand)
        made = command_handle_create(chain);
    if (!made)
        closeChain(chain);
    return made;
}

void MT957Transfer::closeChain(Chain &chain)
{
    command_handle_delete(chain);
    video_handle_delete(chain);
    // Without a close export the channel handle is not deleted either; it is dropped.
    if (usb_device_close(chain))
        usb_handle_delete(chain);
    chain.channel = nullptr;
    control_handle_delete(chain);
    chain.lastOpenResult = -1;
}

bool MT957Transfer::control_handle_create(Chain &chain)
{
    if (auto create = RESOLVE_EXPORT(m_wvsensor, ir_control_handle_create))
        create(&chain.control);
    return chain.control != nullptr;
}

void MT957Transfer::flash_handle_create(Chain &chain)
{
    if (!chain.control)
        return;
    if (auto flash = RESOLVE_EXPORT(m_wvflash, wvflash_handle_create))
        flash(chain.control);
}

bool MT957Transfer::usb_handle_create(Chain &chain)
{
    if (!chain.control)
        return false;
    if (usesHalo(chain.pid)) {
        if (auto create = RESOLVE_EXPORT(m_wvhalo, wvhalo_usb_handle_create))
            chain.channel = create(chain.control);
    } else if (auto create = RESOLVE_EXPORT(m_wvcam, wvcam_usb_handle_create)) {
        chain.channel = create(chain.control);
    }
    return chain.channel != nullptr;
}

int MT957Transfer::device_open(Chain &chain, const dev_param &param)
{
    if (!chain.control || !chain.channel)
        return -1;
    if (!chain.control->device_open) {
        qDebug() << "fun is null: device_open";
        return -1;
    }
    chain.lastOpenResult = chain.control->device_open(chain.channel, &param);
    if (chain.lastOpenResult != 0) {
        if (usesHalo(chain.pid))
            log_printf(4, "halo openDevice failed, ret:%d", chain.lastOpenResult);
        else
            log_printf(4, "openDevice usbHandle failed, ret:%d", chain.lastOpenResult);
    }
    return chain.lastOpenResult;
}

bool MT957Transfer::video_handle_create(Chain &chain)
{
    if (auto create = RESOLVE_EXPORT(m_wvsensor, ir_video_handle_create))
        create(&chain.video);
    return chain.video != nullptr;
}

int MT957Transfer::camera_handle_create(Chain &chain)
{
    if (!chain.video || !chain.channel)
        return -1;
    int rc = -1;
    if (usesHalo(chain.pid)) {
        if (auto attach = RESOLVE_EXPORT(m_wvhalo, wvhalo_camera_handle_create_with_exist_instance))
            rc = attach(chain.video, chain.channel);
        return rc;
    }
    if (auto attach = RESOLVE_EXPORT(m_wvcam, wvcam_camera_handle_create_with_exist_instance))
        rc = attach(chain.video, static_cast<wvcam_handle *>(chain.channel));
    qDebug() << "create_uvc_stream_handle" << rc;
    return rc;
}

bool MT957Transfer::camera_init(Chain &chain, const dev_param &param)
{
    if (!chain.video)
        return false;
    if (!chain.video->camera_init) {
        qDebug() << "fun is null: camera_init";
        return false;
    }
    chain.video->camera_init(&chain.channel, &param);
    return true;
}

bool MT957Transfer::command_handle_create(Chain &chain)
{
    if (!chain.control)
        return false;
    if (auto create = RESOLVE_EXPORT(m_wvorder, wvorder_create_handle))
        chain.command = create(chain.control);
    return chain.command != nullptr;
}

void MT957Transfer::command_handle_delete(Chain &chain)
{
    if (!chain.command)
        return;
    if (auto del = RESOLVE_EXPORT(m_wvorder, wvorder_delete_handle))
        del(static_cast<wvorder_handle *>(chain.command));
    chain.command = nullptr;
}

void MT957Transfer::video_handle_delete(Chain &chain)
{
    if (!chain.video)
        return;
    if (!chain.video->camera_close)
        qDebug() << "fun is null: camera_close";
    else if (chain.channel)
        chain.video->camera_close(chain.channel);
    if (auto del = RESOLVE_EXPORT(m_wvsensor, ir_video_handle_delete))
        del(&chain.video);
    chain.video = nullptr;
}

bool MT957Transfer::usb_device_close(Chain &chain)
{
    if (!chain.channel)
        return false;
    if (usesHalo(chain.pid)) {
        auto close = RESOLVE_EXPORT(m_wvhalo, wvhalo_usb_device_close);
        if (!close)
            return false;
        if (chain.lastOpenResult == 0)
            close(chain.channel);
    } else {
        auto close = RESOLVE_EXPORT(m_wvcam, wvcam_usb_device_close);
        if (!close)
            return false;
        if (chain.lastOpenResult == 0)
            close(static_cast<wvcam_handle *>(chain.channel));
    }
    // Closed once: a later close of this chain has nothing open to close.
    chain.lastOpenResult = -1;
    return true;
}

void MT957Transfer::usb_handle_delete(Chain &chain)
{
    if (!chain.channel)
        return;
    if (usesHalo(chain.pid)) {
        if (auto del = RESOLVE_EXPORT(m_wvhalo, wvhalo_usb_handle_delete))
            del(chain.channel);
    } else if (auto del = RESOLVE_EXPORT(m_wvcam, wvcam_usb_handle_delete)) {
        del(static_cast<wvcam_handle *>(chain.channel));
    }
    chain.channel = nullptr;
}

void MT957Transfer::control_handle_delete(Chain &chain)
{
    if (!chain.control)
        return;
    if (auto del = RESOLVE_EXPORT(m_wvsensor, ir_control_handle_delete))
        del(&chain.control);
    chain.control = nullptr;
}

bool MT957Transfer::openDevice(const DeviceEntry_t &entry)
{
    closeDevice();
    Chain chain;
    if (!createHandle(entry, chain, true, true))
        return false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_chain = chain;
        m_selected = entry;
        m_sysVersion.clear();
    }
    log_printf(1, "mt957 openDevice,pid:%x,vid:%x,sameId:%d, productType:%d", entry.pid, entry.vid,
               entry.sameIndex, entry.productType);
    return true;
}

void MT957Transfer::closeDevice()
{
    // Held through the teardown: a gain command on another thread either finishes first or finds
    // no command handle.
    std::lock_guard<std::mutex> lock(m_mutex);
    closeChain(m_chain);
}

bool MT957Transfer::isOpen()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_chain.channel != nullptr;
}

void MT957Transfer::frame_params_get(int productType, FrameParams_t &params)
{
    frame_params_for_product(productType, params);
}

bool MT957Transfer::stream_start(const FrameParams_t &slot0)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::memset(m_streamParams, 0, sizeof m_streamParams);
    camera_stream_param &ir = m_streamParams[0];
    ir.format = frame_format_name(slot0.format);
    ir.width = slot0.width;
    if (slot0.tempFrame == 0)
        ir.height = slot0.height + slot0.infoRows;
    else if (slot0.format == DataType::NV12)
        ir.height = slot0.height + slot0.height * 3 / 4 + slot0.infoRows + slot0.extraRows;
    else
        ir.height = 2u * slot0.height + slot0.infoRows + slot0.extraRows;
    ir.frame_bytes = uint32_t(slot0.rawBytes);
    ir.fps = slot0.fps;
    ir.frame_wait_count = slot0.timeout;
    ir.handle = static_cast<wvcam_handle *>(m_chain.channel);
    if (slot0.is_doubleInterface == 1) {
        camera_stream_param &vl = m_streamParams[1];
        ir.interface_count = 2;
        vl.interface_count = 2;
        vl.handle = static_cast<wvcam_handle *>(m_chain.channel);
        vl.width = slot0.vlWidth;
        vl.height = slot0.vlHeight;
        vl.frame_bytes = uint32_t(slot0.vlBytes);
        vl.fps = 15;
        vl.frame_wait_count = slot0.timeout;
        vl.format = frame_format_name(slot0.vlFormat);
    }
    qDebug("MT957 Transfer::stream_start stream_start parameter:%s,%d,%d,%d,%d,%d", ir.format, int(ir.width),
           int(ir.height), int(ir.fps), int(ir.frame_bytes), int(ir.interface_count));
    m_startResult = -1;
    if (!m_chain.video || !m_chain.channel)
        return false;
    if (!m_chain.video->start_stream) {
        qDebug() << "fun is null: start_stream";
        return false;
    }
    const int rc = m_chain.video->start_stream(m_chain.channel, m_streamParams);
    m_startResult = rc;
    log_printf(1, "start stream rst: %d", rc);
    return rc == 0;
}

bool MT957Transfer::stream_stop()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_chain.video || !m_chain.channel)
        return true;
    int32_t keep = 0;
    if (m_chain.video->stop_stream)
        m_chain.video->stop_stream(m_chain.channel, &keep);
    else
        qDebug() << "fun is null: stop_stream";
    if (m_chain.video->camera_release)
        m_chain.video->camera_release(m_chain.channel, &m_selected);
    else
        qDebug() << "fun is null: camera_release";
    return true;
}

bool MT957Transfer::frameGet(uint8_t *buffer, uint64_t size, int32_t *selector, bool visible)
{
    // The chain changes only on Transfer's thread while no frame thread runs.
    void *channel = m_chain.channel;
    ir_video_handle *video = m_chain.video;
    if (!buffer || !channel || !video || !selector) {
        if (visible)
            log_printf(4, "stream_get_vl error:%p,%p", static_cast<void *>(buffer), channel);
        else
            log_printf(4, "stream_get_ir_and_temp error:%p,%p,%p", static_cast<void *>(buffer), channel,
                       static_cast<void *>(video));
        return false;
    }
    if (!video->frame_get) {
        qDebug() << "fun is null: frame_get";
        return false;
    }
    *selector = visible ? 1 : 0;
    const auto start = std::chrono::steady_clock::now();
    const int32_t bytes = size > uint64_t(INT32_MAX) ? INT32_MAX : int32_t(size);
    const int rc = video->frame_get(channel, selector, buffer, bytes);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (seconds > 1.0)
        log_printf(4,
                   visible ? "get vl frame from libwvcam costs %.2f,ret:%d,raw_byte_size:%u"
                           : "get ir frame from libwvcam costs %.2f,ret:%d,raw_byte_size:%u",
                   seconds, rc, unsigned(bytes));
    if (rc != 0)
        qDebug("frame size error! %d, %d", rc, int(bytes));
    return rc == 0;
}

bool MT957Transfer::stream_get_ir_and_temp(uint8_t *buffer, uint64_t size, int32_t *selector)
{
    return frameGet(buffer, size, selector, false);
}

bool MT957Transfer::stream_get_vl(uint8_t *buffer, uint64_t size, int32_t *selector)
{
    return frameGet(buffer, size, selector, true);
}

void MT957Transfer::frames_begin(const FrameParams_t &slot0)
{
    m_decoding = slot0.is_doubleInterface == 1;
    if (m_decoding)
        m_decoder.init(slot0.vlWidth, slot0.vlHeight);
}

void MT957Transfer::frames_end()
{
    if (m_decoding)
        m_decoder.release();
    m_decoding = false;
}

bool MT957Transfer::frame_fetch(FrameParams_t &s)
{
    if (!s.raw || !stream_get_ir_and_temp(s.raw, s.rawBytes, &m_selector))
        return false;
    const uint64_t tempOffset = s.imageBytes + uint64_t(s.infoRows) * s.width * 2;
    if (s.imageBytes > s.rawBytes || tempOffset + s.tempBytes > s.rawBytes)
        return false;
    std::memcpy(s.image, s.raw, s.imageBytes);
    std::memcpy(s.temp, s.raw + tempOffset, s.tempBytes);
    if (s.is_doubleInterface == 1) {
        if (!stream_get_vl(s.raw, s.vlBytes, &m_selector)) {
            qDebug() << "stream_get_vl failed";
            return false;
        }
        const int size = s.vlBytes > uint64_t(INT32_MAX) ? INT32_MAX : int(s.vlBytes);
        if (!m_decoder.decode(s.raw, size, s.vl))
            return false;
        s.vlFormat = DataType::RGBA;
    }
    return true;
}

bool MT957Transfer::device_info_get(DeviceEntry_t &entry, DeviceInfo &info)
{
    Chain chain;
    if (!createHandle(entry, chain, false, true)) { // releases what it made
        log_printf(4, "createHandle failed");
        return false;
    }
    entry.productType = PRODUCT_UNMATCHED;
    auto read = RESOLVE_EXPORT(m_wvorder, basic_device_info_get);
    bool matched = false;
    struct Key {
        int key;
        const char *name;
    };
    static const Key keys[] = {{1, "ProductName"}, {2, "FW"},          {6, "PN"},
                               {7, "SN"},          {10, "SysVersion"}, {15, "SensorID"}};
    for (const Key &k : keys) {
        char buffer[kInfoTextSize] = {};
        int rc = -1;
        if (read)
            rc = read(static_cast<wvorder_handle *>(chain.command), k.key, buffer);
        buffer[kInfoTextSize - 1] = 0;
        if (rc != 0) {
            log_echo(4, "get device:%s failed", k.name);
        }
        const QString text = text_of(buffer, kInfoTextSize);
        switch (k.key) {
        case 1:
            if (const ModelInfo *model = model_for_reply(text)) {
                info.productName = QString::fromLatin1(model->model);
                entry.productType = model->productType;
                matched = true;
            }
            break;
        case 2:
            info.fw = fw_version_text(text);
            break;
        case 6:
            info.pn = text;
            break;
        case 7:
            info.sn = text;
            break;
        case 10:
            info.sysVersion = sys_version_text(text, cfg_version_get(chain.command));
            break;
        case 15:
            info.sensorID = text;
            break;
        }
        if (k.key == 1 && !matched) {
            log_printf(4, "Unknown device name:%s", text.toLocal8Bit().constData());
            qDebug() << "Unknown device name:" << text;
            break;
        }
    }
    closeChain(chain);
    if (!matched)
        return false; // no geometry and no name: not offered for opening
    info.deviceName = info.productName + QLatin1Char('_') + info.sn;
    return true;
}

bool MT957Transfer::gain_get(unsigned *out)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto get = RESOLVE_EXPORT(m_wvorder, basic_gain_get);
    if (!get || !m_chain.command || !out)
        return false;
    int32_t gain = 0;
    const int rc = get(static_cast<wvorder_handle *>(m_chain.command), &gain);
    if (rc == 0)
        *out = unsigned(gain);
    log_printf(1, "gain_get ret:%d, gain:%d", rc, gain);
    return rc == 0;
}

bool MT957Transfer::gain_set(int gain)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto set = RESOLVE_EXPORT(m_wvorder, basic_gain_set);
    if (!set || !m_chain.command)
        return false;
    const int rc = set(static_cast<wvorder_handle *>(m_chain.command), int32_t(gain));
    log_printf(4, "gain_set ret:%d, gain:%d", rc, gain);
    return rc == 0;
}

bool MT957Transfer::ffc_manual_params_set(unsigned mode)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    int rc = -1;
    if (m_selected.productType == PRODUCT_BASIC_FFC) {
        auto ffc = RESOLVE_EXPORT(m_wvorder, basic_ffc_update);
        if (ffc && m_chain.command)
            rc = ffc(static_cast<wvorder_handle *>(m_chain.command));
    } else {
        auto ffc = RESOLVE_EXPORT(m_wvorder, adv_manual_ffc_update);
        if (ffc && m_chain.command)
            rc = ffc(static_cast<wvorder_handle *>(m_chain.command), int32_t(mode));
    }
    if (rc != 0) {
        log_printf(4, "ffc_manual_params_set() fail! Error code:%d", rc);
        return false;
    }
    qDebug() << "ffc_manual_params_set() success!";
    return true;
}

int MT957Transfer::cfg_version_get(void *commandHandle)
{
    auto read = RESOLVE_EXPORT(m_wvorder, standard_cmd_read);
    if (!read || !commandHandle)
        return 1;
    uint8_t cmd[kCommandRecordBytes] = {0x10, 0x21, 0x81};
    uint8_t reply[2] = {};
    if (read(static_cast<wvorder_handle *>(commandHandle), cmd, 2, reply) != 0)
        return 1;
    return (reply[0] << 8) | reply[1];
}

bool MT957Transfer::readCalibration(void *command, uint8_t *buffer)
{
    auto read = RESOLVE_EXPORT(m_wvorder, standard_cmd_read);
    if (!read || !command)
        return false;
    for (int i = 0; i < 24; ++i) {
        uint8_t cmd[kCommandRecordBytes] = {0x10, 0x08, 0x89, 0, uint8_t(i)};
        if (read(static_cast<wvorder_handle *>(command), cmd, 8, buffer + i * 8) != 0)
            return false;
    }
    return true;
}

void MT957Transfer::calib_data_get(const QString &deviceName, StereoCalib *out)
{
    if (!out)
        return;
    // A name without serial number is shared by every camera of its model: never cached.
    const bool cached = CalibCache::cacheable(deviceName);
    const QString path = appConfigDir() + QStringLiteral("calic.bin");
    QList<QByteArray> records;
    if (cached) {
        QFile file(path);
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        switch (CalibCache::find(bytes, deviceName, out, &records)) {
        case CalibCache::Lookup::Found:
            return;
        case CalibCache::Lookup::Unusable:
            // NaN, infinity or absurd values would reach the fusion maps.
            log_echo(4, "calibration of %s in calic.bin is unusable, built-in values used",
                     deviceName.toLocal8Bit().constData());
            std::memcpy(out->values, kDefaultCalib, sizeof kDefaultCalib);
            return;
        case CalibCache::Lookup::Missing:
            break;
        }
    }
    char bytes[sizeof(StereoCalib)] = {};
    bool ok = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ok = readCalibration(m_chain.command, reinterpret_cast<uint8_t *>(bytes));
    }
    StereoCalib read{};
    CalibCache::decode(bytes, read);
    if (ok && !CalibCache::usable(read)) {
        log_echo(4, "calibration read from %s is unusable, built-in values used",
                 deviceName.toLocal8Bit().constData());
        ok = false;
    }
    if (!ok) {
        std::memcpy(out->values, kDefaultCalib, sizeof kDefaultCalib);
        return;
    }
    *out = read;
    if (!cached)
        return;
    records.append(CalibCache::record(deviceName, read));
    // Written aside and renamed, so a failed write never loses the records already cached.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    for (const QByteArray &r : qAsConst(records))
        file.write(r);
    file.commit();
}

bool MT957Transfer::cfg_state_set(void *commandHandle, int state, int flag)
{
    auto write = RESOLVE_EXPORT(m_wvorder, standard_cmd_write);
    uint8_t cmd[kCommandRecordBytes] = {0x10, 0x21, 0xC1};
    uint8_t data[2] = {uint8_t(state), uint8_t(flag)};
    if (!write || !commandHandle ||
        write(static_cast<wvorder_handle *>(commandHandle), cmd, sizeof data, data) != 0) {
        qDebug() << "standard_cmd_write failed";
        return false;
    }
    return true;
}

QString MT957Transfer::sys_version_get()
{
    void *command = nullptr;
    QString version;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        command = m_chain.command;
        version = m_sysVersion;
    }
    // Transfer's thread, which alone closes the camera: the handle stays valid here.
    if (cfg_version_get(command) < 2 || version.isEmpty())
        return QStringLiteral("0.0.0.0");
    return version;
}

bool MT957Transfer::cfg_file_version(const uint8_t *data, qint64 size, int *major, int *minor)
{
    *major = 0;
    *minor = 0;
    auto digit = [&](qint64 i) { return i < size && data[i] >= '0' && data[i] <= '9'; };
    for (qint64 i = 16; i < 36 && i < size; ++i) {
        if (data[i] != '-')
            continue;
        qint64 p = i + 1;
        if (p < size && data[p] == 'v')
            ++p;
        // Two digits, one separating character, two digits; anything else reads as 0.0.
        if (!digit(p) || !digit(p + 1) || p + 2 >= size || !digit(p + 3) || !digit(p + 4))
            return false;
        *major = (data[p] - '0') * 10 + (data[p + 1] - '0');
        *minor = (data[p + 3] - '0') * 10 + (data[p + 4] - '0');
        return true;
    }
    return false;
}

// ---- device commands ----------------------------------------------------------------------------

namespace
{

using ValueGet = int (*)(wvorder_handle *, uint32_t *);
using ValueSet = int (*)(wvorder_handle *, uint32_t);

struct ImageRow {
    int code;
    ValueGet (*get)(LibraryBinding &, bool alternate);
    ValueSet (*set)(LibraryBinding &, bool alternate);
    const char *getText;
    const char *setText;
};

// `alternate`: the opened camera has product type 23, whose contrast and noise settings have
// exports of their own.
const ImageRow kImageRows[] = {
    {1,
     [](LibraryBinding &b, bool) -> ValueGet {
         return RESOLVE_EXPORT(b, basic_current_brightness_level_get);
     },
     [](LibraryBinding &b, bool) -> ValueSet { return RESOLVE_EXPORT(b, basic_image_brightness_level_set); },
     "basic_current_brightness_level_get(get) fail:%d", "basic_image_params_brightness(set) fail:%d"},
    {2,
     [](LibraryBinding &b, bool alt) -> ValueGet {
         return alt ? RESOLVE_EXPORT(b, basic_current_contrast_level_get)
                    : RESOLVE_EXPORT(b, basic_global_contrast_level_get);
     },
     [](LibraryBinding &b, bool alt) -> ValueSet {
         return alt ? RESOLVE_EXPORT(b, basic_image_contrast_level_set)
                    : RESOLVE_EXPORT(b, basic_global_contrast_level_set);
     },
     "basic_image_params_contrast(get) fail:%d", "basic_image_params_contrast(set) fail:%d"},
    {3,
     [](LibraryBinding &b, bool alt) -> ValueGet {
         return alt ? RESOLVE_EXPORT(b, basic_current_image_noise_reduction_level_get)
                    : RESOLVE_EXPORT(b, basic_space_noise_reduce_level_get);
     },
     [](LibraryBinding &b, bool alt) -> ValueSet {
         return alt ? RESOLVE_EXPORT(b, basic_image_noise_reduction_level_set)
                    : RESOLVE_EXPORT(b, basic_space_noise_reduce_level_set);
     },
     "basic_test_image_params_snr(get) fail:%d", "basic_test_image_params_snr(set) fail:%d"},
    {4,
     [](LibraryBinding &b, bool alt) -> ValueGet {
         return alt ? RESOLVE_EXPORT(b, basic_current_image_noise_reduction_level_get)
                    : RESOLVE_EXPORT(b, basic_time_noise_reduce_level_get);
     },
     [](LibraryBinding &b, bool alt) -> ValueSet {
         return alt ? RESOLVE_EXPORT(b, basic_image_noise_reduction_level_set)
                    : RESOLVE_EXPORT(b, basic_time_noise_reduce_level_set);
     },
     "basic_test_image_params_tnr(get) fail:%d", "basic_test_image_params_tnr(set) fail:%d"},
    {5,
     [](LibraryBinding &b, bool) -> ValueGet {
         return RESOLVE_EXPORT(b, basic_current_detail_enhance_level_get);
     },
     [](LibraryBinding &b, bool) -> ValueSet {
         return RESOLVE_EXPORT(b, basic_image_detail_enhance_level_set);
     },
     "basic_basic_image_params_dde(get) fail:%d", "basic_basic_image_params_dde(set) fail:%d"},
    {6, [](LibraryBinding &b, bool) -> ValueGet { return RESOLVE_EXPORT(b, basic_current_agc_level_get); },
     [](LibraryBinding &b, bool) -> ValueSet { return RESOLVE_EXPORT(b, basic_image_agc_level_set); },
     "basic_adv_image_params_agc_mode(get) fail:%d", "basic_adv_image_params_agc_mode(set) fail:%d"},
    {8, [](LibraryBinding &b, bool) -> ValueGet { return RESOLVE_EXPORT(b, basic_current_gamma_level_get); },
     [](LibraryBinding &b, bool) -> ValueSet { return RESOLVE_EXPORT(b, basic_gamma_rate_set); },
     "basic_basic_image_params_gamma(get) fail:%d", "basic_basic_image_params_gamma(set) fail:%d"},
    {10,
     [](LibraryBinding &b, bool) -> ValueGet { return RESOLVE_EXPORT(b, basic_mirror_and_flip_status_get); },
     [](LibraryBinding &b, bool) -> ValueSet { return RESOLVE_EXPORT(b, basic_mirror_and_flip_status_set); },
     "basic_image_mirror_flip(get) fail:%d", "basic_image_mirror_flip(set) fail:%d"},
};

const ImageRow *imageRow(int code)
{
    if (code == 9)
        code = 6; // the switch reads the automatic gain control level
    if (code == 11)
        code = 10; // mirror and flip share one value
    for (const ImageRow &r : kImageRows)
        if (r.code == code)
            return &r;
    return nullptr;
}

} // namespace

bool MT957Transfer::restore_default()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto restore = RESOLVE_EXPORT(m_wvorder, basic_restore_default_data);
    return restore && m_chain.command && restore(static_cast<wvorder_handle *>(m_chain.command), 2) == 0;
}

bool MT957Transfer::enter_reboot_mode()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto reboot = RESOLVE_EXPORT(m_wvorder, adv_enter_reboot_mode);
    if (!reboot || !m_chain.command)
        return false;
    const int rc = reboot(static_cast<wvorder_handle *>(m_chain.command));
    log_printf(4, "enter_reboot() ret:%d", rc);
    return rc == 0;
}

bool MT957Transfer::auto_shutter_params_get(AutoShutterParams &params)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto *handle = static_cast<wvorder_handle *>(m_chain.command);
    uint32_t value = 0;
    int rc = -1;
    if (params.selector == 0) {
        auto get = RESOLVE_EXPORT(m_wvorder, basic_auto_ffc_status_get);
        if (!get || !handle)
            return false;
        if ((rc = get(handle, &value)) != 0)
            log_echo(4, "basic_auto_ffc_status_get(get) fail:%d", rc);
    } else {
        static const struct {
            int selector, kind;
            const char *name;
        } kinds[] = {{1, 1, "FFC_AUTO_MIN_INTERVAL"},
                     {2, 2, "FFC_AUTO_MAX_INTERVAL.."},
                     {4, 0, "FFC_AUTO_TEMP_THRESHOLD_B.."}};
        const auto *k = std::find_if(std::begin(kinds), std::end(kinds),
                                     [&](const auto &x) { return x.selector == params.selector; });
        auto get = RESOLVE_EXPORT(m_wvorder, basic_auto_ffc_current_params_get);
        if (k == std::end(kinds) || !get || !handle)
            return false;
        if ((rc = get(handle, k->kind, &value)) != 0)
            log_echo(4, "basic_auto_ffc_current_params_get(get) fail:%d", rc);
        qDebug().noquote() << QString::fromLatin1(k->name) + QStringLiteral(" value = ") << value;
        if (rc == 0)
            params.value = uint16_t(value);
        qDebug().noquote() << QString::fromLatin1(k->name) + QStringLiteral(" params->value = ")
                           << params.value;
        return rc == 0;
    }
    if (rc == 0)
        params.value = uint16_t(value);
    return rc == 0;
}

bool MT957Transfer::auto_shutter_params_set(const AutoShutterParams &params)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto *handle = static_cast<wvorder_handle *>(m_chain.command);
    if (params.selector == 0) {
        auto set = RESOLVE_EXPORT(m_wvorder, basic_auto_ffc_status_set);
        if (!set || !handle)
            return false;
        const int rc = set(handle, params.value);
        if (rc != 0)
            log_echo(4, "basic_auto_ffc_status_set(set) fail:%d", rc);
        return rc == 0;
    }
    // An unknown selector sets nothing, and says so.
    const int kind = params.selector == 1 ? 1 : params.selector == 2 ? 2 : params.selector == 4 ? 0 : -1;
    auto set = RESOLVE_EXPORT(m_wvorder, basic_auto_ffc_current_params_set);
    if (kind < 0 || !set || !handle)
        return false;
    const int rc = set(handle, kind, params.value);
    if (rc != 0)
        log_echo(4, "basic_auto_ffc_current_params_set(set) fail:%d", rc);
    return rc == 0;
}

bool MT957Transfer::image_param_get(int code, unsigned *value)
{
    const ImageRow *row = imageRow(code);
    if (!row)
        return CameraBackend::image_param_get(code, value);
    std::lock_guard<std::mutex> lock(m_mutex);
    ValueGet get = row->get(m_wvorder, m_selected.productType == 23);
    if (!get || !m_chain.command || !value)
        return false;
    uint32_t v = 0;
    const int rc = get(static_cast<wvorder_handle *>(m_chain.command), &v);
    if (rc != 0) {
        log_echo(4, row->getText, rc);
        return false;
    }
    if (code == 10 || code == 11) {
        if (v > 3) {
            log_echo(4, "basic_image_mirror_flip(get) wrong data");
            return false;
        }
        v = code == 10 ? v & 1u : v >> 1;
    } else if (code == 9) {
        v = v != 0;
    }
    *value = v;
    return true;
}

bool MT957Transfer::image_param_set(int code, double value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto *handle = static_cast<wvorder_handle *>(m_chain.command);
    if (code == 7) {
        auto zoom = RESOLVE_EXPORT(m_wvorder, basic_center_zoom_set);
        if (!zoom || !handle)
            return false;
        const int rc = zoom(handle, 0, value);
        if (rc != 0)
            log_echo(4, "%d", rc); // the zoom rows log their code alone
        return rc == 0;
    }
    const ImageRow *row = code == 9 ? nullptr : imageRow(code);
    if (!row) {
        log_echo(4, "wrong parameter!");
        return false;
    }
    ValueSet set = row->set(m_wvorder, m_selected.productType == 23);
    if (!set || !handle)
        return false;
    uint32_t v = value < 0 ? 0u : uint32_t(value);
    if (code == 10 || code == 11) {
        // The other bit is kept: read the combined value first.
        ValueGet get = row->get(m_wvorder, false);
        uint32_t combined = 0;
        const int rc = get ? get(handle, &combined) : -1;
        if (rc != 0 || combined > 3) {
            if (rc != 0)
                log_echo(4, row->getText, rc);
            else
                log_echo(4, "basic_image_mirror_flip(get) wrong data");
            log_echo(4,
                     code == 11 ? "image_params_get_mirror_en() fail!" : "image_params_get_flip_en() fail!");
            return false;
        }
        v = code == 11 ? (combined & 1u) + (value != 0 ? 2u : 0u)
                       : 2u * (combined >> 1) + (value != 0 ? 1u : 0u);
    }
    const int rc = set(handle, v);
    if (code == 11) {
        qDebug() << "image_params_set_flip_en..data = " << v;
        qDebug() << "image_params_set_flip_en..rst = " << rc;
    }
    if (rc != 0)
        log_echo(4, row->setText, rc);
    return rc == 0;
}

bool MT957Transfer::zoom_get(double *factor)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto zoom = RESOLVE_EXPORT(m_wvorder, basic_center_zoom_get);
    if (!zoom || !m_chain.command || !factor)
        return false;
    const int rc = zoom(static_cast<wvorder_handle *>(m_chain.command), factor);
    if (rc != 0)
        log_echo(4, "%d", rc);
    return rc == 0;
}

bool MT957Transfer::agc_switch_set(uint8_t value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto set = RESOLVE_EXPORT(m_wvorder, basic_image_agc_level_set);
    if (!set || !m_chain.command)
        return false;
    const int rc = set(static_cast<wvorder_handle *>(m_chain.command), value);
    if (rc != 0)
        log_echo(4, "basic_adv_image_params_agc_mode(set) fail:%d", rc);
    return rc == 0;
}

bool MT957Transfer::palette_get(unsigned *index)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto get = RESOLVE_EXPORT(m_wvorder, basic_palette_idx_get);
    if (!get || !m_chain.command || !index)
        return false;
    uint32_t v = 0;
    const int rc = get(static_cast<wvorder_handle *>(m_chain.command), &v);
    log_printf(4, "QB428 palette_get ret:%d", rc);
    if (rc != 0) {
        log_echo(4, "image_palette_get() fail! Error code:%d", rc);
        return false;
    }
    *index = v;
    return true;
}

bool MT957Transfer::palette_set(unsigned index)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto set = RESOLVE_EXPORT(m_wvorder, basic_palette_idx_set);
    if (!set || !m_chain.command)
        return false;
    const int rc = set(static_cast<wvorder_handle *>(m_chain.command), index);
    log_printf(4, "QB428 palette_set ret:%d", rc);
    if (rc != 0)
        log_echo(4, "image_palette_set() fail! Error code:%d", rc);
    return rc == 0;
}

bool MT957Transfer::realtime_status_get(QString &text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto get = RESOLVE_EXPORT(m_wvorder, adv_device_realtime_status_get);
    if (!get || !m_chain.command)
        return false;
    int32_t value = 0;
    const int rc = get(static_cast<wvorder_handle *>(m_chain.command), 0, &value);
    if (rc != 0) {
        log_echo(4, "adv_device_realtime_status_get() fail:%d", rc);
        return false;
    }
    text += QString::number(value);
    return true;
}

bool MT957Transfer::save_data(int value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto save = RESOLVE_EXPORT(m_wvorder, basic_save_data);
    if (!save || !m_chain.command)
        return false;
    const int rc = save(static_cast<wvorder_handle *>(m_chain.command), value);
    if (rc != 0)
        log_echo(4, "basic_save_data() fail:%d", rc);
    return rc == 0;
}

int MT957Transfer::cfg_file_close_all()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto close = RESOLVE_EXPORT(m_wvorder, adv_cfg_file_close_all);
    const int rc = close && m_chain.command ? close(static_cast<wvorder_handle *>(m_chain.command)) : -1;
    qDebug() << "mt957_adv_cfg_file_close_all .. r = " << rc;
    return rc;
}

int MT957Transfer::standard_cmd_read(const void *record, uint32_t length, uint8_t *buffer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto read = RESOLVE_EXPORT(m_wvorder, standard_cmd_read);
    return read && m_chain.command
               ? read(static_cast<wvorder_handle *>(m_chain.command), record, length, buffer)
               : -1;
}

int MT957Transfer::standard_cmd_write(const void *record, uint32_t length, const uint8_t *buffer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto write = RESOLVE_EXPORT(m_wvorder, standard_cmd_write);
    return write && m_chain.command
               ? write(static_cast<wvorder_handle *>(m_chain.command), record, length, buffer)
               : -1;
}

QString MT957Transfer::sys_version_direct_text(const QString &reply)
{
    const QStringList parts = reply.mid(3).split(QLatin1Char('.'));
    if (parts.size() < 2)
        return QStringLiteral("0.0.0.0");
    return QStringLiteral("%1.%2.%3.%4").arg(parts[0]).arg(parts[1]).arg(0).arg(0);
}

QString MT957Transfer::sys_version_read()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto read = RESOLVE_EXPORT(m_wvorder, basic_device_info_get);
    char buffer[kInfoTextSize] = {};
    if (read && m_chain.command && read(static_cast<wvorder_handle *>(m_chain.command), 10, buffer) != 0)
        log_echo(4, "get device:%s failed", "SysVersion");
    buffer[kInfoTextSize - 1] = 0;
    return sys_version_direct_text(text_of(buffer, kInfoTextSize));
}

namespace
{

// A whole file in a zero-filled buffer one byte longer than the file.
struct FileBytes {
    std::unique_ptr<uint8_t[]> data;
    qint64 size = 0;
};

enum class ReadResult { Ok, Unopened, NoSpace };

ReadResult read_whole(const QString &path, FileBytes &out)
{
    // The path is opened as given (UTF-8 on this platform).
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ReadResult::Unopened;
    out.size = file.size();
    // The update library counts bytes in 32 bits.
    if (out.size < 0 || out.size >= qint64(UINT32_MAX))
        return ReadResult::NoSpace;
    out.data.reset(new (std::nothrow) uint8_t[size_t(out.size) + 1]());
    if (!out.data)
        return ReadResult::NoSpace;
    if (file.read(reinterpret_cast<char *>(out.data.get()), out.size) != out.size)
        return ReadResult::Unopened;
    return ReadResult::Ok;
}

bool read_file_logged(const QString &path, FileBytes &out, bool logLength)
{
    const ReadResult r = read_whole(path, out);
    if (r == ReadResult::Unopened) {
        log_printf(4, "firm path is invalid");
        return false;
    }
    if (logLength)
        log_printf(1, "firmware length is %lld", static_cast<long long>(out.size));
    if (r == ReadResult::NoSpace) {
        log_printf(4, "there is no more space!");
        return false;
    }
    return true;
}

// Hands the update library's reports to a Transfer-style callback.
struct ProgressRelay {
    WriteProgress target;
    static void relay(float *fraction, void *self)
    {
        const WriteProgress &t = static_cast<ProgressRelay *>(self)->target;
        if (t.fn)
            t.fn(fraction, t.context);
    }
};

} // namespace

bool MT957Transfer::fw_upgrade(const QString &path, const WriteProgress &progress)
{
    // Transfer's thread, which alone opens and closes: the chain stays as read here.
    void *command = nullptr;
    DeviceEntry_t selected{};
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        command = m_chain.command;
        selected = m_selected;
    }
    if (!command) {
        log_printf(4, "fw_upgrade failed,invalid status");
        return false;
    }
    qDebug("fw_upgrade, path:%s", path.toUtf8().constData());
    FileBytes file;
    if (!read_file_logged(path, file, true))
        return false;

    auto channelType = RESOLVE_EXPORT(m_wvorder, adv_command_channel_type_get);
    int32_t type = 0;
    if (!channelType || channelType(static_cast<wvorder_handle *>(command), &type) != 0) {
        log_printf(4, "fail to get current command channel");
        return false;
    }
    const QByteArray info = QStringLiteral("UVC_USB:pid=0x%1,vid=0x%2,sameidx=0;")
                                .arg(selected.pid, 0, 16)
                                .arg(selected.vid, 0, 16)
                                .toLatin1();
    dev_param *raw = nullptr;
    const int parsed = parse_device_information(type, info.constData(), &raw);
    // The record belongs to the caller, also when parsing failed.
    const std::unique_ptr<dev_param, decltype(&std::free)> param(raw, &std::free);
    if (parsed != 0 || !param) {
        log_printf(4, "fail to parse device information:%s", info.constData());
        return false;
    }
    char target[512] = {};
    ProgressRelay relay{progress};
    const int rc = download_firmware(static_cast<wvorder_handle *>(command), param.get(), target,
                                     file.data.get(), uint32_t(file.size), &ProgressRelay::relay, &relay);
    log_printf(1, "fw_upgrade ret:%d", rc);
    return rc == 0;
}

bool MT957Transfer::system_cfg_write(const QString &path, const QString &deviceFileName,
                                     const WriteProgress &progress)
{
    void *command = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        command = m_chain.command;
    }
    FileBytes file;
    if (!read_file_logged(path, file, false))
        return false;
    int major = 0, minor = 0;
    cfg_file_version(file.data.get(), file.size, &major, &minor);
    log_printf(1, "m_system_cfg is %d.%d,byteSize:%lld", major, minor, static_cast<long long>(file.size));
    const QString version = QStringLiteral("0.0.%1.%2").arg(major).arg(minor);

    cfg_state_set(command, 0, 1);
    ProgressRelay relay{progress};
    const QByteArray name = deviceFileName.toUtf8();
    const int rc = single_file_write(static_cast<wvorder_handle *>(command), name.constData(),
                                     file.data.get(), uint32_t(file.size), &ProgressRelay::relay, &relay);
    if (rc != 0) {
        qDebug() << "====== fail to write normal file ======";
        return false;
    }
    cfg_state_set(command, 1, 1);
    qDebug() << "====== succeed to write normal file ======";
    // Only a file the camera took changes the version the program shows.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sysVersion = version;
    return true;
}

bool MT957Transfer::normal_file_write(const QString &deviceFileName, const QString &localPath)
{
    void *command = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        command = m_chain.command;
    }
    FileBytes file;
    const ReadResult r = read_whole(localPath, file);
    if (r == ReadResult::Unopened) {
        qDebug("fail to open file %s\n", localPath.toUtf8().constData());
        return false;
    }
    qDebug("local file length is %lld\n", static_cast<long long>(file.size));
    if (r == ReadResult::NoSpace) {
        qDebug("there is no more space!\n");
        return false;
    }
    // The update library passes this block on untouched; nothing reads it back.
    uint8_t user[101] = {};
    const QByteArray name = deviceFileName.toUtf8();
    const int rc = ::single_file_write(static_cast<wvorder_handle *>(command), name.constData(),
                                       file.data.get(), uint32_t(file.size), nullptr, user);
    if (rc != 0) {
        qDebug("====== fail to write normal file ======\n");
        return false;
    }
    qDebug("====== succeed to write normal file ======\n");
    return true;
}

bool MT957Transfer::read_single_file(const QString &deviceFileName, const QString &localPath)
{
    void *command = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        command = m_chain.command;
    }
    const QByteArray name = deviceFileName.toUtf8();
    // Most files of the store fit the first buffer; the library reports the length of one that
    // does not, and a second read takes it whole.
    int32_t capacity = 64 * 1024;
    std::unique_ptr<uint8_t[]> buffer;
    int32_t length = 0;
    int rc = -1;
    for (int pass = 0; pass < 2; ++pass) {
        buffer.reset(new (std::nothrow) uint8_t[size_t(capacity) + 1]);
        if (!buffer) {
            qDebug("there is no more space!\n");
            return false;
        }
        length = capacity;
        rc = ::single_file_read(static_cast<wvorder_handle *>(command), name.constData(), buffer.get(),
                                &length, nullptr, nullptr);
        if (rc == 0 || length <= capacity)
            break;
        capacity = length;
    }
    if (rc != 0 || length < 0 || length > capacity) {
        qDebug("fail to read file %s from the device, ret:%d\n", name.constData(), rc);
        return false;
    }
    // Written aside and renamed: a failed write leaves the previous local file.
    QSaveFile out(localPath);
    if (!out.open(QIODevice::WriteOnly)) {
        qDebug("fail to open file %s\n", localPath.toUtf8().constData());
        return false;
    }
    if (out.write(reinterpret_cast<const char *>(buffer.get()), length) != length || !out.commit()) {
        qDebug("fail to write file %s\n", localPath.toUtf8().constData());
        return false;
    }
    return true;
}

bool MT957Transfer::cfg_file_write_by_type(const QString &localPath, const QString &deviceFileName, int type)
{
    const int closed = cfg_file_close_all();
    qDebug() << "mt957_adv_cfg_file_close_all..ret = " << (closed == 0);
    switch (type) {
    case 0:
    case 1:
    case 3:
        return normal_file_write(deviceFileName, localPath);
    case 2: {
        qDebug() << "read_single_file begin";
        qDebug().noquote() << "file_path = " << localPath;
        const bool rst = read_single_file(deviceFileName, localPath);
        qDebug() << "read_single_file..rst = " << rst;
        return rst;
    }
    default:
        qDebug("===============wrong file type==================\n");
        return false;
    }
}

bool MT957Transfer::device_temp_get(QString &text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto get = RESOLVE_EXPORT(m_wvorder, basic_device_temp_get);
    if (!get || !m_chain.command)
        return false;
    float celsius = 0;
    const int rc = get(static_cast<wvorder_handle *>(m_chain.command), &celsius);
    if (rc != 0) {
        log_echo(4, "device_temp_get() fail:%d", rc);
        return false;
    }
    text += QString::number(double(celsius), 'g');
    return true;
}

QStringList MT957Transfer::library_versions()
{
    QStringList out;
    auto add = [&](const char *name, const char *text) {
        if (text)
            out << QLatin1String(name) + QStringLiteral(": ") + QString::fromLatin1(text);
    };
    if (auto v = RESOLVE_EXPORT(m_wvorder, wvorder_version))
        add("wvorder", v());
    if (auto v = RESOLVE_EXPORT(m_wvsensor, wvsensor_version))
        add("wvsensor", v());
    if (auto v = RESOLVE_EXPORT(m_wvflash, wvflash_version))
        add("wvflash", v());
    add("wvupdate", wvupdate_version()); // linked, not bound at run time
    if (auto v = RESOLVE_EXPORT(m_wvhalo, wvhalo_version))
        add("wvhalo", v());
    if (auto v = RESOLVE_EXPORT(m_wvcam, wvcam_version))
        add("wvcam", v());
    return out;
}

void MT957Transfer::library_logs_register()
{
    if (auto reg = RESOLVE_EXPORT(m_wvorder, wvorder_log_register))
        reg(0, nullptr, nullptr);
    if (auto reg = RESOLVE_EXPORT(m_wvflash, wvflash_log_register))
        reg(0, nullptr, nullptr);
    if (auto reg = RESOLVE_EXPORT(m_wvhalo, wvhalo_log_register))
        reg(0, nullptr, nullptr);
    if (auto reg = RESOLVE_EXPORT(m_wvcam, wvcam_log_register))
        reg(0, nullptr);
}
