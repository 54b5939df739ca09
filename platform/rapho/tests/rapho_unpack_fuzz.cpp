// Any bytes through the coder's length-checked unpack path: nothing may be read outside them or
// leak. Each input is also tried with the CRCs of our segments made right, so that mutations reach
// the checks behind the CRC instead of all stopping at it. The seeds are small photos of each image
// type; photo_load_fuzz takes the cameras' own photos through the coder and the program.
#include "rapho_coder.h"
#include "rapho_fuzz_crc.h"

#include <cstring>
#include <vector>

namespace
{

void unpack(const uint8_t *data, size_t size)
{
    Rapho_AllData_t rec;
    std::memset(&rec, 0, sizeof rec);
    if (rapho_coder_unpack_init_len(data, size, &rec) != RAPHO_OK)
        return;
    int version = 0;
    rapho_coder_get_image_version(data, &version);
    if (rapho_coder_unpack(data, &rec) == RAPHO_OK)
        rapho_coder_unpack_release(&rec);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    unpack(data, size);
    std::vector<uint8_t> fixed(data, data + size);
    fixRaphoCrcs(fixed);
    // A heap copy of exactly the input's size, so reads past the end are caught.
    unpack(fixed.data(), fixed.size());
    return 0;
}
