/*
 * Runs one camera through two dynamically loaded libraries: a camera handle, made once in the
 * constructor, carries open, stream and frame fetches, and a command handle derived from it
 * carries gain, shutter, firmware and identity reads. A successful open stores the device entry,
 * which a later stream start reads for its IDs and name, so opening has to come first. Each
 * library function is looked up at the point of use, and a missing export or handle ends the
 * operation early instead of calling through null.
 */
#include "uvctransferasic_384_640.h"

#include "log.h"
#include "qb417_asic.h"
#include "qb417_order.h"
#include "uvctransferbasic.h"

#include <QDebug>
#include <QFile>

#include <cmath>
#include <cstring>

namespace
{

constexpr int kInfoBytes = QB417_INFO_BYTES;
// Two stream-format records of the camera library.
constexpr int kStreamInfoBytes = 2 * int(sizeof(qb417_format_info));
// The camera library fills these records through a raw pointer in camera_open, so their layout has
// to stay fixed: 304 bytes is 152 per record, and a changed field or padding stops the build here.
static_assert(kStreamInfoBytes == 304, "two format records");

} // namespace

// A failed load leaves the handle null rather than failing construction; the other methods test
// their handle and return early.
UvcTransferAsic_384_640::UvcTransferAsic_384_640()
{
    if (m_camera.load()) {
        log_echo(1, "UvcTransferAsic_384_640 libwvcma load success");
        auto version = RESOLVE_EXPORT(m_camera, wvcam_version);
        const char *text = version ? version() : nullptr;
        log_echo(1, "UvcTransferAsic_384_640 libwvcam version:%s", text ? text : "");
    } else {
        log_echo(4, "UvcTransferAsic_384_640 libwvcma load failed");
    }
    if (auto create = RESOLVE_EXPORT(m_camera, wvcam_create_handle)) {
        m_cameraHandle = create();
        if (!m_cameraHandle)
            qDebug() << "func_handle_create error";
    }
    if (!m_command.isLoaded()) {
        if (m_command.load()) {
            if (auto version = RESOLVE_EXPORT(m_command, wvorder_version))
                version();
        } else {
            log_echo(4, "libwvorder load fail");
        }
    }
}

UvcTransferAsic_384_640::~UvcTransferAsic_384_640()
{
    // The command handle goes first because it was created from the camera handle, which is
    // deleted below.
    releaseCommandHandle();
    if (!m_cameraHandle)
        return;
    if (auto del = RESOLVE_EXPORT(m_camera, wvcam_delete_handle))
        del(m_cameraHandle);
    m_cameraHandle = nullptr;
}

void UvcTransferAsic_384_640::releaseCommandHandle()
{
    if (!m_commandHandle)
        return;
    if (auto del = RESOLVE_EXPORT(m_command, wvorder_delete_handle))
        del(m_commandHandle);
    m_commandHandle = nullptr;
}

// The old handle is released before the new one is attempted, so after a failure there is none,
// and the commands return false until a later call succeeds.
bool UvcTransferAsic_384_640::newCommandHandle()
{
    releaseCommandHandle();
    auto create = RESOLVE_EXPORT(m_command, wvorder_create_handle);
    if (!create || !m_cameraHandle)
        return false;
    m_commandHandle = create(m_cameraHandle, 1);
    if (!m_commandHandle) {
        log_echo(4, "func_handle_create error");
        return false;
    }
    return true;
}

bool UvcTransferAsic_384_640::camera_open(const DeviceEntry_t &entry)
{
    auto init = RESOLVE_EXPORT(m_camera, wvcam_camera_init);
    auto open = RESOLVE_EXPORT(m_camera, wvcam_camera_open_same);
    auto info = RESOLVE_EXPORT(m_camera, wvcam_camera_info_get);
    if (!init || !open || !info || !m_cameraHandle)
        return false;
    int rc = init(m_cameraHandle);
    if (rc < 0) {
        qDebug("func_init error:%d", rc);
        return false;
    }
    const qb417_dev_cfg device = UvcTransferBasic::identity(entry);
    // Only a negative result counts as failure here, unlike stream_start, which accepts nothing
    // but 0. sameIndex goes along with the identity to pick among devices that share it.
    if (open(m_cameraHandle, &device, entry.sameIndex) < 0)
        return false;
    // From here on every failure closes the camera again: the caller never does.
    if (!newCommandHandle()) {
        camera_close();
        return false;
    }
    // Only the return code of this query matters; the records themselves are dropped when the
    // method returns.
    qb417_format_info formats[2];
    std::memset(formats, 0, sizeof formats);
    rc = info(m_cameraHandle, &device, formats);
    if (rc < 0) {
        camera_close();
        log_echo(4, "func_wvcam_camera_info_get error:%d", rc);
        return false;
    }
    m_opened = entry;
    // The name is later handed to the library as a C string, so it is terminated even if the entry
    // filled the whole array.
    m_opened.name[sizeof m_opened.name - 1] = 0;
    return true;
}

