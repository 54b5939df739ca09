#include "framerecord.h"

#include <cstring>
#include <iterator>

namespace
{

const char *const kFormatNames[] = {"YUY2", "YUV", "YUYV", "UYVY", "RGB", "Y8",
                                    "Y10",  "Y12", "Y14",  "Y16",  "RGBA"};

const ModelInfo kModels[] = {
    // model, replies, product type, PID, halo library, alternate exports
    {"W5", {"W5", nullptr, nullptr}, 24, 0x45C2, true, false},
    {"W6", {"W6E", "W6", "JV4"}, 25, 0x4281, false, false},
    {"W7", {"Halo Uno", "W7", nullptr}, 27, 0x45A2, true, false},
    {"W8", {"W6E-Q", "W8", nullptr}, 26, 0x42A1, false, false},
    {"TX83", {"TX83", nullptr, nullptr}, 33, 0x4A02, true, false},
    {"TX84", {"TX84", nullptr, nullptr}, 34, 0x4A12, true, false},
};

// Gain thresholds by device type; the last row is the main family's and serves any other type.
const struct {
    int deviceType;
    GainThresholds thresholds;
} kGainThresholds[] = {
    {1, {383, 403}}, // W6 MAX
    {2, {443, 443}}, // main family
};

void set_ir(FrameParams_t &p, uint16_t w, uint16_t h, uint16_t bitDepth, uint16_t fps)
{
    p.valid = 1;
    p.tempFrame = 1;
    p.width = w;
    p.height = h;
    p.bitDepth = bitDepth;
    p.fps = fps;
    p.extraRows = 0;
    p.imageBytes = uint64_t(w) * h * 2;
    p.tempBytes = uint64_t(w) * h * 2;
}

void set_main(FrameParams_t &p, uint16_t w, uint16_t h, uint16_t fps)
{
    set_ir(p, w, h, 10, fps);
    p.format = DataType::YUYV;
    p.infoRows = 2;
    p.timeout = 2000;
    p.rawBytes = (uint64_t(h) * 2 + p.infoRows) * w * 2;
}

} // namespace

const char *frame_format_name(int format)
{
    if (format >= 0 && format <= DataType::RGBA)
        return kFormatNames[format];
    if (format == DataType::NV12)
        return "NV12";
    return "UNKNOWN";
}

int frame_format_index(const char *name)
{
    if (!name)
        return DataType::UNKNOWN;
    for (int i = 0; i <= DataType::RGBA; ++i)
        if (std::strcmp(name, kFormatNames[i]) == 0)
            return i;
    if (std::strcmp(name, "NV12") == 0)
        return DataType::NV12;
    return DataType::UNKNOWN;
}

const ModelInfo *model_for_reply(const QString &reply)
{
    for (const ModelInfo &m : kModels)
        for (const char *r : m.replies)
            if (r && reply == QLatin1String(r))
                return &m;
    return nullptr;
}

const ModelInfo *model_for_pid(uint16_t pid)
{
    for (const ModelInfo &m : kModels)
        if (m.pid == pid)
            return &m;
    return nullptr;
}

const ModelInfo *model_for_product(int productType)
{
    for (const ModelInfo &m : kModels)
        if (m.productType == productType)
            return &m;
    return nullptr;
}

GainThresholds gain_thresholds(int deviceType)
{
    for (const auto &row : kGainThresholds)
        if (row.deviceType == deviceType)
            return row.thresholds;
    return std::end(kGainThresholds)[-1].thresholds;
}

bool frame_params_for_product(int productType, FrameParams_t &p)
{
    switch (productType) {
    case 24:
    case 33:
        set_main(p, 160, 120, 25);
        p.is_doubleInterface = 0;
        return true;
    case 25:
    case 34:
        set_main(p, 256, 192, 25);
        p.is_doubleInterface = 0;
        return true;
    case 27:
        // W7 leaves the visible flag as the caller prepared it (the ring sizing zeroes it).
        set_main(p, 256, 192, 25);
        return true;
    case 26:
        set_main(p, 256, 192, 15);
        p.is_doubleInterface = 1;
        p.vlWidth = 1280;
        p.vlHeight = 960;
        p.vlBytes = 1280u * 960u * 4u;
        p.vlFormat = DataType::MJPEG;
        // The same raw buffer takes the compressed visible frame.
        p.rawBytes += p.vlBytes;
        return true;
    case PRODUCT_W6MAX:
    case PRODUCT_W6MAX_5:
        set_ir(p, 256, 192, 12, 25);
        p.is_doubleInterface = 0;
        p.vlWidth = p.vlHeight = 0;
        p.vlBytes = 0;
        p.format = DataType::YUY2;
        p.infoRows = 0;
        p.timeout = 200;
        p.rawBytes = p.imageBytes + p.tempBytes;
        return true;
    default:
        return false;
    }
}
