// The bus: which devices are plugged, its configuration from the environment, the request log,
// live-object counters, the in-process control interface and the control socket.
#include "sim_internal.h"

#include <cJSON.h>

#include <algorithm>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// Keeps the list of plugged simulated devices and lets this process or others change and inspect
// it. The first call that reaches ensureConfigured reads the environment once, then either fills
// the bus, serving it on a Unix socket if one is named, or mirrors a process that already answers
// there. Socket commands go through handleCommand, which mostly calls the same exported functions
// tests use. The bus mutex guards the list and each device has its own mutex; functions fetch a
// shared pointer under the first, release it, then lock the device. Plugging, unplugging, faults,
// steps and pace changes end in wakeAll, which needs the bus mutex free.
#define API extern "C" __attribute__((visibility("default")))

namespace vqsim
{

namespace
{
// Upper bound of the request log; once it holds this many entries, logEntry overwrites the oldest
// one instead of growing.
constexpr size_t kLogCapacity = 65536;
// The "all" preset plugs these in this order, so the order also decides their ids and ports.
const char *const kAllModels[] = {"w5",   "w6",         "w7",         "w8",         "tx83",
                                  "tx84", "w6max-5830", "w6max-5831", "w6max-5840", "w6max-10f9"};
} // namespace

// Fault names velquor_sim_fault accepts; device models add their own (registerFaultKind).
static std::vector<std::string> &faultKinds()
{
    // Allocated on first use and not freed, so models may register kinds during static
    // initialisation and late calls at exit still find the list.
    static auto *kinds = new std::vector<std::string>{
        "stall",      "timeout",     "stall_stream",   "timeout_stream",    "error_bit",
        "fid_toggle", "short_frame", "oversize_frame", "unplug_mid_stream", "busy"};
    return *kinds;
}

// Guards faultKinds(). The accessor itself does not lock, so whoever uses the list must hold this
// mutex for the whole access.
static std::mutex &faultKindsMutex()
{
    static auto *m = new std::mutex;
    return *m;
}

// Adds a kind once; registering the same name again changes nothing, so several models can share a
// fault name.
void registerFaultKind(const std::string &kind)
{
    std::lock_guard<std::mutex> lock(faultKindsMutex());
    if (std::find(faultKinds().begin(), faultKinds().end(), kind) == faultKinds().end())
        faultKinds().push_back(kind);
}

// Compares exact, case-sensitive names. The caller must have ruled out a null pointer, as
// velquor_sim_fault does.
static bool faultKindKnown(const char *kind)
{
    std::lock_guard<std::mutex> lock(faultKindsMutex());
    return std::find(faultKinds().begin(), faultKinds().end(), kind) != faultKinds().end();
}

Bus &bus()
{
    static Bus *b = new Bus; // outlives every static destructor that might still call in
    return *b;
}

Counters &counters()
{
    static Counters c;
    return c;
}

// Counts and prints the misuse before looking at strict mode, so the message is on stderr even
// when the process then aborts.
void violation(const std::string &message)
{
    counters().violations++;
    fprintf(stderr, "velquor-sim: misuse: %s\n", message.c_str());
    if (bus().strict.load()) {
        fprintf(stderr, "velquor-sim: strict mode, aborting\n");
        abort();
    }
}

// Appends to the request log under its own mutex, separate from the bus and device mutexes. The
// result is a ring: it grows by push_back up to the capacity and then reuses slots.
void logEntry(int deviceId, int kind, const Setup &s, int result)
{
    Bus &b = bus();
    std::lock_guard<std::mutex> lock(b.logMtx);
    velquor_sim_log_entry e{};
    // The sequence number keeps rising when old entries are overwritten or the log is cleared, so
    // a reader can notice a gap.
    e.seq = b.logSeq++;
    e.device_id = deviceId;
    e.kind = kind;
    e.bmRequestType = s.bmRequestType;
    e.bRequest = s.bRequest;
    e.wValue = s.wValue;
    e.wIndex = s.wIndex;
    e.wLength = s.wLength;
    e.result = result;
    if (b.log.size() < kLogCapacity) {
        b.log.push_back(e);
    } else {
        // logStart is the slot of the oldest entry. With 65536 entries and logStart 0, the next
        // request replaces slot 0 and logStart becomes 1; after slot 65535 it wraps back to 0.
        b.log[b.logStart] = e;
        b.logStart = (b.logStart + 1) % kLogCapacity;
    }
}

// Wakes the contexts so that waiting threads look at the bus again. It locks the non-recursive bus
// mutex, so calling it with that mutex held would deadlock; callers close their lock scope first.
void wakeAll()
{
    std::lock_guard<std::mutex> lock(bus().mtx);
    wakeContexts(bus().contexts);
}

// Returns a shared pointer, so the device stays alive for the caller even if another thread
// unplugs it right after the bus mutex is released. Null means no listed device has this id.
std::shared_ptr<SimDevice> findDevice(int id)
{
    std::lock_guard<std::mutex> lock(bus().mtx);
    for (auto &d : bus().devices)
        if (d->id == id)
            return d;
    return nullptr;
}

// Drops devices whose gone flag is set while they are still listed. The caller must hold the bus
// mutex, since erasing would upset any other walk over the list.
static void pruneGone(Bus &b)
{
    for (auto it = b.devices.begin(); it != b.devices.end();)
        it = (*it)->gone.load() ? b.devices.erase(it) : it + 1;
}

// Puts a finished device on the bus and returns its id. Normally it assigns id, address, port and,
// if empty, a serial; with keepIdentity the caller has already set them, as syncMirror does to
// match the serving process.
static int plugDevice(std::shared_ptr<SimDevice> d, bool keepIdentity = false)
{
    Bus &b = bus();
    {
        std::lock_guard<std::mutex> lock(b.mtx);
        // Runs before ports and serials are chosen, so a device that is already gone does not hold
        // its port or count towards the serial.
        pruneGone(b);
        if (keepIdentity) {
            // Moves the counter past the imported id so a later local plug cannot get the same
            // one: importing id 7 makes the next id at least 8.
            b.nextId = std::max(b.nextId, d->id + 1);
        } else {
            d->id = b.nextId++;
            d->address = b.nextAddress;
            // Addresses run up to 127 and then start again at 2, so unlike ids they can repeat
            // over a long run.
            b.nextAddress = static_cast<uint8_t>(b.nextAddress >= 127 ? 2 : b.nextAddress + 1);
            // Takes the lowest free port: with devices on ports 1 and 3, the new one gets port 2.
            for (uint8_t port = 1;; ++port) {
                bool used = false;
                for (auto &o : b.devices)
                    used = used || o->portNumber == port;
                if (!used) {
                    d->portNumber = port;
                    break;
                }
            }
            if (d->serial.empty()) {
                // Starts at 1 to count the new device itself. With one device of the same vendor
                // and product id 0x5840 already listed, same becomes 2 and the serial is
                // VQ58400002.
                int same = 1;
                for (auto &o : b.devices)
                    same += o->pid == d->pid && o->vid == d->vid;
                char s[32];
                snprintf(s, sizeof s, "VQ%04X%04d", d->pid, same);
                d->serial = s;
            }
        }
        // Runs once the identity is settled and before the device is listed, so other threads
        // cannot find it half prepared.
        finishDevice(*d);
        b.devices.push_back(d);
    }
    wakeAll();
    return d->id;
}

// Replaces a device by the successor stored in reenumerateAs, as when a camera restarts as another
// USB device. Returns false when none is pending. The caller must not hold the device mutex,
// because both this function and the unplug lock it.
bool completeReenumeration(SimDevice *d)
{
    std::shared_ptr<SimDevice> next;
    {
        std::lock_guard<std::mutex> lock(d->mtx);
        // Swapping under the lock empties the field, so of two threads arriving together just one
        // carries out the change.
        next.swap(d->reenumerateAs);
    }
    if (!next)
        return false;
    // The old device leaves first, which frees its port; the successor then gets a fresh id and
    // address from plugDevice.
    velquor_sim_unplug(d->id);
    plugDevice(next);
    return true;
}

// Takes a cJSON item, either a string naming the model or an object with "model" plus options. The
// caller keeps ownership of the item. Returns the new id, or an error code with the reason in
// *error.
int plugFromJson(const void *json, std::string *error)
{
    auto *o = static_cast<const cJSON *>(json);
    std::string model;
    if (cJSON_IsString(o)) {
        model = o->valuestring;
        // A bare name carries no options, so createModel gets a null configuration.
        o = nullptr;
    } else if (cJSON_IsObject(o)) {
        const cJSON *m = cJSON_GetObjectItemCaseSensitive(o, "model");
        if (!cJSON_IsString(m)) {
            *error = "device entry without \"model\"";
            return LIBUSB_ERROR_INVALID_PARAM;
        }
        model = m->valuestring;
    } else {
        *error = "device entry must be a model name or an object";
        return LIBUSB_ERROR_INVALID_PARAM;
    }
    auto d = createModel(model, o, error);
    if (!d)
        return LIBUSB_ERROR_INVALID_PARAM;
    return plugDevice(d);
}

static void unplugAll()
{
    std::vector<std::shared_ptr<SimDevice>> old;
    {
        std::lock_guard<std::mutex> lock(bus().mtx);
        // Empties the list in one step under the bus mutex; the devices are then shut down one at
        // a time under their own mutexes, without blocking lookups.
        old.swap(bus().devices);
    }
    for (auto &d : old) {
        std::lock_guard<std::mutex> lock(d->mtx);
        // The flag is set before onUnplug and under the device mutex, so a thread that already
        // holds a pointer and takes the lock next sees the device as gone.
        d->gone.store(true);
        d->onUnplug();
    }
    wakeAll();
}

// Returns false for null or an unknown name and leaves the pace as it was.
static bool setPace(const char *mode)
{
    if (!mode)
        return false;
    if (!strcmp(mode, "paced"))
        bus().pace = Pace::Paced;
    else if (!strcmp(mode, "fast"))
        bus().pace = Pace::Fast;
    else if (!strcmp(mode, "step"))
        bus().pace = Pace::Step;
    else
        return false;
    // Threads waiting under the old pace must re-evaluate, for example when step mode changes to
    // fast and frames no longer need a grant.
    wakeAll();
    return true;
}

// Reports through *ok whether the file could be opened, which tells a missing file from an empty
// one. Reading stops once about 1 MiB has been collected.
static std::string readFile(const std::string &path, bool *ok)
{
    std::string out;
    FILE *fp = fopen(path.c_str(), "rb");
    *ok = fp != nullptr;
    if (!fp)
        return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, fp)) > 0 && out.size() < (1u << 20))
        out.append(buf, n);
    fclose(fp);
    return out;
}

