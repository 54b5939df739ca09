// Debian's lsusb -v, run as another process on a bus of every model, decodes the simulated
// descriptors without a complaint.
#include "ci_skip.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace
{

std::string slurp(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(SimLsusb, DecodesEveryModelWithoutAWarning)
{
    if (std::system("command -v lsusb >/dev/null 2>&1") != 0)
        VELQUOR_SKIP_UNLESS_CI("lsusb is not installed (usbutils)");
    const std::string out = "/tmp/sim_lsusb_" + std::to_string(getpid()) + ".out";
    const std::string err = "/tmp/sim_lsusb_" + std::to_string(getpid()) + ".err";
    const int rc = std::system(("VELQUOR_SIM=all lsusb -v >" + out + " 2>" + err).c_str());
    const std::string text = slurp(out), errors = slurp(err);
    unlink(out.c_str());
    unlink(err.c_str());
    ASSERT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << errors;

    for (const char *id : {"3474:45c2", "3474:4281", "3474:45a2", "3474:42a1", "3474:4a02", "3474:4a12",
                           "0bda:5830", "0bda:5831", "0bda:5840", "20b4:10f9"})
        EXPECT_NE(text.find(std::string("ID ") + id), std::string::npos) << id;
    // The class-specific descriptors are decoded, not dumped as unknown bytes.
    for (const char *decoded : {"VideoControl Interface Descriptor", "VideoStreaming Interface Descriptor",
                                "FORMAT_UNCOMPRESSED", "FORMAT_MJPEG", "Device Qualifier"})
        EXPECT_NE(text.find(decoded), std::string::npos) << decoded;
    for (const char *complaint : {"arning", "UNRECOGNIZED", "junk", "invalid", "(error)"})
        EXPECT_EQ(text.find(complaint), std::string::npos) << complaint;

    // On stderr only the line most real devices give, and the bus's note that lsusb leaves its
    // device references to the process's end.
    std::istringstream lines(errors);
    for (std::string line; std::getline(lines, line);)
        EXPECT_TRUE(line.rfind("can't get debug descriptor", 0) == 0 ||
                    (line.rfind("velquor-sim: misuse: libusb_exit with ", 0) == 0 &&
                     line.find("device reference(s) not dropped") != std::string::npos))
            << line;
}

} // namespace
