#pragma once

// The supported camera models and what the program does differently per model or family, as data.
// Nothing outside this table decides by a product name, product type or product ID.

#include <QString>

#include <cstdint>

// A temperature range of the gain selector, in °C.
struct GainRange {
    int lowC;
    int highC;
};

// What the screens show differently per model.
struct ModelDisplay {
    // In low gain, a temperature below this is shown as "<" and this value; 0: shown as measured.
    int lowGainFloorC;
    // The gain selector's ranges: [0] low gain, [1] high gain.
    GainRange gainRanges[2];
};

// How a model's stream carries the visible image.
enum class VisibleStream {
    None,          // temperature image only
    Mjpeg1280x960, // a second interface with 1280x960 MJPEG, read into the same raw buffer
    AsPrepared,    // the stream geometry leaves the caller's visible flag as it is
};

struct ModelInfo {
    const char *model;      // shown product name
    const char *replies[3]; // product-name replies that identify it (null-terminated list)
    int productType;
    uint16_t pid;
    bool usesHalo;         // opened through the halo USB library rather than the sensor library
    bool alternateExports; // contrast and noise settings through the command library's other exports
    // Temperature image geometry and rate.
    uint16_t width, height, fps;
    VisibleStream visible;
    ModelDisplay display;
};

// The main-family models, in table order.
struct ModelTable {
    const ModelInfo *first;
    const ModelInfo *last;
    const ModelInfo *begin() const { return first; }
    const ModelInfo *end() const { return last; }
};
ModelTable camera_models();

// The main-family model whose product-name reply is `reply` (exact, case-sensitive), or null.
const ModelInfo *model_for_reply(const QString &reply);
// The main-family model of a USB product ID, of a product type or of a shown name; null for none.
const ModelInfo *model_for_pid(uint16_t pid);
const ModelInfo *model_for_product(int productType);
const ModelInfo *model_for_name(const QString &name);

// The display rules of a shown product name: the model's, or those of every other camera.
const ModelDisplay &model_display(const QString &productName);

// Product types outside the model table.
enum ProductType : int {
    PRODUCT_W6MAX_PROBE_FAILED = 0,
    PRODUCT_W6MAX = 4,
    PRODUCT_W6MAX_5 = 5,
    PRODUCT_UNMATCHED = 15, // main-family camera whose product-name reply matched no model
    PRODUCT_BASIC_FFC = 32,
};
// Whether a product type is one of the W6 MAX family's, whose cameras have no row in the table.
bool is_w6max_product(int productType);
// Whether a product type's flat-field correction is the command library's basic one rather than
// its manual one.
bool uses_basic_ffc(int productType);

// Temperatures in kelvin that drive the automatic gain: a pixel at or above `hot` is hot, one below
// `hot` and at or below `cold` is cold.
struct GainThresholds {
    int hotKelvin;
    int coldKelvin;
};
// The gain thresholds of a device type (CameraFamily value); the main family's for any other.
GainThresholds gain_thresholds(int deviceType);
