/*
 * Measures minimum, maximum and mean temperature of the shapes drawn on a thermal frame. setSize()
 * fixes the frame format and turns each shape into a set of pixel codes; setTempData() copies a
 * frame in and runs updateTempItems(), which scans each set and corrects the results with the
 * table loaded for the current gain. Items, pixel sets, frame and table share one mutex. Methods
 * that change items collect their signals in a Pending while they hold it and pass that to
 * announce() after releasing it.
 */
#include "temperature.h"

#include "appdirs.h"
#include "log.h"
#include "uiinteration.h"

#include <wvheat.h>

#include <QDebug>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{

// Also the highest item number that addTempItems() accepts.
constexpr int kMaxItemsPerShape = 10;
// Shape values index m_pixelSets directly, so a shape value of 7 or more would need a larger count
// here and in that array.
constexpr int kShapeSlots = 7;
// The tables we ship are ~160 KB; anything near the library's 32-bit length limit is not a table.
constexpr qint64 kMaxTableBytes = 64 * 1024 * 1024;

const char *const kLowGainTable = "tau_bin/tau_low_gain.bin";
const char *const kHighGainTable = "tau_bin/tau_high_gain.bin";

bool isDrawnShape(int shape)
{
    return shape == DataType::ShapePoint || shape == DataType::ShapeLine ||
           shape == DataType::ShapeRectangle || shape == DataType::ShapeCircle;
}

// Items of any other shape value measure the whole frame.
DataType::ShapeType storedShape(int shape)
{
    return isDrawnShape(shape) ? DataType::ShapeType(shape) : DataType::ShapeAll;
}

int shapeSlot(int shape)
{
    // A value outside the slots shares the whole-frame slot, so the result is a valid index for
    // any int.
    return shape >= 0 && shape < kShapeSlots ? shape : DataType::ShapeAll;
}

// Shape coordinates live in the 16-bit pixel space; values from a damaged photo saturate rather
// than wrap, which also bounds the work of drawing them.
qint64 coord(int v)
{
    return std::clamp<qint64>(v, 0, 65535);
}

quint32 code(qint64 x, qint64 y)
{
    // Row in the upper 16 bits, column in the lower: x = 5, y = 2 gives 2 * 65536 + 5 = 131077.
    // Both must lie in 0 to 65535, or the column would spill into the row; calcItemTemp() unpacks
    // the code again.
    return (quint32(y) << 16) | quint32(x);
}

qint64 isqrt(qint64 v)
{
    if (v <= 0)
        return 0;
    // The double root can be off by one after rounding; the two loops settle it on the largest r
    // with r * r <= v, so 10 gives 3.
    qint64 r = qint64(std::sqrt(double(v)));
    while (r * r > v)
        --r;
    while ((r + 1) * (r + 1) <= v)
        ++r;
    return r;
}

wvheat_env toLibraryEnv(const RAPHO_Env_Params &e)
{
    // Filled by position: the order must match the library's struct, as swapped floats would still
    // compile.
    return wvheat_env{e.dist, e.ems, e.hum, e.ta, e.tu};
}

// An item as the screens get it before its first frame: no statistics (NaN), rather than the
// value type's defaults (500 / -273.15 / 0 °C), which would read as measured temperatures.
TempItem newItem(DataType::ShapeType shape, int index, const QList<QPoint> &points,
                 const RAPHO_Env_Params &env)
{
    TempItem item(shape, index, points, env);
    item.maxTemp = item.minTemp = item.avgTemp = std::numeric_limits<float>::quiet_NaN();
    return item;
}

} // namespace

