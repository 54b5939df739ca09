#pragma once

#include "datatype.h"
#include "framerecord.h"

#include "wvcam.h"

#include <QLibrary>
#include <QString>

#include <cstdint>
#include <mutex>

// One camera library bound at run time by its path relative to the working folder. Exports are
// looked up at every use and never kept; a missing one writes "fun is null: " and its name to
// Qt's debug output and gives null. A library that did not load is tried again at every lookup.
// Lookups come from several threads (scan, gain commands, Transfer's thread).
class LibraryBinding
{
public:
    explicit LibraryBinding(const QString &path) : m_path(path), m_library(path) {}
    bool load()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return loadLocked();
    }
    QString errorString() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_library.errorString();
    }
    template <typename F> F resolve(const char *name)
    {
        QFunctionPointer f = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (loadLocked())
                f = m_library.resolve(name);
        }
        if (!f)
            reportMissing(name);
        return reinterpret_cast<F>(f);
    }

private:
    bool loadLocked();
    static void reportMissing(const char *name);
    const QString m_path;
    mutable std::mutex m_mutex;
    QLibrary m_library;
};

// Back-end of the main camera family (vendor 0x3474): lists, opens, streams and commands a camera
// through the QB428 libraries.
class MT957Transfer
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
    ~MT957Transfer();
    MT957Transfer(const MT957Transfer &) = delete;
    MT957Transfer &operator=(const MT957Transfer &) = delete;

    // list: kDeviceListSize entries, zeroed by the caller.
    bool camera_list(DeviceEntry_t *list);
    bool createHandle(const DeviceEntry_t &entry, Chain &chain, bool wantVideo, bool wantCommand);
    // Releases whatever the chain holds (safe on a partly built or empty chain).
    void closeChain(Chain &chain);

    bool openDevice(const DeviceEntry_t &entry);
    void closeDevice();
    bool isOpen();

    bool stream_start(const FrameParams_t &slot0);
    bool stream_stop();
    bool stream_get_ir_and_temp(uint8_t *buffer, uint64_t size, int32_t *selector);
    bool stream_get_vl(uint8_t *buffer, uint64_t size, int32_t *selector);
    static void frame_params_get(int productType, FrameParams_t &params);

    bool device_info_get(DeviceEntry_t &entry, DeviceInfo &info);

    bool gain_get(unsigned *out);
    bool gain_set(unsigned gain);
    bool ffc_manual_params_set(unsigned mode);
    int cfg_version_get(void *commandHandle);
    void calib_data_get(const QString &deviceName, StereoCalib *out);

    static bool usesHalo(uint16_t pid);
    // "FW" reply "01.02.03.04" -> "1.2.3.4"; parts that are missing or not numbers read as 0.
    static QString fw_version_text(const QString &reply);
    // "SysVersion" reply (text from its fourth character: major.minor) and the configuration version.
    static QString sys_version_text(const QString &reply, int cfgVersion);

private:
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

    // Guards the chain: the gain and flat-field commands may come from the GUI thread while
    // Transfer's thread closes the camera.
    std::mutex m_mutex;
    Chain m_chain;
};
