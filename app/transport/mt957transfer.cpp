/*
 * Drives one camera family through five libraries loaded at run time: it lists cameras, opens one,
 * fetches and decodes frames, and exchanges commands. An open camera is a Chain of handles that
 * createHandle builds step by step and closeChain takes down; openDevice stores one in m_chain,
 * while device_info_get works on a short-lived chain of its own. Library functions are looked up
 * at the point of use and tested for null, so a missing library becomes a failed call. m_mutex
 * guards the stored chain between threads, except in frameGet, which relies on no open or close
 * happening while frames are fetched.
 */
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

// Listing and opening are limited to this vendor; accepts() lets two more through.
constexpr uint16_t kMainVendor = 0x3474;
constexpr uint16_t kDownloadModePid = 0x0010;
// Standard command record: bytes 0-1 command (little-endian), 2 sub-command, 4 chunk index.
constexpr int kCommandRecordBytes = 18;

// Copied over StereoCalib::values by calib_data_get when the camera gives nothing usable, so order
// and count must match that array.
const double kDefaultCalib[24] = {0.999587,   -0.0224941, 0.0178888, 0.0231102, 0.99912,      -0.035014,
                                  -0.0170855, 0.035413,   0.999227,  0.0129643, 0.0000774649, 0.00105048,
                                  218.579,    267.488,    0,         -0.319077, 127.5,        95.5,
                                  120.573,    105.722,    256,       192,       256,          192};
} // namespace

// strnlen stops at size, so a reply that fills its buffer without a terminating zero is not read
// past the end.
QString MT957Transfer::text_of(const char *buffer, int size)
{
    return QString::fromUtf8(buffer, int(strnlen(buffer, size_t(size))));
}

// A library that fails to load is logged and the object is still built; the methods that need it
// then find no export and report failure themselves.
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
    // Must happen in the destructor body: closing calls into the libraries, whose member objects
    // are destroyed after it.
    closeDevice();
}

// Chooses between the two camera libraries. A channel has to be closed and deleted by the library
// that created it, so the same question is asked again at each step of a chain's life. An unknown
// product ID counts as not halo.
bool MT957Transfer::usesHalo(uint16_t pid)
{
    const ModelInfo *model = model_for_pid(pid);
    return model && model->usesHalo;
}

QString MT957Transfer::fw_version_text(const QString &reply)
{
    const QStringList parts = reply.split(QLatin1Char('.'));
    QString fw = QStringLiteral("%1.%2.%3.%4");
    // Each arg() fills the lowest place marker still left, so the passes fill %1 to %4 in order.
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

// Both libraries must enumerate without error, but the entries come from the halo records. The
// list needs room for kDeviceListSize entries; those after the last camera found are left as they
// were. Finding no camera is still a success.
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
        // Each comparison adds 0 or 1 for the entries already listed: product IDs A, B, A get the
        // indexes 0, 0, 1.
        for (int i = 0; i < n; ++i)
            same += list[i].pid == e.pid && list[i].vid == e.vid;
        e.sameIndex = same;
        ++n;
    }
    return true;
}

// Wider than what can be opened: createHandle goes on only with kMainVendor.
bool MT957Transfer::accepts(const DeviceEntry_t &e) const
{
    return e.valid && (e.vid == kMainVendor || e.vid == 0x04B4 || e.vid == 0x20B4);
}

// Works without an open camera. A missing export or a failed query counts as no loader.
bool MT957Transfer::loader_present()
{
    auto detect = RESOLVE_EXPORT(m_wvflash, wvflash_detect_device_status);
    int32_t status = 0;
    return detect && detect(nullptr, nullptr, &status) == WVFLASH_OK && status == WVFLASH_STATUS_PRESENT;
}

