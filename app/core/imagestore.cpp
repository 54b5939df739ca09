#include "imagestore.h"

#include <map>
#include <mutex>

namespace
{

// Function-local statics so the store exists before any producer, whatever the order of static
// initialisation between translation units.
std::mutex &storeMutex()
{
    static std::mutex m;
    return m;
}

std::map<QString, QImage> &storeMap()
{
    static std::map<QString, QImage> map;
    return map;
}

// Constructed at static initialisation so the store is ready before main().
const bool storeReady = (storeMutex(), storeMap(), true);

} // namespace

namespace imageStore
{

void put(const QString &key, const QImage &image)
{
    QImage old;
    {
        std::lock_guard<std::mutex> lock(storeMutex());
        QImage &slot = storeMap()[key];
        // The replaced image is released after the lock, so freeing its pixels never stalls readers.
        old = std::move(slot);
        slot = image;
    }
}

QImage get(const QString &key)
{
    std::lock_guard<std::mutex> lock(storeMutex());
    const auto it = storeMap().find(key);
    return it == storeMap().end() ? QImage() : it->second;
}

bool contains(const QString &key)
{
    std::lock_guard<std::mutex> lock(storeMutex());
    return storeMap().count(key) != 0;
}

} // namespace imageStore
