// Manifest reading, MD5 digests and the progress adapter, on plain values.
#include "digest.h"
#include "log.h"
#include "manifest.h"
#include "upgrade.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace wvupdate;

namespace
{

// Owns a parsed tree for one scope. root is null when the text is not valid JSON, which
// cJSON_Delete accepts. Do not copy a Tree, as both copies would delete the same root.
struct Tree {
    cJSON *root;
    explicit Tree(const std::string &text) : root(cJSON_ParseWithLength(text.data(), text.size())) {}
    ~Tree() { cJSON_Delete(root); }
};

// Owns a zeroed diff record, so a count or flag that the parser does not set reads as 0 or false.
struct DiffRecord {
    update_package_param *p =
        static_cast<update_package_param *>(std::calloc(1, sizeof(update_package_param)));
    ~DiffRecord() { std::free(p); }
};

// Joins n copies of body with commas, without the brackets: entries(3, "{}") gives {},{},{}. This
// lets the limit tests build lists of an exact length.
std::string entries(int n, const std::string &body)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += (i ? "," : "") + body;
    return s;
}

// The three values a diff manifest cannot do without. The outer braces are left off so that a test
// can append further members, each starting with a comma.
const char *kRequired = R"("whole_version":"W1","whole_package_version":"P1","data_version":"D1")";

} // namespace

// Digests each text twice, in one call and in pieces, and wants the same known result from both.
TEST(Digest, Rfc1321Vectors)
{
    const std::pair<std::string, const char *> vectors[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto &v : vectors) {
        // The text already in out shows that md5_digest appends its 32 digits and does not replace
        // what is there.
        std::string out = "x";
        EXPECT_EQ(md5_digest(reinterpret_cast<const uint8_t *>(v.first.data()), v.first.size(), &out), 0);
        EXPECT_EQ(out, std::string("x") + v.second);
        // In pieces, as the whole data is digested.
        Md5 md5;
        // Seven does not divide the 64-byte MD5 block: in the 80-byte text the piece from byte 63
        // to 69 crosses the block boundary. The last piece may be shorter, and the empty text
        // makes no update call at all.
        for (size_t i = 0; i < v.first.size(); i += 7)
            md5.update(reinterpret_cast<const uint8_t *>(v.first.data()) + i,
                       std::min<size_t>(7, v.first.size() - i));
        EXPECT_EQ(md5.hex(), v.second);
    }
}

