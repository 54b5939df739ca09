// Behaviour every simulated device shares: standard requests on the control pipe, endpoint
// lookup in the alternate settings in use, faults and the vendor request hook.
#include "sim_internal.h"

#include <cJSON.h>

#include <cstdio>
#include <cstring>

namespace vqsim
{

// Answers control requests for a simulated device and builds devices by model name. Class and
// vendor requests first use up injected faults and then go to the model's handlers, while standard
// requests are served from descriptor bytes, strings, halt flags and alternate settings. Faults
// map a kind to a count: a positive count loses one per use and its entry goes at zero, a negative
// one does not run out, and zero is off. A model must be registered before it can be created; its
// factory runs first, then the host keys are applied to the result.
bool takeCount(std::map<std::string, int> &faults, const char *kind)
{
    auto it = faults.find(kind);
    if (it == faults.end() || it->second == 0)
        return false;
    if (it->second > 0 && --it->second == 0)
        faults.erase(it);
    return true;
}

bool SimDevice::takeFault(const char *kind)
{
    return takeCount(faults, kind);
}

// Tries the count for one interface before the general one, so "stall:1" set to 2 absorbs two
// requests to interface 1 and leaves a plain "stall" count alone. A negative interface number goes
// straight to the general count.
bool SimDevice::takeFaultOn(const char *kind, int interfaceNumber)
{
    if (interfaceNumber >= 0 &&
        takeCount(faults, (std::string(kind) + ":" + std::to_string(interfaceNumber)).c_str()))
        return true;
    return takeCount(faults, kind);
}

// Looks without consuming, so the fault stays in force however often it is checked.
bool SimDevice::hasFault(const char *kind) const
{
    auto it = faults.find(kind);
    return it != faults.end() && it->second != 0;
}

// Walks the raw configuration bytes and accepts ep only in the alternate setting now selected. The
// two outputs are written only when the result is true.
bool SimDevice::endpointExists(uint8_t ep, int *interfaceNumber, uint8_t *type) const
{
    const auto &raw = configDescriptor;
    // raw[0] is the length of the configuration header, so the walk begins at the descriptor after
    // it.
    size_t pos = raw.empty() ? 0 : raw[0];
    int iface = -1, alt = -1;
    while (pos + 2 <= raw.size()) {
        uint8_t len = raw[pos];
        // A zero length would loop forever and one past the end would read outside the buffer, so
        // a malformed descriptor ends the search.
        if (len < 2 || pos + len > raw.size())
            break;
        // These values hold for the endpoints that follow, up to the next interface descriptor.
        if (raw[pos + 1] == LIBUSB_DT_INTERFACE && len >= 4) {
            iface = raw[pos + 2];
            alt = raw[pos + 3];
        } else if (raw[pos + 1] == LIBUSB_DT_ENDPOINT && len >= 4 && raw[pos + 2] == ep) {
            auto it = altSetting.find(iface);
            // An interface with no recorded choice is in setting 0, the USB default.
            int current = it == altSetting.end() ? 0 : it->second;
            // The same address may appear in several settings, so a mismatch continues the walk
            // instead of ending it.
            if (current == alt) {
                *interfaceNumber = iface;
                *type = raw[pos + 3];
                return true;
            }
        }
        pos += len;
    }
    return false;
}

// A handler set by the model wins over the C callback; with neither, the request stalls.
int SimDevice::vendorRequest(const Setup &s, uint8_t *data, int length)
{
    if (vendorHandler)
        return vendorHandler(s, data, length);
    if (vendorFn) {
        velquor_sim_setup setup{s.bmRequestType, s.bRequest, s.wValue, s.wIndex, s.wLength};
        return vendorFn(vendorUser, id, &setup, data, length);
    }
    return LIBUSB_ERROR_PIPE;
}

// Returns the number of bytes transferred or a negative libusb error, where LIBUSB_ERROR_PIPE
// plays the part of a stall.
int SimDevice::control(const Setup &s, uint8_t *data, int length)
{
    // For example 0xA1 splits into type 0x20 (class), recipient 1 (interface) and direction in.
    int type = s.bmRequestType & 0x60;
    int recipient = s.bmRequestType & 0x1F;
    bool in = (s.bmRequestType & 0x80) != 0;
    if (type == LIBUSB_REQUEST_TYPE_CLASS || type == LIBUSB_REQUEST_TYPE_VENDOR) {
        // Only the low byte of wIndex is the interface number; class requests may use the high
        // byte for something else. A stall is tried before a timeout, so with both armed the
        // timeout count is kept for a later request.
        if (takeFaultOn("stall", recipient == LIBUSB_RECIPIENT_INTERFACE ? (s.wIndex & 0xFF) : -1))
            return LIBUSB_ERROR_PIPE;
        if (takeFault("timeout"))
            return LIBUSB_ERROR_TIMEOUT;
        return type == LIBUSB_REQUEST_TYPE_CLASS ? classRequest(s, data, length)
                                                 : vendorRequest(s, data, length);
    }
    if (type != LIBUSB_REQUEST_TYPE_STANDARD)
        return LIBUSB_ERROR_PIPE;

    // Cuts the answer to what the host asked for: a 9-byte read of a 27-byte configuration returns
    // just its header.
    auto reply = [&](const uint8_t *src, size_t n) {
        size_t k = std::min(n, static_cast<size_t>(length));
        if (k)
            memcpy(data, src, k);
        return static_cast<int>(k);
    };
    switch (s.bRequest) {
    case LIBUSB_REQUEST_GET_DESCRIPTOR: {
        if (!in)
            return LIBUSB_ERROR_PIPE;
        // The high byte is the descriptor type and the low byte the index, so 0x0302 asks for
        // string 2.
        int dt = s.wValue >> 8, index = s.wValue & 0xFF;
        if (dt == LIBUSB_DT_DEVICE)
            return reply(deviceDescriptor.data(), deviceDescriptor.size());
        if (dt == 0x06 && deviceDescriptor.size() >= 18 && deviceDescriptor[3] >= 2) {
            // Device qualifier of a high-speed device: the same device at full speed.
            const auto &d = deviceDescriptor;
            const uint8_t q[10] = {10, 0x06, d[2], d[3], d[4], d[5], d[6], d[7], 1, 0};
            return reply(q, sizeof q);
        }
        if (dt == LIBUSB_DT_CONFIG && index == 0)
            return reply(configDescriptor.data(), configDescriptor.size());
        if (dt == LIBUSB_DT_STRING) {
            if (index == 0) {
                static const uint8_t langs[] = {4, LIBUSB_DT_STRING, 0x09, 0x04};
                return reply(langs, sizeof langs);
            }
            // An empty string counts as absent and stalls, just like an index past the end.
            if (static_cast<size_t>(index) >= strings.size() || strings[index].empty())
                return LIBUSB_ERROR_PIPE;
            const std::string &text = strings[index];
            uint8_t buf[255];
            // The length byte limits the text: 126 characters give 2 + 252 = 254, while 127 would
            // give 256 and wrap to 0.
            size_t n = std::min<size_t>(text.size(), 126);
            buf[0] = static_cast<uint8_t>(2 + 2 * n);
            buf[1] = LIBUSB_DT_STRING;
            for (size_t i = 0; i < n; ++i) {
                // Each byte becomes the low half of a UTF-16LE unit, so "A" is sent as 41 00.
                buf[2 + 2 * i] = static_cast<uint8_t>(text[i]);
                buf[3 + 2 * i] = 0;
            }
            return reply(buf, buf[0]);
        }
        return LIBUSB_ERROR_PIPE;
    }
    case LIBUSB_REQUEST_GET_STATUS: {
        uint8_t st[2] = {0, 0};
        // Only endpoints have a status here; device and interface read as two zero bytes.
        if (recipient == LIBUSB_RECIPIENT_ENDPOINT) {
            auto it = halted.find(static_cast<uint8_t>(s.wIndex));
            st[0] = it != halted.end() && it->second ? 1 : 0;
        }
        return reply(st, 2);
    }
    case LIBUSB_REQUEST_CLEAR_FEATURE:
        // Feature 0 on an endpoint is ENDPOINT_HALT. The flag is cleared before the hook runs, so
        // the hook already sees the endpoint running.
        if (recipient == LIBUSB_RECIPIENT_ENDPOINT && s.wValue == 0) {
            uint8_t ep = static_cast<uint8_t>(s.wIndex);
            halted[ep] = false;
            onClearHalt(ep);
            return 0;
        }
        return recipient == LIBUSB_RECIPIENT_DEVICE ? 0 : LIBUSB_ERROR_PIPE;
    case LIBUSB_REQUEST_SET_FEATURE:
        if (recipient == LIBUSB_RECIPIENT_ENDPOINT && s.wValue == 0) {
            halted[static_cast<uint8_t>(s.wIndex)] = true;
            return 0;
        }
        return recipient == LIBUSB_RECIPIENT_DEVICE ? 0 : LIBUSB_ERROR_PIPE;
    case LIBUSB_REQUEST_SET_CONFIGURATION:
        return s.wValue <= 1 ? 0 : LIBUSB_ERROR_PIPE;
    case LIBUSB_REQUEST_GET_CONFIGURATION: {
        uint8_t c = 1;
        return reply(&c, 1);
    }
    case LIBUSB_REQUEST_SET_INTERFACE:
        // Stored before the hook is called, so endpoint lookups made from the hook use the new
        // setting.
        altSetting[s.wIndex] = s.wValue;
        onSetAlt(s.wIndex, s.wValue);
        return 0;
    case LIBUSB_REQUEST_GET_INTERFACE: {
        uint8_t a = static_cast<uint8_t>(altSetting[s.wIndex]);
        return reply(&a, 1);
    }
    default:
        return LIBUSB_ERROR_PIPE;
    }
}

static std::string jsonEscape(const std::string &s)
{
    std::string out;
    for (char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char b[8];
            snprintf(b, sizeof b, "\\u%04x", c);
            out += b;
        } else {
            out += c;
        }
    }
    return out;
}

