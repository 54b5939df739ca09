// A few engine runs through libwvupdate.so itself, whose waits really wait.
#include "engine_scenarios.h"

#include <unistd.h>

#include <chrono>

using namespace scenario;

// Runs whole upgrades against the simulated device and checks that they take at least as long as
// their waits. Each row builds a package, resets the device to old versions, sets the path and
// opens the command chain before the upgrade starts. Afterwards the logged steps, the progress
// reports and the device's versions are compared with the shared scenario table and the package's
// contents.
TEST(EngineLibrary, RunsWithRealWaits)
{
    velquor_sim_set_pace("step");
    const fs::path dir = fs::temp_directory_path() / ("wvupdate_library_" + std::to_string(getpid()));
    fs::remove_all(dir);
    const Members members;
    struct Row {
        Path path;
        Pkg pkg;
        uint32_t waits_ms; // what the path waits at least
    };
    // Lower bounds in milliseconds: 13000 for the first row and 9000 for the second, so the test
    // needs at least 22 seconds.
    const Row rows[] = {{Path::Bootloader, Pkg::Whole, 3000 + 10000},
                        {Path::FwType0, Pkg::DiffMatch, 1000 + 3000 + 5000}};
    for (const Row &r : rows) {
        SCOPED_TRACE(std::string(name(r.path)) + ", " + name(r.pkg));
        fs::remove_all(dir);
        const std::string zip = build_package(dir, r.pkg, members);
        ASSERT_EQ(velquor_sim_reset(device_json(Dev::Older).c_str()), 0);
        set_path(r.path);
        CommandChain chain;
        ASSERT_TRUE(chain.open(0x42A1, false, false));
        Observed seen;
        wvupdate_log_register(0, Observed::log, &seen);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(upgrade_package_function(chain.order, "UVC_USB:pid=0x42a1,vid=0x3474,sameidx=0;",
                                           zip.c_str(), nullptr, Observed::on_progress, &seen),
                  0);
        const auto elapsed = std::chrono::steady_clock::now() - start;
        // The registered callback points at seen, which ends with this round, so it's removed
        // first.
        wvupdate_log_register(2, nullptr, nullptr);
        EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count(), long(r.waits_ms));
        EXPECT_EQ(seen.steps, table(r.path, r.pkg));
        seen.expect_progress(true);
        EXPECT_EQ(info(2), "FW-NEW");
        EXPECT_EQ(info(12), "D-NEW");
        EXPECT_EQ(info(13), "P-NEW");
    }
    fs::remove_all(dir);
    velquor_sim_set_pace("paced");
}
