// The W6 MAX camera's device-command vocabulary (command library and register commands), which the
// program does not call: Transfer's dispatchers reach it through W6MaxBackend's CameraCommands.
#include "uvctransferasic_384_640.h"

#include "log.h"
#include "qb417_asic.h"
#include "qb417_order.h"
#include "uvctransferbasic.h"

#include <QDebug>

#include <cmath>
#include <cstring>

namespace
{

// A typical method here resolves its vendor function at run time from one of two library bindings,
// m_command or m_camera, and returns false when the function or that library's handle is missing
// or the call reports an error. Image and shutter settings go through tables that map a numeric
// code to a function, so one getter and one setter serve each group. Register commands instead
// pack a 16-byte header and exchange it over I2C in two writes and one read. The handles are only
// read here, so they must be set up beforehand.
constexpr int kInfoBytes = QB417_INFO_BYTES;

} // namespace

namespace
{

using ParamFn = int (*)(void *, int, uint16_t *);

// The resolver is a plain function pointer, which the captureless lambdas below convert to, so a
// row binds its export only when called and against the library it is given. Both texts must keep
// exactly one %d, for the return code.
struct ParamRow {
    int code;
    ParamFn (*resolve)(LibraryBinding &);
    const char *getText;
    const char *setText;
};

// Codes 7 and 8 have no row and are therefore refused. Code 11 has none either, because paramRow
// turns it into 10 before searching.
const ParamRow kParamRows[] = {
    {1, [](LibraryBinding &b) -> ParamFn { return RESOLVE_EXPORT(b, basic_image_params_brightness); },
     "basic_image_params_brightness(get) failed:%d", "basic_image_params_brightness(set) failed:%d"},
    {2, [](LibraryBinding &b) -> ParamFn { return RESOLVE_EXPORT(b, basic_image_params_contrast); },
     "basic_image_params_contrast(get) failed:%d", "basic_image_params_contrast(set) failed:%d"},
    {3, [](LibraryBinding &b) -> ParamFn { return RESOLVE_EXPORT(b, test_image_params_snr); },
     "basic_test_image_params_snr(get) failed:%d", "basic_test_image_params_snr(set) failed:%d"},
    {4, [](LibraryBinding &b) -> ParamFn { return RESOLVE_EXPORT(b, test_image_params_tnr); },
     "basic_test_image_params_tnr(get) failed:%d", "basic_test_image_params_tnr(set) failed:%d"},
    {5, [](LibraryBinding &b) -> ParamFn { return RESOLVE_EXPORT(b, basic_image_params_dde); },
     "basic_basic_image_params_dde(get) failed:%d", "basic_basic_image_params_dde(set) failed:%d"},
    {6, [](LibraryBinding &b) -> ParamFn { return RESOLVE_EXPORT(b, adv_image_params_agc_mode); },
     "basic_adv_image_params_agc_mode(get) failed:%d", "basic_adv_image_params_agc_mode(set) failed:%d"},
    {9, [](LibraryBinding &b) -> ParamFn { return RESOLVE_EXPORT(b, test_image_params_agc_onoff); },
     "basic_test_image_params_agc_onoff(get) failed:%d", "basic_test_image_params_agc_onoff(set) failed:%d"},
    {10, [](LibraryBinding &b) -> ParamFn { return RESOLVE_EXPORT(b, basic_image_mirror_flip); },
     "basic_image_mirror_flip(get) failed:%d", "basic_image_mirror_flip(set) failed:%d"},
};

// The result points into the static table, so it stays valid and must not be freed. An unknown
// code gives nullptr, which callers check before use.
const ParamRow *paramRow(int code)
{
    if (code == 11)
        code = 10; // mirror and flip share one value
    for (const ParamRow &r : kParamRows)
        if (r.code == code)
            return &r;
    return nullptr;
}

// The call of one parameter row; its failure text is logged with the code.
bool callParam(LibraryBinding &library, void *command, const ParamRow &row, int mode, uint16_t *value)
{
    ParamFn fn = row.resolve(library);
    if (!fn || !command)
        return false;
    const int rc = fn(command, mode, value);
    // Mode 1 reads into *value and mode 0 writes from it; the same convention picks the log text.
    if (rc != 0)
        log_echo(4, mode == 1 ? row.getText : row.setText, rc);
    return rc == 0;
}

} // namespace

