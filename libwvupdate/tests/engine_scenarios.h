// The scenario table of the engine tests: device, package and fault set-ups and what each run
// must leave behind.
#pragma once

#include "command_chain.h"
#include "package_builder.h"
#include "velquor_sim.h"
#include "velquor_sim_command.h"
#include "wvupdate.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace scenario
{

// Builds the packages and device states the engine tests run with, and holds the steps each run is
// expected to log. A test picks a Path, a Pkg and a Dev: build_package makes the zip, device_json
// the simulator's device, set_path the settings that steer the engine, and table the step list for
// that pair. Observed collects steps and progress through the library's callbacks, and the small
// readers at the end fetch what the simulated device holds afterwards. Version strings are
// repeated across the images, manifests and device text, so they have to be changed together.
enum class Path { Detected, Status3, FwType0, Bootloader };
// The three diff kinds differ in how update_lib treats a device on D-OLD: an entry matches and
// updates, no entry matches so the default applies, or an entry matches but its update_flag is
// false.
enum class Pkg { Whole, DiffMatch, DiffDefault, DiffNoUpdate };
// Older has versions that differ from the package's; Equal already has the ones the package
// brings.
enum class Dev { Older, Equal };

// The enum value is the index, so the texts have to stay in the order of the enumerators, here and
// in the overload for Pkg.
inline const char *name(Path p)
{
    const char *n[] = {"detected status 1", "status 3", "firmware type 0", "bootloader"};
    return n[int(p)];
}
inline const char *name(Pkg p)
{
    const char *n[] = {"whole", "diff matching entry", "diff default entry", "diff update_flag false"};
    return n[int(p)];
}

// Goes into the image packed as fw/rom.bin, while kBoot goes into fw/boot.bin.
const uint8_t kRom[4] = {0x03, 0x00, 'S', 'R'};
const uint8_t kBoot[4] = {'!', '7', 'S', 'R'};

// Tests compare the full list, so a step that is added, dropped or moved in the engine has to be
// changed here too.
const std::vector<std::string> kUpdateModeWhole = {"ir_enter_upgrade_mode_v1",    "ir_parse_json",
                                                   "ir_cal_total_data_size_v1",   "ir_check_pkg_match",
                                                   "ir_judge_skip_fw_download",   "ir_upgrade_firmware_v1",
                                                   "ir_wait_fw_restart_v1",       "ir_check_fw_download",
                                                   "ir_judge_skip_algo_download", "ir_download_whole_data",
                                                   "ir_update_data_version",      "ir_leave_upgrade_mode_v1",
                                                   "ir_check_whole_version",      "ir_finish_upgrade_v1"};
// Same as the whole-package list, except that a search and a diff download stand in place of
// ir_download_whole_data, which makes 15 steps instead of 14.
const std::vector<std::string> kUpdateModeDiff = {"ir_enter_upgrade_mode_v1",
                                                  "ir_parse_json",
                                                  "ir_cal_total_data_size_v1",
                                                  "ir_check_pkg_match",
                                                  "ir_judge_skip_fw_download",
                                                  "ir_upgrade_firmware_v1",
                                                  "ir_wait_fw_restart_v1",
                                                  "ir_check_fw_download",
                                                  "ir_judge_skip_algo_download",
                                                  "ir_search_diff_pkg_algo_data",
                                                  "ir_download_diff_pkg_algo_data",
                                                  "ir_update_data_version",
                                                  "ir_leave_upgrade_mode_v1",
                                                  "ir_check_whole_version",
                                                  "ir_finish_upgrade_v1"};
// Here the data download comes before the firmware step, the reverse of the update-mode lists, and
// the skip decisions are made before the bootloader is entered.
const std::vector<std::string> kBootloaderWhole = {"ir_parse_json",
                                                   "ir_check_pkg_match",
                                                   "ir_judge_skip_fw_download",
                                                   "ir_judge_skip_algo_download",
                                                   "ir_cal_total_data_size_v2",
                                                   "ir_enter_bootloader",
                                                   "ir_switch_transfer_into_bootloader",
                                                   "ir_check_device_in_bootloader",
                                                   "ir_download_whole_data",
                                                   "ir_download_firmware_v2",
                                                   "ir_leave_bootloader",
                                                   "ir_switch_transfer_outof_bootloader",
                                                   "ir_check_fw_download",
                                                   "ir_update_data_version",
                                                   "ir_check_whole_version"};
// The search comes before the size calculation and before the bootloader is entered, unlike in
// kUpdateModeDiff, where it follows the firmware steps.
const std::vector<std::string> kBootloaderDiff = {"ir_parse_json",
                                                  "ir_check_pkg_match",
                                                  "ir_judge_skip_fw_download",
                                                  "ir_judge_skip_algo_download",
                                                  "ir_search_diff_pkg_algo_data",
                                                  "ir_cal_total_data_size_v2",
                                                  "ir_enter_bootloader",
                                                  "ir_switch_transfer_into_bootloader",
                                                  "ir_check_device_in_bootloader",
                                                  "ir_download_diff_pkg_algo_data",
                                                  "ir_download_firmware_v2",
                                                  "ir_leave_bootloader",
                                                  "ir_switch_transfer_outof_bootloader",
                                                  "ir_check_fw_download",
                                                  "ir_update_data_version",
                                                  "ir_check_whole_version"};

// Detected, Status3 and FwType0 share the update-mode lists, and the three diff kinds share one
// list per mode. The result refers to a constant of this header and stays valid.
inline const std::vector<std::string> &table(Path path, Pkg pkg)
{
    const bool whole = pkg == Pkg::Whole;
    if (path == Path::Bootloader)
        return whole ? kBootloaderWhole : kBootloaderDiff;
    return whole ? kUpdateModeWhole : kUpdateModeDiff;
}

// Member contents of every package.
struct Members {
    // The version strings are the firmware_version and whole_package_version that build_package
    // writes into the manifest.
    std::vector<uint8_t> rom = firmware_image(kRom, "FW-NEW", "P-NEW");
    std::vector<uint8_t> boot = firmware_image(kBoot, "FW-NEW", "P-NEW");
    std::vector<uint8_t> whole = pattern(30000, 5);
    std::vector<uint8_t> a = pattern(4000, 6), b = pattern(3000, 7), c = pattern(2000, 8),
                         d = pattern(1500, 9);
};

// Changes to the standard package before it is zipped.
struct PackageEdit {
    // Empty strings and an empty rom mean no change. A replaced digest goes only into the
    // manifest, so it no longer agrees with the packed bytes.
    std::string firmware_hash; // replaces the update-mode firmware's digest
    std::string a_hash;        // replaces diff/a.bin's digest
    std::string device_name = "W8";
    std::vector<uint8_t> rom; // replaces the update-mode firmware image
    int extra_update_lib = 0; // entries added to update_lib
};

// Returns a JSON fragment without a surrounding comma, so the caller supplies the separators. The
// baud rate is written with a fraction, which puts a non-integer number through the parser.
inline std::string firmware_info(const std::string &rom_hash, const std::string &boot_hash)
{
    return R"("firmware_info":{"baudrate":115200.7,"firmware_version":"FW-NEW","firmware_hash":")" +
           rom_hash + R"(","firmware_src_file":"fw/rom.bin","firmware_bt_hash":")" + boot_hash +
           R"(","firmware_bt_src_file":"fw/boot.bin"})";
}