// Returns the members without the enclosing braces, so that a model can append its own before
// closing the object.
std::string SimDevice::baseJson() const
{
    char buf[512];
    snprintf(buf, sizeof buf,
             "\"id\":%d,\"model\":\"%s\",\"vid\":\"%04x\",\"pid\":\"%04x\",\"manufacturer\":\"%s\","
             "\"product\":\"%s\",\"serial\":\"%s\",\"bus\":%u,\"port\":%u,\"address\":%u",
             id, jsonEscape(model).c_str(), vid, pid, jsonEscape(manufacturer).c_str(),
             jsonEscape(product).c_str(), jsonEscape(serial).c_str(), busNumber, portNumber, address);
    std::string out = buf;
    out += ",\"claimed\":[";
    bool first = true;
    for (auto &c : claimedBy) {
        out += (first ? "" : ",") + std::to_string(c.first);
        first = false;
    }
    out += std::string("],\"access\":") + (access ? "true" : "false") + ",\"kernel_driver\":[";
    for (size_t i = 0; i < kernelDriver.size(); ++i)
        out += (i ? ",\"" : "\"") + jsonEscape(kernelDriver[i]) + "\"";
    out += "],\"detached\":[";
    first = true;
    for (int i : detached) {
        out += (first ? "" : ",") + std::to_string(i);
        first = false;
    }
    out += "],\"faults\":{";
    first = true;
    for (auto &f : faults) {
        out += (first ? "\"" : ",\"") + jsonEscape(f.first) + "\":" + std::to_string(f.second);
        first = false;
    }
    out += "}";
    return out;
}

