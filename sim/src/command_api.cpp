// The simulator's command API: tests script and read the command state of a plugged camera and
// read the log of command-channel requests.
#include "command_state.h"

#include "velquor_sim_command.h"

#include <algorithm>

namespace vqsim
{
namespace
{

// Holds its own copy of the payload, so the caller's buffer may be reused once logCommand returns.
struct LogRecord {
    velquor_sim_command_entry entry;
    std::vector<uint8_t> data;
};

std::mutex gLogMtx;
std::deque<LogRecord> gLog;
uint64_t gLogSeq = 0;
constexpr size_t kLogMax = 65536;

} // namespace

// The record, including the payload copy, is built before the lock is taken to keep the locked
// part short. The sequence number is given under the lock, so numbers rise in the same order as
// the queue; the first is 1. Past 65536 records the oldest is dropped.
void logCommand(int id, const Setup &s, int result, const uint8_t *data, size_t n)
{
    LogRecord r;
    r.entry.seq = 0;
    r.entry.device_id = id;
    r.entry.setup = {s.bmRequestType, s.bRequest, s.wValue, s.wIndex, s.wLength};
    r.entry.result = result;
    r.entry.length = n;
    r.data.assign(data, data + n);
    std::lock_guard<std::mutex> lock(gLogMtx);
    r.entry.seq = ++gLogSeq;
    gLog.push_back(std::move(r));
    if (gLog.size() > kLogMax)
        gLog.pop_front();
}

} // namespace vqsim

using namespace vqsim;

namespace
{

// Runs fn on the command state of a plugged device; -1 when there is none.
template <typename Fn> int withState(int id, Fn fn)
{
    // The shared pointer keeps the device alive while fn runs, even if another thread unplugs it.
    auto d = findDevice(id);
    if (!d)
        return -1;
    // The device lock comes first and the state lock second. Code that needs both must keep this
    // order to avoid deadlock, and fn must not lock either again.
    std::lock_guard<std::mutex> dl(d->mtx);
    // target returns null when the handler holds another type, so a device without command support
    // gives -1.
    auto *m = d->vendorHandler.target<CommandModel>();
    if (!m || !m->st)
        return -1;
    std::lock_guard<std::mutex> sl(m->st->mtx);
    return fn(*m->st);
}

} // namespace

// C linkage keeps the exported names unmangled, and default visibility exports them even when the
// library hides its symbols by default.
#define API extern "C" __attribute__((visibility("default")))

API int velquor_sim_command_status_script(int id, const char *script)
{
    if (!script)
        return -1;
    // The script is parsed in full before the device is touched, so a bad token returns -1 and
    // leaves the old script in place. "0,stall,,0x10,timeout" becomes 0, -1, 16, -2: empty tokens
    // are skipped, and strtol with base 0 also reads hex and octal.
    std::deque<int> q;
    std::string s(script);
    size_t pos = 0;
    while (pos < s.size()) {
        size_t end = s.find(',', pos);
        if (end == std::string::npos)
            end = s.size();
        std::string tok = s.substr(pos, end - pos);
        // Steps over the comma. After the last token this goes past the end of the string, which
        // ends the loop.
        pos = end + 1;
        if (tok.empty())
            continue;
        if (tok == "stall")
            q.push_back(-1);
        else if (tok == "timeout")
            q.push_back(-2);
        else {
            char *e = nullptr;
            long v = strtol(tok.c_str(), &e, 0);
            if (!e || *e || v < 0 || v > 255)
                return -1;
            q.push_back(static_cast<int>(v));
        }
    }
    return withState(id, [&](CommandState &c) {
        // Replaces what was left of the earlier script, so an empty string clears it.
        c.statusScript = q;
        return 0;
    });
}

