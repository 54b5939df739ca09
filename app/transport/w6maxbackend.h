#pragma once

#include "camerabackend.h"
#include "uvctransferasic_384_640.h"
#include "uvctransferbasic.h"

// The W6 MAX family as Transfer drives it: the basic back-end lists and probes, one asic back-end
// identifies cameras during scans (so a scan never touches the stream), the other streams.
class W6MaxBackend : public CameraBackend, public CameraCommands
{
public:
    // Sets the streaming back-end's log level (0).
    W6MaxBackend();

    CameraFamily family() const override { return CameraFamily::W6Max; }
    // A listing that fails lists no camera of this family; the scan goes on with the others.
    bool camera_list(DeviceEntry_t *list) override;
    bool accepts(const DeviceEntry_t &entry) const override;
    bool identify(DeviceEntry_t &entry, DeviceInfo &info) override;
    bool camera_open(const DeviceEntry_t &entry) override;
    bool camera_close() override { return m_stream.camera_close(); }
    void stream_geometry(const DeviceEntry_t &entry, FrameParams_t &slot0) override
    {
        UvcTransferBasic::frame_params_get(entry, slot0);
    }
    bool stream_start(const FrameParams_t &slot0) override { return m_stream.stream_start(slot0); }
    int stream_start_result() const override { return m_stream.stream_start_result(); }
    bool stream_stop() override;
    // The raw frame split into picture and temperature words, these in their 14-bit form.
    bool frame_fetch(FrameParams_t &slot) override;
    bool gain_get(unsigned *out) override { return m_stream.gain_get(out); }
    bool gain_set(int gain) override { return m_stream.gain_set(gain); }
    bool ffc_manual() override { return m_stream.shutter_update(); }
    // The command library writes the image in one call and reports no progress.
    bool firmware_download(const QString &path, const WriteProgress &) override
    {
        return m_stream.firmware_download(path);
    }
    CameraCommands *commands() override { return this; }

    bool restore_default() override { return m_stream.restore_default(); }
    bool save_algorithm_params() override { return m_stream.algorithm_param_save(); }
    bool shutter_manual_switch() override { return m_stream.shutter_manual_switch(); }
    bool auto_shutter_params_get(AutoShutterParams &p) override { return m_stream.auto_shutter_get(p); }
    bool auto_shutter_params_set(const AutoShutterParams &p) override { return m_stream.auto_shutter_set(p); }
    // Codes 1 to 6 and 9 to 11; 7 (zoom) for setting only.
    bool image_param_get(int code, unsigned *value) override;
    bool image_param_set(int code, double value) override;
    bool palette_get(unsigned *index) override { return m_stream.palette_get(index); }
    bool palette_set(unsigned index) override { return m_stream.palette_set(index); }
    // The current shutter temperature.
    bool realtime_status_get(QString &text) override { return m_stream.shutter_temp_get(text); }
    bool log_level_set(int value) override
    {
        m_stream.log_level_set(value);
        return true;
    }
    bool tpd_params_get(TpdParams &p) override { return m_stream.tpd_params_get(p); }
    bool tpd_params_set(const TpdParams &p) override { return m_stream.tpd_params_set(p); }

    // Stream modes the last probe found (kept, not read by the program).
    const FrameParams_t *stream_modes() const { return m_modes; }

private:
    UvcTransferBasic m_basic;
    // Destroyed in reverse order: the identifying back-end goes first.
    UvcTransferAsic_384_640 m_stream;
    UvcTransferAsic_384_640 m_identify;
    // Written by identification under the scan mutex.
    FrameParams_t m_modes[UvcTransferBasic::kModeCount] = {};
};
