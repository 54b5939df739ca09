#pragma once

// Frame-format names, the stream geometry of each product type and the listed-device record of the
// transport. The models themselves are in cameramodels.h.

#include "cameramodels.h"
#include "datatype.h"

#include <QString>

#include <cstdint>

// One listed USB camera.
struct DeviceEntry_t {
    uint8_t valid;     // 1 for a listed device
    uint16_t pid;      // USB product ID
    uint16_t vid;      // USB vendor ID
    char name[66];     // product string (W6 MAX family only), zero-terminated
    int32_t sameIndex; // position among the listed devices with the same product and vendor ID
    int32_t productType;
};

constexpr int kDeviceListSize = 32;

// The camera libraries' name of a DataType::FrameFormat_e value: "YUY2" .. "RGBA" for 0..10,
// "NV12" for 12, "UNKNOWN" for anything else (MJPEG included).
const char *frame_format_name(int format);
// Inverse of frame_format_name; DataType::UNKNOWN for a name it does not give.
int frame_format_index(const char *name);

// Writes the stream geometry of a product type into the record; false (record untouched) for a
// product type without geometry. Covers the model table's product types and W6 MAX (4, 5).
bool frame_params_for_product(int productType, FrameParams_t &params);
