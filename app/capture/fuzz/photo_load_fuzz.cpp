// Whole photo files as any bytes, through the program's own load: the coder's checks, then the
// program's checks of sizes, formats and measurement items before anything is handed on.
#include "fuzz_file.h"
#include "qrapho.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzzInputFile("photo.jpg", data, size);
    if (path.isEmpty())
        return 0;
    QRapho photo;
    FrameParams_t frame{};
    QList<TempItem> items;
    RAPHO_Env_Params env;
    if (photo.loadFromFile(path, frame, items, env)) {
        // What the program then reads: every buffer the frame names, to its stated size.
        volatile uint8_t sink = 0;
        for (const auto &[buffer, bytes] : {std::pair<const void *, quint64>{frame.image, frame.imageBytes},
                                            {frame.temp, frame.tempBytes},
                                            {frame.vl, frame.vlBytes}})
            if (buffer && bytes)
                sink = sink + static_cast<const uint8_t *>(buffer)[bytes - 1];
        (void)photo.tempItems();
    }
    return 0;
}