// Code 10 is bit 0 of the combined value and code 11 is bit 1: a combined value of 2 gives 0 for
// code 10 and 1 for code 11. Anything above 3 is refused and leaves *bit untouched. The bit
// pointer itself is not checked.
bool UvcTransferAsic_384_640::mirror_flip_bit(int code, unsigned combined, unsigned *bit)
{
    if (combined > 3 || (code != 10 && code != 11))
        return false;
    *bit = code == 10 ? combined & 1u : combined >> 1;
    return true;
}

// *value is written only on success. Code 9 is reduced to 0 or 1 whatever nonzero value the device
// returns; the other single-value codes are passed on unchanged.
bool UvcTransferAsic_384_640::image_param_get(int code, unsigned *value)
{
    const ParamRow *row = paramRow(code);
    if (!row || !value)
        return false;
    uint16_t v = 0;
    if (!callParam(m_command, m_commandHandle, *row, 1, &v))
        return false;
    // Both codes read the same device value, so the requested bit has to be split out; returning v
    // itself would report 2 or 3 for a switch.
    if (code == 10 || code == 11) {
        unsigned bit = 0;
        if (!mirror_flip_bit(code, v, &bit)) {
            log_echo(4, "basic_image_mirror_flip(get) wrong data");
            return false;
        }
        *value = bit;
        return true;
    }
    *value = code == 9 ? unsigned(v != 0) : v;
    return true;
}

bool UvcTransferAsic_384_640::image_param_set(int code, unsigned value)
{
    const ParamRow *row = paramRow(code);
    if (!row)
        return false;
    // Only the low 16 bits are sent: 0x10005 goes out as 5.
    uint16_t v = uint16_t(value & 0xFFFF);
    // The test uses the full value rather than the shortened v, so 0x10000 still counts as on.
    if (code == 9)
        v = value != 0;
    if (code == 10 || code == 11) {
        // The other bit is kept: read the combined value first.
        uint16_t combined = 0;
        unsigned other = 0;
        // The read must come before the write, and the opposite code is asked for because that is
        // the bit to preserve. If either step fails nothing is written, since a guessed bit would
        // change the other setting.
        if (!callParam(m_command, m_commandHandle, *row, 1, &combined) ||
            !mirror_flip_bit(code == 10 ? 11 : 10, combined, &other)) {
            // Singles out a reply that does not fit in two bits. Other failures, such as a missing
            // function, leave combined at 0 and log only the message below.
            if (combined > 3)
                log_echo(4, "basic_image_mirror_flip(get) wrong data");
            log_echo(4, code == 11 ? "image_params_get_mirror_en() failed!"
                                   : "image_params_get_flip_en() failed!");
            return false;
        }
        // Setting code 11 to 1 with combined 1 keeps other = 1 and sends 1 + 2 = 3. Clearing code
        // 10 with combined 3 keeps other = 1 and sends 2 * 1 + 0 = 2.
        v = code == 11 ? uint16_t(other + (value ? 2 : 0)) : uint16_t(2 * other + (value ? 1 : 0));
    }
    return callParam(m_command, m_commandHandle, *row, 0, &v);
}

// The factor is handed to the library as given; no range is enforced here, so limits are up to the
// caller.
bool UvcTransferAsic_384_640::zoom_set(double factor)
{
    auto zoom = RESOLVE_EXPORT(m_command, basic_zoom_center_factor_set);
    if (!zoom || !m_commandHandle)
        return false;
    const int rc = zoom(m_commandHandle, factor);
    if (rc != 0)
        log_echo(4, "basic_basic_zoom_center_factor_set failed:%d", rc);
    return rc == 0;
}

bool UvcTransferAsic_384_640::palette_get(unsigned *index)
{
    auto palette = RESOLVE_EXPORT(m_command, basic_pseudo_color);
    uint16_t v = 0;
    // The checks run left to right, so the device is not asked when there is nowhere to store the
    // answer. Failure is reported by the return value alone.
    if (!palette || !m_commandHandle || !index || palette(m_commandHandle, 1, &v) != 0)
        return false;
    *index = palette_from_device(v);
    return true;
}