// Adds the members first, because add returns the digests that the manifest quotes, and zips last.
// The result is the archive's path.
inline std::string build_package(const fs::path &dir, Pkg pkg, const Members &m, const PackageEdit &edit = {})
{
    PackageBuilder b(dir);
    // The digest is taken from the image that is really packed, so replacing rom alone still
    // leaves a consistent package.
    std::string rom_hash = b.add("fw/rom.bin", edit.rom.empty() ? m.rom : edit.rom);
    const std::string boot_hash = b.add("fw/boot.bin", m.boot);
    if (!edit.firmware_hash.empty())
        rom_hash = edit.firmware_hash;
    const std::string head = R"({"generate_time":"2026-12-01","device_name":")" + edit.device_name +
                             R"(","customer_id":"C1","check_flag":true,)";
    // The two kinds also differ in the manifest's file name, whole_package.json or
    // update_package.json.
    if (pkg == Pkg::Whole) {
        const std::string data_hash = b.add("data/whole.bin", m.whole);
        const std::string manifest = head + R"("whole_package_version":"P-NEW","whole_version":"W-NEW",)" +
                                     firmware_info(rom_hash, boot_hash) +
                                     R"(,"data_info":{"data_version":"D-NEW","data_hash":")" + data_hash +
                                     R"(","data_src_file":"data/whole.bin"}})";
        return b.zip("whole_package.json", manifest, "whole.zip");
    }
    std::string ha = b.add("diff/a.bin", m.a);
    const std::string hb = b.add("diff/b.bin", m.b), hc = b.add("diff/c.bin", m.c),
                      hd = b.add("diff/d.bin", m.d);
    if (!edit.a_hash.empty())
        ha = edit.a_hash;
    // Affects only the last update_lib entry, the one that carries the real file lists; the
    // entries before it keep true.
    const bool flag = pkg != Pkg::DiffNoUpdate;
    // Finishes the entry with a.cfg, b.cfg and c.cfg. The first list gives its digest as
    // data_hash, the second as present_hash, and the delete record still names a source file.
    const std::string files =
        std::string(R"("update_flag":)") + (flag ? "true" : "false") +
        R"(,"file_info_list":[{"update_file":"a.cfg","src_file":"diff/a.bin","data_hash":")" + ha +
        R"("}],"update_file_info":[{"update_file":"b.cfg","src_file":"diff/b.bin",)" +
        R"("init_hash":"0","present_hash":")" + hb + R"(","update_type":"Alter"},)" +
        R"({"update_file":"c.cfg","src_file":"diff/c.bin","present_hash":")" + hc +
        R"(","update_type":"delete"}])";
    // The matching entry comes twice: the first names a member the package lacks, the later wins.
    const std::string match_version = pkg == Pkg::DiffDefault ? "D-OTHER" : "D-OLD";
    // With DiffDefault both entries say D-OTHER, so a device on D-OLD finds no match and is left
    // with default_update_data.
    std::string lib =
        R"({"data_version":")" + match_version +
        R"(","update_flag":true,"file_info_list":[{"update_file":"x.cfg","src_file":"missing.bin"}]},)" +
        R"({"data_version":"D-ELSE","update_flag":true},)" + R"({"data_version":")" + match_version +
        R"(",)" + files + "}";
    // Fillers go after the matching entry and begin with a comma, because the list is never empty
    // here.
    for (int i = 0; i < edit.extra_update_lib; ++i)
        lib += R"(,{"data_version":"D-FILL","update_flag":false})";
    // default_update_data is present in every diff package and brings d.cfg, which no update_lib
    // entry names, so the stored files show which entry was used.
    const std::string manifest =
        head + R"("whole_version":"W-NEW","whole_package_version":"P-NEW",)" + R"("data_version":"D-NEW",)" +
        firmware_info(rom_hash, boot_hash) + R"(,"update_lib":[)" + lib +
        R"(],"default_update_data":{"data_version":"",)" +
        R"("update_flag":true,"file_info_list":[{"update_file":"d.cfg","src_file":"diff/d.bin","data_hash":")" +
        hd + R"("}]}})";
    return b.zip("update_package.json", manifest, "diff.zip");
}

