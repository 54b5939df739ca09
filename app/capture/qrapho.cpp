/*
 * Keeps a photo's radiometric record in a reference-counted block and translates between the
 * coder's C structure and the program's own types. Setters fill the record from a frame, device
 * data and measurement items; saveToFile encodes the picture as JPEG and lets the coder pack the
 * record into it. loadFromFile goes the other way: it unpacks into a scratch record, checks it and
 * then takes over its buffers. Image buffers, tables and list nodes are C heap memory owned by the
 * record, and the last handle to drop the block frees them.
 */
#include "qrapho.h"

#include "log.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>

// Offered by our coder; a coder without it leaves the address null and the plain form is used.
#pragma weak rapho_coder_unpack_init_len

namespace
{

// The record is read and written only through memcpy at its fixed offsets. T is also a pointer
// field's type, whose size is what is meant.
// NOLINTBEGIN(bugprone-sizeof-expression)
template <typename T> T getAt(const Rapho_AllData_t *r, size_t off)
{
    // memcpy works at any alignment, which a plain dereference does not: the alignment data, for
    // one, starts at the odd offset 607.
    T v;
    std::memcpy(&v, reinterpret_cast<const uint8_t *>(r) + off, sizeof(T));
    return v;
}
template <typename T> void setAt(Rapho_AllData_t *r, size_t off, T v)
{
    std::memcpy(reinterpret_cast<uint8_t *>(r) + off, &v, sizeof(T));
}
// NOLINTEND(bugprone-sizeof-expression)
uint8_t *at(Rapho_AllData_t *r, size_t off)
{
    return reinterpret_cast<uint8_t *>(r) + off;
}
const uint8_t *at(const Rapho_AllData_t *r, size_t off)
{
    return reinterpret_cast<const uint8_t *>(r) + off;
}

// Names a field's declared type without needing a record, so RGET and RSET copy exactly as many
// bytes as the field has.
#define RAPHO_FIELD_T(field) std::remove_reference_t<decltype(std::declval<Rapho_AllData_t &>().field)>
#define RGET(r, field) getAt<RAPHO_FIELD_T(field)>((r), offsetof(Rapho_AllData_t, field))
// The value is converted to the field's type before it is copied; an int given to a one-byte field
// writes one byte and leaves its neighbours alone.
#define RSET(r, field, v)                                                                                    \
    setAt<RAPHO_FIELD_T(field)>((r), offsetof(Rapho_AllData_t, field), RAPHO_FIELD_T(field)(v))
#define ROFF(field) offsetof(Rapho_AllData_t, field)

constexpr size_t kNodeSize = sizeof(Rapho_MeasureNode_t);
constexpr size_t kNodeNext = offsetof(Rapho_MeasureNode_t, next);
constexpr size_t kPointerSize = sizeof(void *); // record and node links are 64-bit addresses
// A node has its points between byte 2 and the environment floats at byte 64. Fifteen points of 4
// bytes end at 2 + 60 = 62; a sixteenth would run into the floats.
constexpr int kMaxItemPoints = 15;
constexpr size_t kTextField = 64;
constexpr size_t kCalibOffset = ROFF(mix.correction_asix);
constexpr size_t kAffineOffset = kCalibOffset + sizeof(StereoCalib);
// Both blocks are stored as raw bytes, so a change in the size of either type would shift the
// alignment data and misread photos already saved. The build stops instead. The alignment takes
// 631 - 607 = 24 bytes.
static_assert(kAffineOffset == 607, "alignment follows the calibration");
static_assert(kAffineOffset + sizeof(FusionAffine) == 631, "both fit the correction area");

constexpr int kLogError = 4;
constexpr int kLogDebug = 1;

Rapho_MeasureNode_t *nextNode(const Rapho_MeasureNode_t *n)
{
    Rapho_MeasureNode_t *next;
    std::memcpy(&next, reinterpret_cast<const uint8_t *>(n) + kNodeNext, kPointerSize);
    return next;
}

void freeList(Rapho_AllData_t *r)
{
    // The link is read before its node is freed. Head and count are reset together, because
    // checkRecord refuses a record whose list and count disagree.
    Rapho_MeasureNode_t *n = RGET(r, user.measure_list);
    while (n) {
        Rapho_MeasureNode_t *next = nextNode(n);
        std::free(n);
        n = next;
    }
    RSET(r, user.measure_list, nullptr);
    RSET(r, user.temp_measure_num, 0);
}

// Frees whatever buffers the record still points to, with the coder's allocator (the C heap).
void freeBuffers(Rapho_AllData_t *r)
{
    // free() ignores null, so absent buffers need no test, and nulling the pointers makes a second
    // call harmless.
    std::free(RGET(r, image_info.image_data));
    std::free(RGET(r, image_info.temp_data));
    std::free(RGET(r, image_info.vl_data));
    RSET(r, image_info.image_data, nullptr);
    RSET(r, image_info.temp_data, nullptr);
    RSET(r, image_info.vl_data, nullptr);
    freeList(r);
    std::free(RGET(r, factory.dist_table));
    std::free(RGET(r, factory.nuc_t_table));
    RSET(r, factory.dist_table, nullptr);
    RSET(r, factory.nuc_t_table, nullptr);
}

// Releases a record's buffers exactly once: through the coder when they are its to release,
// then anything the coder did not take (it nulls what it frees).
void releaseBuffers(Rapho_AllData_t *r, bool coderRelease)
{
    if (coderRelease)
        rapho_coder_unpack_release(r);
    freeBuffers(r);
}

void *heapCopy(const void *src, uint64_t size)
{
    // Null stands for "no buffer" in every case: no source, no bytes, a size beyond size_t, or a
    // failed allocation. Callers test only the pointer.
    if (!src || size == 0 || size > SIZE_MAX)
        return nullptr;
    void *p = std::malloc(size_t(size));
    if (p)
        std::memcpy(p, src, size_t(size));
    return p;
}

void setDefaults(Rapho_AllData_t *r)
{
    // Zeroing comes first: with all pointers null, releasing a fresh record frees nothing, and
    // fields not named below stay 0.
    std::memset(r, 0, sizeof *r);
    const uint8_t version[4] = {0x00, 0x02, 0x02, 0x00};
    std::memcpy(at(r, ROFF(image_info.version)), version, sizeof version);
    // Six bytes are the five letters and their terminating zero.
    std::memcpy(at(r, ROFF(image_info.sign)), "RAPHO", 6);
    RSET(r, image_info.disp_type, 1);
    RSET(r, image_info.org_color, 300);
    RSET(r, image_info.color_switch, 1);
    RSET(r, image_info.cur_color, 300);
    const uint8_t factVersion[4] = {0x00, 0x01, 0x00, 0x01};
    std::memcpy(at(r, ROFF(factory.fact_version)), factVersion, sizeof factVersion);
    RSET(r, factory.fact_status_gain, 1);
    RSET(r, user.env_temp, 25.0f);
    RSET(r, user.dist, 0.25f);
    RSET(r, user.ems, 0.95f);
    RSET(r, user.hum, 0.5f);
    RSET(r, user.ref_temp, 25.0f);
    RSET(r, isotherm.isothermal_max, 500.0f);
    // Absolute zero in degrees Celsius, so the default span cuts nothing off at its lower end.
    RSET(r, isotherm.isothermal_min, -273.15f);
    RSET(r, isotherm.chroma_bar_max, 500.0f);
    RSET(r, isotherm.chroma_bar_min, -273.15f);
    RSET(r, isotherm.magnification, 1.0f);
    std::memcpy(at(r, ROFF(camera.ir_manufacturer)), "Quorvane", 9);
}

// At most 63 bytes of UTF-8, cut before a character that would not fit whole.
void writeText(Rapho_AllData_t *r, size_t off, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // Bytes of the form 10xxxxxx continue a character. With 62 ASCII letters and a two-byte
    // character, n starts at 63, byte 63 is a continuation, and n steps back to 62, so the whole
    // character is left out.
    int n = qMin(utf8.size(), int(kTextField) - 1);
    if (n < utf8.size())
        while (n > 0 && (uchar(utf8[n]) & 0xC0) == 0x80)
            --n;
    // The whole field is cleared first, which ends the text with a zero and leaves nothing of a
    // longer earlier one.
    std::memset(at(r, off), 0, kTextField);
    std::memcpy(at(r, off), utf8.constData(), size_t(n));
}

QString readText(const Rapho_AllData_t *r, size_t off)
{
    // The length search stops at 64 bytes, so a field from a file that lacks its terminating zero
    // is not read past its end.
    const char *p = reinterpret_cast<const char *>(at(r, off));
    return QString::fromUtf8(p, int(qstrnlen(p, kTextField)));
}

// The visible buffer holds the bare image, optionally followed by a wipe mask of one bit per
// pixel.
struct VisibleLayout {
    uint64_t image; // bytes of the bare image
    uint64_t mask;  // bytes of the wipe mask
};
VisibleLayout visibleLayout(const Rapho_AllData_t *r)
{
    // Widened to 64 bits before multiplying, so large dimensions from a file do not wrap. A
    // 640x480 RGB picture has 307200 pixels: 921600 image bytes and 38400 mask bytes. Formats
    // other than RGBA count as 3 bytes per pixel.
    const uint64_t n = uint64_t(RGET(r, image_info.vl_width)) * RGET(r, image_info.vl_height);
    const uint64_t bpp = RGET(r, image_info.vl_data_format) == DataType::RGBA ? 4 : 3;
    return {n * bpp, n / 8};
}

// Bytes of an infrared image in this format; 0 when the format has no fixed size.
uint64_t infraredBytes(int format, uint64_t w, uint64_t h)
{
    switch (format) {
    case DataType::YUY2:
    case DataType::YUYV:
    case DataType::UYVY:
    case DataType::Y10:
    case DataType::Y12:
    case DataType::Y14:
    case DataType::Y16:
        return w * h * 2;
    case DataType::RGB:
        return w * h * 3;
    case DataType::Y8:
        return w * h;
    case DataType::RGBA:
        return w * h * 4;
    case DataType::NV12:
        // One luma byte per pixel and two chroma bytes per 2x2 block: 256x192 needs 49152 + 24576
        // = 73728 bytes. An odd side leaves incomplete blocks, so it has no size here.
        return (w % 2 == 0 && h % 2 == 0) ? w * h * 3 / 2 : 0;
    default:
        return 0;
    }
}

// The program's own check of an unpacked record before any of its buffers is used: every size
// must follow from the dimensions it describes. Returns an empty text when the record is sound.
QString checkRecord(const Rapho_AllData_t *r)
{
    // Each buffer is checked if its pointer is set; a photo may lack any of them.
    const auto *image = RGET(r, image_info.image_data);
    const uint64_t irW = RGET(r, image_info.ir_width), irH = RGET(r, image_info.ir_height);
    if (image) {
        const int format = RGET(r, image_info.ir_data_format);
        const uint64_t need = infraredBytes(format, irW, irH);
        // Also reached when the width or height is 0, not just for an unknown format.
        if (need == 0)
            return QString("infrared image %1x%2 in format %3 has no defined size")
                .arg(irW)
                .arg(irH)
                .arg(format);
        // The sizes must be equal: a buffer larger than its dimensions need is refused like a
        // smaller one.
        if (RGET(r, image_info.ir_data_size) != need)
            return QString("infrared image holds %1 bytes, %2x%3 in format %4 needs %5")
                .arg(RGET(r, image_info.ir_data_size))
                .arg(irW)
                .arg(irH)
                .arg(format)
                .arg(need);
    }
    // Temperatures are 16-bit words, so 256x192 must come with exactly 98304 bytes.
    if (RGET(r, image_info.temp_data)) {
        const uint64_t w = RGET(r, image_info.temp_width), h = RGET(r, image_info.temp_height);
        if (w == 0 || h == 0 || RGET(r, image_info.temp_data_size) != w * h * 2)
            return QString("temperature data holds %1 bytes for %2x%3 words")
                .arg(RGET(r, image_info.temp_data_size))
                .arg(w)
                .arg(h);
        // Words are read as word >> (16 - depth): outside 1..16 the shift is negative or wraps.
        const unsigned depth = RGET(r, image_info.temp_bit_num);
        if (depth < 1 || depth > 16)
            return QString("temperature bit depth %1 is not 1 to 16").arg(depth);
        // FrameParams_t gets one width and height for both buffers in loadFromFile, so the two
        // sizes have to agree.
        if (image && (w != irW || h != irH))
            return QString("temperature size %1x%2 differs from infrared size %3x%4")
                .arg(w)
                .arg(h)
                .arg(irW)
                .arg(irH);
    }
    // The same condition under which loadFromFile hands the visible picture on.
    if (RGET(r, image_info.image_type) == DataType::IR_AND_TEMP_AND_VL && RGET(r, image_info.vl_data)) {
        const VisibleLayout v = visibleLayout(r);
        const uint64_t size = RGET(r, image_info.vl_data_size);
        // Two sizes are valid, without and with the wipe mask: 921600 or 960000 bytes for 640x480
        // RGB.
        if (v.image == 0 || (size != v.image && size != v.image + v.mask))
            return QString("visible data holds %1 bytes for a %2x%3 image of %4 bytes")
                .arg(size)
                .arg(RGET(r, image_info.vl_width))
                .arg(RGET(r, image_info.vl_height))
                .arg(v.image);
    }
    const unsigned expected = RGET(r, user.temp_measure_num);
    unsigned nodes = 0;
    // The walk visits at most one node more than the count, so a list that loops back on itself
    // still ends. With a count of 2 it stops after the third node, and the comparison below
    // refuses the list.
    for (const Rapho_MeasureNode_t *n = RGET(r, user.measure_list); n && nodes <= expected; n = nextNode(n)) {
        // The shape becomes a ShapeType: a value outside it is no item the program can draw.
        const uint8_t shape = *reinterpret_cast<const uint8_t *>(n);
        if (shape > DataType::ShapeAll)
            return QString("measure item %1 has shape %2").arg(nodes).arg(shape);
        ++nodes;
    }
    if (nodes != expected)
        return QString("measure list differs from its count %1").arg(expected);
    return {};
}

} // namespace

