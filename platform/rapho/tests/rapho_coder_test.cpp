// The coder against its own files: round trips of every record field, and every way a file can be
// cut, flipped or lie about its sizes.
#include "rapho_coder.h"
#include "rapho_test_util.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace rapho_test;

namespace
{

// Holds the outcome of one load. Both statuses start as an error, so a step that was never reached
// can't pass for success. The destructor frees the blocks hung on rec, and copying is deleted
// because a second copy would free the same blocks again.
struct Unpacked {
    Coder_Status_t init = RAPHO_ERR_ARGUMENT;
    Coder_Status_t unpack = RAPHO_ERR_ARGUMENT;
    int version = -1;
    Rapho_AllData_t rec{};
    Unpacked() = default;
    Unpacked(const Unpacked &) = delete;
    ~Unpacked() { rapho_coder_unpack_release(&rec); }
};

void unpackInto(const std::vector<uint8_t> &file, Unpacked &u)
{
    // Zeroes any padding as well as the fields, since withoutPointers later compares the record as
    // raw bytes.
    std::memset(&u.rec, 0, sizeof u.rec);
    u.init = rapho_coder_unpack_init_len(file.data(), file.size(), &u.rec);
    if (u.init != RAPHO_OK)
        return;
    // The version is read before unpacking, so it is known even when rapho_coder_unpack then
    // refuses the file.
    rapho_coder_get_image_version(file.data(), &u.version);
    u.unpack = rapho_coder_unpack(file.data(), &u.rec);
}

// The size is in bytes. A failed ASSERT leaves only this helper: memcmp is not reached with a null
// pointer, but the calling test goes on.
void expectSameBlock(const void *a, const void *b, uint64_t size)
{
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(std::memcmp(a, b, size), 0);
}

class RoundTrip : public ::testing::TestWithParam<int>
{
};

TEST_P(RoundTrip, EveryFieldAndBlockComesBack)
{
    Rapho_AllData_t src = patternedRecord(GetParam(), 3);
    const std::vector<uint8_t> jpeg = tinyJpeg();
    const std::vector<uint8_t> file = pack(src, jpeg);
    ASSERT_FALSE(file.empty());

    // Still the picture's JPEG: SOI, its APP0, then our segments, then the rest of the picture.
    const auto segs = segments(file);
    // SOI, APP0, at least one of our segments and the picture's own remaining segments. The
    // indexing below relies on this count.
    ASSERT_GE(segs.size(), 4u);
    EXPECT_EQ(segs[1].marker, 0xE0);
    EXPECT_TRUE(segs[2].ours);
    EXPECT_EQ(segs[2].marker, 0xE2);
    EXPECT_EQ(file[file.size() - 2], 0xFF);
    EXPECT_EQ(file[file.size() - 1], 0xD9);
    size_t oursBytes = 0;
    for (const auto &s : segs)
        if (s.ours) {
            // The largest JPEG segment is a two-byte marker plus a 16-bit length that counts
            // itself: 2 + 65535 = 65537.
            EXPECT_LE(s.size, 65537u);
            oursBytes += s.size;
        }
    EXPECT_EQ(file.size(), jpeg.size() + oursBytes);
    // APP0 comes before the inserted segments, so its end is the same offset in both files.
    // Skipping oursBytes from there must land on the untouched remainder of the picture.
    const size_t app0End = segs[1].offset + segs[1].size;
    EXPECT_EQ(std::memcmp(file.data() + app0End + oursBytes, jpeg.data() + app0End, jpeg.size() - app0End),
              0);

    Unpacked u;
    unpackInto(file, u);
    ASSERT_EQ(u.init, RAPHO_OK);
    EXPECT_EQ(u.version, RAPHO_VERSION_TYPE);
    ASSERT_EQ(u.unpack, RAPHO_OK);
    // Every plain field is compared here at once. Pointers are left out because the unpacked
    // record has its own blocks, which are compared by content below.
    EXPECT_EQ(withoutPointers(u.rec), withoutPointers(src));

    const auto &a = u.rec.image_info, &b = src.image_info;
    expectSameBlock(a.image_data, b.image_data, b.ir_data_size);
    // patternedRecord makes a temperature block for types 4 and up and a visible one for type 7
    // only. A block that was not packed has to come back as null.
    if (GetParam() >= 4)
        expectSameBlock(a.temp_data, b.temp_data, b.temp_data_size);
    else
        EXPECT_EQ(rapho_test::field(a.temp_data), nullptr);
    if (GetParam() == 7)
        expectSameBlock(a.vl_data, b.vl_data, b.vl_data_size);
    else
        EXPECT_EQ(rapho_test::field(a.vl_data), nullptr);
    // Table lengths count 16-bit entries, so they are doubled to get bytes.
    expectSameBlock(u.rec.factory.dist_table, src.factory.dist_table, src.factory.dist_table_len * 2);
    expectSameBlock(u.rec.factory.nuc_t_table, src.factory.nuc_t_table, src.factory.nuc_t_table_len * 2);
    const Rapho_MeasureNode_t *x = u.rec.user.measure_list, *y = src.user.measure_list;
    // Both lists are walked in step. The ASSERT stops the test before a short list is
    // dereferenced, and the null check after the loop catches a list that is too long.
    for (int i = 0; i < 3; ++i, x = x->next, y = y->next) {
        ASSERT_NE(x, nullptr);
        // Only the bytes in front of next are compared, as the links hold different addresses in
        // the two lists.
        EXPECT_EQ(std::memcmp(x, y, offsetof(Rapho_MeasureNode_t, next)), 0) << "node " << i;
    }
    EXPECT_EQ(x, nullptr);

    // The plain form reads the same file by trusting its segment lengths.
    Rapho_AllData_t plain{};
    ASSERT_EQ(rapho_coder_unpack_init(file.data(), &plain), RAPHO_OK);
    ASSERT_EQ(rapho_coder_unpack(file.data(), &plain), RAPHO_OK);
    EXPECT_EQ(withoutPointers(plain), withoutPointers(src));
    rapho_coder_unpack_release(&plain);
    rapho_coder_unpack_release(&src);
}

// Type 1 has only the image block, 4 adds temperatures and 7 adds the visible picture, so each
// combination patternedRecord can build is covered.
INSTANTIATE_TEST_SUITE_P(ImageTypes, RoundTrip, ::testing::Values(1, 4, 7));

TEST(Pack, NoPointerValueReachesTheFile)
{
    // Type 7 with two nodes makes every pointer in the list below non-null. A null one would
    // search for eight zero bytes instead of an address.
    Rapho_AllData_t src = patternedRecord(7, 2);
    const std::vector<uint8_t> file = pack(src, tinyJpeg());
    const void *ptrs[] = {src.image_info.image_data,  src.image_info.temp_data, src.image_info.vl_data,
                          src.factory.dist_table,     src.factory.nuc_t_table,  src.user.measure_list,
                          src.user.measure_list->next};
    for (const void *p : ptrs) {
        uint8_t bytes[8];
        // Takes the address as it lies in memory, assuming pointers of eight bytes, which is how
        // it would appear if a struct were written out unedited.
        std::memcpy(bytes, &p, 8);
        EXPECT_EQ(std::search(file.begin(), file.end(), bytes, bytes + 8), file.end());
    }
    rapho_coder_unpack_release(&src);
}

TEST(Pack, PictureWithoutApp0GetsSegmentsAfterSoi)
{
    std::vector<uint8_t> jpeg = tinyJpeg();
    const auto js = segments(jpeg);
    // Entry 0 is SOI, so entry 1 is the picture's APP0. Its size includes marker and length, and
    // the erase takes out the whole segment.
    jpeg.erase(jpeg.begin() + long(js[1].offset), jpeg.begin() + long(js[1].offset + js[1].size));
    Rapho_AllData_t src = patternedRecord(4, 1);
    const std::vector<uint8_t> file = pack(src, jpeg);
    ASSERT_FALSE(file.empty());
    EXPECT_TRUE(segments(file)[1].ours);
    Unpacked u;
    unpackInto(file, u);
    // Checking unpack alone is enough: it keeps its initial error if the init step fails.
    EXPECT_EQ(u.unpack, RAPHO_OK);
    rapho_coder_unpack_release(&src);
}

TEST(Pack, RefusesRecordsThatDisagreeWithTheirBuffers)
{
    const std::vector<uint8_t> jpeg = tinyJpeg();
    File_Info_t info{};
    info.data = jpeg.data();
    info.size = uint32_t(jpeg.size());
    uint32_t size = 0;

    Rapho_AllData_t r = patternedRecord(4, 2);
    // Kept so that the block can be put back; otherwise the release at the end would not reach it.
    uint16_t *temp = r.image_info.temp_data;
    r.image_info.temp_data = nullptr; // a size without its buffer
    EXPECT_EQ(rapho_coder_get_pack_size(&r, &info, &size), RAPHO_ERR_ARGUMENT);
    r.image_info.temp_data = temp;
    r.user.temp_measure_num = 3; // more nodes claimed than linked
    EXPECT_EQ(rapho_coder_get_pack_size(&r, &info, &size), RAPHO_ERR_ARGUMENT);
    r.user.temp_measure_num = 1; // fewer claimed than linked
    EXPECT_EQ(rapho_coder_get_pack_size(&r, &info, &size), RAPHO_ERR_ARGUMENT);
    r.user.temp_measure_num = 2;
    // With the buffer and count restored the same record is accepted, which shows that the
    // refusals above came from the single change made each time.
    EXPECT_EQ(rapho_coder_get_pack_size(&r, &info, &size), RAPHO_OK);

    std::vector<uint8_t> notJpeg(jpeg);
    notJpeg[0] = 0;
    info.data = notJpeg.data();
    EXPECT_EQ(rapho_coder_get_pack_size(&r, &info, &size), RAPHO_ERR_NOT_JPEG);
    info.data = jpeg.data();
    info.size -= 1; // no EOI
    EXPECT_EQ(rapho_coder_get_pack_size(&r, &info, &size), RAPHO_ERR_NOT_JPEG);
    EXPECT_EQ(rapho_coder_get_pack_size(nullptr, &info, &size), RAPHO_ERR_ARGUMENT);
    // info still describes the shortened picture here, yet the expected status is the argument
    // error, so the null output has to be noticed before the JPEG is judged.
    EXPECT_EQ(rapho_coder_pack(&r, &info, nullptr), RAPHO_ERR_ARGUMENT);
    rapho_coder_unpack_release(&r);
}

// Gives each test a freshly packed type 7 file with two nodes. Tests damage copies of file, so the
// offsets in segs stay valid for file itself, and for a copy as long as no bytes were inserted or
// removed before them.
class Damaged : public ::testing::Test
{
protected:
    void SetUp() override
    {
        src = patternedRecord(7, 2);
        file = pack(src, tinyJpeg());
        // A fatal failure in SetUp skips the test body, so no test indexes into an empty file.
        // TearDown still runs and releases src.
        ASSERT_FALSE(file.empty());
        segs = segments(file);
    }
    void TearDown() override { rapho_coder_unpack_release(&src); }