// Rebuilds the bus from a preset, JSON text or a file path; null means "default". Unknown names,
// unreadable files and bad device entries are reported before unplugAll, so the devices already
// plugged stay.
int resetFromSpec(const char *specText, std::string *error)
{
    std::string spec = specText ? specText : "default";
    std::string text;
    std::vector<std::string> preset;
    if (spec.empty() || spec == "default") {
        preset = {"w6"};
    } else if (spec == "none") {
    } else if (spec == "all") {
        // The tests run in order: fixed words first, then JSON by its first character, then a path
        // by a slash or a .json ending, and last a model name. So "bus.json" is read as a file,
        // and "w8" plugs a single camera.
        preset.assign(std::begin(kAllModels), std::end(kAllModels));
    } else if (spec[0] == '{' || spec[0] == '[') {
        text = spec;
    } else if (spec.find('/') != std::string::npos ||
               (spec.size() > 5 && spec.substr(spec.size() - 5) == ".json")) {
        bool ok;
        text = readFile(spec, &ok);
        if (!ok) {
            *error = "cannot read simulator configuration " + spec + ": " + strerror(errno);
            return LIBUSB_ERROR_NOT_FOUND;
        }
    } else {
        // Checking the name here, before anything is unplugged, means a misspelt preset does not
        // cost the caller its current devices.
        auto names = modelNames();
        if (std::find(names.begin(), names.end(), spec) == names.end()) {
            *error = "unknown simulator preset \"" + spec + "\"";
            return LIBUSB_ERROR_NOT_FOUND;
        }
        preset = {spec};
    }
    if (text.empty()) {
        unplugAll();
        for (auto &m : preset) {
            // plugFromJson expects a cJSON item, so the preset name is wrapped in a string item
            // that is freed straight after.
            cJSON *s = cJSON_CreateString(m.c_str());
            plugFromJson(s, error);
            cJSON_Delete(s);
        }
        return 0;
    }
    cJSON *root = cJSON_Parse(text.c_str());
    if (!root) {
        *error = "simulator configuration is not valid JSON";
        return LIBUSB_ERROR_INVALID_PARAM;
    }
    // A top-level array is itself the device list; for a top-level object the list is its
    // "devices" member.
    const cJSON *devices = root;
    if (cJSON_IsObject(root)) {
        const cJSON *pace = cJSON_GetObjectItemCaseSensitive(root, "pace");
        if (pace && (!cJSON_IsString(pace) || !setPace(pace->valuestring))) {
            *error = "\"pace\" must be \"paced\", \"fast\" or \"step\"";
            cJSON_Delete(root);
            return LIBUSB_ERROR_INVALID_PARAM;
        }
        const cJSON *strict = cJSON_GetObjectItemCaseSensitive(root, "strict");
        // Strict mode changes only for a real JSON boolean; a missing or differently typed value
        // leaves the current setting.
        if (cJSON_IsBool(strict))
            bus().strict = cJSON_IsTrue(strict);
        // May be null when the member is absent. The loop below then runs zero times, and the bus
        // ends up empty.
        devices = cJSON_GetObjectItemCaseSensitive(root, "devices");
    }
    int r = 0;
    if (devices && !cJSON_IsArray(devices)) {
        *error = "\"devices\" must be an array";
        r = LIBUSB_ERROR_INVALID_PARAM;
    } else {
        // Check every entry before touching the bus, so a bad file leaves it as it was.
        std::vector<std::shared_ptr<SimDevice>> made;
        const cJSON *e;
        cJSON_ArrayForEach(e, devices)
        {
            std::string model;
            const cJSON *o = nullptr;
            if (cJSON_IsString(e))
                model = e->valuestring;
            else if (cJSON_IsObject(e) && cJSON_IsString(cJSON_GetObjectItemCaseSensitive(e, "model"))) {
                model = cJSON_GetObjectItemCaseSensitive(e, "model")->valuestring;
                o = e;
            } else {
                *error = "device entry must be a model name or an object with \"model\"";
                r = LIBUSB_ERROR_INVALID_PARAM;
                break;
            }
            auto d = createModel(model, o, error);
            if (!d) {
                r = LIBUSB_ERROR_INVALID_PARAM;
                break;
            }
            // Devices collected here have no id and are not on the bus yet; if a later entry
            // fails, they are dropped with the vector.
            made.push_back(d);
        }
        if (r == 0) {
            unplugAll();
            for (auto &d : made)
                plugDevice(d);
        }
    }
    cJSON_Delete(root);
    return r;
}

