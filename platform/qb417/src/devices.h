// Listing, finding and describing devices through the project's UVC layer, shared by the two
// camera libraries of the family.
#pragma once

#include "qb417_types.h"
#include "uvc.h"

namespace qb417
{

// Fills up to QB417_LIST_CAPACITY records with the video devices on the bus, in bus order.
int list_devices(uvc::Context *ctx, qb417_dev_cfg *list);
// Opens the same_index-th device with the identity of `device` (a null name matches any).
int open_same(uvc::Context *ctx, const qb417_dev_cfg *device, int same_index, uvc::DeviceHandle **out);
// Up to `capacity` frame sizes of the device's stream formats, in descriptor order.
int describe_formats(const uvc::DeviceInfo &info, qb417_format_info *out, int capacity);
// A text that lives as long as the process (names handed out in records).
const char *intern(const std::string &text);

// Messages of the UVC layer: 0 all, 1 errors, 2 none.
void set_log_level(int level);

} // namespace qb417
