#pragma once

// The cameras whose USB driver binding is checked: the hardware ID the driver tool prints, the
// short model name the driver page shows, and the setup class and service of the generic USB
// driver the camera must be bound to. The check in the program and the Linux driver tool read
// this one table, so what the tool reports as "correctly bound" is what the check expects.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vqdriver
{

// Setup classes of devices bound to WinUSB and to libusbK, and of plain USB devices.
constexpr char kWinUsbClassGuid[] = "{88BAE032-5A81-49F0-BC3D-A4FF138216D6}";
constexpr char kLibusbKClassGuid[] = "{ECFB0CFD-74C4-4f52-BBF7-343461CD72AC}";
constexpr char kUsbClassGuid[] = "{36FC9E60-C465-11CF-8056-444553540000}";

// The camera maker's USB vendor; the check only ever removes drivers from its devices.
constexpr uint16_t kMakerVendorId = 0x3474;

struct DriverTableRow {
    const char *hardwareId;
    const char *displayName;
    const char *classGuid;
    const char *service;
};

constexpr DriverTableRow kDriverTable[] = {
    {"USB\\VID_3474&PID_45C2", "W5", kWinUsbClassGuid, "WinUsb"},
    {"USB\\VID_3474&PID_4281", "W6", kLibusbKClassGuid, "libusbK"},
    {"USB\\VID_3474&PID_45A2", "W7", kWinUsbClassGuid, "WinUsb"},
    {"USB\\VID_3474&PID_42A1", "W8", kWinUsbClassGuid, "WinUsb"},
    {"USB\\VID_0BDA&PID_5840", "W6Max", kLibusbKClassGuid, "libusbK"},
    {"USB\\VID_3474&PID_4A02", "TX83", kWinUsbClassGuid, "WinUsb"},
    {"USB\\VID_3474&PID_4A12", "TX84", kWinUsbClassGuid, "WinUsb"},
};
constexpr std::size_t kDriverTableRows = sizeof kDriverTable / sizeof kDriverTable[0];

// The row of a hardware ID as the tool prints it ("USB\\VID_vvvv&PID_pppp", upper-case hex), or
// nullptr when the camera is not checked.
inline const DriverTableRow *findDriverRow(const char *hardwareId)
{
    for (const DriverTableRow &row : kDriverTable)
        if (std::strcmp(row.hardwareId, hardwareId) == 0)
            return &row;
    return nullptr;
}

} // namespace vqdriver