// A count of 0 removes a stored fault. "busy" and "unplug_at" have their own fields, and
// "unplug_at" ignores count.
API int velquor_sim_command_fault(int id, const char *kind, int count, int value)
{
    if (!kind)
        return -1;
    std::string k(kind);
    return withState(id, [&](CommandState &c) {
        if (k == "busy") {
            c.busyPerCommand = count == 0 ? 0 : value;
            return 0;
        }
        if (k == "unplug_at") {
            c.unplugAt = value;
            return 0;
        }
        static const char *const kKinds[] = {
            "error",        "reply_crc",      "flash_crc",        "stall",        "timeout",
            "file_open",    "file_write",     "file_crc",         "file_close",   "file_close_all",
            "enter_update", "leave_update",   "reset_bootloader", "reset_normal", "info_set",
            "status_read",  "firmware_write", "no_return"};
        // The value becomes part of the name: kind "info_get" with value 5 is stored as
        // "info_get:5". Clearing it therefore needs the same value again.
        if (k == "info_get" || k == "calib_read")
            k += ":" + std::to_string(value); // per key or chunk
        else if (std::find(std::begin(kKinds), std::end(kKinds), k) == std::end(kKinds))
            return -1;
        if (count == 0)
            c.faults.erase(k);
        else
            c.faults[k] = count;
        return 0;
    });
}

// Returns 0 for an unknown name. The callers use the result as a condition, so 0 must never become
// a real key.
static int valueKey(const std::string &k)
{
    if (k == "gain")
        return 1;
    if (k == "mirror_flip")
        return 11;
    if (k == "palette")
        return 12;
    if (k == "firmware_type")
        return 20;
    if (k == "device_status")
        return 18;
    if (k == "detected_status")
        return 19;
    return 0;
}

// Values are cast to the type of their field, so "cfg_version" keeps only the low 16 bits.
// "param_7" writes key 7, but only on a w6max state that already has it; new parameters cannot be
// added here. An unknown key returns -1 and changes nothing.
API int velquor_sim_command_set(int id, const char *key, long value)
{
    if (!key)
        return -1;
    std::string k(key);
    return withState(id, [&](CommandState &c) {
        if (k == "mode")
            c.mode = static_cast<int>(value);
        else if (k == "mode_delay")
            c.modeDelay = static_cast<int>(value);
        else if (k == "mode_stuck")
            c.modeStuck = value != 0;
        else if (k == "cfg_version")
            c.cfgVersion = static_cast<uint16_t>(value);
        else if (c.w6max && k.compare(0, 6, "param_") == 0 && c.w6Params.count(atoi(k.c_str() + 6)))
            c.w6Params[atoi(k.c_str() + 6)] = static_cast<uint32_t>(value);
        else if (int v = valueKey(k))
            c.values[v] = static_cast<uint32_t>(value);
        else
            return -1;
        return 0;
    });
}

// On failure *value is left alone. The prefixed keys need an existing entry, while the names in
// valueKey do not: if key 1 was never set, "value_1" returns -1, but "gain" gives 0 and adds a
// zero entry, after which "value_1" works too.
API int velquor_sim_command_get(int id, const char *key, long *value)
{
    if (!key || !value)
        return -1;
    std::string k(key);
    return withState(id, [&](CommandState &c) {
        if (k == "mode")
            *value = c.mode;
        else if (k == "cfg_state")
            *value = c.cfgState[0];
        else if (k == "ffc_count")
            *value = c.ffcCount;
        else if (k == "cfg_version")
            *value = c.cfgVersion;
        else if (c.w6max && k.compare(0, 6, "param_") == 0 && c.w6Params.count(atoi(k.c_str() + 6)))
            *value = static_cast<long>(c.w6Params[atoi(k.c_str() + 6)]);
        else if (!c.w6max && k.compare(0, 6, "value_") == 0 && c.values.count(atoi(k.c_str() + 6)))
            *value = static_cast<long>(c.values[atoi(k.c_str() + 6)]);
        else if (!c.w6max && k.compare(0, 10, "ffc_param_") == 0 && c.ffcParams.count(atoi(k.c_str() + 10)))
            *value = static_cast<long>(c.ffcParams[atoi(k.c_str() + 10)]);
        else if (c.w6max && k == "restores")
            *value = c.w6Restores;
        else if (c.w6max && k == "saves")
            *value = c.w6Saves;
        else if (k == "restarts")
            *value = c.restarts;
        else if (k == "bootloader")
            *value = c.bootloader;
        else if (int v = valueKey(k))
            *value = static_cast<long>(c.values[v]);
        else
            return -1;
        return 0;
    });
}

