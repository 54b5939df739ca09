/*
 * Builds the inputs of the coder tests and takes the coder's files apart again. patternedRecord
 * and tinyJpeg supply a record and a picture, pack runs them through the coder, and segments lists
 * the marker segments of the result so that tests can find bytes to damage. After an edit inside
 * one of our segments, fixCrc renews its checksum so that the file gets past the CRC check.
 * withoutPointers turns a record into bytes that can be compared between two records. The record's
 * blocks are on the heap and belong to the caller, who hands them to rapho_coder_unpack_release.
 */
#include "rapho_test_util.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <zlib.h>

namespace rapho_test
{

namespace
{
const uint8_t kTiny[] = {
    0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10, 0x4a, 0x46, 0x49, 0x46, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01, 0x00,
    0x01, 0x00, 0x00, 0xff, 0xdb, 0x00, 0x43, 0x00, 0x08, 0x06, 0x06, 0x07, 0x06, 0x05, 0x08, 0x07, 0x07,
    0x07, 0x09, 0x09, 0x08, 0x0a, 0x0c, 0x14, 0x0d, 0x0c, 0x0b, 0x0b, 0x0c, 0x19, 0x12, 0x13, 0x0f, 0x14,
    0x1d, 0x1a, 0x1f, 0x1e, 0x1d, 0x1a, 0x1c, 0x1c, 0x20, 0x24, 0x2e, 0x27, 0x20, 0x22, 0x2c, 0x23, 0x1c,
    0x1c, 0x28, 0x37, 0x29, 0x2c, 0x30, 0x31, 0x34, 0x34, 0x34, 0x1f, 0x27, 0x39, 0x3d, 0x38, 0x32, 0x3c,
    0x2e, 0x33, 0x34, 0x32, 0xff, 0xc0, 0x00, 0x0b, 0x08, 0x00, 0x08, 0x00, 0x10, 0x01, 0x01, 0x11, 0x00,
    0xff, 0xc4, 0x00, 0x15, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0xff, 0xc4, 0x00, 0x17, 0x10, 0x00, 0x03, 0x01, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x17, 0x63, 0xa1, 0xff, 0xda, 0x00,
    0x08, 0x01, 0x01, 0x00, 0x00, 0x3f, 0x00, 0x8b, 0xd8, 0xe0, 0x5e, 0xc7, 0x0f, 0xff, 0xd9};

// Copies the elements as raw bytes, so T must be trivially copyable. The block comes from malloc
// and must go back through free, not delete.
template <typename T> T *heapCopy(const std::vector<T> &v)
{
    T *p = static_cast<T *>(std::malloc(v.size() * sizeof(T)));
    std::memcpy(p, v.data(), v.size() * sizeof(T));
    return p;
}

void fillText(char *dst, const char *text)
{
    // strncpy writes exactly 63 bytes whatever the text's length, padding with zeros, so dst needs
    // at least that much room. It adds no terminator to a text of 63 characters or more.
    std::strncpy(dst, text, 63);
}
} // namespace

std::vector<uint8_t> tinyJpeg()
{
    return std::vector<uint8_t>(kTiny, kTiny + sizeof kTiny);
}

// Fills a record with fixed, mostly distinct values, so that a lost or swapped field shows up in a
// comparison. The result is returned by value but its blocks are not duplicated: copies share
// them, and only one copy may be released.
Rapho_AllData_t patternedRecord(int imageType, int nodes, int width, int height)
{
    Rapho_AllData_t r;
    // Also leaves the pointers and sizes of blocks that this image type lacks at null and zero.
    std::memset(&r, 0, sizeof r);
    Rapho_ImageInfo_t &ii = r.image_info;
    const uint8_t version[4] = {0, 2, 2, 0};
    std::memcpy(ii.version, version, 4);
    std::strcpy(ii.sign, "RAPHO");
    ii.image_type = uint8_t(imageType);
    ii.disp_type = 3;
    ii.rotate = 2;
    ii.mir_flip = 1;
    ii.org_color = 700;
    ii.color_switch = 1;
    ii.cur_color = 1200;
    const size_t n = size_t(width) * size_t(height);
    // Two bytes per pixel. The pattern wraps at 256: byte 0 is 3, byte 1 is 10 and byte 37 is 262
    // - 256 = 6.
    std::vector<uint8_t> ir(n * 2);
    for (size_t i = 0; i < ir.size(); ++i)
        ir[i] = uint8_t(i * 7 + 3);
    ii.ir_data_size = ir.size();
    ii.ir_data_format = 2;
    ii.ir_width = uint16_t(width);
    ii.ir_height = uint16_t(height);
    ii.ir_bit_num = 8;
    ii.image_data = heapCopy(ir);
    if (imageType >= 4) {
        std::vector<uint16_t> t(n);
        for (size_t i = 0; i < n; ++i)
            t[i] = uint16_t((273 + 20 + i % 50) << 4 | (i & 15));
        ii.temp_data_size = n * 2;
        ii.temp_data_format = 9;
        ii.temp_width = uint16_t(width);
        ii.temp_height = uint16_t(height);
        ii.temp_bit_num = 12;
        ii.temp_data = heapCopy(t);
    }
    if (imageType == 7) {
        // The visible picture is twice as wide and high, so it has four times the pixels of the
        // other two blocks.
        const int vw = width * 2, vh = height * 2;
        const size_t vn = size_t(vw) * size_t(vh);
        // Four bytes per pixel, then a tail of one bit per pixel. An image of 16 x 8 gives 32 x 16
        // = 512 visible pixels, so 2048 + 64 = 2112 bytes.
        std::vector<uint8_t> vl(vn * 4 + vn / 8);
        for (size_t i = 0; i < vn * 4; ++i)
            vl[i] = uint8_t(i * 13 + 1);
        // Marks the first two tail bytes; the rest stay zero. The tail is two bytes long only if
        // width times height is at least 4.
        vl[vn * 4] = 0x01;
        vl[vn * 4 + 1] = 0x02;
        ii.vl_data_size = vl.size();
        ii.vl_data_format = 10;
        ii.vl_width = uint16_t(vw);
        ii.vl_height = uint16_t(vh);
        ii.vl_bit_num = 8;
        ii.vl_data = heapCopy(vl);
    }

    Rapho_FactoryData_t &f = r.factory;
    const uint8_t fv[4] = {0, 1, 0, 1};
    std::memcpy(f.fact_version, fv, 4);
    f.ems = 95;
    f.tau = 98;
    f.ta = 2981;
    f.tu = 2982;
    f.dist = 100;
    // Negative numbers, and further down one with its top bit set, would reveal a lost sign or a
    // narrowed field.
    f.A0 = -1;
    f.B0 = 2;
    f.A1 = -3;
    f.B1 = 4;
    f.fact_coef_0 = 0xDEADBEEF;
    f.fact_coef_1 = -5;
    f.fact_coef_2 = 6;
    f.fact_rel_sensor_temp = 301;
    f.fact_rel_shutter_temp = 302;
    f.fact_rel_lens_temp = 303;
    f.fact_status_gain = 1;
    f.fact_status_env_correct = 1;
    f.fact_status_dist_correct = 1;
    f.fact_status_temp_map = 1;
    std::vector<uint16_t> dist(37), nuc(40000); // the NUC table spans two chunks
    for (size_t i = 0; i < dist.size(); ++i)
        dist[i] = uint16_t(1000 + i);
    for (size_t i = 0; i < nuc.size(); ++i)
        nuc[i] = uint16_t(i * 3);
    // The table lengths count entries, not bytes. The 40000 NUC entries take 80000 bytes, more
    // than a segment's 16-bit length can express.
    f.dist_table_len = uint32_t(dist.size());
    f.dist_table = heapCopy(dist);
    f.nuc_t_table_len = uint32_t(nuc.size());
    f.nuc_t_table = heapCopy(nuc);

    Rapho_UserParams_t &u = r.user;
    u.env_temp = 21.5f;
    u.dist = 1.25f;
    u.ems = 0.87f;
    u.hum = 0.4f;
    u.ref_temp = 19.0f;
    u.temp_unit = 1;
    u.center_temp = 1;
    u.max_temp = 1;
    u.min_temp = 1;
    u.brightness = 60;
    u.contrast = 70;
    u.temp_measure_num = uint16_t(nodes);
    Rapho_MeasureNode_t *prev = nullptr;
    for (int i = 0; i < nodes; ++i) {
        // calloc leaves next null, so the last node ends the list, and the unset fields and
        // reserved bytes are zero.
        auto *node = static_cast<Rapho_MeasureNode_t *>(std::calloc(1, sizeof(Rapho_MeasureNode_t)));
        // Types run from 1 to 5 and start again: node 5 has type 1.
        node->type = uint8_t(1 + i % 5);
        std::snprintf(node->label, sizeof node->label, "item %d", i);
        node->x1 = uint16_t(i);
        node->y1 = uint16_t(i + 1);
        node->x2_or_r1 = uint16_t(i + 2);
        node->y2_pr_r2 = uint16_t(i + 3);
        node->dist = 0.5f + float(i);
        node->ems = 0.9f;
        node->avg_temp = 30.0f + float(i);
        node->min_temp_y = uint16_t(7 * i);
        node->reserved[22] = uint8_t(i);
        // Appends at the tail, so the list order follows i. With zero nodes measure_list stays
        // null.
        if (prev)
            prev->next = node;
        else
            u.measure_list = node;
        prev = node;
    }

    Rapho_MixParams_t &m = r.mix;
    m.mix_type = 2;
    m.fusion_intensity_ratio = 0.75f;
    m.offset_adjustment = 1.5f;
    // Runs from -3.0 at index 0 through 0 at index 6 to 23.5 at index 53; all are exact in a
    // float.
    for (int i = 0; i < 54; ++i)
        m.correction_asix[i] = float(i) * 0.5f - 3.0f;
    m.mix_product_type = 3;
    m.fusion_width = 640;
    m.fusion_height = 480;
    m.pip_left_up_point[0] = 10;
    m.pip_left_up_point[1] = 20;
    m.pip_right_down_point[0] = 300;
    m.pip_right_down_point[1] = 200;

    Rapho_InsInfo_t &in = r.ins;
    in.work_mode = 2;
    in.integral_time = 123456;
    in.integral_time_hdr = 654321;
    in.gain_state = 1;
    in.temp_control_enable = 1;
    in.current_device_temp = 36.6f;

    Rapho_Isotherm_t &iso = r.isotherm;
    iso.isothermal_max = 0.8f;
    iso.isothermal_min = 0.2f;
    iso.chroma_bar_max = 120.0f;
    iso.chroma_bar_min = -20.0f;
    iso.magnification = 2.0f;
    iso.isotherm_switch = 1;

    Rapho_CameraInfo_t &c = r.camera;
    fillText(c.ir_manufacturer, "Quorvane");
    fillText(c.ir_desc, "thermal core");
    fillText(c.ir_pn, "PN-1");
    fillText(c.ir_sn, "SN-2");
    fillText(c.ir_fw_version, "1.2.3");
    c.ir_aperture_value = 1.1f;
    c.ir_focal_len = 3.2f;
    fillText(c.vl_manufacturer, "vis maker");
    fillText(c.vl_desc, "visible");
    fillText(c.vl_pn, "W8");
    fillText(c.vl_sn, "W8_0001");
    fillText(c.vl_fw_version, "sensor-9");
    c.vl_aperture_value = 2.2f;
    c.vl_focal_len = 4.4f;
    return r;
}

// Asks the coder for the size, then packs into a buffer of exactly that size. An empty vector
// means that either step failed, which is why tests check for it first.
std::vector<uint8_t> pack(const Rapho_AllData_t &rec, const std::vector<uint8_t> &jpeg)
{
    File_Info_t info;
    std::memset(&info, 0, sizeof info);
    info.data = jpeg.data();
    info.size = uint32_t(jpeg.size());
    uint32_t size = 0;
    if (rapho_coder_get_pack_size(&rec, &info, &size) != RAPHO_OK)
        return {};
    std::vector<uint8_t> out(size);
    if (rapho_coder_pack(&rec, &info, out.data()) != RAPHO_OK)
        return {};
    return out;
}

// Expects a whole JPEG: the SOI entry is added without looking at the bytes, and a segment's size
// is not compared with the file's end.
std::vector<SegmentRef> segments(const std::vector<uint8_t> &f)
{
    std::vector<SegmentRef> out;
    out.push_back({0, 2, 0xD8, false});
    size_t pos = 2;
    while (pos + 4 <= f.size() && f[pos] == 0xFF) {
        const uint8_t m = f[pos + 1];
        // The length is big-endian and counts its own two bytes but not the marker, hence len + 2
        // for the whole segment. Bytes 00 10 mean 16, a segment of 18 bytes.
        const size_t len = size_t(f[pos + 2]) << 8 | f[pos + 3];
        // Compares six bytes, so the zero after the name counts too. The length must cover itself
        // plus those six, and pos + 10 keeps the comparison inside the file.
        const bool ours = len >= 8 && pos + 10 <= f.size() && std::memcmp(&f[pos + 4], "RAPHO", 6) == 0;
        out.push_back({pos, len + 2, m, ours});
        pos += len + 2;
        // The scan data after SOS has no length field, so the walk can't go on; SOS is the last
        // entry.
        if (m == 0xDA)
            break;
    }
    return out;
}

// s must still describe f, so edits have to keep the segment's place and size. A segment below 24
// bytes would make the payload size wrap around.
void fixCrc(std::vector<uint8_t> &f, const SegmentRef &s)
{
    uint8_t *h = &f[s.offset + 4];
    const size_t payload = s.size - 4 - 20;
    // Covers header bytes 0 to 15 and the payload, skipping the stored CRC between them. The first
    // result seeds the second call, as if the two ranges were adjacent. The sum is stored low byte
    // first.
    const uint32_t crc = uint32_t(crc32(crc32(0, h, 16), h + 20, uInt(payload)));
    for (int i = 0; i < 4; ++i)
        h[16 + i] = uint8_t(crc >> (8 * i));
}

std::vector<uint8_t> withoutPointers(const Rapho_AllData_t &rec)
{
    // Clears the pointers in a copy, so rec keeps its blocks. Sizes and counts stay in and are
    // compared; the contents of the blocks are not.
    Rapho_AllData_t r = rec;
    r.image_info.image_data = nullptr;
    r.image_info.temp_data = nullptr;
    r.image_info.vl_data = nullptr;
    r.factory.dist_table = nullptr;
    r.factory.nuc_t_table = nullptr;
    r.user.measure_list = nullptr;
    const uint8_t *b = reinterpret_cast<const uint8_t *>(&r);
    return std::vector<uint8_t>(b, b + sizeof r);
}

} // namespace rapho_test
