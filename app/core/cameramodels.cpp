#include "cameramodels.h"

#include <iterator>

namespace
{

// Every camera outside the table below shows its temperatures as measured.
constexpr ModelDisplay kPlainDisplay{0, {{100, 600}, {-20, 150}}};
// W5 and W7 measure nothing reliable under 150 °C in low gain.
constexpr ModelDisplay kFloor150{150, {{100, 600}, {-20, 150}}};
constexpr ModelDisplay kFloor150Range150{150, {{150, 600}, {-20, 150}}};

// clang-format off
const ModelInfo kModels[] = {
    // model  replies                        type  PID     halo   altexp  w    h    fps  visible stream                 display
    {"W5",   {"W5", nullptr, nullptr},       24,  0x45C2, true,  false,  160, 120,  25, VisibleStream::None,          kFloor150Range150},
    {"W6",   {"W6E", "W6", "JV4"},           25,  0x4281, false, false,  256, 192,  25, VisibleStream::None,          kPlainDisplay},
    {"W7",   {"Halo Uno", "W7", nullptr},    27,  0x45A2, true,  false,  256, 192,  25, VisibleStream::AsPrepared,    kFloor150},
    {"W8",   {"W6E-Q", "W8", nullptr},       26,  0x42A1, false, false,  256, 192,  15, VisibleStream::Mjpeg1280x960, kPlainDisplay},
    {"TX83", {"TX83", nullptr, nullptr},     33,  0x4A02, true,  false,  160, 120,  25, VisibleStream::None,          kPlainDisplay},
    {"TX84", {"TX84", nullptr, nullptr},     34,  0x4A12, true,  false,  256, 192,  25, VisibleStream::None,          kPlainDisplay},
};
// clang-format on

// Gain thresholds by device type; the last row is the main family's and serves any other type.
const struct {
    int deviceType;
    GainThresholds thresholds;
} kGainThresholds[] = {
    {1, {383, 403}}, // W6 MAX
    {2, {443, 443}}, // main family
};

} // namespace

ModelTable camera_models()
{
    return {std::begin(kModels), std::end(kModels)};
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

const ModelInfo *model_for_name(const QString &name)
{
    for (const ModelInfo &m : kModels)
        if (name == QLatin1String(m.model))
            return &m;
    return nullptr;
}

const ModelDisplay &model_display(const QString &productName)
{
    const ModelInfo *m = model_for_name(productName);
    return m ? m->display : kPlainDisplay;
}

bool is_w6max_product(int productType)
{
    return productType == PRODUCT_W6MAX || productType == PRODUCT_W6MAX_5;
}

bool uses_basic_ffc(int productType)
{
    return productType == PRODUCT_BASIC_FFC;
}

GainThresholds gain_thresholds(int deviceType)
{
    for (const auto &row : kGainThresholds)
        if (row.deviceType == deviceType)
            return row.thresholds;
    return std::end(kGainThresholds)[-1].thresholds;
}