API long velquor_sim_command_flash_read(int id, int param, uint32_t address, unsigned char *buf, size_t size)
{
    if (param < 0 || param > 1 || !buf)
        return -1;
    // The result goes through this captured variable, because withState returns only an int
    // status. It stays -1 when there is no device or the address is out of range.
    long copied = -1;
    withState(id, [&](CommandState &c) {
        auto &f = c.flash[param];
        // Flash that was not used before is filled with 0xFF on first access, the usual content of
        // erased flash.
        if (f.empty())
            f.assign(kFlashBytes, 0xFF);
        // Must come before the subtraction, which is unsigned and would wrap. A request for 100
        // bytes with 40 left copies and returns 40.
        if (address >= f.size())
            return 0;
        size_t n = std::min(size, f.size() - address);
        copyBytes(buf, f.data() + address, n);
        copied = static_cast<long>(n);
        return 0;
    });
    return copied;
}

API long velquor_sim_command_file_get(int id, const char *name, unsigned char *buf, size_t size)
{
    if (!name)
        return -1;
    long length = -1;
    withState(id, [&](CommandState &c) {
        auto it = c.files.find(name);
        if (it == c.files.end())
            return 0;
        // The buffer may be null to ask for the length only. The full length is returned even when
        // less is copied: a 100-byte file read into 16 bytes fills 16 and returns 100.
        if (buf)
            copyBytes(buf, it->second.data(), std::min(size, it->second.size()));
        length = static_cast<long>(it->second.size());
        return 0;
    });
    return length;
}

API size_t velquor_sim_command_log_count(void)
{
    std::lock_guard<std::mutex> lock(gLogMtx);
    return gLog.size();
}

API int velquor_sim_command_log_get(size_t index, velquor_sim_command_entry *entry, unsigned char *data,
                                    size_t size)
{
    // Held to the end, because r refers to an element inside the queue that logCommand could drop.
    std::lock_guard<std::mutex> lock(gLogMtx);
    // The index counts from the oldest record still held, so it shifts when old ones are dropped;
    // seq is the stable identity.
    if (index >= gLog.size())
        return -1;
    const LogRecord &r = gLog[index];
    if (entry)
        *entry = r.entry;
    if (data)
        copyBytes(data, r.data.data(), std::min(size, r.data.size()));
    return 0;
}

API void velquor_sim_command_log_clear(void)
{
    std::lock_guard<std::mutex> lock(gLogMtx);
    // The sequence counter is not reset, so numbers go on rising and records from before and after
    // a clear stay distinct.
    gLog.clear();
}

API int velquor_sim_command_info_set(int id, int key, const char *text)
{
    if (!text || key <= 0)
        return -1;
    return withState(id, [&](CommandState &c) {
        c.info[key] = text;
        return 0;
    });
}

API long velquor_sim_command_info_get(int id, int key, char *buf, size_t size)
{
    long length = -1;
    withState(id, [&](CommandState &c) {
        auto it = c.info.find(key);
        if (it == c.info.end())
            return 0;
        // The size test protects size - 1 from wrapping at 0. One byte is kept for the terminator:
        // "ABCDEF" into 4 bytes gives "ABC" and returns 6, so a result of size or more means the
        // text was cut.
        if (buf && size) {
            const size_t n = std::min(size - 1, it->second.size());
            copyBytes(buf, it->second.data(), n);
            buf[n] = 0;
        }
        length = static_cast<long>(it->second.size());
        return 0;
    });
    return length;
}

API int velquor_sim_command_file_checksum(int id, const char *name, uint32_t *crc)
{
    if (!name || !crc)
        return -1;
    // A name without a checksum gives -1 and leaves *crc untouched, just like a missing device.
    int found = -1;
    withState(id, [&](CommandState &c) {
        auto it = c.checksums.find(name);
        if (it != c.checksums.end()) {
            *crc = it->second;
            found = 0;
        }
        return 0;
    });
    return found;
}