Temperature::Temperature(QObject *parent) : QObject(parent)
{
    m_recordPath = documentsDataDir() + QStringLiteral("record");
    m_recordDir = QDir(m_recordPath);
    log_echo(1, "Temperature");

    {
        std::lock_guard<std::mutex> locker(m_lock);
        wvheat_log_register(2);
        if (!get_correct_table()) {
            log_echo(4, "OPEN DISTANCE CORRECT FILE FAILED");
        }
        if (!m_recordDir.exists())
            QDir().mkpath(m_recordPath);
        // Number 0 marks the whole-frame item; addTempItem() numbers from 1. No pixel set is
        // stored for it here, and updateTempItems() passes over an item without one.
        m_items.append(newItem(DataType::ShapeAll, 0, {QPoint(0, 0), QPoint(0, 0)}, m_envParams));
    }
    emit tempItemsChanged();
}

Temperature::~Temperature() = default;

// Must be called without m_lock: a directly connected slot may call back into a getter such as
// tempItems(), and locking a std::mutex twice on one thread is undefined, in practice a deadlock.
void Temperature::announce(const Pending &pending)
{
    if (!pending.toast.isEmpty())
        emit UiInteration::instance()->signal_message(DataType::UI_SIG_TOAST, pending.toast);
    // One signal for each counted change: a successful addTempItem() counts two, its own and the
    // one from updateTempItems().
    for (int i = 0; i < pending.itemsChanged; ++i)
        emit tempItemsChanged();
    if (pending.isChangedChanged)
        emit isChangedChanged();
}

QList<TempItem> Temperature::tempItems() const
{
    // Every item is copied here, under the lock. A list sharing m_items' nodes would be read by
    // the caller outside the lock while the next frame writes the statistics into those nodes.
    std::lock_guard<std::mutex> locker(m_lock);
    QList<TempItem> copy;
    copy.reserve(m_items.size());
    for (const TempItem &item : m_items)
        copy.append(item);
    return copy;
}

int Temperature::gain() const
{
    std::lock_guard<std::mutex> locker(m_lock);
    return m_gain;
}

void Temperature::setGain(int gain)
{
    std::lock_guard<std::mutex> locker(m_lock);
    // Only the low byte counts: 256 becomes 0 and so selects the low-gain table.
    const quint8 g = quint8(gain & 0xff);
    if (g == m_gain)
        return;
    m_gain = g;
    get_correct_table();
}

RAPHO_Env_Params Temperature::envParams() const
{
    std::lock_guard<std::mutex> locker(m_lock);
    return m_envParams;
}

void Temperature::setEnvParams(const RAPHO_Env_Params &envParams)
{
    Pending pending;
    {
        std::lock_guard<std::mutex> locker(m_lock);
        if (envParams == m_envParams)
            return;
        m_envParams = envParams;
        // Only the item at index 0 follows the general parameters; the others keep their own until
        // setTempItemEnvParams() changes them.
        if (!m_items.isEmpty())
            m_items.first().envParams = envParams;
        // A shown photo sends no further frame, so the values are recomputed from the last one now.
        if (m_haveFrame)
            updateTempItems(pending);
        else
            ++pending.itemsChanged;
    }
    announce(pending);
}

bool Temperature::isChanged() const
{
    std::lock_guard<std::mutex> locker(m_lock);
    return m_isChanged;
}

void Temperature::setIsChanged(bool changed)
{
    Pending pending;
    {
        std::lock_guard<std::mutex> locker(m_lock);
        setChangedLocked(changed, pending);
    }
    announce(pending);
}

// The caller holds m_lock, so the signal is only noted in pending here and sent later by
// announce().
void Temperature::setChangedLocked(bool changed, Pending &pending)
{
    if (m_isChanged == changed)
        return;
    m_isChanged = changed;
    pending.isChangedChanged = true;
}

