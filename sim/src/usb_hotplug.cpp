// Hot-plug: callbacks are not supported; bus changes wake every context instead.
#include "usb_internal.h"

using namespace vqsim;

API int libusb_hotplug_register_callback(libusb_context *, int, int, int, int, int,
                                         libusb_hotplug_callback_fn, void *, libusb_hotplug_callback_handle *)
{
    return LIBUSB_ERROR_NOT_SUPPORTED;
}
API void libusb_hotplug_deregister_callback(libusb_context *, libusb_hotplug_callback_handle) {}
API void *libusb_hotplug_get_user_data(libusb_context *, libusb_hotplug_callback_handle)
{
    return nullptr;
}

// Wake every context so that waiting event handlers notice bus changes.
namespace vqsim
{
void wakeContexts(const std::vector<libusb_context *> &contexts)
{
    for (auto *c : contexts)
        notify(c);
}
} // namespace vqsim