// Returns a reference, so the "no driver" case needs a static string that outlives the call.
const std::string &SimDevice::configuredDriver(int iface) const
{
    static const std::string none;
    return iface >= 0 && static_cast<size_t>(iface) < kernelDriver.size() ? kernelDriver[iface] : none;
}

std::string SimDevice::describeJson() const
{
    return "{" + baseJson() + "}";
}

// ---------------------------------------------------------------------------------------------
// Model registry

// "access" and "kernel_driver" work for every model: they describe the host, not the device.
// "kernel_driver" is one name for every interface or an array by interface number ("" or null: none).
static bool applyHostKeys(SimDevice &d, const void *cjson)
{
    auto *o = static_cast<const cJSON *>(cjson);
    if (!cJSON_IsObject(o))
        return true;
    const cJSON *access = cJSON_GetObjectItemCaseSensitive(o, "access");
    if (access && !cJSON_IsBool(access))
        return false;
    if (access)
        d.access = cJSON_IsTrue(access);
    const cJSON *drivers = cJSON_GetObjectItemCaseSensitive(o, "kernel_driver");
    if (cJSON_IsString(drivers)) {
        // Byte 4 is the number of interfaces. The factory must have filled the descriptor by now,
        // or the name would be given to no interface.
        const size_t interfaces = d.configDescriptor.size() > 4 ? d.configDescriptor[4] : 0;
        d.kernelDriver.assign(interfaces, drivers->valuestring);
    } else if (cJSON_IsArray(drivers)) {
        const cJSON *e;
        cJSON_ArrayForEach(e, drivers)
        {
            if (!cJSON_IsString(e) && !cJSON_IsNull(e))
                return false;
            // A null still takes a slot, so in ["a", null, "b"] the last name belongs to interface
            // 2.
            d.kernelDriver.push_back(cJSON_IsString(e) ? e->valuestring : "");
        }
    } else if (drivers && !cJSON_IsNull(drivers)) {
        return false;
    }
    return true;
}