QRapho::QRapho() : d(new Block)
{
    d->rec = new Rapho_AllData_t;
    setDefaults(d->rec);
}

QRapho::QRapho(const QRapho &other) : d(other.d)
{
    // Shares the block and its buffers instead of copying them; detach() or copyData() gives a
    // handle data of its own.
    d->ref.ref();
}

QRapho &QRapho::operator=(const QRapho &other)
{
    if (&other != this && other.d != d) {
        // The new reference is taken before the old one is dropped. Handles that already share a
        // block need no change.
        other.d->ref.ref();
        drop(d);
        d = other.d;
    }
    return *this;
}

QRapho::~QRapho()
{
    drop(d);
}

void QRapho::drop(Block *block)
{
    // deref() returns false when the count reaches zero, so just the last handle goes on to free.
    // The count is atomic, which lets a save on another thread drop its handle independently.
    if (block->ref.deref())
        return;
    if (block->rec) {
        // The buffers go before the record, since the record holds the pointers to them.
        releaseBuffers(block->rec, block->coderRelease);
        delete block->rec;
    }
    delete block;
}

bool QRapho::isEmpty() const
{
    const Rapho_AllData_t *r = rec();
    // A photo with any one of the three buffers counts as filled; a new QRapho with its defaults
    // alone is empty.
    return !r || (!RGET(r, image_info.image_data) && !RGET(r, image_info.temp_data) &&
                  !RGET(r, image_info.vl_data));
}

