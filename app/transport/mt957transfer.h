#pragma once

#include "camerabackend.h"
#include "datatype.h"
#include "framerecord.h"
#include "mjpegdecoder.h"

#include "librarybinding.h"
#include "wvcam.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <mutex>

// Back-end of the main camera family (vendor 0x3474): lists, opens, streams and commands a camera
// through the QB428 libraries. The live path is in mt957transfer.cpp, the file writes in
// mt957files.cpp, the device-command vocabulary in mt957commands.cpp.
class MT957Transfer : public CameraBackend, public CameraCommands
{
public:
    // The handles of one opened camera, in the order they are made.
    struct Chain {
        ir_control_handle *control = nullptr;
        void *channel = nullptr;
        ir_video_handle *video = nullptr;
        void *command = nullptr;
        int lastOpenResult = -1;
        uint16_t pid = 0;
    };

    MT957Transfer();
    ~MT957Transfer() override;
    MT957Transfer(const MT957Transfer &) = delete;
    MT957Transfer &operator=(const MT957Transfer &) = delete;

    CameraFamily family() const override { return CameraFamily::Main; }
    // list: kDeviceListSize entries, zeroed by the caller.
    bool camera_list(DeviceEntry_t *list) override;
    bool accepts(const DeviceEntry_t &entry) const override;
    bool identify(DeviceEntry_t &entry, DeviceInfo &info) override { return device_info_get(entry, info); }
    // Through the DFU library's status check, which waits 1000 ms before it looks.
    bool loader_present() override;
    // A camera without stream geometry is never opened.
    bool camera_open(const DeviceEntry_t &entry) override;
    bool camera_close() override;
    void stream_geometry(const DeviceEntry_t &entry, FrameParams_t &slot0) override
    {
        frame_params_get(entry.productType, slot0);
    }
    void frames_begin(const FrameParams_t &slot0) override;
    void frames_end() override;
    // The infrared frame's picture and temperature parts, and the decoded visible frame.
    bool frame_fetch(FrameParams_t &slot) override;
    bool ffc_manual() override { return ffc_manual_params_set(0); }
    bool firmware_download(const QString &path, const WriteProgress &progress) override
    {
        return fw_upgrade(path, progress);
    }
    bool config_file_write(const QString &path, const QString &deviceFileName,
                           const WriteProgress &progress) override
    {
        return system_cfg_write(path, deviceFileName, progress);
    }
    QString sys_version() override { return sys_version_get(); }
    CameraCommands *commands() override { return this; }
    bool stereo_calib_get(const QString &deviceName, StereoCalib *out) override
    {
        calib_data_get(deviceName, out);
        return true;
    }

    // Device commands of the command library (Transfer's dispatchers; not called by the program).
    bool restore_default() override;
    bool enter_reboot_mode() override;
    // Automatic flat-field: selector 0 its status, 1, 2 and 4 the parameters of kinds 1, 2 and 0.
    bool auto_shutter_params_get(AutoShutterParams &params) override;
    bool auto_shutter_params_set(const AutoShutterParams &params) override;
    // Codes 1 to 6, 8 to 11 (9 get only) and 7, the zoom factor, through zoom_get.
    bool image_param_get(int code, unsigned *value) override;
    bool image_param_set(int code, double value) override;
    bool zoom_get(double *factor) override;
    bool palette_get(unsigned *index) override;
    bool palette_set(unsigned index) override;
    // The realtime status value of kind 0, appended in decimal.
    bool realtime_status_get(QString &text) override;
    // Not called by the program.
    // The automatic gain control switch as one byte, sent as it is.
    bool agc_switch_set(uint8_t value);
    bool save_data(int value);
    int cfg_file_close_all();
    int standard_cmd_read(const void *record, uint32_t length, uint8_t *buffer);
    int standard_cmd_write(const void *record, uint32_t length, const uint8_t *buffer);
    // "SysVersion" read from the open camera: "%1.%2.0.0" of the reply's first two parts from its
    // fourth character, "0.0.0.0" with fewer.
    QString sys_version_read();
    static QString sys_version_direct_text(const QString &reply);
    // The camera's temperature appended in general format.
    bool device_temp_get(QString &text);
    // Library housekeeping: "name: version" of each QB428 library that answers and of the update
    // library, and the log registration of the command, flash, USB and camera libraries at level 0
    // without a callback (they then write to standard output).
    QStringList library_versions();
    void library_logs_register();

    // Files of the open camera's file store through the update library; texts on Qt's debug output
    // only. A local file written to the camera as `deviceFileName`, without progress.
    bool normal_file_write(const QString &deviceFileName, const QString &localPath);
    // The camera's file `deviceFileName` into the local file (replaced whole, or left as it was).
    bool read_single_file(const QString &deviceFileName, const QString &localPath);
    // After closing every open file of the camera: types 0, 1 and 3 write the local file to the
    // camera, type 2 reads the camera's file into it; any other type fails.
    bool cfg_file_write_by_type(const QString &localPath, const QString &deviceFileName, int type);

