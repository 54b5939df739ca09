// The command channels' readers against any device answers. A stand-in for libusb's control
// transfer feeds the input to the USB and I2C channels and to the standard commands: each
// request takes one byte (0xFF stalls, 0xFE times out, else the byte count moved, at most what
// was asked), an IN request then takes that many bytes as the device's reply.
//
// The channels run on this harness's clock: a wait moves it on at once, and so does a transfer
// that times out, by its time-out. Every poll deadline therefore passes as it would on a camera
// that stops answering, without a real millisecond spent.
#include "channel_clock.h"
#include "data_rw.h"
#include "handle.h"
#include "std_cmd.h"

#include <libusb.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
const uint8_t *g_in = nullptr;
size_t g_left = 0;
wvcam::ChannelTime g_now;

int take()
{
    if (g_left == 0)
        return -1;
    --g_left;
    return *g_in++;
}
} // namespace

wvcam::ChannelTime wvcam::channel_now()
{
    return g_now;
}

void wvcam::channel_sleep(std::chrono::milliseconds duration)
{
    g_now += duration;
}

extern "C" int libusb_control_transfer(libusb_device_handle *, uint8_t request_type, uint8_t, uint16_t,
                                       uint16_t, unsigned char *data, uint16_t length, unsigned int timeout)
{
    const int b = take();
    if (b < 0 || b == 0xFE) {
        g_now += std::chrono::milliseconds(timeout);
        return LIBUSB_ERROR_TIMEOUT;
    }
    if (b == 0xFF)
        return LIBUSB_ERROR_PIPE;
    if (!(request_type & 0x80))
        return b & 1 ? int(length) : std::min<int>(b, length);
    const size_t n = std::min<size_t>({size_t(b), size_t(length), g_left});
    std::memcpy(data, g_in, n);
    g_in += n;
    g_left -= n;
    return int(n);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    static wvcam_handle *h = [] {
        auto *handle = new wvcam_handle;
        handle->devh = uvc::bare_handle(reinterpret_cast<libusb_device_handle *>(handle));
        return handle;
    }();
    const uint8_t op = data[0] % 6;
    const uint8_t type = data[1];
    const uint16_t polls = uint16_t(1 + data[2] % 8);
    g_in = data + 3;
    g_left = size - 3;

    std::vector<uint8_t> packet(24 + 4096, 0);
    packet[0] = type;
    const uint32_t length = uint32_t(wvcam::header_length(type) + (data[2] >> 3) * 3);
    usb_cmd_param up{polls};
    i2c_usb_cmd_param ip{polls};
    uint8_t out[64];
    switch (op) {
    case 0:
        wvcam_usb_data_write(h, &up, packet.data(), length);
        break;
    case 1:
        wvcam_usb_data_read(h, &up, packet.data(), length);
        break;
    case 2:
        wvcam_i2c_usb_data_write(h, &ip, packet.data(), length);
        break;
    case 3:
        wvcam_i2c_usb_data_read(h, &ip, packet.data(), std::min<uint32_t>(length, 256));
        break;
    case 4: {
        wvcam::StdHeader header;
        header.cmd_class = 2;
        header.cmd = 0x84;
        wvcam::standard_cmd_read(h, header, data[2] % sizeof out, out);
        break;
    }
    default: {
        uint32_t crc = 0;
        wvcam::nor_flash_read_crc(h, 0, 4096, 0, &crc);
        wvcam::detect_device_status(h);
        break;
    }
    }
    return 0;
}