// Fills a Unix socket address. Returns false for an empty path or one without room for its
// terminating zero; on Linux, where sun_path has 108 bytes, the longest accepted path is 107
// characters.
static bool socketAddress(const std::string &path, sockaddr_un *addr)
{
    *addr = sockaddr_un{};
    addr->sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof addr->sun_path)
        return false;
    memcpy(addr->sun_path, path.c_str(), path.size() + 1);
    return true;
}

// One command to the serving process; false when nobody answers.
static bool request(const std::string &path, const std::string &line, std::string *reply)
{
    sockaddr_un addr;
    if (!socketAddress(path, &addr))
        return false;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // Two seconds per blocking send or receive, so a serving process that hangs cannot block this
    // one for good.
    timeval tv{2, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    bool ok = connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0;
    std::string out = line + "\n";
    size_t off = 0;
    while (ok && off < out.size()) {
        // A stream socket may accept fewer bytes than offered, so the loop continues from the
        // offset until the whole line is out.
        ssize_t k = write(fd, out.data() + off, out.size() - off);
        ok = k > 0;
        off += ok ? static_cast<size_t>(k) : 0;
    }
    reply->clear();
    char buf[4096];
    ssize_t k;
    // The reply has no length prefix; its end is the server closing the connection. Collection
    // also stops at about 4 MiB.
    while (ok && (k = read(fd, buf, sizeof buf)) > 0 && reply->size() < (4u << 20))
        reply->append(buf, static_cast<size_t>(k));
    close(fd);
    return ok && !reply->empty();
}

// Returns a copy of the ids, so the caller can unplug devices while walking it without holding the
// bus mutex.
static std::vector<int> localIds()
{
    std::lock_guard<std::mutex> lock(bus().mtx);
    pruneGone(bus());
    std::vector<int> ids;
    for (auto &d : bus().devices)
        ids.push_back(d->id);
    return ids;
}

// Makes the local list match the serving process: adds devices it reports, refreshes scenes of
// known ones and unplugs the rest. Returns at once in a process that owns its bus. Other users
// call it before listing devices.
void syncMirror()
{
    Bus &b = bus();
    if (!b.mirror)
        return;
    // One sync at a time; otherwise two threads could both miss the same id locally and plug it
    // twice.
    std::lock_guard<std::mutex> guard(b.mirrorMtx);
    std::string reply;
    cJSON *list = request(b.socketPath, "list", &reply) ? cJSON_Parse(reply.c_str()) : nullptr;
    std::vector<int> wanted;
    const cJSON *e;
    cJSON *devices = cJSON_IsArray(list) ? list : nullptr; // no answer: that bus is gone
    cJSON_ArrayForEach(e, devices)
    {
        const cJSON *id = cJSON_GetObjectItemCaseSensitive(e, "id");
        const cJSON *model = cJSON_GetObjectItemCaseSensitive(e, "model");
        if (!cJSON_IsNumber(id) || !cJSON_IsString(model))
            continue;
        // Recorded before the device is looked up or created, so the clean-up at the end keeps it.
        wanted.push_back(id->valueint);
        auto local = findDevice(id->valueint);
        const cJSON *scene = cJSON_GetObjectItemCaseSensitive(e, "scene");
        if (local) {
            std::lock_guard<std::mutex> lock(local->mtx);
            // Starts from the device's current scene and applies the reported one over it; a
            // device without a gradient scene, or an entry whose scene is not accepted, is left
            // alone.
            velquor_sim_scene s;
            if (local->getScene(&s) && sceneFromJson(scene, &s))
                local->setScene(s);
            continue;
        }
        std::string error;
        auto d = createModel(model->valuestring, e, &error);
        if (!d)
            continue; // a model this build does not know
        d->id = id->valueint;
        const cJSON *port = cJSON_GetObjectItemCaseSensitive(e, "port");
        const cJSON *address = cJSON_GetObjectItemCaseSensitive(e, "address");
        if (cJSON_IsNumber(port))
            d->portNumber = static_cast<uint8_t>(port->valueint);
        if (cJSON_IsNumber(address))
            d->address = static_cast<uint8_t>(address->valueint);
        // The id, port and address above come from the serving process, so plugDevice must keep
        // them; ids then mean the same device in both processes.
        plugDevice(d, true);
    }
    cJSON_Delete(list);
    // With no answer from the server, wanted is empty and every mirrored device is unplugged here.
    for (int id : localIds())
        if (std::find(wanted.begin(), wanted.end(), id) == wanted.end())
            velquor_sim_unplug(id);
}

// Sets up the bus once per process; other threads calling it meanwhile wait until it is done. Code
// run inside the lambda must not call it again on the same thread, which is why the setup uses
// resetFromSpec and setPace rather than their exported wrappers.
void ensureConfigured()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Must come before resetFromSpec, which looks model names up in the registry.
        registerBuiltinModels();
        // An unset, empty or "0" value leaves strict mode off or turns it off as written; any
        // other text turns it on.
        if (const char *s = getenv("VELQUOR_SIM_STRICT"))
            bus().strict = strcmp(s, "0") != 0 && *s;
        if (const char *p = getenv("VELQUOR_SIM_PACE"))
            if (!setPace(p))
                fprintf(stderr, "velquor-sim: VELQUOR_SIM_PACE=%s is not paced, fast or step\n", p);
        const char *sock = getenv("VELQUOR_SIM_CONTROL");
        std::string reply;
        if (sock && *sock) {
            bus().socketPath = sock;
            // An answer to "list" shows that another process owns the bus. This one then ignores
            // VELQUOR_SIM and starts no server of its own.
            if (request(sock, "list", &reply))
                bus().mirror = true; // another process serves this bus: show its devices
        }
        if (!bus().mirror) {
            std::string error;
            const char *spec = getenv("VELQUOR_SIM");
            if (resetFromSpec(spec ? spec : "default", &error) < 0)
                fprintf(stderr, "velquor-sim: %s; the bus stays empty\n", error.c_str());
            // Started after the devices are plugged. A command arriving early waits in
            // ensureConfigured on the server thread until this setup has finished.
            if (sock && *sock)
                startControlServer();
        }
        bus().configured = true;
    });
}

