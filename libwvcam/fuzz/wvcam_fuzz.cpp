// Descriptor parsing and payload assembly on arbitrary bytes. The first byte picks the target.
#include "payload.h"
#include "uvc.h"
#include "uvc_desc.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t mode = data[0] & 1;
    data += 1;
    size -= 1;
    if (mode == 0) {
        uvc::ConfigView view;
        if (uvc::config_from_bytes(data, size, view)) {
            uvc::DeviceInfo info;
            if (uvc::parse_device_info(view, info) == uvc::kSuccess)
                for (const auto &ci : info.controls)
                    for (const auto &si : ci.streams)
                        for (const auto &f : si.formats)
                            for (const auto &fr : f.frames)
                                (void)uvc::choose_interval(fr, 25);
            (void)uvc::is_camera(0x199E, 0x8101, view);
        }
        uvc::StreamCtrl ctrl;
        uvc::ctrl_decode(data, size < 34 ? size : 34, ctrl);
    } else {
        // Payloads: each prefixed by one length byte; small buffers make overflow reachable.
        static uvc::PayloadAssembler assembler(4096, 64);
        size_t off = 0;
        while (off < size) {
            size_t n = data[off++];
            if (n > size - off)
                n = size - off;
            assembler.feed(data + off, n);
            off += n;
        }
    }
    return 0;
}