// Lists the codes of the shape's pixels that lie inside width x height. A size that isn't
// positive, too few points or a shape wholly outside the frame gives an empty set, which
// updateTempItems() skips. The order of the codes matters: calcItemTemp() settles ties by it.
Temperature::PixelSet Temperature::pixelSet(DataType::ShapeType shape, const QList<QPoint> &points, int width,
                                            int height)
{
    PixelSet set;
    if (width <= 0 || height <= 0)
        return set;
    const qint64 w = width, h = height;
    const auto inFrame = [&](qint64 x, qint64 y) { return x >= 0 && x < w && y >= 0 && y < h; };

    switch (shape) {
    case DataType::ShapePoint: {
        if (points.isEmpty())
            break;
        const qint64 x = coord(points[0].x()), y = coord(points[0].y());
        if (inFrame(x, y))
            set.append(code(x, y));
        break;
    }
    case DataType::ShapeLine: {
        if (points.size() < 2)
            break;
        qint64 x = coord(points[0].x()), y = coord(points[0].y());
        const qint64 x1 = coord(points[1].x()), y1 = coord(points[1].y());
        const qint64 dx = std::abs(x1 - x), dy = std::abs(y1 - y);
        const qint64 sx = x < x1 ? 1 : -1, sy = y < y1 ? 1 : -1;
        // Bresenham's line with a doubled error term, for any direction. From (0,0) to (3,1), dx =
        // 3, dy = 1 and e starts at 4; the walk visits (0,0), (1,0), (2,1) and (3,1), with e going
        // 4, 2, 6, 4.
        qint64 e = 2 * (dx - dy);
        // The line has max(dx, dy) + 1 pixels, but those in the frame can't outnumber w + h, so a
        // line running far outside reserves little.
        set.reserve(int(std::min(std::max(dx, dy) + 1, w + h)));
        for (;;) {
            if (inFrame(x, y))
                set.append(code(x, y));
            if (x == x1 && y == y1)
                break;
            // Both tests need the error from before this step. Testing the updated e in the second
            // one would change which steps go diagonally.
            const qint64 before = e;
            if (before > -dy) {
                e -= 2 * dy;
                x += sx;
            }
            if (before < dx) {
                e += 2 * dx;
                y += sy;
            }
        }
        break;
    }
    case DataType::ShapeRectangle: {
        if (points.size() < 2)
            break;
        const qint64 xa = coord(points[0].x()), xb = coord(points[1].x());
        const qint64 ya = coord(points[0].y()), yb = coord(points[1].y());
        // coord() has already ruled out negative values, so only the right and bottom edges need
        // clipping. At a width of 640, x values 700 and 600 give columns 600 to 639; 700 and 800
        // give left 700 > right 639, thus an empty set.
        const qint64 left = std::min(xa, xb), right = std::min(std::max(xa, xb), w - 1);
        const qint64 top = std::min(ya, yb), bottom = std::min(std::max(ya, yb), h - 1);
        if (left > right || top > bottom)
            break;
        set.reserve(int((right - left + 1) * (bottom - top + 1)));
        for (qint64 x = left; x <= right; ++x)
            for (qint64 y = top; y <= bottom; ++y)
                set.append(code(x, y));
        break;
    }
    case DataType::ShapeCircle: {
        if (points.size() < 2)
            break;
        const qint64 cx = coord(points[0].x()), cy = coord(points[0].y());
        // The second point of a circle carries the radius in x; its y isn't used.
        const qint64 r = coord(points[1].x());
        // Only the rows and columns inside the frame are visited, so a huge radius costs no more
        // than the frame itself.
        const qint64 iFirst = std::max(-r, -cy), iLast = std::min(r, h - 1 - cy);
        for (qint64 i = iFirst; i <= iLast; ++i) {
            // Half the width of the circle in row cy + i: with r = 5 and i = 3, isqrt(16) = 4, so
            // the row covers cx - 4 to cx + 4.
            const qint64 half = isqrt(r * r - i * i);
            const qint64 from = std::max(cx - half, qint64(0)), to = std::min(cx + half, w - 1);
            for (qint64 x = from; x <= to; ++x)
                set.append(code(x, cy + i));
        }
        break;
    }
    default: {
        // The whole frame, column by column.
        set.reserve(int(w * h));
        for (qint64 x = 0; x < w; ++x)
            for (qint64 y = 0; y < h; ++y)
                set.append(code(x, y));
        break;
    }
    }
    return set;
}

