// A photo's radiometric segments through the program's own load: the coder's checks of the
// segments, then the program's checks of sizes, formats and measurement items. The input is what a
// photo holds between its start-of-image marker and its picture's scan; the harness puts the
// picture's scan and end around it, as the program writes them, and gives our segments their right
// CRCs, so that mutations reach the checks behind the CRC. The seeds are small photos of each image
// type (infrared only, with temperatures, with a visible picture).
#include "photo_fuzz_load.h"
#include "rapho_fuzz_crc.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const uint8_t kScan[] = {0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F,
                                    0x00, 0x8B, 0xD8, 0xE0, 0x5E, 0xC7, 0x0F, 0xFF, 0xD9};
    std::vector<uint8_t> file{0xFF, 0xD8};
    file.insert(file.end(), data, data + size);
    file.insert(file.end(), kScan, kScan + sizeof kScan);
    fixRaphoCrcs(file);
    loadPhotoBytes(file.data(), file.size());
    return 0;
}
