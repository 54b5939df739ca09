/*
 * Answers two questions from one read of the device name: whether the read succeeds, and whether
 * the name is exactly BOOTLOADER.
 */
#include "device.h"

#include <cstring>

namespace wvupdate
{

namespace
{

bool read_name(wvorder_handle *handle, char (&name)[100])
{
    // The zeroes end a name shorter than the buffer for strcmp.
    std::memset(name, 0, sizeof name);
    return basic_device_info_get(handle, kInfoName, name) == 0;
}

} // namespace

bool device_answers(wvorder_handle *handle)
{
    char name[100];
    return read_name(handle, name);
}

bool device_in_bootloader(wvorder_handle *handle)
{
    char name[100];
    return read_name(handle, name) && std::strcmp(name, "BOOTLOADER") == 0;
}

} // namespace wvupdate