// The caller holds m_lock. The set is clipped to the current m_width and m_height, so it is valid
// for that size only and setSize() has to store it anew. Whole-frame items take a ready-made set
// instead of walking the frame again.
void Temperature::storeItemSet(const TempItem &item)
{
    const int shape = item.shapeType;
    m_pixelSets[shapeSlot(shape)][item.shapeIndex] =
        isDrawnShape(shape) ? pixelSet(item.shapeType, item.points, m_width, m_height) : m_wholeFrameSet;
}

// Items and sets go together: sets are found by shape and number, so a set left behind would be
// taken for that of a later item with the same number.
void Temperature::clearItems()
{
    m_items.clear();
    for (auto &map : m_pixelSets)
        map.clear();
}

void Temperature::addTempItem(DataType::ShapeType shape, QList<QPoint> points, RAPHO_Env_Params envParams)
{
    Pending pending;
    {
        std::lock_guard<std::mutex> locker(m_lock);
        QVector<int> used;
        for (const TempItem &item : qAsConst(m_items))
            if (item.shapeType == shape)
                used.append(item.shapeIndex);
        if (used.size() >= kMaxItemsPerShape) {
            pending.toast = tr("The maximum number of temperature item is 10");
        } else {
            // The lowest free number is taken, so gaps left by deleted items are filled: with 1
            // and 3 in use, the new item gets 2.
            int index = 1;
            while (used.contains(index))
                ++index;
            qDebug() << "addTempItem" << shape << index << points;

            const TempItem item = newItem(storedShape(shape), index, points, envParams);
            m_items.append(item);
            // The set has to be stored before updateTempItems(), which otherwise finds no pixels
            // for the new item and leaves it without values.
            storeItemSet(item);

            updateTempItems(pending);
            qDebug() << "addTempItem2" << m_items.size();
            ++pending.itemsChanged;
            setChangedLocked(true, pending);
        }
    }
    announce(pending);
}

void Temperature::deleteTempItem(int index)
{
    Pending pending;
    {
        std::lock_guard<std::mutex> locker(m_lock);
        qDebug() << "deleteTempItem0" << m_items.size();
        if (index < 0 || index >= m_items.size())
            return;
        const TempItem &item = m_items.at(index);
        // item refers into m_items, so its shape and number must be used before removeAt()
        // invalidates it.
        m_pixelSets[shapeSlot(item.shapeType)].remove(item.shapeIndex);
        m_items.removeAt(index);
        ++pending.itemsChanged;
        setChangedLocked(true, pending);
    }
    announce(pending);
}

void Temperature::clearTempItems(bool isChanged)
{
    Pending pending;
    {
        std::lock_guard<std::mutex> locker(m_lock);
        qDebug() << "clearTempItems0" << m_items.size();
        clearItems();
        // The list is never left empty here: a fresh whole-frame item with the general parameters
        // takes index 0, and its set is copied from the one setSize() built.
        m_items.append(newItem(DataType::ShapeAll, 0, {QPoint(0, 0), QPoint(0, 0)}, m_envParams));
        m_pixelSets[DataType::ShapeAll][0] = m_wholeFrameSet;
        ++pending.itemsChanged;
        setChangedLocked(isChanged, pending);
    }
    announce(pending);
}

void Temperature::addTempItems(const QList<TempItem> &items)
{
    Pending pending;
    {
        std::lock_guard<std::mutex> locker(m_lock);
        qDebug() << "addTempItems" << (m_items.isEmpty() ? DataType::ShapeNone : m_items.first().shapeType)
                 << m_items.size();
        // The sets must be empty before the loop, because it detects repeated numbers by looking
        // for a set already stored in this call.
        clearItems();
        int dropped = 0;
        for (const TempItem &given : items) {
            const DataType::ShapeType shape = storedShape(given.shapeType);
            // The items come from a photo file. Each shape and number has one pixel set, so a
            // repeated number would measure another item's pixels, and numbers beyond 0 to 10
            // would let a damaged file multiply the work of every frame.
            if (given.shapeIndex < 0 || given.shapeIndex > kMaxItemsPerShape ||
                m_pixelSets[shapeSlot(shape)].contains(given.shapeIndex)) {
                ++dropped;
                continue;
            }
            const TempItem item = newItem(shape, given.shapeIndex, given.points, given.envParams);
            m_items.append(item);
            storeItemSet(item);
        }
        if (dropped > 0) {
            log_printf(4, "addTempItems: %d items with a repeated or invalid number dropped", dropped);
            qDebug() << "addTempItems: items with a repeated or invalid number dropped:" << dropped;
        }
        // Nothing is measured here: the new items keep their NaN values until updateTempItems()
        // next runs with a frame, for instance from setTempData(). The changed flag also stays as
        // it was, unlike in addTempItem().
        ++pending.itemsChanged;
    }
    announce(pending);
}

