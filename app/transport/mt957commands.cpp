// The main family's device-command vocabulary (command library), which the program does not call:
// Transfer's dispatchers reach it through CameraCommands.
#include "mt957transfer.h"

#include "appdirs.h"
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

using ValueGet = int (*)(wvorder_handle *, uint32_t *);
using ValueSet = int (*)(wvorder_handle *, uint32_t);

// One image setting: its code, the lookups for its read and write exports, and the log texts for
// their failures. The lookups give a function pointer or null and are run again at every use,
// because LibraryBinding's exports are not to be kept.
struct ImageRow {
    int code;
    ValueGet (*get)(LibraryBinding &, bool alternate);
    ValueSet (*set)(LibraryBinding &, bool alternate);
    // Both texts are used as printf formats with the library's return code as the sole argument,
    // so each needs exactly one %d.
    const char *getText;
    const char *setText;
};

// `alternate`: the opened camera's model takes its contrast and noise settings through exports of
// their own.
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
         // On an alternate model codes 3 and 4 go through the same pair of exports, so the two
         // settings are one level there: writing either one also changes what the other reads.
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

// A product type that is not in the model table counts as not alternate and gets the ordinary
// exports.
bool alternateExports(int productType)
{
    const ModelInfo *model = model_for_product(productType);
    return model && model->alternateExports;
}

// Finds the row for a setting code, folding 9 into 6 and 11 into 10 because those pairs share a
// device value. Callers must keep the original code to pick the right part of that value. Code 7,
// the zoom, has no row and gives null like an unknown code.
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

// Shows the pattern most commands here follow: take m_mutex, look up the export, check both it and
// the open command handle, call, and treat 0 as success. The export is looked up before the handle
// is checked, so a missing one is reported even when no camera is open.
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

// Selector 0 reads the automatic shutter's status; 1, 2 and 4 read one of its parameters through a
// second export. params.value changes only when the read succeeds, and keeps the low 16 bits: a
// reading of 70000 would be stored as 4464.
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
        // Maps the caller's selector to the library's parameter number. The two differ for
        // selector 4, which is number 0. auto_shutter_params_set spells out the same mapping, so a
        // new selector has to be added in both places.
        static const struct {
            int selector, kind;
            const char *name;
        } kinds[] = {{1, 1, "FFC_AUTO_MIN_INTERVAL"},
                     {2, 2, "FFC_AUTO_MAX_INTERVAL.."},
                     {4, 0, "FFC_AUTO_TEMP_THRESHOLD_B.."}};
        const auto *k = std::find_if(std::begin(kinds), std::end(kinds),
                                     [&](const auto &x) { return x.selector == params.selector; });
        auto get = RESOLVE_EXPORT(m_wvorder, basic_auto_ffc_current_params_get);
        // The end check must come before k is used below; selector 3, for example, matches no
        // entry and fails here.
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
    // Only selector 0 gets this far, as the parameter branch returns by itself.
    if (rc == 0)
        params.value = uint16_t(value);
    return rc == 0;
}

// Counterpart of auto_shutter_params_get with the same selectors: 0 writes the status, the others
// go through the parameter export.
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
    // 0 is a valid parameter number, the one for selector 4, so an unknown selector is marked by
    // -1 and tested with kind < 0.
    if (kind < 0 || !set || !handle)
        return false;
    const int rc = set(handle, kind, params.value);
    if (rc != 0)
        log_echo(4, "basic_auto_ffc_current_params_set(set) fail:%d", rc);
    return rc == 0;
}

// Reads one image setting by code. Writes *value only on success, so the caller's variable keeps
// its content after a false.
bool MT957Transfer::image_param_get(int code, unsigned *value)
{
    const ImageRow *row = imageRow(code);
    // Codes without a row go to the base class before m_mutex is taken. std::mutex is not
    // recursive, so a call from there back into a locking method of this class would deadlock if
    // the lock were already held.
    if (!row)
        return CameraCommands::image_param_get(code, value);
    std::lock_guard<std::mutex> lock(m_mutex);
    ValueGet get = row->get(m_wvorder, alternateExports(m_selected.productType));
    if (!get || !m_chain.command || !value)
        return false;
    uint32_t v = 0;
    const int rc = get(static_cast<wvorder_handle *>(m_chain.command), &v);
    if (rc != 0) {
        log_echo(4, row->getText, rc);
        return false;
    }
    // The device value holds two flags: bit 0 answers code 10 and bit 1 answers code 11. A reading
    // of 2 therefore gives 0 for code 10 and 1 for code 11. Anything above 3 cannot be such a pair
    // and is refused.
    if (code == 10 || code == 11) {
        if (v > 3) {
            log_echo(4, "basic_image_mirror_flip(get) wrong data");
            return false;
        }
        v = code == 10 ? v & 1u : v >> 1;
    } else if (code == 9) {
        // Code 9 asks for on or off, so any level other than 0 becomes 1.
        v = v != 0;
    }
    *value = v;
    return true;
}

