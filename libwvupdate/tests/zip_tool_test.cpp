// The zip tool's exports against archives that python3's zipfile writes and checks.
#include "package_builder.h"
#include "wvcrate.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// The same bytes in Python, for the archives it writes.
const char *kPattern =
    "def pattern(n, seed): return bytes((((i * 13 + seed) ^ (i >> 7)) & 0xFF) for i in range(n))\n";

// Gives each test an empty directory of its own and a way to run Python in it. Archives are made
// by package() or by a script passed to python(), changed or read through the library, and then
// checked by bytes, by sizes or by listing(), where zipfile acts as an independent reader. The
// directory name joins the process id and the test name, so tests running at the same time do not
// share files.
class ZipTool : public ::testing::Test
{
protected:
    fs::path dir;

    void SetUp() override
    {
        packtool_log_register(2);
        dir = fs::temp_directory_path() / ("wvcrate_test_" + std::to_string(getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Removes what an interrupted run with the same process id may have left, since several
        // tests depend on an archive not existing yet.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string path(const char *name) const { return (dir / name).string(); }

    // Puts the imports and pattern() before the body, runs the script and returns its output.
    // Standard error is included, so a Python traceback appears in a failed comparison of
    // listing(). The temporary stream is destroyed at the end of its statement, which flushes the
    // script before python3 starts. Each call overwrites the previous script.
    std::string python(const std::string &body) const
    {
        const fs::path script = dir / "script.py";
        std::ofstream(script) << "import zipfile, json, sys\n" << kPattern << body;
        return run_command("python3 " + script.string() + " 2>&1");
    }

    // A package: stored and deflated members, a folder with members, then a member outside it.
    std::string package() const
    {
        // The order of the writes fixes the indexes that the folder test relies on: a.bin 0, data/
        // 1, data/a.bin 2, data/c.txt 3, other.bin 4. The sizes are 1000, 0, 70000, 5 and 3, or
        // 71008 in total.
        const std::string zip = path("package.zip");
        python("z = zipfile.ZipFile('" + zip +
               "', 'w')\n"
               "z.writestr(zipfile.ZipInfo('a.bin'), pattern(1000, 1))\n"
               "z.writestr('data/', b'')\n"
               "z.writestr('data/a.bin', pattern(70000, 2), compress_type=zipfile.ZIP_DEFLATED)\n"
               "z.writestr('data/c.txt', b'hello', compress_type=zipfile.ZIP_DEFLATED)\n"
               "z.writestr('other.bin', pattern(3, 4))\n"
               "z.close()\n");
        return zip;
    }

    // zipfile's view: testzip() result, then "name size" per member in index order.
    std::string listing(const std::string &zip) const
    {
        // testzip() reads every member and checks its CRC, returning the first bad name or None,
        // so the listing of an intact archive starts with "None".
        return python("z = zipfile.ZipFile('" + zip +
                      "')\n"
                      "print(z.testzip())\n"
                      "for i in z.infolist(): print(i.filename, i.file_size)\n");
    }
};

} // namespace

TEST_F(ZipTool, ReadsAPackageAsZipfileWroteIt)
{
    const std::string zip = package();
    pack_context *ctx = nullptr;
    ASSERT_EQ(pack_tool_create(&ctx, zip.c_str()), 0);
    struct Member {
        const char *name;
        std::vector<uint8_t> bytes;
    };
    // The expected bytes come from the C++ pattern(), which must match the Python one byte for
    // byte: pattern(3, 4) is 4, 17, 30 in both.
    const Member members[] = {{"a.bin", pattern(1000, 1)},
                              {"data/a.bin", pattern(70000, 2)},
                              {"data/c.txt", {'h', 'e', 'l', 'l', 'o'}},
                              {"other.bin", pattern(3, 4)}};
    for (const Member &m : members) {
        SCOPED_TRACE(m.name);
        EXPECT_EQ(pack_tool_check_file(ctx, m.name), 0);
        uint32_t length = 0;
        ASSERT_EQ(pack_tool_open_file(ctx, m.name, &length), 0);
        EXPECT_EQ(length, m.bytes.size());
        std::vector<uint8_t> got;
        uint8_t piece[4096];
        // A member of 70000 bytes needs at least 18 reads of 4096, so this covers continuing from
        // one read to the next. An error also ends the loop, and then shows as missing bytes in
        // the comparison.
        for (int32_t n; (n = pack_tool_read(ctx, piece, sizeof piece)) > 0;)
            got.insert(got.end(), piece, piece + n);
        EXPECT_EQ(got, m.bytes);
        // The end of a member is reported as 0 however often it is read, while reading with no
        // member open is an error.
        EXPECT_EQ(pack_tool_read(ctx, piece, sizeof piece), 0); // after the end
        EXPECT_EQ(pack_tool_read(ctx, piece, 0), 0);
        // Closing leaves the context ready for the next member, so one context serves the whole
        // loop.
        EXPECT_EQ(pack_tool_close_cur_file(ctx), 0);
    }
    uint8_t b;
    EXPECT_EQ(pack_tool_read(ctx, &b, 1), PACK_TOOL_ERR_PARAM); // nothing open
    EXPECT_EQ(pack_tool_close_cur_file(ctx), PACK_TOOL_ERR_PARAM);
    EXPECT_EQ(pack_tool_check_file(ctx, "missing"), PACK_TOOL_ERR_NOT_FOUND);
    uint32_t length = 0;
    EXPECT_EQ(pack_tool_open_file(ctx, "missing", &length), PACK_TOOL_ERR_NOT_FOUND);

    const char *names[] = {"a.bin", "data/a.bin", "other.bin"};
    // 1000 + 70000 + 3. The result carries either the sum or a negative-style error code, and one
    // unknown name fails the whole call instead of being left out.
    EXPECT_EQ(cal_total_size(ctx, names, 3), 71003);
    const char *bad[] = {"a.bin", "nope"};
    EXPECT_EQ(cal_total_size(ctx, bad, 2), PACK_TOOL_ERR_NOT_FOUND);
    EXPECT_EQ(pack_tool_release(ctx), 0);

    int64_t total = 0;
    ASSERT_EQ(get_total_size_of_all_files_from_close_zip(zip.c_str(), &total), 0);
    // All five entries count, the folder with 0: 71003 from above plus the 5 bytes of data/c.txt.
    EXPECT_EQ(total, 71008);
    EXPECT_EQ(get_total_size_of_all_files_from_close_zip(path("none.zip").c_str(), &total),
              PACK_TOOL_ERR_ZIP);

    // An archive that does not open still leaves the context to release.
    ctx = nullptr;
    EXPECT_EQ(pack_tool_create(&ctx, path("none.zip").c_str()), PACK_TOOL_ERR_ZIP);
    // The context is allocated even though the archive could not be opened, so the caller has to
    // release it after this failure too.
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(pack_tool_release(ctx), 0);
    EXPECT_EQ(pack_tool_create(nullptr, zip.c_str()), PACK_TOOL_ERR_PARAM);
}

// A member of 5 GiB (headers only: its deflated data is never read): sizes sum in 64 bits, and the
// 32-bit member open refuses it instead of reporting the low bits.
TEST_F(ZipTool, MembersOf4GiBOrMore)
{
    const std::string zip = path("big.zip");
    // Both headers hold 0xFFFFFFFF in their 32-bit size fields, which sends the reader to the
    // zip64 extra field: id 1, 16 bytes, uncompressed then compressed size. The data really
    // inflates to 64 bytes, so the claimed 5 GiB serves only for size queries. The central
    // directory starts at len(local), right after the single member.
    python("import struct, zlib\n"
           "name = b'big.bin'\n"
           "c = zlib.compressobj(6, zlib.DEFLATED, -15)\n"
           "data = c.compress(b'\\0' * 64) + c.flush()\n"
           "extra = struct.pack('<HHQQ', 1, 16, 5 << 30, len(data))\n"
           "local = struct.pack('<IHHHHHIIIHH', 0x04034b50, 45, 0, 8, 0, 0, 0, 0xFFFFFFFF, 0xFFFFFFFF, "
           "len(name), "
           "len(extra)) + name + extra + data\n"
           "central = struct.pack('<IHHHHHHIIIHHHHHII', 0x02014b50, 45, 45, 0, 8, 0, 0, 0, 0xFFFFFFFF, "
           "0xFFFFFFFF, "
           "len(name), len(extra), 0, 0, 0, 0, 0) + name + extra\n"
           "end = struct.pack('<IHHHHIIH', 0x06054b50, 0, 0, 1, 1, len(central), len(local), 0)\n"
           "open('" +
           zip + "', 'wb').write(local + central + end)\n");
    int64_t total = 0;
    ASSERT_EQ(get_total_size_of_all_files_from_close_zip(zip.c_str(), &total), 0);
    EXPECT_EQ(total, int64_t(5) << 30);
    pack_context *ctx = nullptr;
    ASSERT_EQ(pack_tool_create(&ctx, zip.c_str()), 0);
    const char *names[] = {"big.bin", "big.bin"};
    // A name given twice is counted twice. Both sums exceed 32 bits: 5 GiB cut to its low 32 bits
    // would read as 1 GiB.
    EXPECT_EQ(cal_total_size(ctx, names, 2), int64_t(10) << 30);
    // The 7 is a marker that must survive: a refused open leaves the length alone.
    uint32_t length = 7;
    EXPECT_EQ(pack_tool_open_file(ctx, "big.bin", &length), PACK_TOOL_ERR_ZIP);
    EXPECT_EQ(length, 7u);
    EXPECT_EQ(pack_tool_release(ctx), 0);
}

TEST_F(ZipTool, MemberDataByPathTakesTheBufferCapacity)
{
    const std::string zip = package();
    std::vector<uint8_t> buf(70000, 0xEE);
    // In: the capacity of the buffer. Out: the size of the member. An exact fit is enough.
    uint64_t length = buf.size();
    ASSERT_EQ(get_file_data_from_closed_zip(zip.c_str(), "data/a.bin", buf.data(), &length), 0);
    EXPECT_EQ(length, 70000u);
    EXPECT_EQ(buf, pattern(70000, 2));

    std::vector<uint8_t> small(69999, 0xEE);
    length = small.size();
    EXPECT_EQ(get_file_data_from_closed_zip(zip.c_str(), "data/a.bin", small.data(), &length),
              PACK_TOOL_ERR_ZIP);
    // One byte too few fails, but still reports the size needed, so a caller can allocate and try
    // again. The buffer keeps its 0xEE filling.
    EXPECT_EQ(length, 70000u);
    EXPECT_EQ(small, std::vector<uint8_t>(69999, 0xEE));

    length = buf.size();
    EXPECT_EQ(get_file_data_from_closed_zip(zip.c_str(), "nope", buf.data(), &length),
              PACK_TOOL_ERR_NOT_FOUND);
    // A missing archive gives the same code as a missing member here, unlike pack_tool_create(),
    // which reports PACK_TOOL_ERR_ZIP for it.
    EXPECT_EQ(get_file_data_from_closed_zip(path("none.zip").c_str(), "a.bin", buf.data(), &length),
              PACK_TOOL_ERR_NOT_FOUND);

    int err = 0;
    zip_t *za = zip_open(zip.c_str(), ZIP_RDONLY, &err);
    ASSERT_NE(za, nullptr);
    length = buf.size();
    ASSERT_EQ(get_file_data_from_open_zip(za, "a.bin", buf.data(), &length), 0);
    EXPECT_EQ(length, 1000u);
    // Only the first 1000 bytes are compared, since the rest of the buffer still holds data/a.bin
    // from the first call.
    EXPECT_TRUE(std::equal(buf.begin(), buf.begin() + 1000, pattern(1000, 1).begin()));
    length = 4;
    EXPECT_EQ(get_file_data_from_open_zip(za, "a.bin", buf.data(), &length), PACK_TOOL_ERR_ZIP);
    EXPECT_EQ(length, 1000u);
    // The library leaves an archive opened by the caller open, even after an error. Discarding
    // closes it without writing anything.
    zip_discard(za);
}

TEST_F(ZipTool, Folders)
{
    const std::string zip = package();
    folder_info fi{};
    ASSERT_EQ(get_folder_info_in_zip(zip.c_str(), "data/", &fi), 0);
    EXPECT_STREQ(fi.folder_path, "data/");
    // Both ends are inclusive, and the range starts at the folder's own entry: indexes 1 to 3 are
    // three entries, of which two are files.
    EXPECT_EQ(fi.begin_index, 1);
    EXPECT_EQ(fi.end_index, 3);
    EXPECT_EQ(fi.file_count, 2);

    // The order counts from the folder's entry, so order 0 is "data/" itself and the archive index
    // is 1 + order. Order 3 would be other.bin at index 4, past the end of the folder, and fails
    // like a negative order.
    struct Row {
        int32_t order;
        int expect;
        const char *name;
        uint64_t size;
        int32_t folder;
    };
    const Row rows[] = {{0, 0, "data/", 0, 1},
                        {1, 0, "data/a.bin", 70000, 0},
                        {2, 0, "data/c.txt", 5, 0},
                        {3, PACK_TOOL_ERR_ZIP, nullptr, 0, 0},
                        {-1, PACK_TOOL_ERR_ZIP, nullptr, 0, 0}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.order);
        folder_file_info info{};
        EXPECT_EQ(get_file_info_in_folder_from_zip(zip.c_str(), "data/", r.order, &info), r.expect);
        // Rows that fail have no name to compare, and the contents of info are not checked for
        // them.
        if (r.expect == 0) {
            EXPECT_STREQ(info.name, r.name);
            EXPECT_EQ(info.size, r.size);
            EXPECT_EQ(info.index, 1 + r.order);
            EXPECT_EQ(info.is_folder, r.folder);
        }
    }

    // Members without the folder's own entry are no folder.
    const std::string loose = path("loose.zip");
    // x/ has two members but no entry of its own. long/ has its entry, followed by a member whose
    // full name is 605 characters.
    python("z = zipfile.ZipFile('" + loose +
           "', 'w')\n"
           "z.writestr('x/a.bin', b'1')\nz.writestr('x/b.bin', b'2')\n"
           "z.writestr('long/', b'')\nz.writestr('long/' + 'n' * 600, b'3')\nz.close()\n");
    EXPECT_EQ(get_folder_info_in_zip(loose.c_str(), "x/", &fi), PACK_TOOL_ERR_NOT_FOUND);
    folder_file_info info{};
    // The long member exists at order 1, so the refusal is about the length of its name and not
    // about finding it.
    EXPECT_EQ(get_file_info_in_folder_from_zip(loose.c_str(), "long/", 1, &info), PACK_TOOL_ERR_PARAM);
    // A folder name of 500 characters is refused as a parameter and not reported as missing.
    EXPECT_EQ(get_folder_info_in_zip(loose.c_str(), std::string(500, 'f').c_str(), &fi), PACK_TOOL_ERR_PARAM);
}

TEST_F(ZipTool, ChangedArchivesPassZipfilesCheck)
{
    const std::string zip = package();
    const std::string made = path("made.zip");
    const auto blob = pattern(5000, 9);
    // Created when missing; a second add of the name replaces it.
    ASSERT_EQ(add_file_to_closed_zip_using_file_buffer(made.c_str(), "x.bin", blob.data(), 10), 0);
    // 5000 bytes replace the first 10. The listing below shows x.bin once, as a second entry of
    // that name would appear on a line of its own.
    ASSERT_EQ(add_file_to_closed_zip_using_file_buffer(made.c_str(), "x.bin", blob.data(), blob.size()), 0);
    const fs::path onDisk = dir / "disk.bin";
    std::ofstream(onDisk, std::ios::binary).write(reinterpret_cast<const char *>(blob.data()), 300);
    ASSERT_EQ(add_file_to_zip_using_file_path(made.c_str(), onDisk.c_str(), "dir/disk.bin"), 0);
    EXPECT_EQ(add_file_to_zip_using_file_path(made.c_str(), path("nofile").c_str(), "n"),
              PACK_TOOL_ERR_NOT_FOUND);
    ASSERT_EQ(add_file_with_specified_name_from_one_zip_to_another(zip.c_str(), "data/a.bin", made.c_str(),
                                                                   "copied.bin"),
              0);
    EXPECT_EQ(add_file_with_specified_name_from_one_zip_to_another(zip.c_str(), "nope", made.c_str(), "n"),
              PACK_TOOL_ERR_NOT_FOUND);
    // Also shows that the two failed adds left no member "n" behind, and that the copy has its new
    // name and its full size.
    EXPECT_EQ(listing(made), "None\nx.bin 5000\ndir/disk.bin 300\ncopied.bin 70000\n");

    ASSERT_EQ(delete_file_in_zip(made.c_str(), "dir/disk.bin"), 0);
    // The second delete finds nothing, which shows that the first one was written to the archive.
    EXPECT_EQ(delete_file_in_zip(made.c_str(), "dir/disk.bin"), PACK_TOOL_ERR_NOT_FOUND);
    EXPECT_EQ(delete_file_in_zip(path("none.zip").c_str(), "x.bin"), PACK_TOOL_ERR_NOT_FOUND);
    EXPECT_EQ(listing(made), "None\nx.bin 5000\ncopied.bin 70000\n");
    std::vector<uint8_t> back(70000);
    uint64_t length = back.size();
    ASSERT_EQ(get_file_data_from_closed_zip(made.c_str(), "copied.bin", back.data(), &length), 0);
    // Compares contents after the copy and the rewrites that followed it; the listing alone covers
    // only names, sizes and CRCs.
    EXPECT_EQ(back, pattern(70000, 2));

    // An open archive takes the caller's buffer until it is closed.
    int err = 0;
    // Flags of 0 open an existing archive for changes; a missing one would not be created.
    zip_t *za = zip_open(made.c_str(), 0, &err);
    ASSERT_NE(za, nullptr);
    ASSERT_EQ(add_file_to_open_zip_using_file_buffer(za, "open.bin", blob.data(), 7), 0);
    // libzip reads added data and writes the archive only at this point, so blob has to stay alive
    // until here. A successful close also frees za.
    ASSERT_EQ(zip_close(za), 0);
    EXPECT_EQ(listing(made), "None\nx.bin 5000\ncopied.bin 70000\nopen.bin 7\n");
}

TEST_F(ZipTool, MergeCopiesTheFolderMembersUnderTheirBaseNames)
{
    const std::string zip = package();
    const std::string dst = path("dst.zip");
    // An unrelated member in the destination, which the merge has to keep.
    ASSERT_EQ(add_file_to_closed_zip_using_file_buffer(dst.c_str(), "keep.bin", "k", 1), 0);
    // Starts at a value no count can have, so the check below proves that the merge wrote it.
    int32_t altered = -1;
    // "data/" as prefix only: "data/a.bin" and "data/c.txt", not "data/" itself.
    ASSERT_EQ(merge_files_between_two_folders_in_zip(zip.c_str(), "data/", dst.c_str(), "new/", &altered), 0);
    EXPECT_EQ(altered, 2);
    EXPECT_EQ(listing(dst), "None\nkeep.bin 1\nnew/a.bin 70000\nnew/c.txt 5\n");

    // The simplest case: one member.
    const std::string one = path("one.zip"), out = path("out.zip");
    // "olddata/a.bin" contains "data/" but does not start with it. Matching anywhere in the name
    // would pick it up as a second a.bin. The destination out.zip does not exist yet, so this
    // merge also creates it.
    python("z = zipfile.ZipFile('" + one +
           "', 'w')\n"
           "z.writestr('data/', b'')\nz.writestr('data/a.bin', pattern(10, 1))\n"
           "z.writestr('olddata/a.bin', b'not in the folder')\nz.close()\n");
    ASSERT_EQ(merge_files_between_two_folders_in_zip(one.c_str(), "data/", out.c_str(), "new/", &altered), 0);
    EXPECT_EQ(altered, 1);
    EXPECT_EQ(listing(out), "None\nnew/a.bin 10\n");

    // Two members that land on one name fail before the destination is touched.
    const std::string clash = path("clash.zip");
    // Both members reduce to the base name a.bin and would become new/a.bin. This archive has no
    // "data/" entry, which the merge does not need because it goes by prefix.
    python("z = zipfile.ZipFile('" + clash +
           "', 'w')\n"
           "z.writestr('data/a.bin', b'1')\nz.writestr('data/sub/a.bin', b'2')\nz.close()\n");
    const auto before = listing(dst);
    EXPECT_EQ(merge_files_between_two_folders_in_zip(clash.c_str(), "data/", dst.c_str(), "new/", &altered),
              PACK_TOOL_ERR_ZIP);
    EXPECT_EQ(listing(dst), before);
    // The destination folder is 496 characters long, which makes 501 with "a.bin" added, and is
    // refused as a parameter.
    EXPECT_EQ(merge_files_between_two_folders_in_zip(zip.c_str(), "data/", dst.c_str(),
                                                     std::string(495, 'd').append("/").c_str(), &altered),
              PACK_TOOL_ERR_PARAM);
    EXPECT_EQ(merge_files_between_two_folders_in_zip(nullptr, "data/", dst.c_str(), "new/", &altered),
              PACK_TOOL_ERR_PARAM);
}

TEST_F(ZipTool, JsonStringsAndVersion)
{
    cJSON *o = cJSON_Parse(R"({"Name":"old","count":3})");
    ASSERT_NE(o, nullptr);
    // The value changes in place: the member keeps its position and the spelling "Name", as the
    // printed text below shows.
    EXPECT_EQ(cjson_add_string_to_object(o, "name", "new"), 0);    // found ignoring case
    // The number 3 gives way to a string, but the key stays "count" in its old position. Only a
    // key that is not found in any case is appended, as "added" is.
    EXPECT_EQ(cjson_add_string_to_object(o, "COUNT", "three"), 0); // not a string: replaced
    EXPECT_EQ(cjson_add_string_to_object(o, "added", "yes"), 0);
    char *text = cJSON_PrintUnformatted(o);
    EXPECT_STREQ(text, R"({"Name":"new","count":"three","added":"yes"})");
    // The printed text is a separate allocation that cJSON_Delete() does not free.
    cJSON_free(text);
    EXPECT_EQ(cjson_add_string_to_object(o, nullptr, "x"), PACK_TOOL_ERR_PARAM);
    cJSON_Delete(o);
    EXPECT_STREQ(wvcrate_tool_version(), "wvcrate_tool V2.4.3");
    // The returned value depends on the level registered, so levels 0 and 2 must differ. SetUp
    // registers level 2 again before the next test, whichever level this leaves.
    EXPECT_NE(packtool_log_register(0), packtool_log_register(2));
}
