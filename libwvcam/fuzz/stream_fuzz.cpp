// What the event thread reads from the wire besides descriptors and payload headers: the packet
// table of an isochronous transfer and the status-endpoint packets.
#include "payload.h"
#include "uvc.h"
#include "uvc_desc.h"

#include <libusb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    if (data[0] & 1) {
        // A control interface with a camera terminal 1 and a processing unit 2, as cameras have.
        uvc::ControlInterface control;
        control.terminals.resize(1);
        control.terminals[0].id = 1;
        control.processing_units.resize(1);
        control.processing_units[0].id = 2;
        uvc::decode_status(control, data + 1, std::min<size_t>(size - 1, 32));
        return 0;
    }
    // Byte 1: the packet count; then per packet its length, actual length and status (one byte
    // each, lengths times 16); the rest is the transfer's buffer, exactly that long.
    const int packets = data[1] % 33;
    size_t pos = 2;
    if (size < pos + size_t(packets) * 3)
        return 0;
    libusb_transfer *xfer = libusb_alloc_transfer(packets);
    if (!xfer)
        return 0;
    xfer->num_iso_packets = packets;
    for (int i = 0; i < packets; ++i, pos += 3) {
        xfer->iso_packet_desc[i].length = unsigned(data[pos]) * 16;
        xfer->iso_packet_desc[i].actual_length = unsigned(data[pos + 1]) * 16;
        xfer->iso_packet_desc[i].status =
            data[pos + 2] % 4 ? LIBUSB_TRANSFER_COMPLETED : LIBUSB_TRANSFER_ERROR;
    }
    std::vector<uint8_t> buffer(data + pos, data + size);
    xfer->buffer = buffer.data();
    xfer->length = int(buffer.size());
    static uvc::PayloadAssembler assembler(4096, 64);
    uvc::feed_iso_packets(assembler, *xfer);
    libusb_free_transfer(xfer);
    return 0;
}
