#pragma once

#include "datatype.h"
#include "framerecord.h"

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

// The camera families Transfer tells apart; the value is the device type the program reports
// (Transfer::deviceType) and keeps in its index table.
enum class CameraFamily : int {
    None = 0,
    W6Max = 1, // vendor 0x0BDA / 0x20B4, the QB417 libraries
    Main = 2,  // vendor 0x3474, the QB428 libraries
};

// Progress of a file write: the fraction written (0..1) and the caller's context.
struct WriteProgress {
    int (*fn)(float *fraction, void *context) = nullptr;
    void *context = nullptr;
};

// One camera family as Transfer drives it: listing, identification, one open camera, its stream
// and the few commands the program sends. Transfer calls these in the order list, identify, open,
// stream start, frames, stream stop, close; it joins the frame thread before it stops or closes.
class CameraBackend
{
public:
    virtual ~CameraBackend() = default;

    virtual CameraFamily family() const = 0;

    // Fills kDeviceListSize entries, zeroed by the caller. False when listing failed in a way that
    // makes the whole scan fail; a family whose listing merely found nothing returns true.
    virtual bool camera_list(DeviceEntry_t *list) = 0;
    // Whether a listed entry is a camera of this family that the scan offers.
    virtual bool accepts(const DeviceEntry_t &entry) const = 0;
    // Reads what the program shows of a listed camera and sets its product type; false leaves the
    // camera out of the scan.
    virtual bool identify(DeviceEntry_t &entry, DeviceInfo &info) = 0;

    // Opens the selected camera for streaming and commands, logging its own failure.
    virtual bool camera_open(const DeviceEntry_t &entry) = 0;
    virtual bool camera_close() = 0;

    // Writes the stream geometry of the selected camera into ring slot 0 (left zero when unknown).
    virtual void stream_geometry(const DeviceEntry_t &entry, FrameParams_t &slot0) = 0;
    virtual bool stream_start(const FrameParams_t &slot0) = 0;
    // The camera library's result of the last stream_start, for the user's notice of a failed
    // start; -1 when the start never reached the library.
    virtual int stream_start_result() const { return 0; }
    virtual bool stream_stop() = 0;

    // Around the frame thread's loop, on the frame thread.
    virtual void frames_begin(const FrameParams_t &) {}
    virtual void frames_end() {}
    // One frame into the slot's buffers (split and converted as the family needs); false when no
    // frame arrived. Frame thread only.
    virtual bool frame_fetch(FrameParams_t &slot) = 0;

    virtual bool gain_get(unsigned *out) = 0;
    virtual bool gain_set(int gain) = 0;
    // Flat-field correction now.
    virtual bool ffc_manual() = 0;
    // Writes a whole firmware image file to the open camera, reporting progress where the family's
    // library does; afterwards the camera restarts.
    virtual bool firmware_download(const QString &path, const WriteProgress &progress) = 0;
    // Writes a configuration file into the open camera's file store; false where the family has
    // none. The camera stays open.
    virtual bool config_file_write(const QString &, const QString &, const WriteProgress &) { return false; }
    // The system version after a successful configuration write.
    virtual QString sys_version() { return QStringLiteral("0.0.0.0"); }

    // Device commands of the family's vocabulary, not called by the program; a family that does not
    // serve one returns false. Image parameter codes: 1 brightness, 2 contrast, 3 spatial and 4
    // temporal noise reduction, 5 detail enhancement, 6 automatic gain control, 7 zoom, 8 gamma,
    // 9 automatic gain control switch, 10 mirror, 11 flip.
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
