// upgrade_package_function against a simulated W8: every path, package kind and device state, and
// one fault at a time. The waits are recorded instead of slept.
#include "engine_scenarios.h"
#include "sleep.h"

#include <unistd.h>

using namespace scenario;

namespace
{

// Global because the sleep hook is a plain function with no user pointer, so it cannot reach the
// fixture. run() clears the list, so it holds the waits of the latest run, in milliseconds and in
// order.
std::vector<uint32_t> g_waits;

void record_wait(uint32_t ms)
{
    g_waits.push_back(ms);
}

// Fixture for runs against the simulated device. The tests build their packages from members and
// later compare what the device stored with those same bytes.
class Engine : public ::testing::Test
{
protected:
    fs::path dir;
    Members members;

    void SetUp() override
    {
        // The hook must be in place before the first run, or the update would really sleep for the
        // seconds listed in expected_waits().
        wvupdate::set_sleep_function(record_wait);
        velquor_sim_set_pace("step");
        // The process id keeps test processes that run side by side out of each other's directory.
        // Clearing it first removes what an interrupted run with the same id left behind.
        dir = fs::temp_directory_path() / ("wvupdate_engine_" + std::to_string(getpid()));
        fs::remove_all(dir);
    }
    void TearDown() override
    {
        // The sleep hook, the log and the pace belong to the process and not to the fixture, so
        // they are set back here for whatever test runs next.
        wvupdate::set_sleep_function(nullptr);
        wvupdate_log_register(2, nullptr, nullptr);
        velquor_sim_set_pace("paced");
        fs::remove_all(dir);
    }

    // Plugs the device, runs the package through the exports and reports what happened.
    int run(Dev dev, Path path, const std::string &package, Observed *seen,
            const std::function<void()> &fault = {})
    {
        // The order matters: the reset plugs in a fresh device, the path then puts it in its
        // starting state, and the fault is armed last so that neither of them can undo it or set
        // it off.
        EXPECT_EQ(velquor_sim_reset(device_json(dev).c_str()), 0);
        set_path(path);
        if (fault)
            fault();
        // Cleared before the command chain opens, so a wait recorded during the opening would also
        // show up in the comparison.
        g_waits.clear();
        CommandChain chain;
        EXPECT_TRUE(chain.open(0x42A1, false, false));
        // Level 0 passes on both error and debug messages. From here the log holds a pointer to
        // the caller's seen, so it has to be unregistered before this method returns.
        wvupdate_log_register(0, Observed::log, seen);
        // The chain above has already opened the device. Clearing the simulator's log now leaves
        // only what the upgrade itself does, which the count of opens in PackagesThatCannotBeRead
        // relies on.
        velquor_sim_log_clear();
        const int rc = upgrade_package_function(chain.order, "UVC_USB:pid=0x42a1,vid=0x3474,sameidx=0;",
                                                package.c_str(), nullptr, Observed::on_progress, seen);
        wvupdate_log_register(2, nullptr, nullptr);
        return rc;
    }
};

// Waits a successful run must make, in order. For example FwType0 with an older device gives 1000,
// 3000, 5000, while Detected with an equal device gives an empty list.
std::vector<uint32_t> expected_waits(Path path, Dev dev)
{
    // The bootloader path restarts the device twice whatever its version, so its waits do not
    // depend on dev.
    if (path == Path::Bootloader)
        return {3000, 10000};
    std::vector<uint32_t> w;
    if (path == Path::FwType0)
        w.push_back(1000); // after the preview stop
    if (dev == Dev::Older)
        w.insert(w.end(), {3000, 5000}); // the restart after the firmware write
    return w;
}

} // namespace