void QRapho::detach()
{
    // With a count of 1 no other handle sees the block, and nothing is copied.
    if (d->ref.loadAcquire() > 1) {
        QRapho copy = copyData();
        std::swap(d, copy.d); // copy now drops our reference on the shared block
    }
}

QRapho QRapho::copyData() const
{
    Block *b = new Block;
    b->coderRelease = d->coderRelease;
    b->rec = new Rapho_AllData_t;
    Rapho_AllData_t *r = b->rec;
    // This copies the pointers too, so for now both records name the same buffers. Each pointer is
    // replaced below; one left over would be freed twice.
    std::memcpy(r, d->rec, sizeof *r);

    // Pairs each pointer's offset with its buffer size in bytes. The two factory tables count
    // 16-bit entries, hence the doubling: a length of 100 copies 200 bytes. A new buffer field in
    // the record needs a row here and a line in freeBuffers.
    struct Buffer {
        size_t pointer;
        uint64_t size;
    } const buffers[] = {
        {ROFF(image_info.image_data), RGET(r, image_info.ir_data_size)},
        {ROFF(image_info.temp_data), RGET(r, image_info.temp_data_size)},
        {ROFF(image_info.vl_data), RGET(r, image_info.vl_data_size)},
        {ROFF(factory.dist_table), uint64_t(RGET(r, factory.dist_table_len)) * 2},
        {ROFF(factory.nuc_t_table), uint64_t(RGET(r, factory.nuc_t_table_len)) * 2},
    };
    for (const Buffer &buf : buffers) {
        const void *src = getAt<const void *>(r, buf.pointer);
        // The result is a new buffer or null, never the source's pointer.
        setAt<void *>(r, buf.pointer, heapCopy(src, buf.size));
    }

    Rapho_MeasureNode_t *head = nullptr;
    Rapho_MeasureNode_t *tail = nullptr;
    // The list is rebuilt node by node, in order, from the source record.
    for (const Rapho_MeasureNode_t *n = RGET(d->rec, user.measure_list); n; n = nextNode(n)) {
        auto *copy = static_cast<Rapho_MeasureNode_t *>(heapCopy(n, kNodeSize));
        if (!copy)
            break;
        // The copied link still points into the source list. Cleared at once, it keeps the new
        // list terminated after every step, also when an allocation fails and the loop stops.
        std::memset(reinterpret_cast<uint8_t *>(copy) + kNodeNext, 0, kPointerSize);
        if (tail)
            std::memcpy(reinterpret_cast<uint8_t *>(tail) + kNodeNext, &copy, kPointerSize);
        else
            head = copy;
        tail = copy;
    }
    RSET(r, user.measure_list, head);
    return QRapho(b);
}