    // The first of our segments with this marker and kind.
    SegmentRef find(uint8_t marker, uint8_t kind) const
    {
        // Skips the marker and length (4 bytes) to reach our header, whose byte 7 is the kind.
        for (const auto &s : segs)
            if (s.ours && s.marker == marker && file[s.offset + 4 + 7] == kind)
                return s;
        // Marks the test as failed without stopping it; segs[0] is returned only because some
        // value must be.
        ADD_FAILURE() << "no segment";
        return segs[0];
    }

    // Loads through the length-checked path, as the program does.
    Coder_Status_t load(const std::vector<uint8_t> &f)
    {
        Unpacked u;
        unpackInto(f, u);
        // Reports the first step that failed. Unpack's status counts only when init succeeded.
        return u.init != RAPHO_OK ? u.init : u.unpack;
    }

    Rapho_AllData_t src{};
    std::vector<uint8_t> file;
    std::vector<SegmentRef> segs;
};

TEST_F(Damaged, PlainJpegAndGarbageAreNotPhotos)
{
    EXPECT_EQ(load(tinyJpeg()), RAPHO_ERR_NOT_PHOTO);
    EXPECT_EQ(load({0xFF, 0xD8}), RAPHO_ERR_NOT_JPEG);
    EXPECT_EQ(load({'G', 'I', 'F', '8'}), RAPHO_ERR_NOT_JPEG);
    Rapho_AllData_t r{};
    const uint8_t one = 0xFF;
    // The pointer is valid but the length is 0, then 1, so even the two SOI bytes can't be read.
    // Which error comes back is left open.
    EXPECT_NE(rapho_coder_unpack_init_len(&one, 0, &r), RAPHO_OK);
    EXPECT_NE(rapho_coder_unpack_init_len(&one, 1, &r), RAPHO_OK);
}

TEST_F(Damaged, CutAtOrJustBeforeAnySegmentBoundaryIsRefused)
{
    for (const auto &s : segs) {
        // Cuts after the segment, one byte short of its end, and after the first marker byte. For
        // SOI, at offset 0 with size 2, that gives 2, 1 and 1.
        for (size_t cut : {s.offset + s.size, s.offset + s.size - 1, s.offset + 1}) {
            if (cut >= file.size())
                continue;
            std::vector<uint8_t> f(file.begin(), file.begin() + long(cut));
            EXPECT_NE(load(f), RAPHO_OK) << "cut at " << cut;
        }
    }
    std::vector<uint8_t> f(file.begin(), file.end() - 1); // inside the scan data's end
    EXPECT_NE(load(f), RAPHO_OK);
}

TEST_F(Damaged, FlippedBitInAnyOfOurSegmentsFailsTheCrc)
{
    for (const auto &s : segs) {
        if (!s.ours)
            continue;
        // One byte from each area: the kind at header byte 7, the stored CRC at header bytes 16 to
        // 19, and the last payload byte.
        for (size_t at : {s.offset + 4 + 7, s.offset + 4 + 17, s.offset + s.size - 1}) {
            std::vector<uint8_t> f = file;
            f[at] ^= 0x10;
            EXPECT_EQ(load(f), RAPHO_ERR_CORRUPT) << "offset " << at;
        }
    }
}

TEST_F(Damaged, OtherVersionTypesAreReportedAndNotUnpacked)
{
    for (uint8_t v : {1, 3, 4}) {
        std::vector<uint8_t> f = file;
        for (const auto &s : segs)
            if (s.ours) {
                // Header byte 6 is the version type. It is changed in all our segments so that
                // they still agree with each other, and the CRCs are renewed so that the version
                // is the only thing to object to.
                f[s.offset + 4 + 6] = v;
                fixCrc(f, s);
            }
        Unpacked u;
        unpackInto(f, u);
        EXPECT_EQ(u.init, RAPHO_OK);
        EXPECT_EQ(u.version, v);
        EXPECT_EQ(u.unpack, RAPHO_ERR_VERSION);
    }
}

TEST_F(Damaged, SizeFieldsThatDisagreeWithTheBlocksAreRefused)
{
    struct Patch {
        const char *what;
        uint8_t marker;
        uint8_t kind;
        size_t at; // offset inside the segment's payload
        uint64_t value;
        size_t width;
        Coder_Status_t expected;
    };
    // The first five rows change sizes inside the records and expect RAPHO_ERR_INCONSISTENT. The
    // last three change the segment header, which lies before the payload, hence the negative
    // offsets: -8 is header byte 12 and -10 is header byte 10.
    const Patch patches[] = {
        {"ir_data_size huge", 0xE2, 0, offsetof(Rapho_ImageInfo_t, ir_data_size), 1ull << 40, 8,
         RAPHO_ERR_INCONSISTENT},
        {"temp_data_size one more", 0xE2, 0, offsetof(Rapho_ImageInfo_t, temp_data_size),
         src.image_info.temp_data_size + 1, 8, RAPHO_ERR_INCONSISTENT},
        {"vl_data_size zero", 0xE2, 0, offsetof(Rapho_ImageInfo_t, vl_data_size), 0, 8,
         RAPHO_ERR_INCONSISTENT},
        {"dist table longer", 0xE4, 0, offsetof(Rapho_FactoryData_t, dist_table_len), 0x7FFFFFFF, 4,
         RAPHO_ERR_INCONSISTENT},
        {"more nodes", 0xE5, 0, offsetof(Rapho_UserParams_t, temp_measure_num), 60000, 2,
         RAPHO_ERR_INCONSISTENT},
        {"chunk total huge", 0xE2, 2, size_t(-8), 0xFFFFFFF0u, 4, RAPHO_ERR_CORRUPT},
        {"chunk count larger", 0xE2, 2, size_t(-10), 9, 2, RAPHO_ERR_CORRUPT},
        {"group length field", 0xE6, 0, size_t(-8), 300, 4, RAPHO_ERR_CORRUPT},
    };
    for (const Patch &p : patches) {
        std::vector<uint8_t> f = file;
        const SegmentRef s = find(p.marker, p.kind);
        const size_t payload = s.offset + 4 + 20;
        // Writes the value low byte first. 60000 is 0xEA60, so two bytes 60 EA are stored. A
        // negative offset cast to size_t wraps back to the right place in the addition.
        for (size_t i = 0; i < p.width; ++i)
            f[payload + p.at + i] = uint8_t(p.value >> (8 * i));
        // A stale CRC also gives RAPHO_ERR_CORRUPT, so without this the last three rows would pass
        // without their fields being looked at.
        fixCrc(f, s);
        EXPECT_EQ(load(f), p.expected) << p.what;
    }
}

TEST_F(Damaged, MissingOrRepeatedSegmentsAreRefused)
{
    // Whole segments are removed or doubled here, so each remaining one still has a correct CRC
    // and only the set of segments is wrong.
    const SegmentRef app9 = find(0xE9, 0);
    std::vector<uint8_t> missing = file;
    missing.erase(missing.begin() + long(app9.offset), missing.begin() + long(app9.offset + app9.size));
    EXPECT_EQ(load(missing), RAPHO_ERR_NOT_PHOTO);

    std::vector<uint8_t> twice = file;
    // The inserted range comes from file because vector::insert must not be given iterators into
    // the vector it is changing.
    twice.insert(twice.begin() + long(app9.offset), file.begin() + long(app9.offset),
                 file.begin() + long(app9.offset + app9.size));
    EXPECT_EQ(load(twice), RAPHO_ERR_CORRUPT);

    const SegmentRef temp = find(0xE2, 2); // a data chunk dropped
    std::vector<uint8_t> noChunk = file;
    noChunk.erase(noChunk.begin() + long(temp.offset), noChunk.begin() + long(temp.offset + temp.size));
    EXPECT_NE(load(noChunk), RAPHO_OK);
}

TEST_F(Damaged, FailedUnpackLeavesTheRecordAsItWas)
{
    std::vector<uint8_t> f = file;
    const SegmentRef s = find(0xE5, 0);
    // Changes the low byte of the count from 2 to 9, while the file still has two nodes.
    f[s.offset + 4 + 20 + offsetof(Rapho_UserParams_t, temp_measure_num)] = 9;
    fixCrc(f, s);
    // Type 1 without nodes differs from the type 7 record in the file, so even a partly written
    // result would show.
    Rapho_AllData_t r = patternedRecord(1, 0);
    const std::vector<uint8_t> before = withoutPointers(r);
    const uint8_t *image = r.image_info.image_data;
    ASSERT_EQ(rapho_coder_unpack_init_len(f.data(), f.size(), &r), RAPHO_OK);
    EXPECT_EQ(rapho_coder_unpack(f.data(), &r), RAPHO_ERR_INCONSISTENT);
    EXPECT_EQ(withoutPointers(r), before);
    // The byte comparison ignores pointers, so this separately checks that the old block is still
    // attached. r owns it throughout and releases it once.
    EXPECT_EQ(rapho_test::field(r.image_info.image_data), image);
    rapho_coder_unpack_release(&r);
}

TEST(Release, FreesEverythingOnceAndMayBeRepeated)
{
    // Type 7 with four nodes fills every pointer the release has to free. Pointers and counts must
    // end up cleared, which is what leaves the second call nothing to free.
    Rapho_AllData_t r = patternedRecord(7, 4);
    EXPECT_EQ(rapho_coder_unpack_release(&r), RAPHO_OK);
    EXPECT_EQ(rapho_test::field(r.image_info.image_data), nullptr);
    EXPECT_EQ(rapho_test::field(r.image_info.temp_data), nullptr);
    EXPECT_EQ(rapho_test::field(r.image_info.vl_data), nullptr);
    EXPECT_EQ(rapho_test::field(r.user.measure_list), nullptr);
    EXPECT_EQ(rapho_test::field(r.user.temp_measure_num), 0);
    EXPECT_EQ(rapho_test::field(r.factory.dist_table), nullptr);
    EXPECT_EQ(rapho_test::field(r.factory.nuc_t_table_len), 0u);
    EXPECT_EQ(rapho_coder_unpack_release(&r), RAPHO_OK);
    EXPECT_EQ(rapho_coder_unpack_release(nullptr), RAPHO_ERR_ARGUMENT);
}

} // namespace
