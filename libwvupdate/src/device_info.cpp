// Device-information strings -> dev_param records.
#include "log.h"

#include "wvupdate.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

// The working text and each field fit a buffer of this many characters with its terminator.
constexpr size_t kTextBytes = 100;

// Copies the text between `begin_key` and the first `end_key` after it (searched from the start of
// `src`) into `out`; `keep_begin`/`keep_end` keep the keys. A missing piece or a text that does not fit
// gives WVUPDATE_ERR_PARAM.
int string_interception(const char *src, const char *begin_key, const char *end_key, bool keep_begin,
                        bool keep_end, std::string *out)
{
    const char *b = std::strstr(src, begin_key);
    if (!b) {
        UPD_LOGE("there is no %s in %s", begin_key, src);
        return WVUPDATE_ERR_PARAM;
    }
    const char *from = keep_begin ? b : b + std::strlen(begin_key);
    // The search starts behind the begin key, so an end key that also occurs inside or before the
    // begin key is not matched.
    const char *e = std::strstr(b + std::strlen(begin_key), end_key);
    if (!e) {
        UPD_LOGE("there is no %s in %s", end_key, b);
        return WVUPDATE_ERR_PARAM;
    }
    const char *to = keep_end ? e + std::strlen(end_key) : e;
    const size_t n = size_t(to - from);
    // The limit counts kept keys too and leaves one character for a terminator: 99 characters
    // pass, 100 are refused. *out is untouched on each failure.
    if (n >= kTextBytes) {
        UPD_LOGE("text after %s is %zu characters, more than %zu", begin_key, n, kTextBytes - 1);
        return WVUPDATE_ERR_PARAM;
    }
    out->assign(from, n);
    return 0;
}

// Whole text in the radix (10 or 16); an empty text is 0. Values beyond 32 bits are refused.
int convert_string_to_number(const std::string &text, int radix, uint32_t *value)
{
    // Since v is at most UINT32_MAX before each digit, 64 bits hold v * 16 + 15 without wrapping.
    // Hexadecimal "1a" gives 1, then 1 * 16 + 10 = 26.
    uint64_t v = 0;
    for (char ch : text) {
        int d;
        if (ch >= '0' && ch <= '9')
            d = ch - '0';
        else if (radix == 16 && ch >= 'a' && ch <= 'f')
            d = ch - 'a' + 10;
        else if (radix == 16 && ch >= 'A' && ch <= 'F')
            d = ch - 'A' + 10;
        else {
            UPD_LOGE("invalid character '%c' (0x%02x) in %s", ch, static_cast<unsigned char>(ch),
                     text.c_str());
            return WVUPDATE_ERR_PARAM;
        }
        v = v * uint64_t(radix) + uint64_t(d);
        // Checked after each digit, so a long text stops here before v can grow further: decimal
        // 4294967296 fails on its last digit. *value is written only when the whole text converts.
        if (v > UINT32_MAX) {
            UPD_LOGE("number %s does not fit 32 bits", text.c_str());
            return WVUPDATE_ERR_PARAM;
        }
    }
    *value = uint32_t(v);
    return 0;
}

