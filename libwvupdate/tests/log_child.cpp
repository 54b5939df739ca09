// Logs through the update library without registering a log: a helper for the log test.
#include "wvupdate.h"

#include <cstdlib>

int main()
{
    dev_param *out = nullptr;
    parse_device_information(7, "", &out);
    parse_device_information(1, "UVC_USB:pid=0x45a2,vid=0x3474,sameidx=0;", &out);
    std::free(out);
    return 0;
}
