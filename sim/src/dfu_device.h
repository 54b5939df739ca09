// The simulated DFU loader (model "dfu"), also what a main-family camera becomes when its command
// library restarts it for a loader image.
#pragma once

#include "sim_internal.h"
#include "velquor_sim_dfu.h"

#include <functional>
#include <set>

namespace vqsim
{

struct DfuConfig {
    uint16_t bcdDfu = 0x011A; // 0x011A: DfuSe commands; anything else: plain DFU 1.1 blocks from 0
    int funcLength = 9;       // bLength of the functional descriptor (shorter ones are cut)
    bool funcInConfig = false;
    uint16_t transferSize = 4096;
    uint8_t protocol = 2;
    uint8_t maxPacket0 = 64;
    uint32_t flashSize = 1u << 20;
    uint32_t eraseMs = 0, programMs = 0; // reported as bwPollTimeout
    uint8_t initialState = 2;
    std::string flashFile; // internal flash, then external, shared with other processes
    std::string camera = "w6";
    std::string serial;
    // The product ID shown; a camera's own ID makes the loader a single-interface camera to a host.
    uint16_t pid = 0x0010;

    static DfuConfig fromJson(const void *cjson);
};

// What a test can read after the device is gone: every erase and write, and both flashes.
struct DfuHistory {
    std::vector<velquor_sim_dfu_op> ops;
    std::vector<uint8_t> flash[2];
};

class DfuDevice : public SimDevice
{
public:
    explicit DfuDevice(const DfuConfig &config);
    ~DfuDevice() override;

    int classRequest(const Setup &s, uint8_t *data, int length) override;
    void onReset() override;
    std::string describeJson() const override;

    // Builds the device this one comes back as; given the installed image (empty when nothing was
    // manifested). Unset: a new camera of cfg.camera with this serial number.
    std::function<std::shared_ptr<SimDevice>(const std::vector<uint8_t> &image)> returnAs;

private:
    enum class Op { None, Erase, SetAddress, Write, Manifest };

    int vendor(const Setup &s);
    int download(const Setup &s, const uint8_t *data, int length);
    int upload(const Setup &s, uint8_t *data, int length);
    int getStatus(uint8_t *data, int length);
    uint8_t execute(uint32_t *pollMs);
    int fail(uint8_t code);
    bool countdownUnplug();
    bool dfuse() const;
    uint32_t blockAddress(uint16_t wValue, uint16_t length) const;
    void store(int which, uint32_t at, uint32_t n);
    void syncFromFile(int which);
    void record(uint8_t op, uint32_t address, uint32_t length);
    void comeBack();

    DfuConfig cfg;
    uint8_t state = 2, status = 0;
    uint32_t pointer = 0;
    int flashType = 0;
    Op pending = Op::None;
    uint32_t opAddress = 0;
    std::vector<uint8_t> opData;
    Op lastOp = Op::None;
    bool manifested = false;
    uint64_t imageEnd = 0;
    std::set<uint32_t> erasedThisSession;
    int fileFd = -1;
    std::shared_ptr<DfuHistory> history; // holds the flashes; outlives the device
    std::vector<uint8_t> *flash;

    friend std::shared_ptr<DfuHistory> dfuHistory(int deviceId);
};

void registerDfuModel();
// The history of a DFU device, also after it left the bus; null for other devices.
std::shared_ptr<DfuHistory> dfuHistory(int deviceId);

} // namespace vqsim