// UTF-8 -> UTF-16; false on malformed input or when it does not fit `units` with the terminator.
bool utf8_to_utf16(const std::string &in, char16_t *out, size_t units)
{
    size_t o = 0;
    for (size_t i = 0; i < in.size();) {
        const unsigned char c = static_cast<unsigned char>(in[i]);
        uint32_t cp;
        size_t len;
        if (c < 0x80) {
            cp = c;
            len = 1;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            len = 2;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            len = 3;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            len = 4;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is refused before its missing bytes are read.
        if (i + len > in.size())
            return false;
        // Each continuation byte (10xxxxxx) adds six bits: C3 A9 starts as 3 and becomes 3 << 6 |
        // 0x29 = 0xE9.
        for (size_t k = 1; k < len; ++k) {
            const unsigned char cc = static_cast<unsigned char>(in[i + k]);
            if ((cc & 0xC0) != 0x80)
                return false;
            cp = cp << 6 | (cc & 0x3F);
        }
        // Smallest code point for each sequence length, indexed by len. It refuses overlong forms:
        // C0 80 decodes to 0, below the 0x80 that two bytes must reach. Surrogate values and those
        // above 0x10FFFF are refused as well.
        static const uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        const size_t need = cp >= 0x10000 ? 2 : 1;
        // Using >= keeps one unit free for the terminator written after the loop; with 50 units at
        // most 49 carry text, and a surrogate pair takes two of them.
        if (o + need >= units)
            return false;
        if (need == 2) {
            // U+1F600 leaves 0xF600 here: the upper ten bits, 0x3D, give D83D and the lower ten,
            // 0x200, give DE00.
            cp -= 0x10000;
            out[o++] = char16_t(0xD800 + (cp >> 10));
            out[o++] = char16_t(0xDC00 + (cp & 0x3FF));
        } else {
            out[o++] = char16_t(cp);
        }
        i += len;
    }
    out[o] = 0;
    return true;
}

// Inverse of utf8_to_utf16, used for logging; the input must be zero-terminated.
std::string utf16_to_utf8(const char16_t *in)
{
    std::string out;
    for (size_t i = 0; in[i]; ++i) {
        uint32_t cp = in[i];
        // Reading in[i + 1] stays in bounds because in[i] is not the terminator. A surrogate
        // without its partner falls through and is encoded alone as three bytes.
        if (cp >= 0xD800 && cp <= 0xDBFF && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (in[i + 1] - 0xDC00);
            ++i;
        }
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | cp >> 6);
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | cp >> 12);
            out += char(0x80 | (cp >> 6 & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | cp >> 18);
            out += char(0x80 | (cp >> 12 & 0x3F));
            out += char(0x80 | (cp >> 6 & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

// The parsers below pass this to the log macros, so their messages name the exported function
// instead of the helper.
constexpr const char *kParse = "parse_device_information";

// Cuts the section for the channel type out of dev_info first, then looks for the fields only
// inside it. pid and vid may come in either order, each followed by a comma, but sameidx must come
// last, because its text runs to the semicolon. After a failure the record keeps the fields
// converted so far and zeroes in the rest.
int parse_usb(int32_t type, const char *dev_info, dev_param **out)
{
    auto *p = static_cast<dev_param *>(std::calloc(1, sizeof(dev_param)));
    if (!p) {
        UPD_LOGE_AS(kParse, "there is no more space");
        return WVUPDATE_ERR_MEMORY;
    }
    *out = p;
    const bool i2c = type == WVUPDATE_CHANNEL_USB_I2C;
    std::string working;
    // The closing semicolon is kept because the sameidx search below needs it as its end key. The
    // prefixes do not match each other: "UVC_USB:" does not occur in "UVC_USB_I2C:".
    if (string_interception(dev_info, i2c ? "UVC_USB_I2C:" : "UVC_USB:", ";", true, true, &working) != 0) {
        UPD_LOGE_AS(kParse, "%s",
                    i2c ? "fail to get uvc usb i2c device param from dev info"
                        : "fail to get uvc usb device param from dev info");
        return WVUPDATE_ERR_PARAM;
    }
    UPD_LOGD_AS(kParse, "concerned_string is %s", working.c_str());
    std::string text;
    // From "UVC_USB:pid=0x4010,vid=0x3474,sameidx=0;" this takes "4010", stored as 0x4010. The key
    // is case-sensitive, and an empty value as in "pid=0x," converts to 0.
    if (string_interception(working.c_str(), "pid=0x", ",", false, false, &text) != 0) {
        UPD_LOGE_AS(kParse, "fail to get usb pid param from dev info");
        return WVUPDATE_ERR_PARAM;
    }
    if (convert_string_to_number(text, 16, &p->pid) != 0) {
        UPD_LOGE_AS(kParse, "fail to convert string to 16 radix number");
        return WVUPDATE_ERR_PARAM;
    }
    if (string_interception(working.c_str(), "vid=0x", ",", false, false, &text) != 0)
        return WVUPDATE_ERR_PARAM;
    if (convert_string_to_number(text, 16, &p->vid) != 0) {
        UPD_LOGE_AS(kParse, "fail to convert string to 16 radix number");
        return WVUPDATE_ERR_PARAM;
    }
    // Unlike pid and vid, the index is decimal.
    if (string_interception(working.c_str(), "sameidx=", ";", false, false, &text) != 0 ||
        convert_string_to_number(text, 10, &p->sameidx) != 0)
        return WVUPDATE_ERR_PARAM;
    UPD_LOGD_AS(kParse, i2c ? "USB i2c pid is 0x%2x" : "USB pid is 0x%2x", p->pid);
    UPD_LOGD_AS(kParse, i2c ? "USB i2c vid is 0x%2x" : "USB vid is 0x%2x", p->vid);
    UPD_LOGD_AS(kParse, i2c ? "USB i2c sameidx is 0x%2x" : "USB sameidx is 0x%2x", p->sameidx);
    return 0;
}

// The record is a dev_param_uart behind a dev_param pointer, so it must be cast back before its
// fields are read.
int parse_uart(const char *dev_info, dev_param **out)
{
    auto *p = static_cast<dev_param_uart *>(std::calloc(1, sizeof(dev_param_uart)));
    if (!p) {
        UPD_LOGE_AS(kParse, "there is no more space");
        return WVUPDATE_ERR_MEMORY;
    }
    *out = reinterpret_cast<dev_param *>(p);
    std::string node;
    if (string_interception(dev_info, "UART:", ";", false, false, &node) != 0) {
        UPD_LOGE_AS(kParse, "fail to get uart device param from dev info");
        return WVUPDATE_ERR_PARAM;
    }
    UPD_LOGD_AS(kParse, "uart dev_param is %s", node.c_str());
    // For "/dev/ttyS0?baudrate=115200" q is 10; the rate becomes 115200 and the node is cut to its
    // first 10 characters, "/dev/ttyS0".
    const size_t q = node.find('?');
    if (q != std::string::npos) {
        // Searching behind the question mark keeps a "baudrate=" within the node path from being
        // taken as the option.
        const size_t key = node.find("baudrate=", q + 1);
        if (key != std::string::npos) {
            uint32_t baud = 0;
            // 9 is the length of "baudrate=". Everything after it must be digits, so no option may
            // follow; an empty value gives 0, which means no rate. The INT32_MAX bound protects
            // the signed field.
            if (convert_string_to_number(node.substr(key + 9), 10, &baud) != 0 ||
                baud > uint32_t(INT32_MAX)) {
                UPD_LOGE_AS(kParse, "fail to convert uart baudrate to 10 radix number");
                return WVUPDATE_ERR_PARAM;
            }
            p->baudrate = int32_t(baud);
            // Drops the question mark and all options. This happens only when a baud rate was
            // found; otherwise the question mark and what follows stay part of the node.
            node.resize(q);
        }
    }
    if (!utf8_to_utf16(node, p->node, WVUPDATE_UART_NODE_UNITS)) {
        UPD_LOGE_AS(kParse, "uart device node %s is not UTF-8 text of at most %d units", node.c_str(),
                    WVUPDATE_UART_NODE_UNITS - 1);
        // The conversion may have stored some units before it failed, without a terminator;
        // clearing leaves an empty node. A baud rate already parsed stays in the record.
        std::memset(p->node, 0, sizeof p->node);
        return WVUPDATE_ERR_PARAM;
    }
    // Logged converted back: %ls would read 32-bit wchar_t here.
    UPD_LOGD_AS(kParse, "uart param device node=%s, baudrate=%d", utf16_to_utf8(p->node).c_str(),
                p->baudrate);
    return 0;
}

} // namespace

// Picks the parser by channel type. Argument errors and refused types leave *out as it was, so a
// caller that frees the record on every path must set its pointer to null first.
extern "C" int parse_device_information(int32_t channel_type, const char *dev_info, dev_param **out)
{
    if (!dev_info) {
        UPD_LOGE("dev_info is NULL");
        return WVUPDATE_ERR_PARAM;
    }
    if (!out) {
        UPD_LOGE("dev_param is NULL");
        return WVUPDATE_ERR_PARAM;
    }
    switch (channel_type) {
    case WVUPDATE_CHANNEL_USB:
    case WVUPDATE_CHANNEL_USB_I2C:
        return parse_usb(channel_type, dev_info, out);
    case WVUPDATE_CHANNEL_UART:
        return parse_uart(dev_info, out);
    case WVUPDATE_CHANNEL_V4L2_USB:
        UPD_LOGE("Windows platform not support V4L2 usb command channel!");
        return WVUPDATE_ERR_UNSUPPORTED;
    case WVUPDATE_CHANNEL_V4L2_USB_I2C:
        UPD_LOGE("Windows platform not support V4L2 usb i2c command channel!");
        return WVUPDATE_ERR_UNSUPPORTED;
    case WVUPDATE_CHANNEL_I2C:
        UPD_LOGE("Windows platform not support I2C channel!");
        return WVUPDATE_ERR_UNSUPPORTED;
    default:
        UPD_LOGE("------ command type is invalid ------");
        return WVUPDATE_ERR_PARAM;
    }
}
