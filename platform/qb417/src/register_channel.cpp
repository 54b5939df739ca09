/*
 * Sends one command to the camera as a chain of USB control transfers addressed to bridge
 * registers. run_command writes optional data, then the two header halves, polls the status
 * register until the camera is idle, and reads the reply. The first step that fails skips the rest
 * and its code is returned. Raw libusb errors are folded into the kErr codes on the way up.
 */
#include "register_channel.h"

#include <libusb.h>

#include <chrono>
#include <thread>

namespace qb417
{
namespace
{

// Polls are 1 ms apart, so a busy camera gets at least about 3 s, plus the time the reads take.
constexpr int kStatusPolls = 3000;

int map_error(int rc)
{
    switch (rc) {
    case LIBUSB_ERROR_TIMEOUT:
        return kErrTimeout;
    case LIBUSB_ERROR_NO_DEVICE:
        return kErrNoDevice;
    case LIBUSB_ERROR_PIPE:
        return kErrDevice;
    default:
        return kErrIo;
    }
}

void put_be16(uint8_t *p, uint32_t v)
{
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}

void put_be32(uint8_t *p, uint32_t v)
{
    put_be16(p, v >> 16);
    put_be16(p + 2, v & 0xFFFF);
}

// Bit 0 busy, bit 1 access pending, bits 2 to 7 errors (the bridge's status register).
int wait_done(libusb_device_handle *h)
{
    for (int poll = 0; poll < kStatusPolls; ++poll) {
        uint8_t status = 0;
        const int rc = i2c_read(h, kRegStatus, &status, 1, kTimeoutMs);
        if (rc != kOk)
            return rc;
        if ((status & 0x03) == 0)
            return kOk;
        // Error bits end the wait only while bit 1 is set: 0x06 returns kErrDevice, 0x05 polls on.
        if ((status & 0x02) && (status & 0xFC))
            return kErrDevice;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return kErrTimeout;
}

} // namespace

// Byte order is mixed: code 0x9101 becomes 01 91, while a = 1 becomes 00 01.
void encode_header(const Command &cmd, uint32_t replyLength, uint8_t out[16])
{
    out[0] = uint8_t(cmd.code);
    out[1] = uint8_t(cmd.code >> 8);
    put_be16(out + 2, cmd.a);
    put_be32(out + 4, cmd.b);
    put_be32(out + 8, cmd.c);
    put_be32(out + 12, replyLength);
}

int i2c_write(libusb_device_handle *h, uint16_t reg, const uint8_t *data, uint16_t length, unsigned timeoutMs)
{
    if (!h || (!data && length))
        return kErrParam;
    const int rc = libusb_control_transfer(h, 0x41, 0x45, kI2cTarget, reg, const_cast<uint8_t *>(data),
                                           length, timeoutMs);
    if (rc < 0)
        return map_error(rc);
    // A short transfer counts as a failure.
    return rc == length ? kOk : kErrIo;
}

int i2c_read(libusb_device_handle *h, uint16_t reg, uint8_t *data, uint16_t length, unsigned timeoutMs)
{
    if (!h || (!data && length))
        return kErrParam;
    const int rc = libusb_control_transfer(h, 0xC1, 0x44, kI2cTarget, reg, data, length, timeoutMs);
    if (rc < 0)
        return map_error(rc);
    return rc == length ? kOk : kErrIo;
}

int run_command(libusb_device_handle *h, const Command &cmd, const uint8_t *data, size_t dataLength,
                uint8_t *reply, size_t replyLength)
{
    // These limits also keep the uint16_t casts below lossless.
    if (!h || replyLength > kReplyMax || dataLength > kDataMax || (replyLength && !reply) ||
        (dataLength && !data))
        return kErrParam;
    int rc = kOk;
    if (dataLength)
        rc = i2c_write(h, kRegData, data, uint16_t(dataLength), kTimeoutMs);
    uint8_t header[16];
    encode_header(cmd, uint32_t(replyLength), header);
    if (rc == kOk)
        rc = i2c_write(h, kRegHeaderLow, header, 8, kTimeoutMs);
    if (rc == kOk)
        rc = i2c_write(h, kRegHeaderHigh, header + 8, 8, kTimeoutMs);
    if (rc == kOk)
        rc = wait_done(h);
    if (rc == kOk && replyLength)
        rc = i2c_read(h, kRegReply, reply, uint16_t(replyLength), kTimeoutMs);
    return rc;
}

} // namespace qb417