bool UvcTransferAsic_384_640::palette_set(unsigned index)
{
    auto palette = RESOLVE_EXPORT(m_command, basic_pseudo_color);
    // The caller's index is translated to the device's numbering here, the reverse of palette_get.
    // It needs a variable because the library takes a pointer even when setting.
    uint16_t v = uint16_t(palette_to_device(index));
    return palette && m_commandHandle && palette(m_commandHandle, 0, &v) == 0;
}

namespace
{

// One name is enough per row, unlike ParamRow, because callShutter adds "get" or "set" to the
// message itself.
struct ShutterRow {
    int selector;
    ParamFn (*resolve)(LibraryBinding &);
    const char *name;
};

// Selector 3 has no row, so both the getter and the setter refuse it.
const ShutterRow kShutterRows[] = {
    {0, [](LibraryBinding &b) -> ParamFn { return RESOLVE_EXPORT(b, basic_auto_shutter_onoff); },
     "basic_auto_shutter_onoff"},
    {1, [](LibraryBinding &b) -> ParamFn { return RESOLVE_EXPORT(b, basic_auto_shutter_min_interval); },
     "basic_auto_shutter_min_interval"},
    {2, [](LibraryBinding &b) -> ParamFn { return RESOLVE_EXPORT(b, basic_auto_shutter_max_interval); },
     "basic_auto_shutter_max_interval"},
    {4, [](LibraryBinding &b) -> ParamFn { return RESOLVE_EXPORT(b, basic_auto_shutter_vtemp_threshold); },
     "basic_auto_shutter_vtemp_threshold"},
};

const ShutterRow *shutterRow(int selector)
{
    for (const ShutterRow &r : kShutterRows)
        if (r.selector == selector)
            return &r;
    return nullptr;
}

// Uses the same mode values as callParam: 1 reads into *value, 0 writes from it.
bool callShutter(LibraryBinding &library, void *command, const ShutterRow &row, int mode, uint16_t *value)
{
    ParamFn fn = row.resolve(library);
    if (!fn || !command)
        return false;
    const int rc = fn(command, mode, value);
    if (rc != 0)
        log_echo(4, "%s(%s) failed:%d", row.name, mode == 1 ? "get" : "set", rc);
    return rc == 0;
}

// Device kind of a temperature-measurement selector, 0 for none.
int tpdKind(int selector)
{
    // Selectors 0, 1, 2 and 3 become kinds 3, 2, 1 and 4. The kinds start at 1, which leaves 0
    // free to mean an unknown selector.
    static const int kinds[] = {3, 2, 1, 4};
    return selector >= 0 && selector < 4 ? kinds[selector] : 0;
}

} // namespace

// params.selector is the input and params.value the output; on failure value keeps what it held.
bool UvcTransferAsic_384_640::auto_shutter_get(AutoShutterParams &params)
{
    const ShutterRow *row = shutterRow(params.selector);
    uint16_t v = 0;
    if (!row || !callShutter(m_command, m_commandHandle, *row, 1, &v))
        return false;
    params.value = v;
    return true;
}

bool UvcTransferAsic_384_640::auto_shutter_set(const AutoShutterParams &params)
{
    // An unknown selector sets nothing, and says so.
    const ShutterRow *row = shutterRow(params.selector);
    // A local copy is needed because the library function takes a non-const pointer while params
    // is const.
    uint16_t v = params.value;
    return row && callShutter(m_command, m_commandHandle, *row, 0, &v);
}

bool UvcTransferAsic_384_640::restore_default()
{
    auto restore = RESOLVE_EXPORT(m_command, basic_restore_def_algorithm_param);
    if (!restore || !m_commandHandle)
        return false;
    const int rc = restore(m_commandHandle);
    if (rc != 0)
        log_echo(4, "basic_restore_def_algorithm_param failed:%d", rc);
    return rc == 0;
}

bool UvcTransferAsic_384_640::algorithm_param_save()
{
    auto save = RESOLVE_EXPORT(m_command, basic_algorithm_param_save);
    if (!save || !m_commandHandle)
        return false;
    const int rc = save(m_commandHandle);
    if (rc != 0)
        log_echo(4, "basic_algorithm_param_save failed:%d", rc);
    return rc == 0;
}

bool UvcTransferAsic_384_640::shutter_manual_switch()
{
    auto manual = RESOLVE_EXPORT(m_command, test_shutter_manual_switch);
    if (!manual || !m_commandHandle)
        return false;
    const int rc = manual(m_commandHandle, 1);
    if (rc != 0)
        log_echo(4, "test_shutter_manual_switch failed:%d", rc);
    return rc == 0;
}