// Keys 2, 12 and 13 hold the firmware, data and package versions, the same keys that info reads
// back after a run.
inline std::string device_json(Dev dev)
{
    const bool older = dev == Dev::Older;
    return std::string(R"([{"model":"w8","serial":"W8ENG01","info":{"2":")") + (older ? "FW-OLD" : "FW-NEW") +
           R"(","12":")" + (older ? "D-OLD" : "D-NEW") + R"(","13":")" + (older ? "P-OLD" : "P-NEW") +
           R"("}}])";
}

// Asks the simulator on each call instead of keeping the id, so the helpers follow a reset.
// Without a device the result is 0.
inline int device()
{
    int id = 0;
    return velquor_sim_device_ids(&id, 1) >= 1 ? id : 0;
}

// Acts on the device present at the time of the call, so it belongs after velquor_sim_reset.
inline void set_path(Path path)
{
    const int id = device();
    switch (path) {
    // Sets device_status to 3 as Status3 does, so detected_status is what sets the two paths
    // apart.
    case Path::Detected:
        velquor_sim_command_set(id, "detected_status", 1);
        velquor_sim_command_set(id, "device_status", 3);
        break;
    case Path::Status3:
        velquor_sim_command_set(id, "device_status", 3);
        break;
    case Path::FwType0:
        velquor_sim_command_set(id, "firmware_type", 0);
        break;
    // Nothing to set: this is the path taken with the device's settings left alone.
    case Path::Bootloader:
        break;
    }
}

