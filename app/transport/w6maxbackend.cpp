/*
 * Splits one camera family's work over three transfer objects. One lists and probes devices,
 * another is opened briefly by identify to read a camera's details, and the third carries the
 * session, its frames and its settings. A fetched frame is cut into picture and temperature parts,
 * and image parameter codes not handled here go on to CameraCommands.
 */
#include "w6maxbackend.h"

#include "log.h"
#include "wvsplit.h"

W6MaxBackend::W6MaxBackend()
{
    m_stream.log_level_set(0);
}

bool W6MaxBackend::camera_list(DeviceEntry_t *list)
{
    m_basic.camera_list(list);
    return true;
}

bool W6MaxBackend::accepts(const DeviceEntry_t &e) const
{
    if (!e.valid)
        return false;
    if (e.vid == 0x0BDA)
        return e.pid == 0x5830 || e.pid == 0x5831 || e.pid == 0x5840;
    return e.vid == 0x20B4 && e.pid == 0x10F9;
}

bool W6MaxBackend::identify(DeviceEntry_t &entry, DeviceInfo &info)
{
    // The probe also fills m_modes; when it fails, info is left untouched.
    if (!m_basic.product_type_get(entry, m_modes))
        return false;
    info.productName = QStringLiteral("W6 MAX");
    // What these read is shown as far as it came; their results do not decide the listing.
    m_identify.camera_open(entry);
    m_identify.device_info_get(info);
    m_identify.camera_close();
    info.sysVersion = QStringLiteral("0.0.0.0");
    // Needs info.sn, so it has to follow device_info_get.
    info.deviceName = QStringLiteral("W6MAX_") + info.sn;
    return true;
}

bool W6MaxBackend::camera_open(const DeviceEntry_t &entry)
{
    const bool opened = m_stream.camera_open(entry);
    if (!opened)
        log_echo(4, "connect mt264 device failed");
    return opened;
}

bool W6MaxBackend::stream_stop()
{
    m_stream.stream_stop();
    return true;
}

bool W6MaxBackend::frame_fetch(FrameParams_t &s)
{
    // The pointer checks come first, so no frame is taken when there is nowhere to put it.
    if (!s.raw || !s.image || !s.temp || !m_stream.frame_get(s.raw))
        return false;
    raw_data_cut(s.raw, s.imageBytes, s.tempBytes, s.image, s.temp);
    // Converts in place: source and destination are the same buffer.
    if (s.tempBytes != 0)
        y16_to_y14(s.temp, int32_t(s.width) * s.height, s.temp);
    return true;
}

bool W6MaxBackend::image_param_get(int code, unsigned *value)
{
    if ((code >= 1 && code <= 6) || (code >= 9 && code <= 11))
        return m_stream.image_param_get(code, value);
    return CameraCommands::image_param_get(code, value);
}

bool W6MaxBackend::image_param_set(int code, double value)
{
    if (code == 7)
        return m_stream.zoom_set(value);
    // Negative values become 0, because converting them to unsigned is undefined; fractions are
    // dropped, so 2.9 is sent as 2.
    if ((code >= 1 && code <= 6) || (code >= 9 && code <= 11))
        return m_stream.image_param_set(code, value < 0 ? 0u : unsigned(value));
    return CameraCommands::image_param_set(code, value);
}