// Returns whether an item was hit, its shape and its number. Whole-frame items never count as hit.
QVariantList Temperature::isTempItemContainsMouse(int x, int y)
{
    std::lock_guard<std::mutex> locker(m_lock);
    // 64-bit values keep the squares and products below from overflowing int.
    const qint64 px = x, py = y;
    // Backwards, so that where items overlap the one added last wins.
    for (int i = m_items.size() - 1; i >= 0; --i) {
        const TempItem &item = m_items.at(i);
        if (item.points.isEmpty())
            continue;
        const qint64 x0 = item.points[0].x(), y0 = item.points[0].y();
        const qint64 x1 = item.points.size() > 1 ? item.points[1].x() : x0;
        const qint64 y1 = item.points.size() > 1 ? item.points[1].y() : y0;
        const auto within = [](qint64 v, qint64 a, qint64 b) {
            return v >= std::min(a, b) && v <= std::max(a, b);
        };
        bool hit = false;
        switch (item.shapeType) {
        case DataType::ShapePoint:
            // Squared distance of at most 1: the pixel itself and its four direct neighbours.
            hit = (x0 - px) * (x0 - px) + (y0 - py) * (y0 - py) <= 1;
            break;
        case DataType::ShapeLine:
            hit = within(px, x0, x1) && within(py, y0, y1) &&
                  (px - x0) * (y1 - y0) - (x1 - x0) * (py - y0) <= 1;
            break;
        case DataType::ShapeRectangle:
            hit = within(px, x0, x1) && within(py, y0, y1);
            break;
        case DataType::ShapeCircle:
            // x1 is the radius here. The comparison is strict: with radius 5, an offset of (3,4)
            // gives 25 > 25 and misses.
            hit = x1 * x1 > (x0 - px) * (x0 - px) + (y0 - py) * (y0 - py);
            break;
        default:
            break;
        }
        if (hit)
            return {true, int(item.shapeType), item.shapeIndex};
    }
    return {false, 0, 0};
}

void Temperature::setTempItemEnvParams(int index, RAPHO_Env_Params envParams)
{
    Pending pending;
    {
        std::lock_guard<std::mutex> locker(m_lock);
        if (index < 0 || index >= m_items.size())
            return;
        m_items[index].envParams = envParams;
        // Counts the item change itself, with or without a frame, so no further count is needed
        // here.
        updateTempItems(pending);
    }
    announce(pending);
}

void Temperature::setTempItemAlarmTemp(int index, QVariantList alarmTemp)
{
    Pending pending;
    {
        std::lock_guard<std::mutex> locker(m_lock);
        // A negative index means the first item here, whereas the other setters ignore it.
        if (index < 0)
            index = 0;
        if (index >= m_items.size())
            return;
        m_items[index].alarmTemp = alarmTemp;
        ++pending.itemsChanged;
    }
    announce(pending);
}

