// Register commands of a W6 MAX camera over its I2C bridge (PROTOCOL.md): the header goes to two
// registers, the camera's status register says when it is done, the reply is read from a third.
#pragma once

#include <cstddef>
#include <cstdint>

struct libusb_device_handle;

namespace qb417
{

enum Error : int {
    kOk = 0,
    kErrParam = -1,
    kErrIo = -2,
    kErrDevice = -3, // the camera refused or failed the command
    kErrTimeout = -4,
    kErrNoDevice = -5,
    kErrNotOpen = -6,
    kErrNoMemory = -7,
};

constexpr uint16_t kI2cTarget = 0x0078;
constexpr uint16_t kRegHeaderLow = 0x9D00;
constexpr uint16_t kRegHeaderHigh = 0x1D08;
constexpr uint16_t kRegReply = 0x1D10;
constexpr uint16_t kRegData = 0x1D20;
constexpr uint16_t kRegStatus = 0x0200;
constexpr unsigned kTimeoutMs = 2000;
constexpr size_t kReplyMax = 248;
constexpr size_t kDataMax = 1024;

// Command codes.
constexpr uint16_t kCmdProbe = 0x8405;
constexpr uint16_t kCmdDeviceInfo = 0x8501;
constexpr uint16_t kCmdGainGet = 0x8601;
constexpr uint16_t kCmdGainSet = 0x8602;
constexpr uint16_t kCmdShutter = 0x8701;
constexpr uint16_t kCmdFirmwarePiece = 0x8801;
constexpr uint16_t kCmdFirmwareEnd = 0x8802;
constexpr uint16_t kCmdParamGet = 0x9101;  // a = parameter, reply 2 bytes
constexpr uint16_t kCmdParamSet = 0x9102;  // a = parameter, b = value
constexpr uint16_t kCmdAction = 0x9103;    // a = action
constexpr uint16_t kCmdRecordGet = 0x9104; // a = record, reply its bytes

// Parameters of kCmdParamGet / kCmdParamSet.
enum Param : uint16_t {
    kParamBrightness = 1,
    kParamContrast,
    kParamSnr,
    kParamTnr,
    kParamDde,
    kParamAgcMode,
    kParamAgcOnOff,
    kParamMirrorFlip,
    kParamPalette,
    kParamShutterOnOff,
    kParamShutterMin,
    kParamShutterMax,
    kParamShutterThreshold,
    kParamZoom,          // factor x 100
    kParamShutterManual, // 1 manual
    kParamTpdBase = 20,  // + kind 1 to 4
    kParamShutterTemp = 30,
};
enum Action : uint16_t { kActionRestore = 1, kActionSave = 2 };
enum Record : uint16_t { kRecordFrameTemp = 1, kRecordSensorId = 2 };

struct Command {
    uint16_t code = 0;
    uint16_t a = 0;
    uint32_t b = 0;
    uint32_t c = 0;
};

// 16 bytes: code little-endian, then a, b, c and the reply length big-endian.
void encode_header(const Command &cmd, uint32_t replyLength, uint8_t out[16]);

int i2c_write(libusb_device_handle *h, uint16_t reg, const uint8_t *data, uint16_t length,
              unsigned timeoutMs);
int i2c_read(libusb_device_handle *h, uint16_t reg, uint8_t *data, uint16_t length, unsigned timeoutMs);

// Data (if any) to the data register, the header, the status poll, then `replyLength` reply bytes.
// The caller keeps one command at a time per camera.
int run_command(libusb_device_handle *h, const Command &cmd, const uint8_t *data, size_t dataLength,
                uint8_t *reply, size_t replyLength);

} // namespace qb417