bool MT957Transfer::camera_open(const DeviceEntry_t &entry)
{
    FrameParams_t geometry{};
    // geometry is not used further; the lookup proves that the product type has frame parameters.
    // It stands before openDevice because that closes the current camera first, which should not
    // happen for an entry that cannot be streamed.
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

// Each step runs only if the one before it succeeded, and a failure releases everything made so
// far, so the caller gets a complete chain or an empty one. Leaving out video is enough for
// reading device texts.
bool MT957Transfer::createHandle(const DeviceEntry_t &entry, Chain &chain, bool wantVideo, bool wantCommand)
{
    if (entry.vid != kMainVendor)
        return false;
    // Set before any handle is made, because the later steps and closeChain pick the library by
    // it.
    chain.pid = entry.pid;
    const dev_param param{entry.pid, entry.vid, uint32_t(entry.sameIndex)};
    bool made = control_handle_create(chain);
    if (made) {
        // Reports no result, so a missing flash library does not prevent the open.
        flash_handle_create(chain);
        made = usb_handle_create(chain);
    }
    // A camera in its download mode is reached without an open on the camera library.
    if (made && (usesHalo(entry.pid) || entry.pid != kDownloadModePid))
        made = device_open(chain, param) == 0;
    // The order matters: attaching needs the video handle made just before it, and camera_init is
    // called through that handle.
    if (made && wantVideo)
        made = video_handle_create(chain) && camera_handle_create(chain) == 0 && camera_init(chain, param);
    if (made && wantCommand)
        made = command_handle_create(chain);
    if (!made)
        closeChain(chain);
    return made;
}

// Command and video handles go before the channel, and the control handle they depend on goes
// last. Each step skips a null handle, so a half-built or already closed chain can be passed in.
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
    // Success is judged by the handle itself, which also covers a missing export.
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
    // The control handle carries function pointers; an empty one is reported instead of called.
    if (!chain.control->device_open) {
        qDebug() << "fun is null: device_open";
        return -1;
    }
    // Kept in the chain because usb_device_close calls the library's close only after a result of
    // 0.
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

// Attaches the video handle to the channel that already exists, so frames and commands share it.
// -1 also stands for a missing handle or export.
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
    // Gets the address of the channel pointer, so the library is able to change it. The true below
    // means that the function existed and was called.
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
    // Cleared even without a delete export: a null command handle is what tells gain_get, gain_set
    // and the others that no camera is open.
    chain.command = nullptr;
}

// camera_close needs the channel, which is why closeChain calls this before the channel is closed
// and deleted.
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

// The result tells closeChain whether the channel handle may be deleted, not whether a device was
// closed. After a failed open it returns true without calling close, so the handle is still
// deleted.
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

// The current camera is closed before the new one is tried, so after a failure none is open.
bool MT957Transfer::openDevice(const DeviceEntry_t &entry)
{
    closeDevice();
    // Built in a local chain so that the mutex is not held while the libraries open the device;
    // other threads find no handles until the finished chain is stored.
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

// Describes the infrared stream in slot 0 and, for a camera with two interfaces, the visible one
// in slot 1, then starts them with one call. The whole array is cleared first, so nothing remains
// of an earlier two-interface start.
bool MT957Transfer::stream_start(const FrameParams_t &slot0)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::memset(m_streamParams, 0, sizeof m_streamParams);
    camera_stream_param &ir = m_streamParams[0];
    ir.format = frame_format_name(slot0.format);
    ir.width = slot0.width;
    // Height is counted in rows of two bytes per pixel, with the temperature plane stacked under
    // the image. NV12 takes 1.5 bytes per pixel, so its image fills 3/4 of the rows. With height
    // 192, infoRows 2 and extraRows 0 the results are 194 without temperature, 192 + 144 + 2 = 338
    // for NV12, and 386 otherwise.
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
    // Reset before the early returns, so the result of an earlier start does not linger.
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

// Stopping without an open camera counts as success. The stream is stopped before the camera is
// released, and a missing stop function does not keep the release from running.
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

// Shared by both kinds of frame; visible decides the selector and the log text. No lock is taken,
// so a gain command does not have to wait until a frame arrives.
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
    // A steady clock, so setting the system time during the call cannot make a frame look slow.
    const auto start = std::chrono::steady_clock::now();
    // The library takes a signed 32-bit count; a larger size is capped at INT32_MAX instead of
    // turning negative.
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

// m_decoding remembers whether the decoder was set up, so frames_end releases it only then. Call
// this before the first frame_fetch of a two-interface camera.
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

// One read delivers image, info rows and temperature together in s.raw. The visible frame is then
// read into the same buffer, so both copies must be made before it.
bool MT957Transfer::frame_fetch(FrameParams_t &s)
{
    if (!s.raw || !stream_get_ir_and_temp(s.raw, s.rawBytes, &m_selector))
        return false;
    // Info rows take two bytes per pixel: with width 256, an image of 98304 bytes and 2 info rows,
    // temperature starts at 98304 + 1024 = 99328. The cast makes the product 64 bits wide.
    const uint64_t tempOffset = s.imageBytes + uint64_t(s.infoRows) * s.width * 2;
    // Both ranges are tested before the first copy, so a slot whose sizes do not add up changes
    // neither output.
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

// Opens the camera on its own chain without video, reads the texts and closes it again, leaving
// m_chain alone. Only an unmatched product name fails the call once the chain is open; another
// text that cannot be read is logged and the loop goes on.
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
    // ProductName has to stay first: the loop stops there when no model matches, which spares the
    // remaining reads.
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
            // Asks the camera a second question, since the text counts only from configuration
            // version 2 on.
            info.sysVersion = sys_version_text(text, cfg_version_get(chain.command));
            break;
        case 15:
            info.sensorID = text;
            break;
        }
        if (k.key == 1 && !matched) {
            log_printf(4, "Unknown device name:%s", text.toLocal8Bit().constData());
            qDebug() << "Unknown device name:" << text;
            // Unlike the breaks in the switch, this one leaves the loop; closeChain below still
            // runs.
            break;
        }
    }
    closeChain(chain);
    if (!matched)
        return false; // no geometry and no name: not offered for opening
    info.deviceName = info.productName + QLatin1Char('_') + info.sn;
    return true;
}