// ---------------------------------------------------------------------------------------------
// Control socket: one text command per connection, one JSON line back.

static std::string jsonError(const std::string &msg)
{
    cJSON *o = cJSON_CreateObject();
    cJSON_AddStringToObject(o, "error", msg.c_str());
    char *t = cJSON_PrintUnformatted(o);
    std::string s = t ? t : "{}";
    free(t);
    cJSON_Delete(o);
    return s;
}

// Calls describe twice, first to measure and then to fill. The extra byte takes the terminating
// zero and is cut off again by the resize.
static std::string describeAll()
{
    size_t n = velquor_sim_describe(nullptr, 0);
    std::string s(n + 1, '\0');
    velquor_sim_describe(&s[0], s.size());
    s.resize(n);
    return s;
}

// Accepts a decimal number only if it uses up the whole text: "12" passes, while "12x", an empty
// string and a value outside long are refused. On failure *out is unchanged.
static bool parseInt(const std::string &s, long *out)
{
    if (s.empty())
        return false;
    char *end = nullptr;
    errno = 0;
    long v = strtol(s.c_str(), &end, 10);
    if (errno || *end)
        return false;
    *out = v;
    return true;
}

// Runs one text command and returns its JSON reply without a line end. The first space separates
// the command from its arguments; bad arguments give an error object with the usage.
std::string handleCommand(const std::string &line)
{
    std::string cmd, rest;
    size_t sp = line.find(' ');
    cmd = line.substr(0, sp);
    rest = sp == std::string::npos ? "" : line.substr(sp + 1);
    while (!rest.empty() && (rest.back() == '\n' || rest.back() == '\r' || rest.back() == ' '))
        rest.pop_back();
    // Cuts the first word off r and returns it, leaving the remainder in r. It splits at one
    // space, so two spaces in a row yield an empty word.
    auto word = [](std::string &r) {
        size_t p = r.find(' ');
        std::string w = r.substr(0, p);
        r = p == std::string::npos ? "" : r.substr(p + 1);
        return w;
    };
    auto result = [](int r) {
        return r < 0 ? jsonError(libusb_error_name(r)) : std::string("{\"ok\":true}");
    };
    long id = 0, n = 0;
    if (cmd == "list")
        return describeAll();
    if (cmd == "plug") {
        int r = velquor_sim_plug(rest.c_str());
        return r < 0 ? jsonError("cannot plug \"" + rest + "\"") : "{\"id\":" + std::to_string(r) + "}";
    }
    if (cmd == "unplug") {
        if (!parseInt(rest, &id))
            return jsonError("usage: unplug <id>");
        return result(velquor_sim_unplug(static_cast<int>(id)));
    }
    if (cmd == "fault") {
        // The declarators run left to right, so the id is cut off before the kind. For "fault 3
        // stall 2" that leaves "2" in rest as the count; without it the count stays 1.
        std::string ids = word(rest), kind = word(rest);
        n = 1;
        if (!parseInt(ids, &id) || kind.empty() || (!rest.empty() && !parseInt(rest, &n)))
            return jsonError("usage: fault <id> <kind> [count]");
        return result(velquor_sim_fault(static_cast<int>(id), kind.c_str(), static_cast<int>(n)));
    }
    if (cmd == "clear") {
        if (!parseInt(rest, &id))
            return jsonError("usage: clear <id>");
        return result(velquor_sim_clear_faults(static_cast<int>(id)));
    }
    if (cmd == "scene") {
        std::string ids = word(rest);
        if (!parseInt(ids, &id))
            return jsonError("usage: scene <id> <json>");
        velquor_sim_scene s;
        // The current scene is loaded first and the JSON applied on top, and an unknown id is
        // reported before the JSON is parsed.
        if (velquor_sim_get_scene(static_cast<int>(id), &s) < 0)
            return jsonError("no such device");
        cJSON *o = cJSON_Parse(rest.c_str());
        bool ok = o && sceneFromJson(o, &s);
        cJSON_Delete(o);
        if (!ok)
            return jsonError("scene must be a JSON object with kelvins from 0 to 1023");
        return result(velquor_sim_set_scene(static_cast<int>(id), &s));
    }
    if (cmd == "pace")
        return velquor_sim_set_pace(rest.c_str()) < 0 ? jsonError("usage: pace paced|fast|step")
                                                      : "{\"ok\":true}";
    if (cmd == "step") {
        std::string ids = word(rest);
        if (!parseInt(ids, &id) || !parseInt(rest, &n))
            return jsonError("usage: step <id> <frames>");
        return result(velquor_sim_step(static_cast<int>(id), static_cast<int>(n)));
    }
    if (cmd == "reset") {
        std::string error;
        int r = resetFromSpec(rest.empty() ? "default" : rest.c_str(), &error);
        return r < 0 ? jsonError(error) : "{\"ok\":true}";
    }
    if (cmd == "counters") {
        velquor_sim_counters c;
        velquor_sim_get_counters(&c);
        char b[400];
        snprintf(b, sizeof b,
                 "{\"contexts\":%ld,\"devices\":%ld,\"device_lists\":%ld,\"handles\":%ld,\"transfers\":%ld,"
                 "\"transfers_in_flight\":%ld,\"config_descriptors\":%ld,\"violations\":%ld}",
                 c.contexts, c.devices, c.device_lists, c.handles, c.transfers, c.transfers_in_flight,
                 c.config_descriptors, c.violations);
        return b;
    }
    if (cmd == "log") {
        n = 50;
        if (!rest.empty() && !parseInt(rest, &n))
            return jsonError("usage: log [count]");
        size_t total = velquor_sim_log_count();
        // Picks the newest n entries: of 200 retained, n = 50 starts at index 150, while n = 500
        // or a negative n starts at 0.
        size_t first = n >= 0 && static_cast<size_t>(n) < total ? total - static_cast<size_t>(n) : 0;
        std::string s = "[";
        for (size_t i = first; i < total; ++i) {
            velquor_sim_log_entry e;
            // The log is not locked between the count and this read, so another thread may have
            // cleared it; the array is then closed with what was gathered.
            if (velquor_sim_log_get(i, &e) < 0)
                break;
            char b[200];
            snprintf(b, sizeof b,
                     "%s{\"seq\":%llu,\"device\":%d,\"kind\":%d,\"bmRequestType\":%u,\"bRequest\":%u,"
                     "\"wValue\":%u,"
                     "\"wIndex\":%u,\"wLength\":%u,\"result\":%d}",
                     i == first ? "" : ",", static_cast<unsigned long long>(e.seq), e.device_id, e.kind,
                     e.bmRequestType, e.bRequest, e.wValue, e.wIndex, e.wLength, e.result);
            s += b;
        }
        return s + "]";
    }
    return jsonError(
        "unknown command; use list, plug, unplug, fault, clear, scene, pace, step, reset, counters, "
        "log");
}