void QRapho::setCurColor(int palette)
{
    RSET(rec(), image_info.cur_color, palette);
}

void QRapho::setCorrectionData(const StereoCalib &calib, const FusionAffine &affine)
{
    // Stored as the raw bytes of both types at adjoining offsets; correctionData reads them back
    // the same way.
    std::memcpy(at(rec(), kCalibOffset), &calib, sizeof calib);
    std::memcpy(at(rec(), kAffineOffset), &affine, sizeof affine);
}

void QRapho::setImageData(const FrameParams_t &frame)
{
    Rapho_AllData_t *r = rec();
    // The old buffers are freed here, so pointers into them, such as those loadFromFile put into a
    // frame, end with this call.
    std::free(RGET(r, image_info.image_data));
    std::free(RGET(r, image_info.temp_data));
    std::free(RGET(r, image_info.vl_data));
    RSET(r, image_info.image_data, nullptr);
    RSET(r, image_info.temp_data, nullptr);
    RSET(r, image_info.vl_data, nullptr);
    // Clears the bytes from ir_data_size up to the image_data pointer. This leans on the field
    // order of the record: moving a field into or out of that stretch changes what a new frame
    // resets.
    std::memset(at(r, ROFF(image_info.ir_data_size)), 0,
                ROFF(image_info.image_data) - ROFF(image_info.ir_data_size));
    // The buffers below come from malloc, the coder's own allocator, so its release can free them.
    d->coderRelease = true;

    // The frame's buffers are copied and stay the caller's. Each block below runs if its copy
    // succeeded, and each sets image_type anew, so the last buffer present decides the type.
    if (auto *image = static_cast<uint8_t *>(heapCopy(frame.image, frame.imageBytes))) {
        RSET(r, image_info.image_data, image);
        RSET(r, image_info.ir_data_size, frame.imageBytes);
        RSET(r, image_info.ir_width, frame.width);
        RSET(r, image_info.ir_height, frame.height);
        RSET(r, image_info.ir_bit_num, 8);
        RSET(r, image_info.ir_data_format, frame.format);
        RSET(r, image_info.image_type, DataType::ONLY_IR);
    }
    if (auto *temp = static_cast<uint16_t *>(heapCopy(frame.temp, frame.tempBytes))) {
        RSET(r, image_info.temp_data, temp);
        RSET(r, image_info.temp_data_size, frame.tempBytes);
        // Temperatures share the frame's width and height, which meets the equal-size rule of
        // checkRecord.
        RSET(r, image_info.temp_width, frame.width);
        RSET(r, image_info.temp_height, frame.height);
        RSET(r, image_info.temp_bit_num, frame.bitDepth);
        RSET(r, image_info.temp_data_format, frame.tempFormat);
        RSET(r, image_info.image_type, DataType::IR_AND_TEMP);
    }
    if (frame.is_doubleInterface) {
        if (auto *vl = static_cast<uint8_t *>(heapCopy(frame.vl, frame.vlBytes))) {
            RSET(r, image_info.vl_data, vl);
            RSET(r, image_info.vl_data_size, frame.vlBytes);
            RSET(r, image_info.vl_width, frame.vlWidth);
            RSET(r, image_info.vl_height, frame.vlHeight);
            RSET(r, image_info.vl_bit_num, 8);
            RSET(r, image_info.vl_data_format, frame.vlFormat);
            RSET(r, image_info.image_type, DataType::IR_AND_TEMP_AND_VL);
        }
    }
}