// The scan is bounded by size because a reply that fills the buffer has no NUL to stop at.
QString UvcTransferAsic_384_640::latin1_text(const uint8_t *buffer, int size)
{
    int n = 0;
    while (n < size && buffer[n])
        ++n;
    return QString::fromLatin1(reinterpret_cast<const char *>(buffer), n);
}

// Byte 1 comes before the dot: bytes {3, 1} give "1.3".
QString UvcTransferAsic_384_640::fw_text(const uint8_t *version)
{
    return QStringLiteral("%1.%2").arg(unsigned(version[1])).arg(unsigned(version[0]));
}

// Starts from a fresh command handle, then reads three items by selector: 1 for pn, 2 for sn, 0
// for the version. A failed pn or sn read does not stop the rest.
bool UvcTransferAsic_384_640::device_info_get(DeviceInfo &info)
{
    if (!newCommandHandle())
        return false;
    auto read = RESOLVE_EXPORT(m_command, basic_get_device_info);
    if (!read)
        return false;
    uint8_t buffer[kInfoBytes] = {};
    read(m_commandHandle, 1, buffer);
    info.pn = QString::fromLocal8Bit(reinterpret_cast<const char *>(buffer),
                                     int(strnlen(reinterpret_cast<const char *>(buffer), kInfoBytes)));

    // Cleared before each read so that a shorter or failed reply cannot show bytes of the previous
    // one.
    std::memset(buffer, 0, sizeof buffer);
    int rc = read(m_commandHandle, 2, buffer);
    // Appends, so text already in info.sn stays in front of what was read.
    info.sn += latin1_text(buffer, kInfoBytes);
    if (rc != 0)
        log_echo(4, "basic_get_device_info(get_sn) failed:%d", rc);

    std::memset(buffer, 0, sizeof buffer);
    rc = read(m_commandHandle, 0, buffer);
    info.fw = fw_text(buffer);
    if (rc != 0) {
        log_echo(4, "basic_get_device_info(get_version) failed:%d", rc);
        return false;
    }
    return true;
}

// The command handle is released even when the camera exports are missing and the result is false.
// The camera handle survives, so the same object can open again.
bool UvcTransferAsic_384_640::camera_close()
{
    releaseCommandHandle();
    auto close = RESOLVE_EXPORT(m_camera, wvcam_camera_close);
    auto release = RESOLVE_EXPORT(m_camera, wvcam_camera_release);
    if (!close || !release || !m_cameraHandle)
        return false;
    close(m_cameraHandle);
    release(m_cameraHandle);
    return true;
}

bool UvcTransferAsic_384_640::stream_start(const FrameParams_t &params)
{
    m_stream = params;
    asic_stream_param request{};
    request.pid = m_opened.pid;
    request.vid = m_opened.vid;
    request.name = m_opened.name;
    request.format = frame_format_name(params.format);
    request.width = params.width;
    // The height doubles only when tempFrame is exactly 1: 512 rows are requested as 1024, while
    // any other value keeps 512. The byte count below adds both parts of the frame.
    request.height = params.tempFrame == 1 ? 2u * params.height : params.height;
    request.frame_bytes = uint32_t(params.imageBytes + params.tempBytes);
    request.fps = params.fps;
    request.timeout_ms = uint32_t(params.timeout);
    m_callback.camera = m_cameraHandle;
    // No frame callback is registered; frames are pulled with frame_get instead.
    m_callback.on_frame = nullptr;
    m_callback.user = nullptr;
    log_echo(1, "MT264::stream_start:%s,%d,%d,%d,%d,%d", request.format, int(request.width),
             int(request.height), int(request.frame_bytes), int(request.fps), int(request.timeout_ms));
    // Reset before the checks, so an early return does not leave the result of an earlier start.
    m_startResult = -1;
    auto start = RESOLVE_EXPORT(m_camera, wvcam_camera_stream_start);
    if (!start || !m_cameraHandle)
        return false;
    const int rc = start(m_cameraHandle, &request, &m_callback);
    m_startResult = rc;
    log_echo(1, "mt264 pid:%x,vid:%x,start stream ret: %d", unsigned(request.pid), unsigned(request.vid), rc);
    return rc == 0;
}