// A negative result becomes "(none)", so a missing key shows up as readable text in a failed
// comparison.
inline std::string info(int key)
{
    char text[128] = {};
    return velquor_sim_command_info_get(device(), key, text, sizeof text) >= 0 ? text : "(none)";
}

// Asks for the size with a null buffer, then fetches the bytes. A missing file and an empty one
// both give an empty vector; has_file tells them apart.
inline std::vector<uint8_t> stored(const char *name)
{
    const long n = velquor_sim_command_file_get(device(), name, nullptr, 0);
    if (n < 0)
        return {};
    std::vector<uint8_t> v(static_cast<size_t>(n));
    velquor_sim_command_file_get(device(), name, v.data(), v.size());
    return v;
}

inline bool has_file(const char *name)
{
    return velquor_sim_command_file_get(device(), name, nullptr, 0) >= 0;
}

inline long sim_value(const char *key)
{
    // The preset -1 is what the caller sees if the simulator doesn't fill in a value.
    long v = -1;
    velquor_sim_command_get(device(), key, &v);
    return v;
}

// What a run reports and logs.
struct Observed {
    std::vector<std::string> steps; // in the order they ran
    std::vector<float> progress;

    // Static so that it can be registered as a plain callback, with the Observed object travelling
    // in user.
    static void log(const char *message, void *user)
    {
        // "libwvupdate debug [file:line/<step>] step N"
        const std::string m = message;
        const size_t close = m.find("] step ");
        // rfind with position 0 only matches at the start, so this tests the prefix. Other
        // messages are ignored.
        if (m.rfind("libwvupdate debug [", 0) == 0 && close != std::string::npos) {
            // Searching back from the bracket skips any slashes in the file's path. In
            // "libwvupdate debug [e.cpp:7/ir_parse_json] step 2" the slash is at 26 and the
            // bracket at 40, so 13 characters from 27 give ir_parse_json.
            const size_t from = m.rfind('/', close) + 1;
            static_cast<Observed *>(user)->steps.push_back(m.substr(from, close - from));
        }
    }
    static void on_progress(float *f, void *user) { static_cast<Observed *>(user)->progress.push_back(*f); }

    // Reports may repeat a value but never fall, and they stay between 0 and 1. A successful run
    // reports exactly 1.0 once, as its last value; a failed one never does and may report nothing.
    void expect_progress(bool success) const
    {
        for (size_t i = 1; i < progress.size(); ++i)
            EXPECT_LE(progress[i - 1], progress[i]) << "report " << i;
        size_t ones = 0;
        for (float f : progress)
            ones += f == 1.0f;
        EXPECT_EQ(ones, success ? 1u : 0u);
        if (success) {
            // Protects back() from an empty list. ASSERT_FALSE returns only from this method, so
            // the calling test goes on.
            ASSERT_FALSE(progress.empty());
            EXPECT_EQ(progress.back(), 1.0f);
        }
        for (float f : progress)
            EXPECT_TRUE(f >= 0.0f && f <= 1.0f);
    }
};

} // namespace scenario