// Writes one image setting by code. The lock is held from start to end, so the read and the write
// behind codes 10 and 11 stay together as far as this object's other locking commands are
// concerned.
bool MT957Transfer::image_param_set(int code, double value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto *handle = static_cast<wvorder_handle *>(m_chain.command);
    // The zoom is handled before the table because it has no row there and its export takes the
    // double as it is, where the table's settings are cut to whole numbers.
    if (code == 7) {
        auto zoom = RESOLVE_EXPORT(m_wvorder, basic_center_zoom_set);
        if (!zoom || !handle)
            return false;
        const int rc = zoom(handle, 0, value);
        if (rc != 0)
            log_echo(4, "%d", rc); // the zoom rows log their code alone
        return rc == 0;
    }
    // Code 9 can be read but not written here. imageRow would turn it into 6, and an on/off value
    // would then overwrite the gain control level; agc_switch_set is the way to write it.
    const ImageRow *row = code == 9 ? nullptr : imageRow(code);
    if (!row) {
        log_echo(4, "wrong parameter!");
        return false;
    }
    ValueSet set = row->set(m_wvorder, alternateExports(m_selected.productType));
    if (!set || !handle)
        return false;
    // Negative input becomes 0, since converting a negative double to an unsigned type is
    // undefined. Fractions are dropped: 2.9 is sent as 2.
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
        // Rebuilds the pair with one bit replaced. With 1 on the device, code 11 and a non-zero
        // value give 1 + 2 = 3; with 3 on the device, code 10 and value 0 give 2 * 1 + 0 = 2. Any
        // non-zero value sets the bit.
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

// The library writes straight into *factor, so the caller should use it only after a true result.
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

// Uses the same export as code 6 of image_param_set, so the switch and the level are one device
// value: writing here replaces the level. The value is sent as given, not reduced to 0 or 1.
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

// *index is written only on success. The return code is logged after every call, and a failure
// adds a second line.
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

// Appends the number to text without clearing it: "T=" and a reading of -5 give "T=-5". On failure
// text is left as it was.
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

// value goes to the library unchanged and selects what the call does there; this method gives it
// no meaning of its own.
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

// Returns the library's own code rather than a bool, or -1 when the export or the open camera is
// missing and no call was made.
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
    // The export has the same name as this method. RESOLVE_EXPORT takes its type from
    // ::standard_cmd_read, the global declaration, so the member does not get in the way.
    auto read = RESOLVE_EXPORT(m_wvorder, standard_cmd_read);
    return read && m_chain.command
               ? read(static_cast<wvorder_handle *>(m_chain.command), record, length, buffer)
               : -1;
}

// Like standard_cmd_read, this hands record, length and buffer on unread, logs nothing itself and
// gives -1 when no call could be made.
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
    // Ends the text inside the buffer even if the library filled it to the last byte.
    buffer[kInfoTextSize - 1] = 0;
    return sys_version_direct_text(text_of(buffer, kInfoTextSize));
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
    // Appends to text like realtime_status_get. The 'g' format gives up to six significant digits
    // without trailing zeros, so 36.5 gives "36.5" and 30 gives "30".
    text += QString::number(double(celsius), 'g');
    return true;
}

// Lists "name: version" for the libraries that answer; one that cannot be loaded, or that gives a
// null text, simply has no entry, so positions in the list are not fixed. No camera handle is
// used, so m_mutex is not taken; each binding locks its own lookup.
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

// Each library is handled by itself, so a missing one does not keep the others from being reached.
// The wvcam export takes one argument fewer; RESOLVE_EXPORT uses the header's type, so a mismatch
// fails to compile.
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