// Only the field belonging to the selector is read. Selectors 0 and 3 are scaled by 128, so a =
// 0.95 gives 121.6 and is stored as 121. Selectors 1 and 2 go from Celsius to kelvin, so 25 gives
// 298.15 and is stored as 298. The range test is written as a negation so that NaN, which fails
// every comparison, is refused as well.
bool UvcTransferAsic_384_640::tpd_word(const TpdParams &p, uint16_t *word)
{
    double v = 0;
    switch (p.selector) {
    case 0:
        v = p.a * 128.0;
        break;
    case 1:
        v = double(p.b) + 273.15;
        break;
    case 2:
        v = double(p.c) + 273.15;
        break;
    case 3:
        v = p.d * 128.0;
        break;
    default:
        return false;
    }
    // The camera takes the whole device units below the value (30.6 °C is sent as 303 K); a value the
    // 16-bit word cannot hold is refused, not wrapped.
    if (!(v >= 0.0 && v < 65536.0))
        return false;
    *word = uint16_t(std::floor(v));
    return true;
}

// p.selector chooses the quantity, and only the matching field of p is overwritten, and only on
// success.
bool UvcTransferAsic_384_640::tpd_params_get(TpdParams &p)
{
    const int kind = tpdKind(p.selector);
    auto get = RESOLVE_EXPORT(m_command, test_get_prop_tpd_params);
    if (!kind || !get || !m_commandHandle)
        return false;
    uint16_t v = 0;
    const int rc = get(m_commandHandle, kind, &v);
    if (rc != 0) {
        log_echo(4, "test_get_prop_tpd_params(get) failed:%d", rc);
        return false;
    }
    // Reverses the scaling of tpd_word. Because setting drops the fraction, a value may read back
    // lower: 30.6 is stored as 303 and returns as 29.85.
    switch (p.selector) {
    case 0:
        p.a = v / 128.0;
        break;
    case 1:
        p.b = float(v - 273.15);
        break;
    case 2:
        p.c = float(v - 273.15);
        break;
    // This can only be selector 3, since tpdKind has already turned away all values outside 0 to
    // 3.
    default:
        p.d = v / 128.0;
        break;
    }
    return true;
}

bool UvcTransferAsic_384_640::tpd_params_set(const TpdParams &p)
{
    const int kind = tpdKind(p.selector);
    uint16_t word = 0;
    // The value is converted and range-checked before the library is involved, so a value that
    // does not fit never reaches the camera.
    if (!kind || !tpd_word(p, &word))
        return false;
    auto set = RESOLVE_EXPORT(m_command, test_set_prop_tpd_params);
    if (!set || !m_commandHandle)
        return false;
    const int rc = set(m_commandHandle, kind, word);
    if (rc != 0)
        log_echo(4, "test_set_prop_tpd_params(set) failed:%d", rc);
    return rc == 0;
}

bool UvcTransferAsic_384_640::shutter_temp_get(QString &text)
{
    auto get = RESOLVE_EXPORT(m_command, test_cur_vtemp_get);
    if (!get || !m_commandHandle)
        return false;
    uint16_t v = 0;
    const int rc = get(m_commandHandle, &v);
    if (rc != 0) {
        log_echo(4, "test_cur_vtemp_get() failed:%d", rc);
        return false;
    }
    // The raw device number is appended with no unit conversion, and text already in the string is
    // kept.
    text += QString::number(v);
    return true;
}

// The out pointer goes to the library unchecked, so the caller must supply a buffer large enough
// for the record the library writes.
bool UvcTransferAsic_384_640::frame_temp_info_get(void *out)
{
    auto get = RESOLVE_EXPORT(m_command, basic_tpd_get_frame_temp_info);
    if (!get || !m_commandHandle)
        return false;
    const int rc = get(m_commandHandle, out);
    if (rc != 0)
        log_echo(4, "basic_tpd_get_frame_temp_info(get) failed:%d", rc);
    return rc == 0;
}

