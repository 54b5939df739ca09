// Photo coder: the record's groups and data blocks travel in APPn segments of the picture's own
// JPEG stream, right after APP0 (see FORMAT.md). Nothing here throws; every read from a file is
// bounded when the caller gave a length.
#include "rapho_coder.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include <zlib.h>

namespace
{

// Other software also uses these APPn markers, for example APP2 for ICC profiles, so a segment
// counts as ours only when it starts with these six bytes, the zero included.
constexpr uint8_t kIdent[6] = {'R', 'A', 'P', 'H', 'O', 0};
// Header layout: identifier at 0, version at 6, kind at 7, index at 8, count at 10, total at 12
// and CRC at 16. writeSegment and scan must agree on it.
constexpr size_t kHeaderSize = 20;
// A segment's 16-bit length counts itself (2 bytes), our header and the payload.
constexpr size_t kMaxChunk = 65535 - 2 - kHeaderSize;
constexpr size_t kNodeSize = sizeof(Rapho_MeasureNode_t);

// The numbers are written into files and also index the per-kind arrays, so existing ones must not
// change. kNodes has to stay last, because the cleanup in rapho_coder_unpack leaves out the last
// kind.
enum Kind : uint8_t {
    kGroup = 0,
    kIrImage = 1,
    kTemp = 2,
    kVisible = 3,
    kDistTable = 4,
    kNucTable = 5,
    kNodes = 6
};
constexpr int kKinds = 7;

struct GroupDef {
    uint8_t marker;
    size_t offset;
    size_t size;
    // Zero can mean "none" because record offset 0 holds the version bytes, not a pointer.
    size_t pointers[3]; // record offsets of pointer fields inside the group, 0 = none
};

// The table order is the order in which the packer writes the groups. Markers must stay unique,
// since groupIndex finds a group by its marker alone.
constexpr GroupDef kGroups[] = {
    {0xE2,
     offsetof(Rapho_AllData_t, image_info),
     sizeof(Rapho_ImageInfo_t),
     {offsetof(Rapho_AllData_t, image_info.image_data), offsetof(Rapho_AllData_t, image_info.temp_data),
      offsetof(Rapho_AllData_t, image_info.vl_data)}},
    {0xE4,
     offsetof(Rapho_AllData_t, factory),
     sizeof(Rapho_FactoryData_t),
     {offsetof(Rapho_AllData_t, factory.dist_table), offsetof(Rapho_AllData_t, factory.nuc_t_table), 0}},
    {0xE5,
     offsetof(Rapho_AllData_t, user),
     sizeof(Rapho_UserParams_t),
     {offsetof(Rapho_AllData_t, user.measure_list), 0, 0}},
    {0xE6, offsetof(Rapho_AllData_t, mix), sizeof(Rapho_MixParams_t), {0, 0, 0}},
    {0xE7, offsetof(Rapho_AllData_t, ins), sizeof(Rapho_InsInfo_t), {0, 0, 0}},
    {0xE8, offsetof(Rapho_AllData_t, isotherm), sizeof(Rapho_Isotherm_t), {0, 0, 0}},
    {0xE9, offsetof(Rapho_AllData_t, camera), sizeof(Rapho_CameraInfo_t), {0, 0, 0}},
};
constexpr int kGroupCount = sizeof(kGroups) / sizeof(kGroups[0]);
static_assert(kGroupCount == 7, "seven record groups");

// A data block travels under the marker of the group that holds its pointer. The packer uses this
// to place blocks and checkSegments to reject misplaced ones; the 0 for other kinds matches no
// marker that scan collects.
uint8_t blockMarker(uint8_t kind)
{
    switch (kind) {
    case kIrImage:
    case kTemp:
    case kVisible:
        return 0xE2;
    case kDistTable:
    case kNucTable:
        return 0xE4;
    case kNodes:
        return 0xE5;
    default:
        return 0;
    }
}

int groupIndex(uint8_t marker)
{
    for (int i = 0; i < kGroupCount; ++i)
        if (kGroups[i].marker == marker)
            return i;
    return -1;
}

// zlib's CRC-32, continued from a previous value.
uint32_t crc32Update(uint32_t crc, const uint8_t *p, size_t n)
{
    return uint32_t(crc32_z(crc, p, n));
}

// Big-endian is for JPEG's own segment lengths; the fields of our header are little-endian.
uint16_t be16(const uint8_t *p)
{
    return uint16_t(p[0] << 8 | p[1]);
}
uint16_t le16(const uint8_t *p)
{
    return uint16_t(p[0] | p[1] << 8);
}
uint32_t le32(const uint8_t *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
void putLe16(uint8_t *p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
void putLe32(uint8_t *p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

// One parsed segment. total is the byte size of the whole block across its chunks, length that of
// this chunk. payload points into the caller's file, so a Segment must not outlive that buffer.
struct Segment {
    uint8_t marker;
    uint8_t version;
    uint8_t kind;
    uint16_t index;
    uint16_t count;
    uint32_t total;
    const uint8_t *payload;
    size_t length;
};

// The extent of a file that unpack_init_len has checked, per thread.
struct Session {
    const uint8_t *data = nullptr;
    uint64_t size = 0;
};
// Being per thread, a length given to rapho_coder_unpack_init_len has no effect on calls made from
// another thread.
thread_local Session t_session;

constexpr uint64_t kUnbounded = UINT64_MAX;

uint64_t boundFor(const uint8_t *data)
{
    return t_session.data == data ? t_session.size : kUnbounded;
}

// Walks the marker segments up to SOS and collects ours, checking each one's CRC. With a bound,
// nothing past data + size is read and the stream must also end with EOI.
Coder_Status_t scan(const uint8_t *data, uint64_t size, std::vector<Segment> &out)
{
    out.clear();
    // Comparing n with size - pos, after pos <= size is known, avoids both a wrapping pos + n and
    // a negative difference.
    auto has = [&](uint64_t pos, uint64_t n) {
        return size == kUnbounded || (pos <= size && n <= size - pos);
    };
    if (!has(0, 2) || data[0] != 0xFF || data[1] != 0xD8)
        return RAPHO_ERR_NOT_JPEG;
    uint64_t pos = 2;
    for (;;) {
        if (!has(pos, 2) || data[pos] != 0xFF)
            return RAPHO_ERR_NOT_JPEG;
        // A marker may be preceded by extra 0xFF bytes: for FF FF E2 this moves pos to the second
        // FF, so that the marker code is again at pos + 1.
        while (has(pos, 2) && data[pos + 1] == 0xFF) // fill bytes
            ++pos;
        if (!has(pos, 2))
            return RAPHO_ERR_NOT_JPEG;
        const uint8_t marker = data[pos + 1];
        pos += 2;
        // Entropy-coded data follows SOS and has no segment lengths to step over, so the walk ends
        // here.
        if (marker == 0xDA)
            break;
        // These codes have no length field or are no markers at all, so the walk could not step
        // past them. An EOI here would mean a file without picture data.
        if (marker == 0xD8 || marker == 0xD9 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7) ||
            marker == 0)
            return RAPHO_ERR_NOT_JPEG;
        if (!has(pos, 2))
            return RAPHO_ERR_NOT_JPEG;
        const uint16_t len = be16(data + pos);
        // The length counts its own two bytes, so 2 is an empty segment and anything less is
        // malformed.
        if (len < 2 || !has(pos, len))
            return RAPHO_ERR_NOT_JPEG;
        const uint8_t *body = data + pos + 2;
        const size_t bodyLen = len - 2u;
        // The size test comes first so that the identifier and header reads stay inside the
        // segment. Segments that do not match are skipped without an error.
        const bool ours = (marker == 0xE2 || (marker >= 0xE4 && marker <= 0xE9)) && bodyLen >= kHeaderSize &&
                          std::memcmp(body, kIdent, sizeof kIdent) == 0;
        if (ours) {
            Segment s;
            s.marker = marker;
            s.version = body[6];
            s.kind = body[7];
            s.index = le16(body + 8);
            s.count = le16(body + 10);
            s.total = le32(body + 12);
            s.payload = body + kHeaderSize;
            s.length = bodyLen - kHeaderSize;
            // The CRC covers the first 16 header bytes and the payload, but not the marker, the
            // length or the CRC field itself.
            uint32_t crc = crc32Update(0, body, 16);
            crc = crc32Update(crc, s.payload, s.length);
            if (crc != le32(body + 16))
                return RAPHO_ERR_CORRUPT;
            out.push_back(s);
        }
        pos += len;
    }
    if (size != kUnbounded) {
        // The picture's scan data must be complete: a file cut anywhere is refused.
        if (size < pos + 2 || data[size - 2] != 0xFF || data[size - 1] != 0xD9)
            return RAPHO_ERR_CORRUPT;
    }
    return RAPHO_OK;
}

// Checks that the collected segments form exactly one of each group and complete blocks.
Coder_Status_t checkSegments(const std::vector<Segment> &segs)
{
    if (segs.empty())
        return RAPHO_ERR_NOT_PHOTO;
    bool haveGroup[kGroupCount] = {};
    // A zero here means the block has not begun. 32 bits let the value reach 65536 after index
    // 65535 without wrapping.
    uint32_t nextIndex[kKinds] = {};
    uint32_t count[kKinds] = {};
    uint32_t total[kKinds] = {};
    uint64_t gathered[kKinds] = {};
    for (const Segment &s : segs) {
        // With one version throughout, callers can look at the first segment alone.
        if (s.version != segs.front().version)
            return RAPHO_ERR_CORRUPT;
        if (s.kind == kGroup) {
            const int g = groupIndex(s.marker);
            // A group is never split. The exact length also makes the copy into the record in
            // rapho_coder_unpack fit its slot.
            if (g < 0 || haveGroup[g] || s.index != 0 || s.count != 1 || s.total != kGroups[g].size ||
                s.length != kGroups[g].size)
                return RAPHO_ERR_CORRUPT;
            haveGroup[g] = true;
            continue;
        }
        // The range test must come before k is used as an array index.
        if (s.kind >= kKinds || blockMarker(s.kind) != s.marker)
            return RAPHO_ERR_CORRUPT;
        const uint8_t k = s.kind;
        // Chunk 0 opens a block and fixes its count and total, and a second chunk 0 is an error.
        // Later chunks must repeat both numbers and arrive in order: after 0 and 1, a 3 fails
        // because nextIndex is 2.
        if (s.index == 0) {
            if (nextIndex[k] != 0 || s.count == 0 || s.total == 0)
                return RAPHO_ERR_CORRUPT;
            count[k] = s.count;
            total[k] = s.total;
        } else if (s.index != nextIndex[k] || s.count != count[k] || s.total != total[k]) {
            return RAPHO_ERR_CORRUPT;
        }
        if (s.index >= count[k])
            return RAPHO_ERR_CORRUPT;
        gathered[k] += s.length;
        // gather allocates total bytes and copies without checking, so it depends on this sum
        // never exceeding the total.
        if (gathered[k] > total[k])
            return RAPHO_ERR_CORRUPT;
        nextIndex[k] = s.index + 1u;
    }
    for (bool g : haveGroup)
        if (!g)
            return RAPHO_ERR_NOT_PHOTO;
    // Blocks are optional: a kind that never appeared passes with 0 on both sides, while one that
    // has begun must be complete. Kind 0, the groups, was handled above.
    for (int k = 1; k < kKinds; ++k)
        if (nextIndex[k] != count[k] || gathered[k] != total[k])
            return RAPHO_ERR_CORRUPT;
    return RAPHO_OK;
}

Coder_Status_t checkFile(const uint8_t *data, uint64_t size, std::vector<Segment> &segs)
{
    Coder_Status_t st = scan(data, size, segs);
    return st != RAPHO_OK ? st : checkSegments(segs);
}

uint8_t *recBytes(Rapho_AllData_t *r)
{
    return reinterpret_cast<uint8_t *>(r);
}

// Addresses mean nothing outside the process that made them, so they are cleared both before
// packing and after reading. memset is used because the packed record leaves these fields
// unaligned.
void zeroPointers(Rapho_AllData_t *r)
{
    for (const GroupDef &g : kGroups)
        for (size_t p : g.pointers)
            if (p)
                std::memset(recBytes(r) + p, 0, sizeof(void *));
}

void freeNodes(Rapho_MeasureNode_t *n)
{
    while (n) {
        // The link must be read before its node is freed.
        Rapho_MeasureNode_t *next = n->next;
        std::free(n);
        n = next;
    }
}

// One data block of the record as it goes into the file.
struct OutBlock {
    uint8_t kind;
    const uint8_t *data;
    uint64_t size;
};

// An entry in blocks points into the caller's record or into nodes and owns nothing. So nodes must
// not be resized once its block is listed, a copy of the plan would still point into the original,
// and the record must stay unchanged until writing is done.
struct PackPlan {
    Rapho_AllData_t groups;     // the record with its pointers zeroed
    std::vector<uint8_t> nodes; // the measure list, flattened, links zeroed
    std::vector<OutBlock> blocks;
    size_t insertAt = 0;
    uint64_t fileSize = 0;
};

// Rounds up: 65513 bytes need one segment, 65514 need two, and 0 needs none.
uint64_t segmentsFor(uint64_t size)
{
    return (size + kMaxChunk - 1) / kMaxChunk;
}

// Validates the arguments and lays out the file without writing it. The size query and the packer
// both go through here, which is why the reported size fits what is later written.
Coder_Status_t plan(const Rapho_AllData_t *rec, const File_Info_t *jpeg, PackPlan &p)
{
    if (!rec || !jpeg || !jpeg->data)
        return RAPHO_ERR_ARGUMENT;
    const uint8_t *j = jpeg->data;
    const uint32_t n = jpeg->size;
    // n < 4 is tested first so that j[2], j[3] and the two final bytes can be read.
    if (n < 4 || j[0] != 0xFF || j[1] != 0xD8 || j[n - 2] != 0xFF || j[n - 1] != 0xD9)
        return RAPHO_ERR_NOT_JPEG;
    p.insertAt = 2;
    if (j[2] == 0xFF && j[3] == 0xE0) {
        if (n < 6)
            return RAPHO_ERR_NOT_JPEG;
        // APP0's length field sits at offset 4 and counts itself, so the segment ends at 4 plus
        // its value: a length of 16 puts our segments at offset 20. The end may not reach into the
        // closing EOI.
        const uint32_t end = 4u + be16(j + 4);
        if (be16(j + 4) < 2 || end > n - 2)
            return RAPHO_ERR_NOT_JPEG;
        p.insertAt = end;
    }

    std::memcpy(&p.groups, rec, sizeof p.groups);
    zeroPointers(&p.groups);

    const Rapho_ImageInfo_t &ii = rec->image_info;
    const Rapho_FactoryData_t &fd = rec->factory;
    struct {
        uint8_t kind;
        const void *ptr;
        uint64_t size;
    } const src[] = {
        {kIrImage, ii.image_data, ii.ir_data_size},
        {kTemp, ii.temp_data, ii.temp_data_size},
        {kVisible, ii.vl_data, ii.vl_data_size},
        {kDistTable, fd.dist_table, uint64_t(fd.dist_table_len) * 2},
        {kNucTable, fd.nuc_t_table, uint64_t(fd.nuc_t_table_len) * 2},
    };
    for (const auto &b : src) {
        // A zero size means the block is absent, whatever its pointer holds.
        if (b.size == 0)
            continue;
        if (!b.ptr)
            return RAPHO_ERR_ARGUMENT;
        // The header stores the block size in 32 bits.
        if (b.size > UINT32_MAX)
            return RAPHO_ERR_TOO_LARGE;
        p.blocks.push_back({b.kind, static_cast<const uint8_t *>(b.ptr), b.size});
    }

    const uint16_t nodeCount = rec->user.temp_measure_num;
    const Rapho_MeasureNode_t *node = rec->user.measure_list;
    try {
        p.nodes.resize(size_t(nodeCount) * kNodeSize);
    } catch (const std::bad_alloc &) {
        return RAPHO_ERR_NO_MEMORY;
    }
    // The list must have exactly temp_measure_num nodes. A shorter one hits null inside the loop,
    // a longer or circular one leaves node set after it; both are refused.
    for (uint16_t i = 0; i < nodeCount; ++i, node = node->next) {
        if (!node)
            return RAPHO_ERR_ARGUMENT;
        uint8_t *dst = p.nodes.data() + size_t(i) * kNodeSize;
        std::memcpy(dst, node, kNodeSize);
        std::memset(dst + offsetof(Rapho_MeasureNode_t, next), 0, sizeof(void *));
    }
    if (node)
        return RAPHO_ERR_ARGUMENT; // more nodes than temp_measure_num says
    if (nodeCount)
        p.blocks.push_back({kNodes, p.nodes.data(), p.nodes.size()});

    uint64_t total = n;
    // The 4 is the marker plus the length field. The 32-byte instrument group, for example, takes
    // 4 + 20 + 32 = 56 bytes.
    for (const GroupDef &g : kGroups)
        total += 4 + kHeaderSize + g.size;
    for (const OutBlock &b : p.blocks) {
        const uint64_t segs = segmentsFor(b.size);
        // Index and count are 16-bit fields, so a block can have at most 65535 chunks.
        if (segs > UINT16_MAX)
            return RAPHO_ERR_TOO_LARGE;
        total += segs * (4 + kHeaderSize) + b.size;
    }
    if (total > UINT32_MAX)
        return RAPHO_ERR_TOO_LARGE;
    p.fileSize = total;
    return RAPHO_OK;
}

// Writes one complete segment and returns the position after it. The caller keeps len within
// kMaxChunk, where segLen reaches exactly 65535, the most its two bytes can hold.
uint8_t *writeSegment(uint8_t *o, uint8_t marker, uint8_t kind, uint16_t index, uint16_t count,
                      uint32_t total, const uint8_t *payload, size_t len)
{
    o[0] = 0xFF;
    o[1] = marker;
    const size_t segLen = 2 + kHeaderSize + len;
    o[2] = uint8_t(segLen >> 8);
    o[3] = uint8_t(segLen);
    uint8_t *h = o + 4;
    std::memcpy(h, kIdent, sizeof kIdent);
    h[6] = RAPHO_VERSION_TYPE;
    h[7] = kind;
    putLe16(h + 8, index);
    putLe16(h + 10, count);
    putLe32(h + 12, total);
    // Must come after the other header fields are set, since it reads them back from h.
    putLe32(h + 16, crc32Update(crc32Update(0, h, 16), payload, len));
    std::memcpy(h + kHeaderSize, payload, len);
    return h + kHeaderSize + len;
}

uint8_t *writeBlock(uint8_t *o, uint8_t marker, uint8_t kind, const uint8_t *data, uint64_t size)
{
    const uint16_t count = uint16_t(segmentsFor(size));
    for (uint16_t i = 0; i < count; ++i) {
        const uint64_t at = uint64_t(i) * kMaxChunk;
        // The last chunk takes the remainder: 100000 bytes are split into 65513 and 34487.
        const size_t len = size_t(size - at < kMaxChunk ? size - at : kMaxChunk);
        o = writeSegment(o, marker, kind, i, count, uint32_t(size), data + at, len);
    }
    return o;
}

// Gathers one block's chunks into a new C-heap buffer.
void *gather(const std::vector<Segment> &segs, uint8_t kind, uint32_t total)
{
    // malloc and not new, because the buffer may end up in the record, where
    // rapho_coder_unpack_release frees it with free().
    uint8_t *buf = static_cast<uint8_t *>(std::malloc(total));
    if (!buf)
        return nullptr;
    size_t at = 0;
    // Needs segments that passed checkSegments: their file order is then the chunk order, and
    // their lengths add up to total.
    for (const Segment &s : segs)
        if (s.kind == kind) {
            std::memcpy(buf + at, s.payload, s.length);
            at += s.length;
        }
    return buf;
}

const Segment *firstChunk(const std::vector<Segment> &segs, uint8_t kind)
{
    for (const Segment &s : segs)
        if (s.kind == kind && s.index == 0)
            return &s;
    return nullptr;
}

} // namespace

extern "C" {

Coder_Status_t rapho_coder_get_pack_size(const Rapho_AllData_t *rec, const File_Info_t *jpeg, uint32_t *size)
{
    if (!size)
        return RAPHO_ERR_ARGUMENT;
    PackPlan p;
    const Coder_Status_t st = plan(rec, jpeg, p);
    if (st == RAPHO_OK)
        *size = uint32_t(p.fileSize);
    return st;
}

Coder_Status_t rapho_coder_pack(const Rapho_AllData_t *rec, const File_Info_t *jpeg, uint8_t *out)
{
    if (!out)
        return RAPHO_ERR_ARGUMENT;
    // The plan is complete before the first byte goes to out, so a refused record leaves the
    // buffer untouched.
    PackPlan p;
    const Coder_Status_t st = plan(rec, jpeg, p);
    if (st != RAPHO_OK)
        return st;
    uint8_t *o = out;
    std::memcpy(o, jpeg->data, p.insertAt);
    o += p.insertAt;
    // Each group is followed directly by the blocks that share its marker, and the rest of the
    // picture comes after the last group.
    for (const GroupDef &g : kGroups) {
        o = writeSegment(o, g.marker, kGroup, 0, 1, uint32_t(g.size), recBytes(&p.groups) + g.offset, g.size);
        for (const OutBlock &b : p.blocks)
            if (blockMarker(b.kind) == g.marker)
                o = writeBlock(o, g.marker, b.kind, b.data, b.size);
    }
    std::memcpy(o, jpeg->data + p.insertAt, jpeg->size - p.insertAt);
    return RAPHO_OK;
}

Coder_Status_t rapho_coder_unpack_init(const uint8_t *data, Rapho_AllData_t *rec)
{
    if (!data || !rec)
        return RAPHO_ERR_ARGUMENT;
    // Replaces any length this thread had kept, so later calls with this pointer run without a
    // bound. rec is only tested for null, not filled.
    t_session = Session{data, kUnbounded};
    std::vector<Segment> segs;
    return checkFile(data, kUnbounded, segs);
}

Coder_Status_t rapho_coder_unpack_init_len(const uint8_t *data, uint64_t size, Rapho_AllData_t *rec)
{
    if (!data || !rec)
        return RAPHO_ERR_ARGUMENT;
    // Stored before the check, so later calls with this pointer keep to size even if the file is
    // refused here.
    t_session = Session{data, size};
    std::vector<Segment> segs;
    return checkFile(data, size, segs);
}

Coder_Status_t rapho_coder_get_image_version(const uint8_t *data, int *version)
{
    if (!data || !version)
        return RAPHO_ERR_ARGUMENT;
    // Skips checkSegments on purpose of reach: the version can be read even from a container that
    // rapho_coder_unpack would refuse as incomplete or of another version.
    std::vector<Segment> segs;
    const Coder_Status_t st = scan(data, boundFor(data), segs);
    if (st != RAPHO_OK)
        return st;
    if (segs.empty())
        return RAPHO_ERR_NOT_PHOTO;
    *version = segs.front().version;
    return RAPHO_OK;
}

Coder_Status_t rapho_coder_unpack(const uint8_t *data, Rapho_AllData_t *rec)
{
    if (!data || !rec)
        return RAPHO_ERR_ARGUMENT;
    std::vector<Segment> segs;
    Coder_Status_t st = checkFile(data, boundFor(data), segs);
    if (st != RAPHO_OK)
        return st;
    if (segs.front().version != RAPHO_VERSION_TYPE)
        return RAPHO_ERR_VERSION;

    // Everything is built in this local record and copied to rec as the last step, which keeps rec
    // unchanged on failure.
    Rapho_AllData_t r;
    std::memset(&r, 0, sizeof r);
    for (const Segment &s : segs)
        if (s.kind == kGroup)
            std::memcpy(recBytes(&r) + kGroups[groupIndex(s.marker)].offset, s.payload, s.length);
    zeroPointers(&r);

    // Each size field must match its block exactly, so no buffer is sized by an unchecked number.
    const uint64_t expected[kKinds] = {0,
                                       r.image_info.ir_data_size,
                                       r.image_info.temp_data_size,
                                       r.image_info.vl_data_size,
                                       uint64_t(r.factory.dist_table_len) * 2,
                                       uint64_t(r.factory.nuc_t_table_len) * 2,
                                       uint64_t(r.user.temp_measure_num) * kNodeSize};
    // A missing block counts as size 0, so a size without a block and a block without a size are
    // both refused. Totals were already matched against the bytes present.
    for (uint8_t k = 1; k < kKinds; ++k) {
        const Segment *first = firstChunk(segs, k);
        if ((first ? first->total : 0) != expected[k])
            return RAPHO_ERR_INCONSISTENT;
    }

    void *blocks[kKinds] = {};
    bool ok = true;
    // Stops at the first failed allocation; entries not reached stay null, which free() accepts.
    for (uint8_t k = 1; k < kKinds && ok; ++k)
        if (expected[k]) {
            blocks[k] = gather(segs, k, uint32_t(expected[k]));
            ok = blocks[k] != nullptr;
        }
    Rapho_MeasureNode_t *head = nullptr;
    Rapho_MeasureNode_t *prev = nullptr;
    // The flat node block is split into one allocation per node, because the release function
    // frees the list node by node. prev keeps the stored order.
    for (uint16_t i = 0; ok && i < r.user.temp_measure_num; ++i) {
        auto *node = static_cast<Rapho_MeasureNode_t *>(std::malloc(kNodeSize));
        if (!node) {
            ok = false;
            break;
        }
        std::memcpy(node, static_cast<uint8_t *>(blocks[kNodes]) + size_t(i) * kNodeSize, kNodeSize);
        node->next = nullptr;
        if (prev)
            prev->next = node;
        else
            head = node;
        prev = node;
    }
    // The flat buffer is no longer needed on either path. The cleanup below stops before kNodes so
    // that it is not freed twice.
    std::free(blocks[kNodes]);
    if (!ok) {
        for (int k = 1; k < kKinds - 1; ++k)
            std::free(blocks[k]);
        freeNodes(head);
        return RAPHO_ERR_NO_MEMORY;
    }
    r.image_info.image_data = static_cast<uint8_t *>(blocks[kIrImage]);
    r.image_info.temp_data = static_cast<uint16_t *>(blocks[kTemp]);
    r.image_info.vl_data = static_cast<uint8_t *>(blocks[kVisible]);
    r.factory.dist_table = static_cast<uint16_t *>(blocks[kDistTable]);
    r.factory.nuc_t_table = static_cast<uint16_t *>(blocks[kNucTable]);
    r.user.measure_list = head;
    std::memcpy(rec, &r, sizeof r);
    // Success ends the session, so the kept length cannot be applied to another buffer that later
    // gets the same address.
    if (t_session.data == data)
        t_session = Session{};
    return RAPHO_OK;
}

Coder_Status_t rapho_coder_unpack_release(Rapho_AllData_t *rec)
{
    if (!rec)
        return RAPHO_ERR_ARGUMENT;
    Rapho_ImageInfo_t &ii = rec->image_info;
    std::free(ii.image_data);
    std::free(ii.temp_data);
    std::free(ii.vl_data);
    ii.image_data = nullptr;
    ii.temp_data = nullptr;
    ii.vl_data = nullptr;
    // With sizes of 0 and null pointers, the packer treats a released record as one without data
    // blocks.
    ii.ir_data_size = ii.temp_data_size = ii.vl_data_size = 0;
    // Follows the links to the null at the end and does not look at temp_measure_num.
    freeNodes(rec->user.measure_list);
    rec->user.measure_list = nullptr;
    rec->user.temp_measure_num = 0;
    std::free(rec->factory.dist_table);
    std::free(rec->factory.nuc_t_table);
    rec->factory.dist_table = nullptr;
    rec->factory.nuc_t_table = nullptr;
    rec->factory.dist_table_len = rec->factory.nuc_t_table_len = 0;
    return RAPHO_OK;
}

} // extern "C"