// One manifest with mixed-case keys, a repeated key and values of the wrong type, then short ones
// for the flag and the baud rate. A wrong type is not an error here: the field gets its empty or
// default value and the call still returns 0.
TEST(Manifest, WholePackageKeysIgnoreCaseAndTypes)
{
    wvupdate_log_register(2, nullptr, nullptr);
    Tree t(R"({"DEVICE_NAME":"W8","device_name":"second","Check_Flag":true,"customer_id":7,
              "whole_package_version":"P1","firmware_info":{"BaudRate":"9600","Firmware_Version":"F1",
              "firmware_hash":"ABCDEF0123","FIRMWARE_BT_HASH":"AaBb","firmware_src_file":null},
              "data_info":{"data_version":"D1","DATA_HASH":"FFEE","data_src_file":"d.bin"}})");
    ASSERT_NE(t.root, nullptr);
    whole_package_param w{};
    ASSERT_EQ(parse_whole_package_json_param(t.root, &w), 0);
    EXPECT_STREQ(w.device_name, "W8"); // the first match
    EXPECT_TRUE(w.check_flag);
    EXPECT_STREQ(w.customer_id, "");        // not a string
    EXPECT_STREQ(w.generate_time, "");      // missing
    // The text "9600" is not converted; the default is used instead.
    EXPECT_EQ(w.firmware.baudrate, 115200); // not a number
    EXPECT_STREQ(w.firmware.firmware_version, "F1");
    // Digests are turned to lower case, the form in which md5_digest writes its own, so the two
    // can be compared as text.
    EXPECT_STREQ(w.firmware.firmware_hash, "abcdef0123");
    EXPECT_STREQ(w.firmware.firmware_bt_hash, "aabb");
    EXPECT_STREQ(w.firmware.firmware_src_file, "");
    EXPECT_STREQ(w.data_hash, "ffee");
    EXPECT_STREQ(w.data_src_file, "d.bin");

    // Only the JSON value true sets check_flag; the text "true" and the number 1 do not. A baud
    // rate loses its fraction towards zero, so 921600.9 gives 921600 and -5.5 gives -5.
    struct Row {
        const char *json;
        bool check_flag;
        int32_t baudrate;
    };
    const Row rows[] = {
        {R"({"check_flag":"true","firmware_info":{"baudrate":921600.9}})", false, 921600},
        {R"({"check_flag":1,"firmware_info":{}})", false, 115200},
        {R"({"check_flag":false})", false, 0}, // no firmware_info
        {R"({"check_flag":true,"firmware_info":{"baudrate":-5.5}})", true, -5},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.json);
        Tree rt(r.json);
        // Zeroed anew for each row. Without firmware_info the expected baud rate is 0 and not the
        // default 115200, which applies only when that object is there but has no usable number.
        whole_package_param p{};
        ASSERT_EQ(parse_whole_package_json_param(rt.root, &p), 0);
        EXPECT_EQ(p.check_flag, r.check_flag);
        EXPECT_EQ(p.firmware.baudrate, r.baudrate);
        EXPECT_STREQ(p.firmware.firmware_version, "");
    }
}

// First the values and list lengths that decide between success and -921, then one full manifest
// to see where its values end up.
TEST(Manifest, DiffPackageRequiredValuesAndLimits)
{
    wvupdate_log_register(2, nullptr, nullptr);
    const std::string item = R"({"update_file":"a","src_file":"b","data_hash":"CC"})";
    const std::string info = R"({"update_file":"a","src_file":"b","present_hash":"DD","update_type":"ADD"})";
    struct Row {
        std::string json;
        int expect;
    };
    // A required value that is empty is refused like a missing one. Each list is tried at its
    // limit and one above it: 100 entries in update_lib, 5 in file_info_list and 100 in the
    // default update_file_info.
    const Row rows[] = {
        {std::string("{") + kRequired + "}", 0},
        {R"({"whole_package_version":"P1","data_version":"D1"})", -921}, // no whole_version
        {R"({"whole_version":"W1","data_version":"D1"})", -921},
        {R"({"whole_version":"W1","whole_package_version":"P1","data_version":""})", -921},
        {std::string("{") + kRequired + R"(,"check_flag":true})", -921}, // the device name is then required
        {std::string("{") + kRequired + R"(,"check_flag":true,"device_name":"W8"})", 0},
        {std::string("{") + kRequired + R"(,"update_lib":[)" + entries(100, "{}") + "]}", 0},
        {std::string("{") + kRequired + R"(,"update_lib":[)" + entries(101, "{}") + "]}", -921},
        {std::string("{") + kRequired + R"(,"update_lib":[{"file_info_list":[)" + entries(5, item) + "]}]}",
         0},
        {std::string("{") + kRequired + R"(,"update_lib":[{"file_info_list":[)" + entries(6, item) + "]}]}",
         -921},
        {std::string("{") + kRequired + R"(,"default_update_data":{"update_file_info":[)" +
             entries(100, info) + "]}}",
         0},
        {std::string("{") + kRequired + R"(,"default_update_data":{"update_file_info":[)" +
             entries(101, info) + "]}}",
         -921},
    };
    for (const Row &r : rows) {
        // Cut short because the rows with 100 or 101 entries would flood the failure message.
        SCOPED_TRACE(r.json.substr(0, 120));
        Tree t(r.json);
        ASSERT_NE(t.root, nullptr);
        // A new record for each row, so nothing read from a refused manifest is carried into the
        // next one.
        DiffRecord d;
        EXPECT_EQ(parse_update_package_json_param(t.root, d.p), r.expect);
    }

    Tree t(std::string("{") + kRequired + R"(,"Update_Lib":[{"DATA_VERSION":"D0","update_flag":true,
        "file_info_list":[)" +
           item + R"(],"update_file_info":[)" + info + R"(]},{"update_flag":"true"}],
        "default_update_data":{"data_version":"X"}})");
    DiffRecord d;
    ASSERT_EQ(parse_update_package_json_param(t.root, d.p), 0);
    // Counts the update_lib entries only; the default entry is kept apart and does not raise the
    // number.
    ASSERT_EQ(d.p->entry_count, 2);
    EXPECT_STREQ(d.p->entries[0].data_version, "D0");
    EXPECT_TRUE(d.p->entries[0].update_flag);
    EXPECT_FALSE(d.p->entries[1].update_flag); // the text "true" is no flag
    EXPECT_EQ(d.p->entries[0].file_info_list_count, 1);
    EXPECT_STREQ(d.p->entries[0].file_info_list[0].data_hash, "cc");
    EXPECT_STREQ(d.p->entries[0].update_file_info[0].present_hash, "dd");
    // Unlike the digests, update_type keeps its case.
    EXPECT_STREQ(d.p->entries[0].update_file_info[0].update_type, "ADD");
    EXPECT_EQ(d.p->entries[1].file_info_list_count, 0);
    EXPECT_TRUE(d.p->default_present);
    // The default entry has a fixed slot behind the last possible update_lib entry, so its index
    // does not depend on entry_count.
    EXPECT_STREQ(d.p->entries[kMaxUpdateLib].data_version, "X");
}

