// Command state and the device side of the main-family and W6 MAX command channels, shared by
// the channel code (command_model.cpp, command_order.cpp, command_w6max.cpp) and the simulator's
// command API (command_api.cpp).
#pragma once

#include "sim_internal.h"

#include <cctype>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vqsim
{

// CRCs here are computed bit by bit on purpose: they must not share code with the host library.
uint16_t crc16Bitwise(const uint8_t *p, size_t n);
uint32_t crc32Bitwise(const uint8_t *p, size_t n);

// memcpy that accepts an empty source (a vector's data() may be null then).
inline void copyBytes(void *dst, const void *src, size_t n)
{
    if (n)
        memcpy(dst, src, n);
}

constexpr size_t kFlashBytes = 1u << 20;
constexpr uint8_t kI2cDone = 0x00, kI2cBusy = 0x01, kI2cError = 0x06;

// Value parameters of the command library by number.
enum : int {
    kMirrorFlip = 11,
    kZoom = 13,
    kAutoFfcParams = 15,
    kDeviceTemp = 16,
    kRealtime = 17,
    kDeviceStatus = 18,
    kDetected = 19,
    kFirmwareType = 20
};

struct OpenFile {
    std::string name;
    bool writing = false;
    std::vector<uint8_t> data;
};

// Command state of one physical camera.
struct CommandState {
    std::mutex mtx;
    std::string model;
    std::map<int, std::string> info; // device-information keys
    std::map<int, uint32_t> values;  // value parameters
    std::map<int, uint32_t> ffcParams;
    double zoom = 1.0;
    uint16_t cfgVersion = 2;
    uint8_t cfgState[2] = {1, 1};
    double calib[24] = {};
    bool hasCalib = false;
    int ffcCount = 0;
    std::map<std::string, std::vector<uint8_t>> files;
    std::map<std::string, uint32_t> checksums; // the last checksum recorded per file
    std::map<int32_t, OpenFile> open;
    int32_t nextFileId = 1;
    std::vector<uint8_t> fwImage;
    std::string fwName;
    bool fwActive = false;
    std::vector<uint8_t> flash[2];
    int mode = 2, modeTarget = 0, modeDelay = 2, modeCountdown = 0;
    bool modeStuck = false;
    bool bootloader = false;
    bool restartPending = false, restartToBootloader = false, restartToLoader = false;
    bool restartInUpdateMode = false; // a firmware installed in data update mode comes back in it
    int restarts = 0;                 // reboots and resets carried out

    // Channels.
    uint8_t usbStatus = 0;
    std::vector<uint8_t> usbReply;
    uint8_t i2cStatus = kI2cDone;
    std::vector<uint8_t> i2cReply; // echoed header + data
    size_t i2cHeader = 0;
    int busyLeft = 0;

    // Scripts and faults.
    std::deque<int> statusScript; // byte, or -1 stall, -2 timeout
    std::map<std::string, int> faults;
    int busyPerCommand = 0;
    long unplugAt = 0;

    // W6 MAX register commands (platform/qb417/PROTOCOL.md).
    bool w6max = false;
    uint8_t w6Header[16] = {};
    std::vector<uint8_t> w6Data;  // the data register, taken by the next command
    std::vector<uint8_t> w6Reply; // the reply register
    std::string probeReply = " "; // reply byte 2 of the probe; empty: the probe fails
    uint8_t version[2] = {3, 1};  // device-information kind 0: minor, major
    std::vector<uint8_t> w6Firmware;
    // Image, shutter and temperature-measurement parameters by the protocol's number.
    std::map<int, uint32_t> w6Params = {{1, 50},   {2, 50},   {3, 2},    {4, 2},    {5, 3},
                                        {6, 1},    {7, 1},    {8, 0},    {9, 1},    {10, 1},
                                        {11, 60},  {12, 600}, {13, 30},  {14, 100}, {15, 0},
                                        {21, 298}, {22, 298}, {23, 128}, {24, 128}, {30, 3012}};
    int w6Restores = 0, w6Saves = 0;

    bool take(const char *kind) { return takeCount(faults, kind); }
    bool take(const std::string &kind) { return takeCount(faults, kind.c_str()); }

    // Images carry their firmware version text at offset 4 and an optional whole-package version
    // at offset 36, 32 bytes each; installing one makes keys 2 and 13 report them.
    void install(const std::vector<uint8_t> &image)
    {
        auto text = [&](size_t at) {
            if (image.size() <= at)
                return std::string();
            const char *p = reinterpret_cast<const char *>(image.data() + at);
            return std::string(p, strnlen(p, std::min<size_t>(32, image.size() - at)));
        };
        const std::string fw = text(4), pkg = text(36);
        if (!fw.empty())
            info[2] = fw;
        if (!pkg.empty())
            info[13] = pkg;
    }

    // A configuration file names its version after the first '-' among bytes 16 to 35 ("-v02.07":
    // optional 'v', two digits, a separator, two digits); once stored, key 10 reports it, as
    // "SYS2.7.0". A file without a readable version leaves the key alone.
    void storeFile(const OpenFile &f)
    {
        files[f.name] = f.data;
        if (f.name != "system_cfg.bin")
            return;
        const std::vector<uint8_t> &d = f.data;
        size_t at = 16;
        while (at < std::min<size_t>(36, d.size()) && d[at] != '-')
            ++at;
        if (at >= std::min<size_t>(36, d.size()))
            return;
        ++at;
        if (at < d.size() && d[at] == 'v')
            ++at;
        auto number = [&](size_t p, int *out) {
            if (p + 2 > d.size() || !isdigit(d[p]) || !isdigit(d[p + 1]))
                return false;
            *out = (d[p] - '0') * 10 + (d[p + 1] - '0');
            return true;
        };
        int major = 0, minor = 0;
        if (number(at, &major) && number(at + 3, &minor))
            info[10] = "SYS" + std::to_string(major) + "." + std::to_string(minor) + ".0";
    }
};

class CommandModel
{
public:
    std::shared_ptr<CommandState> st;
    SimDevice *dev = nullptr;

    int operator()(const Setup &s, uint8_t *data, int length);

private:
    int answer(const Setup &s, uint8_t *data, int length);
    bool process(const uint8_t *pkt, size_t n, std::vector<uint8_t> *reply);
    bool standard(const uint8_t *pkt, size_t n, std::vector<uint8_t> *reply);
    bool order(const uint8_t *pkt, size_t n, std::vector<uint8_t> *reply);
    int w6maxRegister(const Setup &s, uint8_t *data, int length);
    bool w6maxCommand();
    void reenumerate(bool bootloader, bool inUpdateMode = false, bool dfuLoader = false)
    {
        st->restartPending = true;
        st->restartToBootloader = bootloader;
        st->restartInUpdateMode = inUpdateMode;
        st->restartToLoader = dfuLoader;
    }
    void restart(bool bootloader);
};

// Records a command-channel request for the simulator's command log.
void logCommand(int id, const Setup &s, int result, const uint8_t *data, size_t n);

// Gives a W6 MAX camera its register-command model.
void attachW6MaxCommands(SimDevice &device, const std::string &model, const void *cjson);

} // namespace vqsim
