// Device facts and checks shared by the direct operations and the package engine.
#pragma once

#include "wvupdate.h"

namespace wvupdate
{

// The USB bootloader enumerates as its own device.
constexpr dev_param kBootloaderDevice = {0x4010, 0x3474, 0};
constexpr int32_t kBootloaderBaudrate = 921600;
constexpr uint32_t kBootloaderWaitMs = 3000;

// Device-information keys.
constexpr int32_t kInfoName = 1;
constexpr int32_t kInfoFirmware = 2;
constexpr int32_t kInfoDataVersion = 12;
constexpr int32_t kInfoPackageVersion = 13;

// The device answers a read of its name (key 1).
bool device_answers(wvorder_handle *handle);
// The device answers with the bootloader's name.
bool device_in_bootloader(wvorder_handle *handle);

} // namespace wvupdate