// Runs 4 paths, 4 package kinds and 2 device states, 32 upgrades in all. Each package is built
// once and used for both device states.
TEST_F(Engine, EveryPathPackageAndDevice)
{
    for (Path path : {Path::Detected, Path::Status3, Path::FwType0, Path::Bootloader}) {
        for (Pkg pkg : {Pkg::Whole, Pkg::DiffMatch, Pkg::DiffDefault, Pkg::DiffNoUpdate}) {
            fs::remove_all(dir);
            const std::string zip = build_package(dir / "p", pkg, members);
            for (Dev dev : {Dev::Older, Dev::Equal}) {
                SCOPED_TRACE(std::string(name(path)) + ", " + name(pkg) +
                             (dev == Dev::Older ? ", older" : ", equal"));
                Observed seen;
                // A failed upgrade ends the test here, because the checks below would only repeat
                // the same failure. The trace above names the combination.
                ASSERT_EQ(run(dev, path, zip, &seen), 0);
                // The expected steps do not depend on the device state: an equal device goes
                // through the same steps as an older one and differs only in what is written and
                // how often it restarts.
                EXPECT_EQ(seen.steps, table(path, pkg));
                EXPECT_EQ(g_waits, expected_waits(path, dev));
                seen.expect_progress(true);
                const bool older = dev == Dev::Older;
                const bool boot = path == Path::Bootloader;
                // The new versions are expected from an equal device too, although the checks
                // below want nothing written to it.
                EXPECT_EQ(info(2), "FW-NEW");
                EXPECT_EQ(info(12), "D-NEW");
                EXPECT_EQ(info(13), "P-NEW");
                EXPECT_NE(sim_value("device_status"), 3); // update mode left
                EXPECT_EQ(sim_value("bootloader"), 0);
                // In update mode an equal device restarts once, and an older one once more after
                // the firmware write. The bootloader path takes two restarts in either case.
                EXPECT_EQ(sim_value("restarts"), boot || older ? 2 : 1);
                // Firmware: written only to an older device, through the path's own channel.
                EXPECT_EQ(stored(boot ? "firmware.bin" : "firmware image"),
                          older ? (boot ? members.boot : members.rom) : std::vector<uint8_t>{});
                // The name used by the other channel must be absent, which catches firmware sent
                // the wrong way.
                EXPECT_FALSE(has_file(boot ? "firmware image" : "firmware.bin"));
                // Data: the whole image, or the chosen entry's files.
                const bool data = older;
                // Each package kind leaves its own trace on an older device: Whole fills
                // whole_data.bin, DiffMatch a.cfg and b.cfg, DiffDefault d.cfg, and DiffNoUpdate
                // none of them. An empty vector means nothing was stored.
                EXPECT_EQ(stored("whole_data.bin"),
                          data && pkg == Pkg::Whole ? members.whole : std::vector<uint8_t>{});
                const bool match = data && pkg == Pkg::DiffMatch;
                EXPECT_EQ(stored("a.cfg"), match ? members.a : std::vector<uint8_t>{});
                EXPECT_EQ(stored("b.cfg"), match ? members.b : std::vector<uint8_t>{});
                EXPECT_FALSE(has_file("c.cfg")); // update_type "delete"
                EXPECT_FALSE(has_file("x.cfg")); // the earlier matching entry
                EXPECT_EQ(stored("d.cfg"),
                          data && pkg == Pkg::DiffDefault ? members.d : std::vector<uint8_t>{});
            }
        }
    }
}

