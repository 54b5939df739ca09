// Lists the USB devices libusb shows, one "vid:pid serial" line each (a second process for the
// control-socket test; plain libusb, nothing of the simulator).
#include <libusb.h>

#include <cstdio>

int main()
{
    libusb_context *ctx = nullptr;
    if (libusb_init(&ctx) != 0)
        return 1;
    libusb_device **list = nullptr;
    ssize_t n = libusb_get_device_list(ctx, &list);
    for (ssize_t i = 0; i < n; ++i) {
        libusb_device_descriptor d;
        libusb_get_device_descriptor(list[i], &d);
        unsigned char serial[64] = "?";
        libusb_device_handle *h = nullptr;
        if (libusb_open(list[i], &h) == 0) {
            libusb_get_string_descriptor_ascii(h, d.iSerialNumber, serial, sizeof serial);
            libusb_close(h);
        }
        printf("%04x:%04x %s\n", d.idVendor, d.idProduct, serial);
    }
    libusb_free_device_list(list, 1);
    libusb_exit(ctx);
    return n < 0 ? 1 : 0;
}
