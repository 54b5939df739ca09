// The program's load of a photo file as the photo fuzz targets drive it.
#pragma once

#include "fuzz_file.h"
#include "qrapho.h"

#include <utility>

// Writes the bytes to a file, loads it as the program opens a photo and reads what the program
// then reads: every buffer the frame names, to its stated size, and the measurement items.
inline void loadPhotoBytes(const uint8_t *data, size_t size)
{
    const QString path = fuzzInputFile("photo.jpg", data, size);
    if (path.isEmpty())
        return;
    QRapho photo;
    FrameParams_t frame{};
    QList<TempItem> items;
    RAPHO_Env_Params env;
    if (!photo.loadFromFile(path, frame, items, env))
        return;
    volatile uint8_t sink = 0;
    for (const auto &[buffer, bytes] : {std::pair<const void *, quint64>{frame.image, frame.imageBytes},
                                        {frame.temp, frame.tempBytes},
                                        {frame.vl, frame.vlBytes}})
        if (buffer && bytes)
            sink = sink + static_cast<const uint8_t *>(buffer)[bytes - 1];
    (void)photo.tempItems();
}
