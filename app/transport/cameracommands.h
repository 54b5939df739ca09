#pragma once

#include <QString>

#include <cstdint>

// Automatic shutter (W6 MAX) or flat-field (main family) parameter: selector 0 on/off, 1 minimum
// interval, 2 maximum interval, 4 temperature threshold.
struct AutoShutterParams {
    int32_t selector = 0;
    uint16_t value = 0;
};

// Temperature-measurement parameters: selector 0 a (1/128 units), 1 b and 2 c (degrees Celsius),
// 3 d (1/128 units).
struct TpdParams {
    int32_t selector = 0;
    double a = 0;
    float b = 0;
    float c = 0;
    double d = 0;
};

// A camera family's device-command vocabulary: commands of the family's command library that the
// program does not call, reached from the family's back-end (CameraBackend::commands) by Transfer's
// dispatchers. Called on the caller's thread; each back-end guards its open camera itself.
class CameraCommands
{
public:
    virtual ~CameraCommands() = default;

    // A command the family does not serve returns false. Image parameter codes: 1 brightness,
    // 2 contrast, 3 spatial and 4 temporal noise reduction, 5 detail enhancement, 6 automatic gain
    // control, 7 zoom, 8 gamma, 9 automatic gain control switch, 10 mirror, 11 flip.
    virtual bool restore_default() { return false; }
    virtual bool save_algorithm_params() { return false; }
    virtual bool shutter_manual_switch() { return false; }
    virtual bool enter_reboot_mode() { return false; }
    virtual bool auto_shutter_params_get(AutoShutterParams &) { return false; }
    virtual bool auto_shutter_params_set(const AutoShutterParams &) { return false; }
    // A code the family does not serve logs "wrong parameter!". Code 7 (zoom) is a factor, read
    // through zoom_get only.
    virtual bool image_param_get(int code, unsigned *value);
    virtual bool image_param_set(int code, double value);
    virtual bool zoom_get(double *factor);
    virtual bool palette_get(unsigned *) { return false; }
    virtual bool palette_set(unsigned) { return false; }
    // Appends the family's realtime status value to text.
    virtual bool realtime_status_get(QString &) { return false; }
    virtual bool log_level_set(int) { return false; }
    virtual bool tpd_params_get(TpdParams &) { return false; }
    virtual bool tpd_params_set(const TpdParams &) { return false; }
};