bool UvcTransferAsic_384_640::sensor_id_get(QString &text)
{
    auto read = RESOLVE_EXPORT(m_command, test_ir_read_id);
    if (!read || !m_commandHandle)
        return false;
    uint8_t reply[QB417_SENSOR_ID_BYTES] = {};
    const int rc = read(m_commandHandle, reply);
    if (rc != 0) {
        log_echo(4, "test_ir_read_id() failed:%d", rc);
        return false;
    }
    // Bytes 6 to 9 are appended in decimal without padding or separators: 1, 20, 3, 4 becomes
    // "12034". The length varies, so the text serves as a label and cannot be split back into
    // bytes.
    for (int i = 6; i <= 9; ++i)
        text += QString::number(reply[i]);
    return true;
}

// Replaces the text on success, whereas serial_number_get appends to it. The two share one library
// function and differ in the info number, 1 here and 2 there.
bool UvcTransferAsic_384_640::part_number_get(QString &text)
{
    auto read = RESOLVE_EXPORT(m_command, basic_get_device_info);
    if (!read || !m_commandHandle)
        return false;
    uint8_t buffer[kInfoBytes] = {};
    if (read(m_commandHandle, 1, buffer) != 0)
        return false;
    text = latin1_text(buffer, kInfoBytes);
    return true;
}

bool UvcTransferAsic_384_640::serial_number_get(QString &text)
{
    auto read = RESOLVE_EXPORT(m_command, basic_get_device_info);
    if (!read || !m_commandHandle)
        return false;
    uint8_t buffer[kInfoBytes] = {};
    const int rc = read(m_commandHandle, 2, buffer);
    // This runs before rc is examined, so the string can grow even when the method returns false;
    // callers must go by the return value.
    text += latin1_text(buffer, kInfoBytes);
    if (rc != 0)
        log_echo(4, "basic_get_device_info(get_sn) failed:%d", rc);
    return rc == 0;
}

// ---- register commands --------------------------------------------------------------------------

bool UvcTransferAsic_384_640::i2c_data_write(qb417_i2c_request *request)
{
    auto write = RESOLVE_EXPORT(m_camera, i2c_usb_data_write);
    return write && m_cameraHandle && request && write(m_cameraHandle, request) == 0;
}

// The library fills the buffer that request->data points to, so that buffer must hold
// request->length bytes and outlive the call.
bool UvcTransferAsic_384_640::i2c_data_read(qb417_i2c_request *request)
{
    auto read = RESOLVE_EXPORT(m_camera, i2c_usb_data_read);
    return read && m_cameraHandle && request && read(m_cameraHandle, request) == 0;
}

namespace
{

constexpr uint16_t kI2cTarget = 0x0078;
constexpr uint16_t kI2cTimeoutMs = 2000;

// Stores the low bytes of v with the most significant first, filling from the end: 0x1234 over 4
// bytes becomes 00 00 12 34.
void put_be(uint8_t *p, uint32_t v, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i, v >>= 8)
        p[i] = uint8_t(v);
}

// The request keeps the data pointer without copying, so the buffer must stay alive until the
// transfer is done.
qb417_i2c_request i2c_request(uint16_t reg, uint8_t *data, uint16_t length)
{
    qb417_i2c_request r{};
    r.address = kI2cTarget;
    r.reg = reg;
    r.length = length;
    r.data = data;
    r.timeout_ms = kI2cTimeoutMs;
    return r;
}

} // namespace

// The header must be 16 bytes with the command code already in bytes 0 and 1; the rest is filled
// in here, so it is modified. The reply buffer must hold n bytes.
bool UvcTransferAsic_384_640::register_command(uint8_t *header, uint16_t a, uint32_t b, uint32_t c,
                                               uint32_t n, uint8_t *reply)
{
    if (!header || !reply) {
        log_echo(4, "parameter error");
        return false;
    }
    if (!m_cameraHandle) {
        log_echo(4, "handle is empty");
        return false;
    }
    if (n > QB417_REPLY_MAX) {
        log_echo(4, "data length out of the limitation");
        return false;
    }
    put_be(header + 2, a, 2);
    put_be(header + 4, b, 4);
    put_be(header + 8, c, 4);
    // With n = 0, bytes 12 to 15 keep what the caller put there and are still sent.
    if (n != 0)
        put_be(header + 12, n, 4);
    // The header travels as two 8-byte halves to separate registers, in this order. If the first
    // write fails, the second is not attempted.
    qb417_i2c_request first = i2c_request(0x9D00, header, 8);
    qb417_i2c_request second = i2c_request(0x1D08, header + 8, 8);
    if (!i2c_data_write(&first) || !i2c_data_write(&second))
        return false;
    // The read follows at once, with no wait or status poll, so true means that the three
    // transfers succeeded and says nothing about the reply's content.
    qb417_i2c_request answer = i2c_request(0x1D10, reply, uint16_t(n));
    return i2c_data_read(&answer);
}