void QRapho::setCameraInfo(const DeviceInfo &info)
{
    Rapho_AllData_t *r = rec();
    std::memset(at(r, ROFF(camera.ir_manufacturer)), 0,
                ROFF(camera.vl_manufacturer) - ROFF(camera.ir_manufacturer));
    std::memset(at(r, ROFF(camera.vl_manufacturer)), 0,
                ROFF(camera.reserved1) + 56 - ROFF(camera.vl_manufacturer));
    writeText(r, ROFF(camera.ir_pn), info.pn);
    writeText(r, ROFF(camera.ir_sn), info.sn);
    writeText(r, ROFF(camera.ir_fw_version), info.fw);
    // The vl_ fields carry further device data: the product name in vl_pn, the device name in
    // vl_sn and the sensor ID in vl_fw_version. cameraInfo() undoes this same mapping, so the two
    // must change together.
    writeText(r, ROFF(camera.vl_pn), info.productName);
    writeText(r, ROFF(camera.vl_sn), info.deviceName);
    writeText(r, ROFF(camera.vl_fw_version), info.sensorID);
}

void QRapho::setEnvParams(const RAPHO_Env_Params &env)
{
    Rapho_AllData_t *r = rec();
    RSET(r, user.dist, env.dist);
    RSET(r, user.ems, env.ems);
    RSET(r, user.hum, env.hum);
    // ta is kept as env_temp and tu as ref_temp; loadFromFile maps them back alike.
    RSET(r, user.env_temp, env.ta);
    RSET(r, user.ref_temp, env.tu);
    RSET(r, user.temp_unit, env.envTempUnit);
}

void QRapho::setTempItems(const QList<TempItem> &items)
{
    Rapho_AllData_t *r = rec();
    freeList(r);
    const int count = qMin(items.size(), 0xFFFF);
    // Address of the link to fill next: first the list head in the record, then the next field of
    // the newest node. Appending this way keeps the item order without a special case for the
    // first node.
    uint8_t *tail = at(r, ROFF(user.measure_list));
    int made = 0;
    for (int i = 0; i < count; ++i) {
        const TempItem &item = items.at(i);
        // Zeroed memory gives unused points the value 0 and the newest node a null link, so the
        // list is terminated whenever the loop ends.
        auto *node = static_cast<uint8_t *>(std::calloc(1, kNodeSize));
        if (!node)
            break;
        node[0] = uint8_t(item.shapeType);
        node[1] = uint8_t(item.shapeIndex);
        const int points = qMin(item.points.size(), kMaxItemPoints);
        for (int p = 0; p < points; ++p) {
            // Each point takes two 16-bit words at byte 2 + 4p: point 0 at byte 2, point 1 at byte
            // 6, point 14 at byte 58.
            const uint16_t xy[2] = {uint16_t(item.points.at(p).x()), uint16_t(item.points.at(p).y())};
            std::memcpy(node + 2 + size_t(4) * size_t(p), xy, sizeof xy);
        }
        const float env[5] = {item.envParams.dist, item.envParams.ems, item.envParams.hum, item.envParams.ta,
                              item.envParams.tu};
        std::memcpy(node + 64, env, sizeof env);
        std::memcpy(tail, &node, kPointerSize);
        tail = node + kNodeNext;
        ++made;
    }
    // Counts the nodes really made, not the items asked for, so count and list still agree after a
    // failed allocation.
    RSET(r, user.temp_measure_num, made);
}