TEST_F(Engine, OneFaultAtATime)
{
    // In update mode a failed run still has to leave that mode and finish, so those rows end with
    // these two steps. The bootloader rows stop at the failing step.
    const std::vector<std::string> leave_finish = {"ir_leave_upgrade_mode_v1", "ir_finish_upgrade_v1"};
    // Copies the step table up to and including last, then adds the tail. A name that is not in
    // the table would copy all of it, so a misspelt step shows up as a mismatch.
    auto upto = [](const std::vector<std::string> &t, const std::string &last,
                   std::vector<std::string> tail = {}) {
        std::vector<std::string> out;
        for (const auto &s : t) {
            out.push_back(s);
            if (s == last)
                break;
        }
        out.insert(out.end(), tail.begin(), tail.end());
        return out;
    };
    // Only prepares the fault; run() arms it after the reset. device() is therefore asked at that
    // moment and not while the table is being built.
    auto fault = [](const char *kind, int count) {
        return [=] { ASSERT_EQ(velquor_sim_command_fault(device(), kind, count, 0), 0); };
    };
    // A row breaks either the package, through edit, or the device, through fault, and leaves the
    // other one empty.
    struct Row {
        const char *name;
        Path path;
        Pkg pkg;
        PackageEdit edit;
        std::function<void()> fault;
        int expect;
        std::vector<std::string> steps;
        std::vector<uint32_t> waits;
        long restarts;
    };
    PackageEdit wrong_version;
    // The image itself is accepted and written; the wrong version is noticed only after the
    // restart, hence the two restarts and the 3000 and 5000 waits in its row.
    wrong_version.rom = firmware_image(kRom, "FW-BAD", "P-NEW");
    PackageEdit bad_fw_hash;
    // 32 hex digits, the length of an MD5 digest, so the value has the right form and only the
    // comparison can fail.
    bad_fw_hash.firmware_hash = std::string(32, '0');
    PackageEdit bad_a_hash;
    bad_a_hash.a_hash = std::string(32, 'f');
    PackageEdit other_device;
    other_device.device_name = "W9";
    PackageEdit too_many;
    // The package has three entries without these, and 3 + 98 is one more than the 100 that the
    // manifest reader accepts.
    too_many.extra_update_lib = 98; // 101 entries
    // The waits show where a run stopped. "enter fails 3 times" wants 1000 four times: once after
    // the preview stop and once for each failed attempt.
    const Row rows[] = {
        {"enter fails 3 times",
         Path::FwType0,
         Pkg::Whole,
         {},
         fault("enter_update", 3),
         WVUPDATE_ERR_ENTER_UPDATE,
         {"ir_enter_upgrade_mode_v1", "ir_leave_upgrade_mode_v1", "ir_finish_upgrade_v1"},
         {1000, 1000, 1000, 1000},
         1},
        {"firmware write fails",
         Path::FwType0,
         Pkg::Whole,
         {},
         fault("firmware_write", 1),
         WVUPDATE_ERR_FIRMWARE,
         upto(kUpdateModeWhole, "ir_upgrade_firmware_v1", leave_finish),
         {1000},
         1},
        {"wrong version after the restart",
         Path::FwType0,
         Pkg::Whole,
         wrong_version,
         {},
         WVUPDATE_ERR_VERSION,
         upto(kUpdateModeWhole, "ir_check_fw_download", leave_finish),
         {1000, 3000, 5000},
         2},
        {"bootloader not entered",
         Path::Bootloader,
         Pkg::Whole,
         {},
         fault("reset_bootloader", 1),
         WVUPDATE_ERR_BOOTLOADER,
         upto(kBootloaderWhole, "ir_enter_bootloader"),
         {},
         0},
        {"device not back after the firmware",
         Path::Status3,
         Pkg::Whole,
         {},
         fault("no_return", 1),
         // Gone: its status reads as "not read", so the leave step tries three times.
         WVUPDATE_ERR_DEVICE_OPEN,
         upto(kUpdateModeWhole, "ir_wait_fw_restart_v1", leave_finish),
         {3000, 1000, 1000, 1000},
         1},
        {"bootloader never appears",
         Path::Bootloader,
         Pkg::DiffMatch,
         {},
         fault("no_return", 1),
         WVUPDATE_ERR_DEVICE_OPEN,
         upto(kBootloaderDiff, "ir_switch_transfer_into_bootloader"),
         {3000},
         1},
        {"firmware digest mismatch",
         Path::FwType0,
         Pkg::Whole,
         bad_fw_hash,
         {},
         WVUPDATE_ERR_DIGEST_MISMATCH,
         upto(kUpdateModeWhole, "ir_upgrade_firmware_v1", leave_finish),
         {1000},
         1},
        {"diff file digest mismatch",
         Path::Bootloader,
         Pkg::DiffMatch,
         bad_a_hash,
         {},
         WVUPDATE_ERR_DIGEST_MISMATCH,
         upto(kBootloaderDiff, "ir_download_diff_pkg_algo_data"),
         {3000},
         1},
        {"wrong device name",
         Path::Bootloader,
         Pkg::Whole,
         other_device,
         {},
         WVUPDATE_ERR_PARAM,
         upto(kBootloaderWhole, "ir_check_pkg_match"),
         {},
         0},
        {"wrong device name, update mode",
         Path::FwType0,
         Pkg::DiffMatch,
         other_device,
         {},
         WVUPDATE_ERR_PARAM,
         upto(kUpdateModeDiff, "ir_check_pkg_match", leave_finish),
         {1000},
         1},
        {"101 update_lib entries",
         Path::FwType0,
         Pkg::DiffMatch,
         too_many,
         {},
         WVUPDATE_ERR_DIFF_MANIFEST,
         upto(kUpdateModeDiff, "ir_parse_json", leave_finish),
         {1000},
         1},
        {"device name unreadable",
         Path::Bootloader,
         Pkg::Whole,
         {},
         [] { ASSERT_EQ(velquor_sim_command_fault(device(), "info_get", 3, 1), 0); },
         WVUPDATE_ERR_DEVICE_INFO,
         upto(kBootloaderWhole, "ir_check_pkg_match"),
         {},
         0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        fs::remove_all(dir);
        const std::string zip = build_package(dir / "p", r.pkg, members, r.edit);
        Observed seen;
        velquor_sim_command_log_clear();
        // The device is older in every row, since an equal one gets no firmware written and the
        // firmware faults would never be met.
        EXPECT_EQ(run(Dev::Older, r.path, zip, &seen, r.fault), r.expect);
        EXPECT_EQ(seen.steps, r.steps);
        EXPECT_EQ(g_waits, r.waits);
        seen.expect_progress(false);
        // A device that did not come back cannot be asked for its values, so the restarts of such
        // a row are not compared.
        if (device() != 0) {
            EXPECT_EQ(sim_value("restarts"), r.restarts);
            EXPECT_NE(sim_value("device_status"), 3);
            // Each fault strikes before the data update is complete, so the old data version must
            // still be reported.
            EXPECT_EQ(info(12), "D-OLD");
        }
        // Nothing of a member whose digest does not match reaches the device.
        EXPECT_FALSE(has_file("a.cfg"));
        // Applies to the firmware digest row. The other digest row fails on a.cfg, which the check
        // above covers.
        if (r.expect == WVUPDATE_ERR_DIGEST_MISMATCH && r.pkg == Pkg::Whole) {
            EXPECT_FALSE(has_file("firmware image"));
        }
    }
}

TEST_F(Engine, PackagesThatCannotBeRead)
{
    // Neither manifest: -913 before the device is opened.
    PackageBuilder b(dir / "n");
    // A real firmware member makes the missing manifest the only thing wrong with this package.
    b.add("fw/rom.bin", members.rom);
    const std::string zip = b.zip("readme.json", "{}", "none.zip");
    Observed seen;
    EXPECT_EQ(run(Dev::Older, Path::Bootloader, zip, &seen), WVUPDATE_ERR_PACKAGE);
    EXPECT_TRUE(seen.steps.empty());
    // run() cleared the log after its own chain was opened, so an open found here could only come
    // from the upgrade.
    size_t opens = 0;
    for (size_t i = 0; i < velquor_sim_log_count(); ++i) {
        velquor_sim_log_entry e{};
        velquor_sim_log_get(i, &e);
        opens += e.kind == VELQUOR_SIM_LOG_OPEN;
    }
    EXPECT_EQ(opens, 0u);
    EXPECT_EQ(run(Dev::Older, Path::Bootloader, (dir / "missing.zip").string(), &seen), WVUPDATE_ERR_PACKAGE);
    // The same unreadable package now gives the parameter error and not the package error, so the
    // null arguments are judged before the package.
    EXPECT_EQ(upgrade_package_function(nullptr, nullptr, zip.c_str(), nullptr, nullptr, nullptr),
              WVUPDATE_ERR_PARAM);
}