// The adapter turns the progress of one file into that of the whole run: completed + fraction *
// current_file_size / bytes_to_write. With the values below, half of the file gives 0.25 + 0.5 *
// 500 / 1000 = 0.5.
TEST(Progress, AdapterScalesClampsAndStaysSilentWithoutACallback)
{
    std::vector<float> seen;
    // Captures nothing, so it converts to the plain function pointer that the callback field
    // takes; the vector travels through user.
    auto cb = [](float *f, void *user) { static_cast<std::vector<float> *>(user)->push_back(*f); };
    upgrade_progress p{};
    p.bytes_to_write = 1000;
    p.current_file_size = 500;
    p.completed = 0.25f;
    p.callback = cb;
    p.user = &seen;
    struct Row {
        float fraction, expect;
    };
    const Row rows[] = {{0.0f, 0.25f}, {0.5f, 0.5f}, {1.0f, 0.75f}};
    for (const Row &r : rows) {
        // The adapter takes a pointer to a float it may change, so it gets a copy and not the
        // constant row.
        float f = r.fraction;
        upgrade_progress_forward(&f, &p);
        ASSERT_FALSE(seen.empty());
        EXPECT_FLOAT_EQ(seen.back(), r.expect);
    }
    // 0.9 + 1.0 * 500 / 1000 would be 1.4, which has to be held below 1.
    p.completed = 0.9f;
    float f = 1.0f;
    upgrade_progress_forward(&f, &p);
    EXPECT_EQ(seen.back(), 0.9999f); // 1.0 is kept for the end of the run
    p.bytes_to_write = 0;            // nothing to write: no division
    upgrade_progress_forward(&f, &p);
    EXPECT_EQ(seen.back(), 0.9f);
    // With a total of 0 there is no share to add, so completed must stay as it was.
    progress_add(&p, 100);
    EXPECT_EQ(p.completed, 0.9f);
    // Neither a null record nor a record without a callback may report anything; the unchanged
    // count proves that for both calls.
    const size_t n = seen.size();
    upgrade_progress_forward(&f, nullptr);
    p.callback = nullptr;
    upgrade_progress_forward(&f, &p);
    EXPECT_EQ(seen.size(), n);
}