void QRapho::setRotateFlip(int rotation, int flip)
{
    // Quarter turns of the angle taken into 0..359, so -90 is three quarter turns, not -1.
    const int degrees = ((rotation % 360) + 360) % 360;
    // 450 degrees becomes 90 and is stored as 1; 100 is stored as 1 too, since the division drops
    // the rest. rotateFlip multiplies by 90, so -90 is read back as 270.
    RSET(rec(), image_info.rotate, degrees / 90);
    RSET(rec(), image_info.mir_flip, uint8_t(flip));
}

void QRapho::setInsInfo(int gain, int brightness, int contrast)
{
    // The gain belongs to the ins section, brightness and contrast to the user section. All three
    // are cut to 8 bits: 256 would be stored as 0.
    RSET(rec(), ins.gain_state, uint8_t(gain));
    RSET(rec(), user.brightness, uint8_t(brightness));
    RSET(rec(), user.contrast, uint8_t(contrast));
}

void QRapho::setIsothermSpan(float low, float high, int enabled)
{
    RSET(rec(), isotherm.isothermal_min, low);
    RSET(rec(), isotherm.isothermal_max, high);
    RSET(rec(), isotherm.isotherm_switch, uint8_t(enabled));
}

void QRapho::setMixParams(int mixType, double offsetAdjustment, double intensityRatio)
{
    RSET(rec(), mix.mix_type, uint8_t(mixType));
    // Narrowing to float rounds: 0.1 comes back from mixParams as about 0.10000000149.
    RSET(rec(), mix.offset_adjustment, float(offsetAdjustment));
    RSET(rec(), mix.fusion_intensity_ratio, float(intensityRatio));
}

void QRapho::setWipeMask(const QSet<int> &indices)
{
    Rapho_AllData_t *r = rec();
    uint8_t *vl = RGET(r, image_info.vl_data);
    uint64_t size = RGET(r, image_info.vl_data_size);
    // An empty set changes nothing, so a mask already stored stays.
    if (indices.isEmpty() || !vl || size == 0)
        return;
    const VisibleLayout v = visibleLayout(r);
    // A bare image is moved into a larger buffer with room for the mask: 921600 bytes grow to
    // 960000 for 640x480 RGB. The old buffer is freed, so a frame.vl pointer taken from it earlier
    // is no longer valid.
    if (size == v.image) {
        auto *grown = static_cast<uint8_t *>(std::calloc(1, size_t(v.image + v.mask)));
        if (!grown)
            return;
        std::memcpy(grown, vl, size_t(v.image));
        std::free(vl);
        vl = grown;
        size = v.image + v.mask;
        RSET(r, image_info.vl_data, vl);
        RSET(r, image_info.vl_data_size, size);
    }
    // Any other size does not match the dimensions, so the place of the mask is unknown and the
    // data is left as it is.
    if (size != v.image + v.mask)
        return;
    uint8_t *mask = vl + v.image;
    // Cleared before the bits are set: the new set replaces the old mask instead of adding to it.
    std::memset(mask, 0, size_t(v.mask));
    // Index 19 sets bit 3 of byte 2, which adds 8 to that byte. Indices below 0 or past the last
    // mask bit are skipped.
    for (int i : indices)
        if (i >= 0 && uint64_t(i) < 8 * v.mask)
            mask[i / 8] |= uint8_t(1u << (i % 8));
}

DeviceInfo QRapho::cameraInfo() const
{
    const Rapho_AllData_t *r = rec();
    DeviceInfo info;
    info.pn = readText(r, ROFF(camera.ir_pn));
    info.sn = readText(r, ROFF(camera.ir_sn));
    info.fw = readText(r, ROFF(camera.ir_fw_version));
    info.productName = readText(r, ROFF(camera.vl_pn));
    info.deviceName = readText(r, ROFF(camera.vl_sn));
    info.sensorID = readText(r, ROFF(camera.vl_fw_version));
    return info;
}

void QRapho::mixParams(int &mixType, double &offsetAdjustment, double &intensityRatio) const
{
    mixType = RGET(rec(), mix.mix_type);
    offsetAdjustment = RGET(rec(), mix.offset_adjustment);
    intensityRatio = RGET(rec(), mix.fusion_intensity_ratio);
}

void QRapho::insInfo(int &gain, int &brightness, int &contrast) const
{
    gain = RGET(rec(), ins.gain_state);
    brightness = RGET(rec(), user.brightness);
    contrast = RGET(rec(), user.contrast);
}

void QRapho::isothermSpan(float &low, float &high, bool &enabled) const
{
    low = RGET(rec(), isotherm.isothermal_min);
    high = RGET(rec(), isotherm.isothermal_max);
    enabled = RGET(rec(), isotherm.isotherm_switch) != 0;
}

void QRapho::rotateFlip(int &rotation, int &flip) const
{
    rotation = RGET(rec(), image_info.rotate) * 90;
    flip = RGET(rec(), image_info.mir_flip);
}

