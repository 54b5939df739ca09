// The bus configuration: from the environment, a preset, a JSON text or file, or another
// process's bus that this one mirrors.
#include "sim_internal.h"

#include <cJSON.h>

#include <algorithm>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vqsim
{

namespace
{
constexpr size_t kLogCapacity = 65536;
const char *const kAllModels[] = {"w5",   "w6",         "w7",         "w8",         "tx83",
                                  "tx84", "w6max-5830", "w6max-5831", "w6max-5840", "w6max-10f9"};
} // namespace

// Only the three exact, case-sensitive names are accepted; null or other text returns false and
// leaves the pace as it was. The caller must not hold the bus mutex, because wakeAll locks it and
// std::mutex is not recursive.
bool setPace(const char *mode)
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
    // The new pace is stored before the contexts are woken, so a thread that wakes here already
    // sees it.
    wakeAll();
    return true;
}

static std::string readFile(const std::string &path, bool *ok)
{
    std::string out;
    FILE *fp = fopen(path.c_str(), "rb");
    *ok = fp != nullptr;
    if (!fp)
        return out;
    char buf[4096];
    size_t n;
    // The size test ends the loop once about 1 MiB is held, which is 256 full chunks, so a huge or
    // endless file cannot fill memory. A longer file comes back cut off there.
    while ((n = fread(buf, 1, sizeof buf, fp)) > 0 && out.size() < (1u << 20))
        out.append(buf, n);
    fclose(fp);
    return out;
}