// *out is written only on success, so the caller's value survives a failure.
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

// The product type decides between two library calls. The basic one takes no mode, so the argument
// has no effect there. Without an export or an open camera rc stays -1 and is reported like a
// camera error.
bool MT957Transfer::ffc_manual_params_set(unsigned mode)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    int rc = -1;
    if (uses_basic_ffc(m_selected.productType)) {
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

// Answers 1 when the camera cannot be asked; both users compare with 2, so a failure is handled
// like an old configuration version.
int MT957Transfer::cfg_version_get(void *commandHandle)
{
    auto read = RESOLVE_EXPORT(m_wvorder, standard_cmd_read);
    if (!read || !commandHandle)
        return 1;
    // In the record layout given above this is command 0x2110 with sub-command 0x81; the remaining
    // bytes are zero.
    uint8_t cmd[kCommandRecordBytes] = {0x10, 0x21, 0x81};
    uint8_t reply[2] = {};
    if (read(static_cast<wvorder_handle *>(commandHandle), cmd, 2, reply) != 0)
        return 1;
    // The high byte comes first: a reply of 0x01, 0x02 is 258.
    return (reply[0] << 8) | reply[1];
}

// Fetches 24 pieces of 8 bytes, piece i at offset i * 8, so the buffer must hold 192 bytes. The
// first failed read ends it and leaves the buffer partly filled, to be used only after true.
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

// Tries the cache file, then the camera, then the built-in values, so a non-null out is filled on
// every path. Built-in values are not cached, and the next call asks the camera again.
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
            // NaN, infinity or absurd values would reach the fusion maps: the camera is read again
            // and its values replace the bad record.
            log_echo(4, "calibration of %s in calic.bin is unusable, read from the camera",
                     deviceName.toLocal8Bit().constData());
            break;
        case CalibCache::Lookup::Missing:
            break;
        }
    }
    char bytes[sizeof(StereoCalib)] = {};
    bool ok = false;
    {
        // Held for the camera exchange alone; reading and writing the cache file happen outside
        // it.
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
    // The file is rewritten as a whole: the records handed back by the lookup, then the new one.
    records.append(CalibCache::record(deviceName, read));
    // Written aside and renamed, so a failed write never loses the records already cached.
    QSaveFile file(path);
    // Losing the cache entry is harmless to the caller, as out was filled above.
    if (!file.open(QIODevice::WriteOnly))
        return;
    for (const QByteArray &r : qAsConst(records))
        file.write(r);
    file.commit();
}

bool MT957Transfer::cfg_state_set(void *commandHandle, int state, int flag)
{
    auto write = RESOLVE_EXPORT(m_wvorder, standard_cmd_write);
    // The same command as in cfg_version_get, with sub-command 0xC1 for writing.
    uint8_t cmd[kCommandRecordBytes] = {0x10, 0x21, 0xC1};
    uint8_t data[2] = {uint8_t(state), uint8_t(flag)};
    if (!write || !commandHandle ||
        write(static_cast<wvorder_handle *>(commandHandle), cmd, sizeof data, data) != 0) {
        qDebug() << "standard_cmd_write failed";
        return false;
    }
    return true;
}

// Returns the version remembered by system_cfg_write; the camera is asked only for its
// configuration version. The lock is released before that exchange.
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

// Looks for the first '-' in bytes 16 to 35, skips an optional 'v' and reads the digits: "-v02.10"
// gives 2 and 10. A first '-' with anything else behind it ends the search. Whenever the result is
// false, both outputs are 0.
bool MT957Transfer::cfg_file_version(const uint8_t *data, qint64 size, int *major, int *minor)
{
    *major = 0;
    *minor = 0;
    // The range is tested before the byte is read, so a file that ends inside the version counts
    // as having no digit there.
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
