// Configuration descriptor parsing into libusb's records, with class-specific bytes kept in
// `extra` where libusb puts them.
#include "sim_internal.h"

#include <cstdlib>
#include <cstring>

namespace vqsim
{
namespace
{

// Converts raw configuration descriptor bytes into a libusb_config_descriptor tree and frees such
// trees. parseConfig works in two passes: it walks the bytes once, noting interfaces, alternate
// settings and endpoints as offsets in temporary records and attaching other descriptors to the
// record before them, then allocates C arrays and copies the fields from those offsets. freeConfig
// walks the same tree by its stored counts, so these must match what was allocated. The shared
// configs counter goes up with a parsed tree and down with a freed one.
struct RawEndpoint {
    size_t at = 0;
    std::vector<uint8_t> extra;
};

struct RawAlt {
    // Offset of the interface descriptor in the raw bytes, from which the second pass reads its
    // fields.
    size_t at = 0;
    std::vector<uint8_t> extra;
    std::vector<RawEndpoint> endpoints;
};

// Collects the alternate settings that share one interface number, even if their descriptors are
// not adjacent.
struct RawInterface {
    int number = 0;
    std::vector<RawAlt> alts;
};

// An empty list gives null and length 0. Otherwise the copy is a malloc block that freeConfig
// releases.
unsigned char *copyExtra(const std::vector<uint8_t> &v, int *len)
{
    *len = static_cast<int>(v.size());
    if (v.empty())
        return nullptr;
    auto *p = static_cast<unsigned char *>(malloc(v.size()));
    if (p)
        memcpy(p, v.data(), v.size());
    return p;
}

} // namespace

int parseConfig(const std::vector<uint8_t> &raw, libusb_config_descriptor **out)
{
    // The full header size is required here because raw[2] to raw[8] are read later without
    // another check.
    if (raw.size() < LIBUSB_DT_CONFIG_SIZE || raw[1] != LIBUSB_DT_CONFIG)
        return LIBUSB_ERROR_IO;
    // The smaller of declared and real length bounds the walk: 40 bytes that declare 32 are read
    // up to 32.
    size_t total = std::min<size_t>(get16(&raw[2]), raw.size());
    std::vector<uint8_t> configExtra;
    std::vector<RawInterface> ifaces;
    // Points at the list of the descriptor seen last, starting with the configuration itself, so
    // unknown descriptors land on the item they follow.
    std::vector<uint8_t> *extra = &configExtra;
    size_t pos = raw[0];
    // Length and type need two bytes; a single byte left at the end is ignored.
    while (pos + 2 <= total) {
        uint8_t len = raw[pos];
        uint8_t type = raw[pos + 1];
        // A length of 0 would keep pos in place and loop forever, and one past the end would read
        // outside the data.
        if (len < 2 || pos + len > total)
            return LIBUSB_ERROR_IO;
        if (type == LIBUSB_DT_INTERFACE) {
            if (len < LIBUSB_DT_INTERFACE_SIZE)
                return LIBUSB_ERROR_IO;
            int number = raw[pos + 2];
            RawInterface *ri = nullptr;
            for (auto &i : ifaces)
                if (i.number == number)
                    ri = &i;
            if (!ri) {
                ifaces.push_back(RawInterface{number, {}});
                // Taken after the push, as growing the vector may move its elements.
                ri = &ifaces.back();
            }
            ri->alts.push_back(RawAlt{pos, {}, {}});
            // Set anew after the push for the same reason: the earlier pointer may refer to moved
            // storage.
            extra = &ri->alts.back().extra;
        } else if (type == LIBUSB_DT_ENDPOINT) {
            // An endpoint needs an interface before it. A recorded interface has at least one
            // alternate setting, so the back() calls below are valid.
            if (len < LIBUSB_DT_ENDPOINT_SIZE || ifaces.empty())
                return LIBUSB_ERROR_IO;
            auto &alt = ifaces.back().alts.back();
            alt.endpoints.push_back(RawEndpoint{pos, {}});
            extra = &alt.endpoints.back().extra;
        } else {
            // Kept whole, including the length and type bytes, so a reader of extra can walk it as
            // descriptors.
            extra->insert(extra->end(), raw.begin() + static_cast<long>(pos),
                          raw.begin() + static_cast<long>(pos + len));
        }
        pos += len;
    }

    auto *c = static_cast<libusb_config_descriptor *>(calloc(1, sizeof(libusb_config_descriptor)));
    if (!c)
        return LIBUSB_ERROR_NO_MEM;
    c->bLength = raw[0];
    c->bDescriptorType = raw[1];
    // The declared value is reported even when fewer bytes were supplied.
    c->wTotalLength = get16(&raw[2]);
    // Counted from what was found rather than taken from raw[4], since freeConfig uses it to walk
    // the array. bNumEndpoints below is derived in the same way.
    c->bNumInterfaces = static_cast<uint8_t>(ifaces.size());
    c->bConfigurationValue = raw[5];
    c->iConfiguration = raw[6];
    c->bmAttributes = raw[7];
    c->MaxPower = raw[8];
    c->extra = copyExtra(configExtra, &c->extra_length);
    // Asks for at least one element, because calloc with a count of zero may return null or a
    // unique pointer.
    auto *ifs =
        static_cast<libusb_interface *>(calloc(ifaces.size() ? ifaces.size() : 1, sizeof(libusb_interface)));
    c->interface = ifs;
    for (size_t i = 0; i < ifaces.size(); ++i) {
        auto &ri = ifaces[i];
        auto *alts = static_cast<libusb_interface_descriptor *>(
            calloc(ri.alts.size(), sizeof(libusb_interface_descriptor)));
        ifs[i].altsetting = alts;
        ifs[i].num_altsetting = static_cast<int>(ri.alts.size());
        for (size_t a = 0; a < ri.alts.size(); ++a) {
            const uint8_t *d = &raw[ri.alts[a].at];
            auto &alt = alts[a];
            alt.bLength = d[0];
            alt.bDescriptorType = d[1];
            alt.bInterfaceNumber = d[2];
            alt.bAlternateSetting = d[3];
            alt.bNumEndpoints = static_cast<uint8_t>(ri.alts[a].endpoints.size());
            alt.bInterfaceClass = d[5];
            alt.bInterfaceSubClass = d[6];
            alt.bInterfaceProtocol = d[7];
            alt.iInterface = d[8];
            alt.extra = copyExtra(ri.alts[a].extra, &alt.extra_length);
            if (!ri.alts[a].endpoints.empty()) {
                auto *eps = static_cast<libusb_endpoint_descriptor *>(
                    calloc(ri.alts[a].endpoints.size(), sizeof(libusb_endpoint_descriptor)));
                alt.endpoint = eps;
                for (size_t e = 0; e < ri.alts[a].endpoints.size(); ++e) {
                    const uint8_t *ed = &raw[ri.alts[a].endpoints[e].at];
                    eps[e].bLength = ed[0];
                    eps[e].bDescriptorType = ed[1];
                    eps[e].bEndpointAddress = ed[2];
                    eps[e].bmAttributes = ed[3];
                    eps[e].wMaxPacketSize = get16(&ed[4]);
                    eps[e].bInterval = ed[6];
                    // Audio endpoints are 9 bytes long and carry two further fields. For the usual
                    // 7-byte form those bytes belong to the next descriptor, so the fields stay
                    // zero from calloc.
                    if (ed[0] >= LIBUSB_DT_ENDPOINT_AUDIO_SIZE) {
                        eps[e].bRefresh = ed[7];
                        eps[e].bSynchAddress = ed[8];
                    }
                    eps[e].extra = copyExtra(ri.alts[a].endpoints[e].extra, &eps[e].extra_length);
                }
            }
        }
    }
    counters().configs++;
    *out = c;
    return 0;
}

void freeConfig(libusb_config_descriptor *c)
{
    if (!c)
        return;
    // Goes from the leaves up, as a parent holds the only pointers to its children. An alternate
    // setting without endpoints has count 0 and a null array, which free accepts.
    for (int i = 0; i < c->bNumInterfaces; ++i) {
        auto &ifc = c->interface[i];
        for (int a = 0; a < ifc.num_altsetting; ++a) {
            auto &alt = ifc.altsetting[a];
            for (int e = 0; e < alt.bNumEndpoints; ++e)
                free(const_cast<unsigned char *>(alt.endpoint[e].extra));
            free(const_cast<libusb_endpoint_descriptor *>(alt.endpoint));
            free(const_cast<unsigned char *>(alt.extra));
        }
        free(const_cast<libusb_interface_descriptor *>(ifc.altsetting));
    }
    free(const_cast<libusb_interface *>(c->interface));
    free(const_cast<unsigned char *>(c->extra));
    free(c);
    counters().configs--;
}

} // namespace vqsim