// The library is given no length, so raw must already have room for the whole frame requested in
// stream_start.
bool UvcTransferAsic_384_640::frame_get(uint8_t *raw)
{
    auto get = RESOLVE_EXPORT(m_camera, wvcam_frame_get);
    if (!get || !m_cameraHandle || !raw)
        return false;
    const int rc = get(m_cameraHandle, raw);
    if (rc != 0)
        log_echo(4, "wvcam_frame_get failed! error code = %d", rc);
    return rc == 0;
}

void UvcTransferAsic_384_640::stream_stop()
{
    qDebug() << "MT264_asic_384_640 stream_stop";
    auto close = RESOLVE_EXPORT(m_camera, wvcam_camera_stream_close);
    if (!close || !m_cameraHandle)
        return;
    // A failure is only logged; the caller gets no sign of it.
    const int rc = close(m_cameraHandle, KEEP_CAM_SIDE_PREVIEW);
    if (rc != 0)
        log_echo(4, "wvcam_camera_stream_close(KEEP_CAM_SIDE_PREVIEW) failed! Error code = %d", rc);
}

bool UvcTransferAsic_384_640::gain_get(unsigned *out)
{
    auto gain = RESOLVE_EXPORT(m_command, basic_prop_tpd_sel_gain);
    if (!gain || !m_commandHandle || !out)
        return false;
    uint16_t value = 0;
    // The second argument picks the direction: 1 reads into value, 0 in gain_set writes it. The
    // caller's variable is set only on success.
    const int rc = gain(m_commandHandle, 1, &value);
    if (rc != 0) {
        log_echo(4, "basic_prop_tpd_sel_gain(get) failed:%d", rc);
        return false;
    }
    *out = value;
    return true;
}

bool UvcTransferAsic_384_640::gain_set(int gainValue)
{
    auto gain = RESOLVE_EXPORT(m_command, basic_prop_tpd_sel_gain);
    if (!gain || !m_commandHandle)
        return false;
    // Only the low 16 bits are sent, so 65537 becomes 1 and -1 becomes 65535.
    uint16_t value = uint16_t(gainValue & 0xFFFF);
    const int rc = gain(m_commandHandle, 0, &value);
    if (rc != 0) {
        log_echo(4, "basic_prop_tpd_sel_gain(set) failed:%d", rc);
        return false;
    }
    return true;
}

bool UvcTransferAsic_384_640::shutter_update()
{
    auto shutter = RESOLVE_EXPORT(m_command, basic_shutter_update);
    if (!shutter || !m_commandHandle)
        return false;
    const int rc = shutter(m_commandHandle);
    if (rc != 0) {
        log_echo(4, "basic_shutter_update failed:%d", rc);
        return false;
    }
    return true;
}

bool UvcTransferAsic_384_640::firmware_download(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        log_echo(4, "UvcTransferAsic_384_640::firmware_download fw_data file(%s)open failed",
                 path.toLocal8Bit().constData());
        return false;
    }
    // The whole file is held in memory, and an empty one is refused before the library is called.
    // The array must outlive the update call, which gets a pointer into it.
    const QByteArray data = file.readAll();
    file.close();
    if (data.isEmpty()) {
        log_echo(4, "UvcTransferAsic_384_640::firmware_download fw_data is empty!");
        return false;
    }
    auto update = RESOLVE_EXPORT(m_command, basic_update_fw);
    if (!update || !m_commandHandle)
        return false;
    const int rc =
        update(m_commandHandle, reinterpret_cast<const uint8_t *>(data.constData()), uint32_t(data.size()));
    if (rc != 0) {
        log_echo(4, "UvcTransferAsic_384_640::firmware_download basic_update_fw failed:%d", rc);
        return false;
    }
    return true;
}

// For 0 to 2 both levels run opposite to the value: 0 gives 2, 2 gives 0. Any other value splits
// them, so 5 gives the camera library 2 and the command library 0.
void UvcTransferAsic_384_640::log_levels(int value, int *camera, int *command)
{
    switch (value) {
    case 0:
        *camera = 2;
        *command = 2;
        break;
    case 1:
        *camera = 1;
        *command = 1;
        break;
    case 2:
        *camera = 0;
        *command = 0;
        break;
    default:
        *camera = 2;
        *command = 0;
        break;
    }
}

void UvcTransferAsic_384_640::log_level_set(int value)
{
    int camera = 2, command = 2;
    log_levels(value, &camera, &command);
    auto cameraLog = RESOLVE_EXPORT(m_camera, wvcam_log_register);
    // Without the camera library's export the command library's level is left unchanged too.
    if (!cameraLog)
        return;
    cameraLog(camera);
    log_printf(1, "set_log_level000");
    if (auto commandLog = RESOLVE_EXPORT(m_command, wvorder_log_register))
        commandLog(command);
    log_printf(1, "set_log_level111");
}