bool UvcTransferAsic_384_640::point_value(uint16_t x, uint16_t y, float *value)
{
    if (!value)
        return false;
    uint8_t header[16] = {0x11, 0x86};
    uint8_t reply[2] = {};
    // x takes the upper 16 bits and y the lower: x = 10, y = 20 gives 0x000A0014. The reply is a
    // big-endian word passed on unscaled, so bytes 01 2C yield 300.
    if (!register_command(header, 0, uint32_t(x) << 16 | y, 0, sizeof reply, reply))
        return false;
    *value = float(reply[0] << 8 | reply[1]);
    return true;
}

bool UvcTransferAsic_384_640::region_values(uint16_t code, uint16_t x0, uint16_t y0, uint16_t x1, uint16_t y1,
                                            RegionReply *out)
{
    if (!out)
        return false;
    // The code is stored low byte first, unlike the big-endian fields after it: 0x8611 would give
    // the 11 86 that point_value uses.
    uint8_t header[16] = {uint8_t(code & 0xFF), uint8_t(code >> 8)};
    uint8_t reply[14] = {};
    if (!register_command(header, 0, uint32_t(x0) << 16 | y0, uint32_t(x1) << 16 | y1, sizeof reply, reply))
        return false;
    // The 14 reply bytes are seven big-endian words: bytes 0 to 5 become the three values, bytes 6
    // to 13 the four extras.
    for (int i = 0; i < 3; ++i)
        out->values[i] = float(reply[2 * i] << 8 | reply[2 * i + 1]);
    for (int i = 0; i < 4; ++i)
        out->extra[i] = uint16_t(reply[6 + 2 * i] << 8 | reply[7 + 2 * i]);
    return true;
}

bool UvcTransferAsic_384_640::fixed_command()
{
    if (!m_cameraHandle) {
        log_echo(4, "handle is empty");
        return false;
    }
    // Bytes beyond the first two are zero. The packet goes out in one write without
    // register_command, and no reply is read.
    uint8_t packet[18] = {0x0F, 0x02};
    qb417_i2c_request request = i2c_request(0x1D00, packet, sizeof packet);
    return i2c_data_write(&request);
}

QString UvcTransferAsic_384_640::camera_version()
{
    auto version = RESOLVE_EXPORT(m_camera, wvcam_version);
    const char *text = version ? version() : nullptr;
    return text ? QString::fromLatin1(text) : QString();
}

QString UvcTransferAsic_384_640::command_version()
{
    // Loads the library on demand, so the version can be asked for before anything else has loaded
    // it. No device handle is needed.
    if (!m_command.isLoaded() && !m_command.load())
        log_echo(4, "libwvorder load fail");
    auto version = RESOLVE_EXPORT(m_command, wvorder_version);
    const char *text = version ? version() : nullptr;
    return text ? QString::fromLatin1(text) : QString();
}

bool UvcTransferAsic_384_640::camera_list(DeviceEntry_t *list)
{
    auto init = RESOLVE_EXPORT(m_camera, wvcam_camera_init);
    auto listFn = RESOLVE_EXPORT(m_camera, wvcam_camera_list);
    if (!init || !listFn || !m_cameraHandle || !list)
        return false;
    int rc = init(m_cameraHandle);
    // Only a negative result is an error for this call, while the listing call below treats any
    // nonzero result as one.
    if (rc < 0) {
        qDebug("func_init error:%d", rc);
        return false;
    }
    qb417_dev_cfg devices[QB417_LIST_CAPACITY] = {};
    if ((rc = listFn(devices)) != 0) {
        log_echo(4, "func_cam_list error:%d", rc);
        return false;
    }
    // Passing true leaves out records without a name. The list must have room for kDeviceListSize
    // entries, because take_listed numbers that many.
    UvcTransferBasic::take_listed(devices, list, true);
    return true;
}
