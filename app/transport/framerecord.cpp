/*
 * Translates between pixel format numbers and names, and fills in the stream geometry and buffer
 * sizes for a product type. frame_params_for_product asks the model table first, then falls back
 * to the fixed W6 MAX geometry; both branches start from set_ir and add their own format, timeout
 * and raw buffer size.
 */
#include "framerecord.h"

#include <cstring>

namespace
{

const char *const kFormatNames[] = {"YUY2", "YUV", "YUYV", "UYVY", "RGB", "Y8",
                                    "Y10",  "Y12", "Y14",  "Y16",  "RGBA"};

// Image and temperature data take two bytes a pixel whatever the bit depth, so 256 x 192 gives
// 98304 bytes each. The cast widens the product before it can overflow.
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
    // Needs infoRows set above. For 256 x 192 this is (384 + 2) * 256 * 2 = 197632 bytes: both
    // pictures and two more rows.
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

bool frame_params_for_product(int productType, FrameParams_t &p)
{
    if (const ModelInfo *m = model_for_product(productType)) {
        set_main(p, m->width, m->height, m->fps);
        switch (m->visible) {
        case VisibleStream::None:
            p.is_doubleInterface = 0;
            break;
        case VisibleStream::Mjpeg1280x960:
            p.is_doubleInterface = 1;
            p.vlWidth = 1280;
            p.vlHeight = 960;
            p.vlBytes = 1280u * 960u * 4u;
            p.vlFormat = DataType::MJPEG;
            // The same raw buffer takes the compressed visible frame.
            p.rawBytes += p.vlBytes;
            break;
        case VisibleStream::AsPrepared:
            // The ring sizing zeroes the flag before it asks.
            break;
        }
        return true;
    }
    if (!is_w6max_product(productType))
        return false;
    set_ir(p, 256, 192, 12, 25);
    p.is_doubleInterface = 0;
    p.vlWidth = p.vlHeight = 0;
    p.vlBytes = 0;
    p.format = DataType::YUY2;
    p.infoRows = 0;
    p.timeout = 200;
    // Without info rows this is 98304 + 98304 = 196608 bytes.
    p.rawBytes = p.imageBytes + p.tempBytes;
    return true;
}
