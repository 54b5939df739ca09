// The bus of this process driven from outside through the control socket and velquor-simctl.
#include "sim_test_util.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>

namespace
{

// Drives this process's bus from child processes and checks the effect through its own libusb
// handle. Commands go through a shell by way of run, which gathers the output and exit code into a
// Reply; simctl changes the bus and lister shows what a second libusb process sees. The SimContext
// must come first, because creating it opens the socket the children connect to.
struct Reply {
    // Exit code, or -1 if the command could not be started or did not exit normally.
    int status;
    std::string out;
};

Reply run(const std::string &cmd);

// The arguments pass through the shell, so JSON needs its own single quotes.
Reply simctl(const std::string &args)
{
    return run(std::string(getenv("VELQUOR_SIMCTL")) + " " + args + " 2>&1");
}

// A second libusb process: it inherits VELQUOR_SIM_CONTROL and so shows this process's bus.
Reply lister()
{
    return run(std::string(getenv("VELQUOR_SIM_LISTER")) + " 2>&1");
}

Reply run(const std::string &cmd)
{
    Reply r{-1, {}};
    FILE *p = popen(cmd.c_str(), "r");
    if (!p)
        return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        r.out.append(buf, n);
    // Called only after reading to the end, so the child is not cut off while writing.
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

TEST(SimControlSocket, ListPlugFaultSceneUnplugFromAnotherProcess)
{
    ASSERT_NE(getenv("VELQUOR_SIMCTL"), nullptr);
    SimContext c; // the first libusb_init reads the environment and opens the socket
    struct stat st;
    ASSERT_EQ(stat(getenv("VELQUOR_SIM_CONTROL"), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    // No access for group or others.
    EXPECT_EQ(st.st_mode & 077, 0u);

    ASSERT_EQ(velquor_sim_reset("default"), 0);
    Reply r = simctl("list");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("\"pid\":\"4281\""), std::string::npos) << r.out;

    r = simctl("plug w8");
    ASSERT_EQ(r.status, 0) << r.out;
    // The id follows the first colon; atoi gives 0 for anything else, which the next check
    // rejects.
    int id = atoi(r.out.c_str() + r.out.find(':') + 1);
    ASSERT_GT(id, 0);
    libusb_device_handle *h = openDevice(c.ctx, 0x3474, 0x42A1);
    ASSERT_NE(h, nullptr);
    r = lister();
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, "3474:4281 VQ42810001\n3474:42a1 VQ42A10001\n");

    r = simctl("fault " + std::to_string(id) + " busy 1");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(libusb_claim_interface(h, 0), LIBUSB_ERROR_BUSY);

    r = simctl("scene " + std::to_string(id) + " '{\"hot_k\":450,\"hot_x\":3}'");
    ASSERT_EQ(r.status, 0) << r.out;
    velquor_sim_scene s;
    ASSERT_EQ(velquor_sim_get_scene(id, &s), 0);
    EXPECT_EQ(s.hot_k, 450);
    EXPECT_EQ(s.hot_x, 3);

    r = simctl("log 3");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("\"result\":-6"), std::string::npos) << r.out; // the refused claim

    r = simctl("unplug " + std::to_string(id));
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(libusb_claim_interface(h, 0), LIBUSB_ERROR_NO_DEVICE);
    libusb_close(h);
    r = lister();
    EXPECT_EQ(r.out, "3474:4281 VQ42810001\n");

    r = simctl("counters");
    EXPECT_NE(r.out.find("\"handles\":0"), std::string::npos) << r.out;
    for (const char *bad :
         {"unplug 999", "fault 1 melt", "plug toaster", "frobnicate", "step x 1", "pace warp"}) {
        r = simctl(bad);
        EXPECT_EQ(r.status, 1) << bad;
        // Position 0 means the error object opens the output.
        EXPECT_EQ(r.out.find("{\"error\""), 0u) << bad << ": " << r.out;
    }
}

} // namespace