// Never destroyed: a control-socket thread may still look a model up while the process exits.
static std::mutex &registryMutex()
{
    static auto *m = new std::mutex;
    return *m;
}

// Created on first use, so registration works even during static initialisation. Callers must hold
// registryMutex().
static std::map<std::string, ModelFactory> &registry()
{
    static auto *r = new std::map<std::string, ModelFactory>;
    return *r;
}

void registerModel(const std::string &name, ModelFactory factory)
{
    std::lock_guard<std::mutex> lock(registryMutex());
    // Registering a name again replaces its factory.
    registry()[name] = std::move(factory);
}

std::shared_ptr<SimDevice> createModel(const std::string &name, const void *cjson, std::string *error)
{
    ModelFactory f;
    {
        std::lock_guard<std::mutex> lock(registryMutex());
        auto it = registry().find(name);
        if (it == registry().end()) {
            if (error)
                *error = "unknown device model \"" + name + "\"";
            return nullptr;
        }
        // The factory is copied out and run without the lock, so a slow one does not block others
        // and one that uses the registry cannot deadlock.
        f = it->second;
    }
    auto d = f(name, cjson);
    if (!d) {
        if (error)
            *error = "bad configuration for model \"" + name + "\"";
        return nullptr;
    }
    if (!applyHostKeys(*d, cjson)) {
        if (error)
            *error = "\"access\" must be true or false and \"kernel_driver\" a driver name or an array of "
                     "them (by interface number)";
        return nullptr;
    }
    return d;
}

std::vector<std::string> modelNames()
{
    std::lock_guard<std::mutex> lock(registryMutex());
    std::vector<std::string> names;
    for (auto &r : registry())
        names.push_back(r.first);
    return names;
}

} // namespace vqsim
