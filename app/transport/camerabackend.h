#pragma once

#include "cameracommands.h"
#include "datatype.h"
#include "framerecord.h"

#include <QString>

#include <cstdint>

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
    // Whether a camera of this family sits on the bus in its firmware loader, where a firmware
    // write cut short leaves it: no listing shows it as a camera. May wait for the bus to settle
    // (about a second); never called under the scan mutex.
    virtual bool loader_present() { return false; }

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

    // The stereo calibration of a dual-sensor camera by device name; false where the family has
    // none.
    virtual bool stereo_calib_get(const QString &, StereoCalib *) { return false; }

    // The family's device-command vocabulary, which the program does not call; null for a family
    // without one.
    virtual CameraCommands *commands() { return nullptr; }
};
