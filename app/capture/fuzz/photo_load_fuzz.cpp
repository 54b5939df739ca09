// Whole photo files as any bytes, through the program's own load: the coder's checks, then the
// program's checks of sizes, formats and measurement items before anything is handed on.
//
// The seeds are the cameras' own photos, 90 kB to 1.1 MB: each run writes, reads and checks the
// CRCs of the whole file, which bounds this target to some hundred runs a second. The segments
// alone are searched much faster by photo_segments_fuzz.
#include "photo_fuzz_load.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    loadPhotoBytes(data, size);
    return 0;
}