QSet<int> QRapho::wipeMask() const
{
    QSet<int> set;
    const Rapho_AllData_t *r = rec();
    const uint8_t *vl = RGET(r, image_info.vl_data);
    const VisibleLayout v = visibleLayout(r);
    // The exact size shows that a mask follows the image; otherwise the set stays empty.
    if (!vl || RGET(r, image_info.vl_data_size) == 0 || RGET(r, image_info.vl_data_size) != v.image + v.mask)
        return set;
    const uint8_t *mask = vl + v.image;
    // The inverse of setWipeMask: byte 2 with the value 8 yields 8 * 2 + 3 = 19.
    for (uint64_t k = 0; k < v.mask; ++k)
        if (mask[k])
            for (int j = 0; j < 8; ++j)
                if (mask[k] & (1u << j))
                    set.insert(int(8 * k + uint64_t(j)));
    return set;
}

void QRapho::correctionData(StereoCalib &calib, FusionAffine &affine) const
{
    std::memcpy(&calib, at(rec(), kCalibOffset), sizeof calib);
    std::memcpy(&affine, at(rec(), kAffineOffset), sizeof affine);
}

int QRapho::curColor() const
{
    return RGET(rec(), image_info.cur_color);
}

QList<TempItem> QRapho::tempItems() const
{
    QList<TempItem> items;
    const unsigned count = RGET(rec(), user.temp_measure_num);
    const Rapho_MeasureNode_t *n = RGET(rec(), user.measure_list);
    // Both the count and the null link end the walk, so neither has to be right on its own.
    for (unsigned i = 0; n && i < count; ++i, n = nextNode(n)) {
        const auto *b = reinterpret_cast<const uint8_t *>(n);
        // Reads two points, bytes 2 to 9. An item stored with a single point returns (0, 0) as its
        // second, because setTempItems zeroes the node.
        uint16_t xy[4];
        std::memcpy(xy, b + 2, sizeof xy);
        float env[5];
        std::memcpy(env, b + 64, sizeof env);
        RAPHO_Env_Params params;
        params.dist = env[0];
        params.ems = env[1];
        params.hum = env[2];
        params.ta = env[3];
        params.tu = env[4];
        // A node holds five floats and no unit, so the unit is set to a fixed value here.
        params.envTempUnit = DataType::C;
        items.append(
            TempItem(DataType::ShapeType(b[0]), b[1], {QPoint(xy[0], xy[1]), QPoint(xy[2], xy[3])}, params));
    }
    return items;
}

const Rapho_AllData_t *QRapho::record() const
{
    return rec();
}

bool QRapho::saveToFile(const QString &path, const QImage &picture) const
{
    const QByteArray pathText = path.toUtf8();
    QByteArray jpeg;
    {
        // The inner scope closes the buffer before the JPEG bytes are used.
        QBuffer buffer(&jpeg);
        if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "JPG")) {
            log_echo(kLogError, "jpg image save failed:%s", pathText.constData());
            return false;
        }
    }
    File_Info_t info;
    std::memset(&info, 0, sizeof info);
    // Points into jpeg without copying, so jpeg must live and stay unchanged until the packing is
    // done.
    info.data = reinterpret_cast<const uint8_t *>(jpeg.constData());
    info.size = uint32_t(jpeg.size());

    uint32_t size = 0;
    // The coder is asked for the packed size first, and the output buffer is allocated to match.
    Coder_Status_t status = rapho_coder_get_pack_size(rec(), &info, &size);
    if (status != RAPHO_OK) {
        log_echo(kLogError, "rapho_pack rapho_coder_get_pack_size fail:%d, %u", int(status), info.size);
        return false;
    }
    std::unique_ptr<uint8_t, decltype(&std::free)> out(static_cast<uint8_t *>(std::malloc(size)), &std::free);
    // A failed allocation takes the same error path as a failed pack; the smart pointer frees the
    // buffer on every return.
    status = out ? rapho_coder_pack(rec(), &info, out.get()) : RAPHO_ERR_NO_MEMORY;
    if (status != RAPHO_OK) {
        log_echo(kLogError, "rapho_pack rapho_coder_pack fail:%d", int(status));
        return false;
    }

    // Written beside the target and renamed over it only when complete, so a failed write
    // never costs the previous photo.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        log_echo(kLogError, "RAPHO write_file_data open file:%s failed:%s", pathText.constData(),
                 file.errorString().toUtf8().constData());
        return false;
    }
    if (file.write(reinterpret_cast<const char *>(out.get()), qint64(size)) != qint64(size) ||
        !file.commit()) {
        log_echo(kLogError, "RAPHO write_file_data write file:%s failed:%s", pathText.constData(),
                 file.errorString().toUtf8().constData());
        file.cancelWriting();
        return false;
    }
    return true;
}

