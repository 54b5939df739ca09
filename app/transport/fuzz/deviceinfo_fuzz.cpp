// Device-information replies as any bytes: the firmware and system version readers take whatever
// text a camera sends.
#include "mt957transfer.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    // The back-end reads a zero-ended text out of a fixed reply buffer.
    const int cfgVersion = int(int8_t(data[0]));
    const char *text = reinterpret_cast<const char *>(data + 1);
    const QString reply = QString::fromUtf8(text, int(strnlen(text, size - 1)));
    (void)MT957Transfer::fw_version_text(reply);
    (void)MT957Transfer::sys_version_text(reply, cfgVersion);
    return 0;
}
