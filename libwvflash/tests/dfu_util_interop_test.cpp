// A standard DFU host (Debian's dfu-util, run as another process with its own simulated bus) and
// libwvflash on the same loader model: both see the same flash through a shared flash file.
#include "velquor_sim.h"
#include "velquor_sim_dfu.h"
#include "wvflash.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

// The process id keeps parallel runs apart. The call also deletes the file at that path, so take
// each path once and keep it; asking again for the same name would remove the data.
std::string temp_path(const char *name)
{
    std::string p = "/tmp/wvflash_interop_" + std::to_string(getpid()) + "_" + name;
    unlink(p.c_str());
    return p;
}

// A file that cannot be opened reads as empty, so a missing upload shows up as a failed comparison
// with the image.
std::vector<uint8_t> read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const std::string &path, const std::vector<uint8_t> &bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

// The fixed seed gives the same bytes on each run with the same C library, so a failure can be
// repeated.
std::vector<uint8_t> random_image(size_t n, unsigned seed)
{
    std::vector<uint8_t> v(n);
    srand(seed);
    for (auto &b : v)
        b = uint8_t(rand());
    return v;
}

// Runs dfu-util against a bus holding one loader with the given JSON keys; returns its exit status.
int dfu_util(const std::string &loader_keys, const std::string &args, std::string *output = nullptr)
{
    std::string log = temp_path("dfu_util.log");
    // loader_keys is pasted right after the model entry, so it must be empty or begin with a
    // comma. The JSON stands in single quotes for the shell and must not contain one itself.
    std::string cmd = "VELQUOR_SIM='{\"devices\":[{\"model\":\"dfu\"" + loader_keys + "}]}' dfu-util " + args +
                      " >" + log + " 2>&1";
    int rc = std::system(cmd.c_str());
    auto text = read_file(log);
    if (output)
        output->assign(text.begin(), text.end());
    unlink(log.c_str());
    // -1 means that the shell did not exit normally, which no caller takes for success.
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

class DfuUtilInterop : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::system("command -v dfu-util >/dev/null 2>&1") != 0) {
            const char *ci = getenv("CI");
            // With CI set to anything but "0" or "false" a missing tool is a failure, so the tests
            // cannot be skipped there unnoticed; elsewhere they are skipped.
            if (ci && std::string(ci) != "0" && std::string(ci) != "false")
                FAIL() << "dfu-util is missing (scripts/setup installs it)";
            GTEST_SKIP() << "dfu-util is not installed";
        }
    }
};

TEST_F(DfuUtilInterop, ListsTheLoader)
{
    std::string out;
    ASSERT_EQ(dfu_util("", "-l", &out), 0) << out;
    EXPECT_NE(out.find("Found DFU: [3474:0010]"), std::string::npos) << out;
    // The layout string describes 256 pages of 4 KiB from address 0, 1 MiB in all.
    EXPECT_NE(out.find("@Flash /0x00000000/256*004Kg"), std::string::npos) << out;
}

TEST_F(DfuUtilInterop, DfuSeDownloadReadsBackEqual)
{
    std::string flash = temp_path("dfuse.bin"), in = temp_path("in.bin"), back = temp_path("back.bin");
    auto image = random_image(10000, 1);
    write_file(in, image);
    // Each dfu_util call starts a new process with a new simulated loader; only this file carries
    // the flash content from the download to the upload.
    std::string keys = ",\"flash_file\":\"" + flash + "\"";
    std::string out;
    ASSERT_EQ(dfu_util(keys, "-a 0 -s 0x00000000 -D " + in, &out), 0) << out;
    ASSERT_EQ(dfu_util(keys, "-a 0 -s 0x00000000:10000 -U " + back, &out), 0) << out;
    EXPECT_EQ(read_file(back), image);
    for (auto *p : {&flash, &in, &back})
        unlink(p->c_str());
}

TEST_F(DfuUtilInterop, PlainDfuDownloadReadsBackEqual)
{
    std::string flash = temp_path("plain.bin"), in = temp_path("in.bin"), back = temp_path("back.bin");
    auto image = random_image(10000, 2);
    write_file(in, image);
    // Version 1.1 instead of the DfuSe one makes dfu-util speak plain DFU, which has no addresses:
    // neither command below passes -s.
    std::string keys = ",\"bcd_dfu\":\"0x0110\",\"flash_file\":\"" + flash + "\"";
    std::string out;
    ASSERT_EQ(dfu_util(keys, "-a 0 -D " + in, &out), 0) << out;
    ASSERT_EQ(dfu_util(keys, "-a 0 -U " + back, &out), 0) << out;
    auto read = read_file(back);
    // Without a length the upload may run past the image, so only its first 10000 bytes are
    // compared. The size is checked first because resize would pad a short file with zeros.
    ASSERT_GE(read.size(), image.size());
    read.resize(image.size());
    EXPECT_EQ(read, image);
    for (auto *p : {&flash, &in, &back})
        unlink(p->c_str());
}

TEST_F(DfuUtilInterop, ImageWrittenByTheLibraryReadsBackEqual)
{
    std::string flash = temp_path("lib.bin"), back = temp_path("back.bin");
    // The library writes through the bus inside this process, while dfu-util later reads through
    // its own; both loaders name the same flash file.
    velquor_sim_reset("none");
    ASSERT_GT(velquor_sim_plug(("{\"model\":\"dfu\",\"flash_file\":\"" + flash + "\"}").c_str()), 0);
    auto image = random_image(20000, 3);
    ASSERT_EQ(wvflash_firmware_download(nullptr, "camera.bin", image.data(), uint32_t(image.size()), nullptr,
                                        nullptr),
              0);
    std::string out;
    ASSERT_EQ(dfu_util(",\"flash_file\":\"" + flash + "\"", "-a 0 -s 0x00000000:20000 -U " + back, &out), 0)
        << out;
    EXPECT_EQ(read_file(back), image);
    for (auto *p : {&flash, &back})
        unlink(p->c_str());
}

} // namespace