    bool createHandle(const DeviceEntry_t &entry, Chain &chain, bool wantVideo, bool wantCommand);
    // Releases whatever the chain holds (safe on a partly built or empty chain).
    void closeChain(Chain &chain);

    // The steps createHandle and closeChain are made of, each on its own. A create step leaves its
    // handle null when it fails; a delete step nulls what it released. The USB library of a step is
    // chosen by chain.pid.
    bool control_handle_create(Chain &chain);
    void flash_handle_create(Chain &chain);
    bool usb_handle_create(Chain &chain);
    // Opens the camera of `param` on the channel; the result is kept as chain.lastOpenResult.
    int device_open(Chain &chain, const dev_param &param);
    bool video_handle_create(Chain &chain);
    // Fills the video table around the channel handle; 0 on success.
    int camera_handle_create(Chain &chain);
    bool camera_init(Chain &chain, const dev_param &param);
    bool command_handle_create(Chain &chain);
    void command_handle_delete(Chain &chain);
    // Closes the camera's stream side, then releases the video table.
    void video_handle_delete(Chain &chain);
    // Closes the device when its open succeeded; false when the USB library offers no close, in
    // which case the channel handle is kept.
    bool usb_device_close(Chain &chain);
    void usb_handle_delete(Chain &chain);
    void control_handle_delete(Chain &chain);

    bool openDevice(const DeviceEntry_t &entry);
    void closeDevice();
    bool isOpen();

    bool stream_start(const FrameParams_t &slot0) override;
    int stream_start_result() const override { return m_startResult; }
    bool stream_stop() override;
    bool stream_get_ir_and_temp(uint8_t *buffer, uint64_t size, int32_t *selector);
    bool stream_get_vl(uint8_t *buffer, uint64_t size, int32_t *selector);
    static void frame_params_get(int productType, FrameParams_t &params);

    bool device_info_get(DeviceEntry_t &entry, DeviceInfo &info);

    bool gain_get(unsigned *out) override;
    bool gain_set(int gain) override;
    bool ffc_manual_params_set(unsigned mode);
    int cfg_version_get(void *commandHandle);
    // Configuration state: 0 before a configuration file is written, 1 after (flag 1).
    bool cfg_state_set(void *commandHandle, int state, int flag);
    // "0.0.0.0" below configuration version 2, else the version of the last configuration file the
    // camera took since it was opened.
    QString sys_version_get();
    // The name is the device name; the cache key is its Latin-1 text cut to 64 bytes.
    void calib_data_get(const QString &deviceName, StereoCalib *out);

    // A firmware image file through the update library; afterwards the camera restarts (Transfer
    // closes it). The device-information text names the open camera's IDs.
    bool fw_upgrade(const QString &path, const WriteProgress &progress);
    // A configuration file into the camera's file store as `deviceFileName`, between configuration
    // states 0 and 1; the camera stays open.
    bool system_cfg_write(const QString &path, const QString &deviceFileName, const WriteProgress &progress);
    // The configuration version in a configuration file: the first '-' among bytes 16-35, an
    // optional 'v', two digits, a separator, two digits. False (0.0) without one.
    static bool cfg_file_version(const uint8_t *data, qint64 size, int *major, int *minor);

    static bool usesHalo(uint16_t pid);
    // "FW" reply "01.02.03.04" -> "1.2.3.4"; parts that are missing or not numbers read as 0.
    static QString fw_version_text(const QString &reply);
    // "SysVersion" reply (text from its fourth character: major.minor) and the configuration version.
    static QString sys_version_text(const QString &reply, int cfgVersion);

private:
    // Room for one device-information reply; the library writes a zero-ended text into it.
    static constexpr int kInfoTextSize = 256;
    static QString text_of(const char *buffer, int size);
    bool frameGet(uint8_t *buffer, uint64_t size, int32_t *selector, bool visible);
    bool readCalibration(void *command, uint8_t *buffer);

    LibraryBinding m_wvcam{QStringLiteral("QB428/libwvcam")};
    LibraryBinding m_wvhalo{QStringLiteral("QB428/libwvhalo")};
    LibraryBinding m_wvorder{QStringLiteral("QB428/libwvorder")};
    LibraryBinding m_wvflash{QStringLiteral("QB428/libwvflash")};
    LibraryBinding m_wvsensor{QStringLiteral("QB428/libwvsensor")};

    DeviceEntry_t m_selected{};
    // Infrared and visible stream requests; the camera library keeps their address while it streams.
    camera_stream_param m_streamParams[2]{};
    int m_startResult = 0; // Transfer's thread, as stream_start

    // Guards the chain: the gain and flat-field commands may come from the GUI thread while
    // Transfer's thread closes the camera.
    std::mutex m_mutex;
    Chain m_chain;
    // Version of the last configuration file written to the open camera (empty: none).
    QString m_sysVersion;

    // Frame thread only, between frames_begin and frames_end.
    int32_t m_selector = 0;
    bool m_decoding = false;
    MjpegDecoder m_decoder;
};
