// A small UVC host written only against libusb, the way a camera library talks to a camera:
// descriptor parsing, probe/commit, bulk or isochronous streaming and payload assembly. The
// simulator tests use it to look at the bus from the outside.
#pragma once

#include <libusb.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

struct UvcFrameDesc {
    int vsIf = -1;
    uint8_t endpoint = 0;
    bool mjpeg = false;
    uint8_t formatIndex = 0, frameIndex = 0;
    int width = 0, height = 0;
    uint32_t maxFrameBytes = 0;
    std::vector<uint32_t> intervals;
};

struct UvcFunction {
    int vcIf = -1;
    uint8_t statusEp = 0;
    uint16_t bcdUVC = 0;
    uint32_t clockHz = 0;
    std::vector<int> vsIfs;
    std::vector<UvcFrameDesc> frames;
};

// Control interfaces in interface order, with their streaming interfaces' formats.
std::vector<UvcFunction> uvcParse(const libusb_config_descriptor *config, std::string *error);

struct UvcFrame {
    std::vector<uint8_t> data;
    uint32_t pts = 0;
    bool hadPts = false;
};

class UvcStream
{
public:
    UvcStream(libusb_device_handle *h, const UvcFunction &fn, const UvcFrameDesc &fd);
    ~UvcStream();

    // Probe (GET_MAX, SET_CUR, GET_CUR) and commit; fills `control` (26 or 34 bytes).
    int negotiate(uint32_t interval);
    // Claims the streaming interface and submits `count` transfers (bulk or isochronous).
    int start(int count);
    // Cancels, waits for every transfer inside event handling, releases the interface.
    void stop(libusb_context *ctx);
    // Handles events until none of the stream's transfers is still submitted.
    void drain(libusb_context *ctx);

    std::vector<uint8_t> control;
    uint32_t maxPayload() const;
    uint32_t maxFrame() const;

    // Assembled frames; waiters use the mutex and condition.
    std::mutex mtx;
    std::condition_variable cv;
    std::vector<UvcFrame> frames;
    uint64_t droppedErrPayloads = 0;
    std::vector<int> statuses; // completion statuses other than COMPLETED

    std::atomic<int> live{0};
    bool isochronous() const { return iso_; }

private:
    static void LIBUSB_CALL onTransfer(libusb_transfer *t);
    void payload(const uint8_t *p, size_t n);
    void finishFrame();

    libusb_device_handle *h_;
    UvcFunction fn_;
    UvcFrameDesc fd_;
    bool iso_ = false;
    int alt_ = 0;
    std::atomic<bool> running_{false};
    std::vector<libusb_transfer *> transfers_;
    std::vector<uint8_t> cur_;
    int fid_ = -1;
    uint32_t pts_ = 0;
    bool hadPts_ = false;
};