void Temperature::setSize(quint16 width, quint16 height, quint16 bitDepth)
{
    std::lock_guard<std::mutex> locker(m_lock);
    qDebug() << "setSize" << width << height << bitDepth;
    m_frame.resize(size_t(width) * height);
    // The same format again keeps the frame, the pixel sets and the measured values.
    if (width == m_width && height == m_height && bitDepth == m_bitDepth)
        return;
    m_width = width;
    m_height = height;
    m_bitDepth = bitDepth;
    // The words held so far belong to the old format, so measuring has to wait until setTempData()
    // brings a frame of the new one.
    m_haveFrame = false;
    // Built before the loop below, since storeItemSet() copies it for whole-frame items and would
    // otherwise hand them the set of the old size.
    m_wholeFrameSet = pixelSet(DataType::ShapeAll, {}, width, height);
    m_pixelSets[DataType::ShapeAll][0] = m_wholeFrameSet;
    // Drawn items are re-clipped too, so no set ever addresses a pixel outside the new frame.
    for (const TempItem &item : qAsConst(m_items))
        storeItemSet(item);
}

// Copies the frame, so the caller may reuse its buffer after the call.
void Temperature::setTempData(const quint16 *words, quint64 byteCount)
{
    Pending pending;
    {
        std::lock_guard<std::mutex> locker(m_lock);
        const quint64 frameBytes = quint64(m_frame.size()) * sizeof(quint16);
        // A short frame is dropped whole and the items keep their values; bytes beyond the
        // expected size are ignored.
        if (!words || byteCount < frameBytes) {
            qDebug() << "setTempData: frame of" << byteCount << "bytes, expected" << frameBytes;
            return;
        }
        // With a frame size of zero there is nothing to measure, so an empty copy must not count
        // as a received frame.
        if (frameBytes > 0) {
            std::memcpy(m_frame.data(), words, frameBytes);
            m_haveFrame = true;
        }
        updateTempItems(pending);
    }
    announce(pending);
}

// The caller holds m_lock and has checked that the table isn't empty. reverse picks the library's
// inverse function, which takes the same arguments.
float Temperature::correct(float celsius, const RAPHO_Env_Params &env, bool reverse) const
{
    const wvheat_env e = toLibraryEnv(env);
    float result = 0.0f;
    (reverse ? reverse_enhance_distance_temp_correct : enhance_distance_temp_correct)(
        &e, m_correctTable.constData(), int32_t(m_correctTable.size()), celsius, &result);
    return result;
}

// Without parameters the result is 0; without a table the temperature comes back unchanged.
float Temperature::pixelTemp(float temperature, const RAPHO_Env_Params *env) const
{
    std::lock_guard<std::mutex> locker(m_lock);
    if (!env)
        return 0.0f;
    return m_correctTable.isEmpty() ? temperature : correct(temperature, *env);
}

float Temperature::reverseTemp(float temperature, const RAPHO_Env_Params *env) const
{
    std::lock_guard<std::mutex> locker(m_lock);
    if (!env)
        return 0.0f;
    return m_correctTable.isEmpty() ? temperature : correct(temperature, *env, true);
}

void Temperature::updateTempItems(Pending &pending)
{
    // Until a frame of the current size arrives the frame copy is only zeros, which would read as
    // -273.15 everywhere: items keep their values and get real ones with the first frame.
    if (!m_haveFrame) {
        ++pending.itemsChanged;
        return;
    }
    for (TempItem &item : m_items) {
        const auto &map = m_pixelSets[shapeSlot(item.shapeType)];
        const auto it = map.constFind(item.shapeIndex);
        // An item with no pixel in the frame keeps its earlier values.
        if (it != map.constEnd() && !it->isEmpty())
            calcItemTemp(item, *it);
    }
    // 0.0 °C would look like a valid reading; uncorrected values are shown instead, and said so.
    if (m_correctTable.isEmpty() && !m_tableNoticeSent) {
        // The flag is never cleared in this code, so the notice appears once per object and not
        // with every frame.
        m_tableNoticeSent = true;
        pending.toast = tr("Temperature correction tables are missing: temperatures are shown uncorrected");
    }
    ++pending.itemsChanged;
}