int resetFromSpec(const char *specText, std::string *error)
{
    // The order of the tests decides what a spec means: fixed words first, then inline JSON by its
    // first character, then a path, and last a model name. Null counts as "default". The steps
    // after this chain look only at text and preset.
    std::string spec = specText ? specText : "default";
    std::string text;
    std::vector<std::string> preset;
    if (spec.empty() || spec == "default") {
        preset = {"w6"};
    } else if (spec == "none") {
    } else if (spec == "all") {
        preset.assign(std::begin(kAllModels), std::end(kAllModels));
    } else if (spec[0] == '{' || spec[0] == '[') {
        text = spec;
    } else if (spec.find('/') != std::string::npos ||
               (spec.size() > 5 && spec.substr(spec.size() - 5) == ".json")) {
        // A slash or a ".json" ending marks a path. "w6.json" has 7 characters, so its last five
        // are compared; a bare ".json" is too short for that test and is looked up as a model
        // name.
        bool ok;
        text = readFile(spec, &ok);
        if (!ok) {
            *error = "cannot read simulator configuration " + spec + ": " + strerror(errno);
            return LIBUSB_ERROR_NOT_FOUND;
        }
    } else {
        auto names = modelNames();
        if (std::find(names.begin(), names.end(), spec) == names.end()) {
            *error = "unknown simulator preset \"" + spec + "\"";
            return LIBUSB_ERROR_NOT_FOUND;
        }
        preset = {spec};
    }
    // Without JSON text only the preset list counts, and an empty list, as for "none", just
    // empties the bus.
    if (text.empty()) {
        unplugAll();
        for (auto &m : preset) {
            // plugFromJson takes a cJSON node, so each name is wrapped in a temporary one that is
            // freed right after the call.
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
    // A top-level array is the device list itself; an object holds the list under "devices" and
    // can set pace and strict as well.
    const cJSON *devices = root;
    if (cJSON_IsObject(root)) {
        const cJSON *pace = cJSON_GetObjectItemCaseSensitive(root, "pace");
        if (pace && (!cJSON_IsString(pace) || !setPace(pace->valuestring))) {
            *error = "\"pace\" must be \"paced\", \"fast\" or \"step\"";
            cJSON_Delete(root);
            return LIBUSB_ERROR_INVALID_PARAM;
        }
        // cJSON_IsBool is false for a null pointer, so a missing or non-boolean "strict" keeps the
        // current setting.
        const cJSON *strict = cJSON_GetObjectItemCaseSensitive(root, "strict");
        if (cJSON_IsBool(strict))
            bus().strict = cJSON_IsTrue(strict);
        devices = cJSON_GetObjectItemCaseSensitive(root, "devices");
    }
    int r = 0;
    // An object without "devices" leaves this pointer null. That passes the test, the loop below
    // runs zero times and the bus ends up empty: {"pace":"fast"} sets the pace and unplugs
    // everything.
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
// Returns a copy, so syncMirror can unplug by id without holding the bus mutex or walking a list
// that changes under it.
static std::vector<int> localIds()
{
    std::lock_guard<std::mutex> lock(bus().mtx);
    pruneGone(bus());
    std::vector<int> ids;
    for (auto &d : bus().devices)
        ids.push_back(d->id);
    return ids;
}

// Matches local devices to the other process's list by id: known ids get a new scene, new ids are
// plugged, unlisted ids are unplugged. With 3 and 4 here and 3 and 5 there, 3 is updated, 5
// plugged and 4 removed.
void syncMirror()
{
    Bus &b = bus();
    if (!b.mirror)
        return;
    // One sync runs at a time; otherwise two threads could both find id 5 missing and plug it
    // twice.
    std::lock_guard<std::mutex> guard(b.mirrorMtx);
    std::string reply;
    cJSON *list = controlRequest(b.socketPath, "list", &reply) ? cJSON_Parse(reply.c_str()) : nullptr;
    // Stays empty when the request fails or the reply is not an array, so the final loop then
    // unplugs every local device.
    std::vector<int> wanted;
    const cJSON *e;
    cJSON *devices = cJSON_IsArray(list) ? list : nullptr; // no answer: that bus is gone
    cJSON_ArrayForEach(e, devices)
    {
        const cJSON *id = cJSON_GetObjectItemCaseSensitive(e, "id");
        const cJSON *model = cJSON_GetObjectItemCaseSensitive(e, "model");
        if (!cJSON_IsNumber(id) || !cJSON_IsString(model))
            continue;
        wanted.push_back(id->valueint);
        auto local = findDevice(id->valueint);
        const cJSON *scene = cJSON_GetObjectItemCaseSensitive(e, "scene");
        if (local) {
            // The device lock spans both reading and writing the scene, so a change made by
            // another holder of the lock cannot be lost in between.
            std::lock_guard<std::mutex> lock(local->mtx);
            velquor_sim_scene s;
            if (local->getScene(&s) && sceneFromJson(scene, &s))
                local->setScene(s);
            continue;
        }
        std::string error;
        auto d = createModel(model->valuestring, e, &error);
        if (!d)
            continue; // a model this build does not know
        // The id must be set before plugDevice, which assigns no id, port or address when
        // keepIdentity is true. Later syncs find the device by this id.
        d->id = id->valueint;
        const cJSON *port = cJSON_GetObjectItemCaseSensitive(e, "port");
        const cJSON *address = cJSON_GetObjectItemCaseSensitive(e, "address");
        if (cJSON_IsNumber(port))
            d->portNumber = static_cast<uint8_t>(port->valueint);
        if (cJSON_IsNumber(address))
            d->address = static_cast<uint8_t>(address->valueint);
        plugDevice(d, true);
    }
    cJSON_Delete(list);
    for (int id : localIds())
        if (std::find(wanted.begin(), wanted.end(), id) == wanted.end())
            velquor_sim_unplug(id);
}

void ensureConfigured()
{
    // Threads that arrive during the first run wait in call_once until the setup is finished.
    static std::once_flag once;
    std::call_once(once, [] {
        registerBuiltinModels();
        // An empty value or "0" turns strict off; other text, even "no", turns it on. A JSON spec
        // is read later, so its "strict" and "pace" win over the environment.
        if (const char *s = getenv("VELQUOR_SIM_STRICT"))
            bus().strict = strcmp(s, "0") != 0 && *s;
        if (const char *p = getenv("VELQUOR_SIM_PACE"))
            if (!setPace(p))
                fprintf(stderr, "velquor-sim: VELQUOR_SIM_PACE=%s is not paced, fast or step\n", p);
        const char *sock = getenv("VELQUOR_SIM_CONTROL");
        std::string reply;
        if (sock && *sock) {
            bus().socketPath = sock;
            if (controlRequest(sock, "list", &reply))
                bus().mirror = true; // another process serves this bus: show its devices
        }
        // A mirror plugs nothing here, since syncMirror fills it. If no process answered, this one
        // builds its own bus first and then starts serving it.
        if (!bus().mirror) {
            std::string error;
            const char *spec = getenv("VELQUOR_SIM");
            if (resetFromSpec(spec ? spec : "default", &error) < 0)
                fprintf(stderr, "velquor-sim: %s; the bus stays empty\n", error.c_str());
            if (sock && *sock)
                startControlServer();
        }
        bus().configured = true;
    });
}
} // namespace vqsim