// Body of the server thread. It handles one connection at a time, so commands from different
// clients run one after another, and it ends when stopControlServer writes to the wake pipe.
static void serve()
{
    Bus &b = bus();
    for (;;) {
        pollfd fds[2] = {{b.serverFd, POLLIN, 0}, {b.wakeFd[0], POLLIN, 0}};
        int r = poll(fds, 2, -1);
        if (r < 0 && errno == EINTR)
            continue;
        // The wake pipe is checked before accepting, so a pending client does not delay the
        // shutdown.
        if (r < 0 || fds[1].revents)
            return;
        int c = accept4(b.serverFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (c < 0)
            continue;
        // A client that connects and then stays silent holds up the others for about two seconds,
        // after which the read fails.
        timeval tv{2, 0};
        setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        setsockopt(c, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
        std::string line;
        char buf[1024];
        // Reads until a line end, 64 KiB or the end of input. A client that closes its sending
        // side without a newline still gets its command run.
        while (line.size() < 65536 && line.find('\n') == std::string::npos) {
            ssize_t k = read(c, buf, sizeof buf);
            if (k <= 0)
                break;
            line.append(buf, static_cast<size_t>(k));
        }
        size_t nl = line.find('\n');
        // Anything after the first newline is discarded: one connection carries one command.
        if (nl != std::string::npos)
            line.resize(nl);
        std::string reply = handleCommand(line) + "\n";
        size_t off = 0;
        while (off < reply.size()) {
            ssize_t k = write(c, reply.data() + off, reply.size() - off);
            if (k <= 0)
                break;
            off += static_cast<size_t>(k);
        }
        close(c);
    }
}

// Binds the control socket and starts the server thread. On failure it prints a message or just
// returns, and the bus keeps working inside this process.
void startControlServer()
{
    Bus &b = bus();
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (b.socketPath.size() >= sizeof addr.sun_path) {
        fprintf(stderr, "velquor-sim: control socket path too long: %s\n", b.socketPath.c_str());
        return;
    }
    strcpy(addr.sun_path, b.socketPath.c_str());
    // A successful connect means a live process is listening there, so its socket must not be
    // removed. A refused one leads on to the stale-file check below.
    int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe >= 0 && connect(probe, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0) {
        fprintf(stderr, "velquor-sim: another process serves %s; this bus has no control socket\n",
                b.socketPath.c_str());
        close(probe);
        return;
    }
    if (probe >= 0)
        close(probe);
    struct stat st;
    // Only a socket is removed; if the path names a regular file it stays, and bind then fails
    // with a message.
    if (lstat(b.socketPath.c_str(), &st) == 0 && S_ISSOCK(st.st_mode))
        unlink(b.socketPath.c_str()); // stale socket of a process that is gone
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    // The mask makes the socket file accessible to its owner alone. It is process-wide, so it is
    // restored right after bind.
    mode_t old = umask(0077);
    int r = bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
    umask(old);
    if (r < 0 || listen(fd, 8) < 0 || pipe2(b.wakeFd, O_CLOEXEC) < 0) {
        fprintf(stderr, "velquor-sim: cannot serve %s: %s\n", b.socketPath.c_str(), strerror(errno));
        close(fd);
        return;
    }
    b.serverFd = fd;
    b.server = std::thread(serve);
}

// Runs at library unload or process exit. A process that mirrors or has no control socket has no
// thread to join and returns, so it does not delete a socket that belongs to another process.
__attribute__((destructor)) static void stopControlServer()
{
    Bus &b = bus();
    if (!b.server.joinable())
        return;
    char x = 1;
    // One byte makes the wake pipe readable, which ends the poll in serve(). The descriptors are
    // closed after the join, when the thread no longer uses them.
    if (write(b.wakeFd[1], &x, 1) < 0) {
    }
    b.server.join();
    close(b.serverFd);
    close(b.wakeFd[0]);
    close(b.wakeFd[1]);
    unlink(b.socketPath.c_str());
}

} // namespace vqsim

using namespace vqsim;

// ---------------------------------------------------------------------------------------------
// In-process control interface

API int velquor_sim_reset(const char *spec)
{
    ensureConfigured();
    std::string error;
    int r = resetFromSpec(spec, &error);
    if (r < 0)
        fprintf(stderr, "velquor-sim: %s\n", error.c_str());
    return r;
}

API int velquor_sim_plug(const char *modelOrJson)
{
    ensureConfigured();
    if (!modelOrJson)
        return LIBUSB_ERROR_INVALID_PARAM;
    // Only text starting with a brace is parsed as JSON; anything else is taken as a model name.
    cJSON *o = modelOrJson[0] == '{' ? cJSON_Parse(modelOrJson) : cJSON_CreateString(modelOrJson);
    if (!o)
        return LIBUSB_ERROR_INVALID_PARAM;
    std::string error;
    int r = plugFromJson(o, &error);
    cJSON_Delete(o);
    if (r < 0)
        fprintf(stderr, "velquor-sim: %s\n", error.c_str());
    return r;
}

API int velquor_sim_unplug(int id)
{
    ensureConfigured();
    std::shared_ptr<SimDevice> d;
    {
        std::lock_guard<std::mutex> lock(bus().mtx);
        auto &v = bus().devices;
        for (auto it = v.begin(); it != v.end(); ++it)
            if ((*it)->id == id) {
                d = *it;
                // Removal happens under the bus mutex, so when two threads unplug the same id, one
                // gets the device and the other LIBUSB_ERROR_NOT_FOUND.
                v.erase(it);
                break;
            }
    }
    if (!d)
        return LIBUSB_ERROR_NOT_FOUND;
    {
        // The bus mutex is already released here. onUnplug runs under the device mutex alone, and
        // d keeps the device alive after it left the list.
        std::lock_guard<std::mutex> lock(d->mtx);
        d->gone.store(true);
        d->onUnplug();
    }
    wakeAll();
    return 0;
}

API int velquor_sim_device_ids(int *ids, int max)
{
    ensureConfigured();
    syncMirror();
    std::lock_guard<std::mutex> lock(bus().mtx);
    pruneGone(bus());
    int n = 0;
    for (auto &d : bus().devices) {
        // Counting continues past max, so a caller can pass null or a short array, learn the total
        // and call again.
        if (ids && n < max)
            ids[n] = d->id;
        ++n;
    }
    return n;
}

API size_t velquor_sim_describe(char *buf, size_t size)
{
    ensureConfigured();
    syncMirror();
    std::vector<std::shared_ptr<SimDevice>> devs;
    {
        std::lock_guard<std::mutex> lock(bus().mtx);
        pruneGone(bus());
        // Copies the pointers so that each device is described under its own mutex without holding
        // the bus mutex meanwhile.
        devs = bus().devices;
    }
    std::string s = "[";
    for (size_t i = 0; i < devs.size(); ++i) {
        std::lock_guard<std::mutex> lock(devs[i]->mtx);
        s += (i ? "," : "") + devs[i]->describeJson();
    }
    s += "]";
    if (buf && size) {
        // Leaves room for the zero: a size of 10 gets at most 9 characters. The return value is
        // the full length regardless, which shows the caller that text was cut.
        size_t n = std::min(size - 1, s.size());
        memcpy(buf, s.data(), n);
        buf[n] = 0;
    }
    return s.size();
}

API int velquor_sim_fault(int id, const char *kind, int count)
{
    // A count of 0 would never fire and values below -1 have no meaning, so both are refused along
    // with unknown kinds.
    if (!kind || count == 0 || count < -1 || !faultKindKnown(kind))
        return LIBUSB_ERROR_INVALID_PARAM;
    auto d = findDevice(id);
    if (!d)
        return LIBUSB_ERROR_NOT_FOUND;
    {
        std::lock_guard<std::mutex> lock(d->mtx);
        // Replaces the count for this kind rather than adding to it: 3 followed by 1 leaves one
        // firing.
        d->faults[kind] = count;
    }
    wakeAll();
    return 0;
}

API int velquor_sim_clear_faults(int id)
{
    auto d = findDevice(id);
    if (!d)
        return LIBUSB_ERROR_NOT_FOUND;
    {
        std::lock_guard<std::mutex> lock(d->mtx);
        d->faults.clear();
    }
    wakeAll();
    return 0;
}

API int velquor_sim_set_scene(int id, const velquor_sim_scene *scene)
{
    if (!scene || !sceneValid(*scene))
        return LIBUSB_ERROR_INVALID_PARAM;
    auto d = findDevice(id);
    if (!d)
        return LIBUSB_ERROR_NOT_FOUND;
    std::lock_guard<std::mutex> lock(d->mtx);
    velquor_sim_scene old;
    // The old scene itself is not used; the call only finds out whether this device has a gradient
    // scene to set.
    if (!d->getScene(&old))
        return LIBUSB_ERROR_NOT_SUPPORTED;
    d->setScene(*scene);
    return 0;
}

API int velquor_sim_get_scene(int id, velquor_sim_scene *scene)
{
    if (!scene)
        return LIBUSB_ERROR_INVALID_PARAM;
    auto d = findDevice(id);
    if (!d)
        return LIBUSB_ERROR_NOT_FOUND;
    std::lock_guard<std::mutex> lock(d->mtx);
    return d->getScene(scene) ? 0 : LIBUSB_ERROR_NOT_SUPPORTED;
}

API long velquor_sim_render_frame(int id, int vcIndex, uint64_t frame, unsigned char *buf, size_t size)
{
    auto d = findDevice(id);
    if (!d)
        return LIBUSB_ERROR_NOT_FOUND;
    std::lock_guard<std::mutex> lock(d->mtx);
    return d->renderFrame(vcIndex, frame, buf, size);
}

API uint64_t velquor_sim_frames_sent(int id, int vcIndex)
{
    auto d = findDevice(id);
    // An unknown device gives 0, the same as one that has not completed a frame.
    if (!d)
        return 0;
    std::lock_guard<std::mutex> lock(d->mtx);
    return d->framesSent(vcIndex);
}

API int velquor_sim_set_pace(const char *mode)
{
    ensureConfigured();
    return setPace(mode) ? 0 : LIBUSB_ERROR_INVALID_PARAM;
}

API int velquor_sim_step(int id, int frames)
{
    if (frames < 0)
        return LIBUSB_ERROR_INVALID_PARAM;
    auto d = findDevice(id);
    if (!d)
        return LIBUSB_ERROR_NOT_FOUND;
    {
        std::lock_guard<std::mutex> lock(d->mtx);
        // Must come before wakeAll, so that woken threads find the new grant.
        d->step(frames);
    }
    wakeAll();
    return 0;
}

API void velquor_sim_set_strict(int on)
{
    ensureConfigured();
    bus().strict = on != 0;
}

API void velquor_sim_get_counters(velquor_sim_counters *out)
{
    if (!out)
        return;
    // The fields are copied one by one without a common lock, so while other threads work they
    // need not describe the same instant.
    Counters &c = counters();
    out->contexts = c.contexts;
    out->devices = c.devices;
    out->device_lists = c.deviceLists;
    out->handles = c.handles;
    out->transfers = c.transfers;
    out->transfers_in_flight = c.inFlight;
    out->config_descriptors = c.configs;
    out->violations = c.violations;
}

API size_t velquor_sim_log_count(void)
{
    std::lock_guard<std::mutex> lock(bus().logMtx);
    return bus().log.size();
}

API int velquor_sim_log_get(size_t index, velquor_sim_log_entry *out)
{
    Bus &b = bus();
    std::lock_guard<std::mutex> lock(b.logMtx);
    if (!out || index >= b.log.size())
        return -1;
    *out = b.log[(b.logStart + index) % b.log.size()];
    return 0;
}

API void velquor_sim_log_clear(void)
{
    Bus &b = bus();
    std::lock_guard<std::mutex> lock(b.logMtx);
    b.log.clear();
    // logEntry appends with push_back after a clear, which gives the right order only if the
    // oldest entry is slot 0 again.
    b.logStart = 0;
}

API int velquor_sim_set_vendor_handler(int id, velquor_sim_vendor_handler fn, void *user)
{
    auto d = findDevice(id);
    if (!d)
        return LIBUSB_ERROR_NOT_FOUND;
    std::lock_guard<std::mutex> lock(d->mtx);
    // Function and user pointer change together under the device mutex, so code holding that mutex
    // cannot see a new handler with the old pointer.
    d->vendorFn = fn;
    d->vendorUser = user;
    return 0;
}