// The set must not be empty, as first() needs an element. Extremes and mean are found on the raw
// words and converted once at the end, so the correction runs three times per item rather than
// once per pixel.
void Temperature::calcItemTemp(TempItem &item, const PixelSet &set) const
{
    const quint16 *frame = m_frame.data();
    const size_t frameWords = m_frame.size();
    const size_t width = m_width;
    quint32 minWord = 65535, maxWord = 0;
    quint64 sum = 0, count = 0;
    quint32 minCode = set.first(), maxCode = set.first();
    for (const quint32 c : set) {
        // Row times width plus column: code 131077 (column 5, row 2) in a frame 640 wide is word
        // 1285.
        const size_t at = width * (c >> 16) + (c & 0xffff);
        if (at >= frameWords) // sets are clipped to the frame; this only guards the invariant
            continue;
        const quint32 w = frame[at];
        // Strict here but >= for the maximum: among equal words the minimum is marked at the first
        // pixel of the set and the maximum at the last.
        if (w < minWord) {
            minWord = w;
            minCode = c;
        }
        if (w >= maxWord) {
            maxWord = w;
            maxCode = c;
        }
        sum += w;
        ++count;
    }
    if (count == 0)
        return;
    // Integer division drops the fraction of the mean.
    const quint16 mean = quint16(sum / count);
    // Words count 2^(16 - bitDepth) steps per kelvin, and the shift drops the fraction: at bit
    // depth 10 it is 6, so word 19200 becomes 300 K, or 26.85 °C. The mask keeps the count below
    // 32, as a larger or negative shift of a 32-bit value is undefined.
    const unsigned shift = unsigned(16 - int(m_bitDepth)) & 31u;
    const float tMin = float(double(minWord >> shift) - 273.15);
    const float tMax = float(double(maxWord >> shift) - 273.15);
    const float tAvg = float(double(quint32(mean) >> shift) - 273.15);
    if (!m_correctTable.isEmpty()) {
        // Each item is corrected with its own parameters, so two items over the same pixels can
        // show different values.
        item.minTemp = correct(tMin, item.envParams);
        item.maxTemp = correct(tMax, item.envParams);
        item.avgTemp = correct(tAvg, item.envParams);
    } else {
        item.minTemp = tMin;
        item.maxTemp = tMax;
        item.avgTemp = tAvg;
    }
    item.minTempPoint = QPoint(int(minCode & 0xffff), int(minCode >> 16));
    item.maxTempPoint = QPoint(int(maxCode & 0xffff), int(maxCode >> 16));
}

// Loads the table for the current m_gain; callers hold m_lock. The name is relative, so the file
// is looked up from the process's working directory.
bool Temperature::get_correct_table()
{
    const QString fileName = QLatin1String(m_gain == 0 ? kLowGainTable : kHighGainTable);
    QFile file(fileName);
    const QByteArray path = QDir::current().absoluteFilePath(fileName).toLocal8Bit();
    // The limit also guarantees that the size fits the int used for the table below.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxTableBytes) {
        log_echo(4, "file open fail");
        log_echo(4, "correction table not readable: %s", path.constData());
        // isOpen() tells the two causes apart: an open file was too large, a closed one couldn't
        // be opened.
        qDebug() << "get_correcr_table:" << QDir::currentPath() << fileName
                 << (file.isOpen() ? QStringLiteral("file too large") : file.errorString());
        return false;
    }
    const qint64 size = file.size();
    // An empty file leaves an empty table, which the rest of the class takes as "show uncorrected
    // values".
    if (size == 0)
        log_echo(4, "correction table empty: %s", path.constData());
    m_correctTable.resize(int(size));
    if (file.read(m_correctTable.data(), size) != size) {
        m_correctTable.clear(); // a partial table must not be used
        log_echo(4, "file open fail");
        return false;
    }
    log_printf(1, "Temperature get_correct_table:%d bytes, gain:%d", int(size), int(m_gain));
    qDebug().noquote()
        << QStringLiteral("Temperature get_correct_table:%1 bytes, gain:%2").arg(size).arg(m_gain);
    return true;
}