// Until the new record has passed every check, this photo and the three output arguments stay
// untouched. On success the frame borrows the record's buffers: its pointers are valid until they
// are replaced, as by another load or setImageData, or until the last handle on the block goes.
bool QRapho::loadFromFile(const QString &path, FrameParams_t &frame, QList<TempItem> &items,
                          RAPHO_Env_Params &env)
{
    const QByteArray pathText = path.toUtf8();
    log_echo(kLogDebug, "rapho_unpack %s", pathText.constData());

    QByteArray bytes;
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            log_echo(kLogError, "RAPHO loadFromFile open file:%s failed:%s", pathText.constData(),
                     file.errorString().toUtf8().constData());
            return false;
        }
        bytes = file.readAll();
    }
    if (bytes.isNull()) {
        log_echo(kLogError, "RAPHO loadFromFile data is null");
        return false;
    }
    const auto *data = reinterpret_cast<const uint8_t *>(bytes.constData());

    // Unpacked apart from the current record, so a refused file costs nothing already loaded.
    // Zeroing gives it null pointers to start with.
    std::unique_ptr<Rapho_AllData_t> scratch(new Rapho_AllData_t);
    std::memset(scratch.get(), 0, sizeof *scratch);
    // The form with a length is preferred, since it tells the coder where the data ends.
    Coder_Status_t status = rapho_coder_unpack_init_len
                                ? rapho_coder_unpack_init_len(data, uint64_t(bytes.size()), scratch.get())
                                : rapho_coder_unpack_init(data, scratch.get());
    if (status != RAPHO_OK) {
        log_echo(kLogError, "rapho_coder_unpack_init FAILED! result %d", int(status));
        return false;
    }
    int version = 0;
    rapho_coder_get_image_version(data, &version);
    if (version != 2 && version != 3) {
        log_echo(kLogError, "rapho coder version is wrong! version type %d", version);
        return false;
    }
    status = rapho_coder_unpack(data, scratch.get());
    if (status != RAPHO_OK) {
        log_echo(kLogError, "rapho_coder_unpack FAILED! result %d", int(status));
        // An unpack that fails midway may leave buffers behind. The smart pointer deletes just the
        // structure, so they are released here by hand.
        releaseBuffers(scratch.get(), true);
        return false;
    }
    const QString refused = checkRecord(scratch.get());
    if (!refused.isEmpty()) {
        log_echo(kLogError, "rapho_unpack %s refused: %s", pathText.constData(),
                 refused.toUtf8().constData());
        releaseBuffers(scratch.get(), true);
        return false;
    }

    // Copies that share this handle keep the photo they hold; only this handle takes the new one.
    if (d->ref.loadAcquire() > 1) {
        Block *own = new Block;
        // Left unfilled, because the memcpy below overwrites the entire record.
        own->rec = new Rapho_AllData_t;
        drop(d);
        d = own;
    } else {
        // As the sole owner this handle frees its old buffers now; the memcpy would otherwise
        // overwrite the last pointers to them.
        releaseBuffers(d->rec, d->coderRelease);
    }
    // Ownership passes with the pointers: scratch later deletes its structure alone, so each
    // buffer has one owner.
    std::memcpy(d->rec, scratch.get(), sizeof *d->rec);
    d->coderRelease = true;

    const Rapho_AllData_t *r = d->rec;
    // Clears whatever the caller's frame held, so a buffer the photo lacks shows as null with size
    // 0.
    std::memset(&frame, 0, sizeof frame);
    if (uint8_t *image = RGET(r, image_info.image_data)) {
        frame.image = image;
        frame.width = RGET(r, image_info.ir_width);
        frame.height = RGET(r, image_info.ir_height);
        frame.format = RGET(r, image_info.ir_data_format);
        frame.imageBytes = RGET(r, image_info.ir_data_size);
    }
    if (uint16_t *temp = RGET(r, image_info.temp_data)) {
        frame.tempFrame = 1;
        frame.temp = temp;
        frame.tempFormat = RGET(r, image_info.temp_data_format);
        frame.tempBytes = RGET(r, image_info.temp_data_size);
        frame.bitDepth = RGET(r, image_info.temp_bit_num);
        // A photo with temperatures alone takes its dimensions from them. With an infrared image
        // the two sizes are equal, as checkRecord requires.
        if (!frame.image) {
            frame.width = RGET(r, image_info.temp_width);
            frame.height = RGET(r, image_info.temp_height);
        }
    }
    uint8_t *vl = RGET(r, image_info.vl_data);
    if (RGET(r, image_info.image_type) == DataType::IR_AND_TEMP_AND_VL && vl) {
        frame.is_doubleInterface = 1;
        frame.vlWidth = RGET(r, image_info.vl_width);
        frame.vlHeight = RGET(r, image_info.vl_height);
        // Includes the wipe mask when the photo has one, so this can exceed what width, height and
        // format give.
        frame.vlBytes = RGET(r, image_info.vl_data_size);
        frame.vl = vl;
        frame.vlFormat = RGET(r, image_info.vl_data_format);
    }

    items = tempItems();
    env.dist = RGET(r, user.dist);
    env.ems = RGET(r, user.ems);
    env.hum = RGET(r, user.hum);
    env.ta = RGET(r, user.env_temp);
    env.tu = RGET(r, user.ref_temp);
    env.envTempUnit = DataType::TempUnit(RGET(r, user.temp_unit));

    log_echo(kLogDebug, "rapho_unpack %s success", pathText.constData());
    return true;
}
