#include "transfer.h"

#include "log.h"
#include "uiinteration.h"

#include <QDebug>
#include <QMetaMethod>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <mutex>

namespace
{

// Shared by every thread that scans or opens: the scan thread, Transfer's thread and the
// configuration-write update.
// A standard mutex rather than QMutex: the thread sanitizer sees it (Qt's futex-based lock is
// invisible to it), and nothing here needs more than lock and unlock.
std::mutex g_scanMutex;
QStringList g_deviceNames;
DeviceInfoMap g_deviceInfoMap;
std::atomic<int> g_firmwareTotal{0};
// Keeps whole scans, their signals included, one at a time, while the scan mutex itself is
// released before anything is emitted.
std::mutex g_scanOrderMutex;

// Listed cameras with the same product and vendor ID as `e`.
int groupSize(const DeviceEntry_t *list, const DeviceEntry_t &e)
{
    int n = 0;
    for (int i = 0; i < kDeviceListSize; ++i)
        n += list[i].valid && list[i].pid == e.pid && list[i].vid == e.vid;
    return n;
}

QString hex(uint16_t v)
{
    return QStringLiteral("0x") + QString::number(v, 16);
}

} // namespace

namespace
{

std::vector<std::unique_ptr<CameraBackend>> programFamilies()
{
    std::vector<std::unique_ptr<CameraBackend>> families;
    families.push_back(std::make_unique<W6MaxBackend>());
    families.push_back(std::make_unique<MT957Transfer>());
    return families;
}

} // namespace

Transfer::Transfer() : Transfer(programFamilies()) {}

Transfer::Transfer(std::vector<std::unique_ptr<CameraBackend>> families) : m_families(std::move(families))
{
    for (auto &busy : m_slotBusy)
        busy.store(false);
    m_familyCount = std::min(int(m_families.size()), kMaxFamilies);
    std::memset(m_lists, 0, sizeof m_lists);
    moveToThread(&m_thread);
    // Marks the end of the thread's work where the destructor can see it: QThread::wait is no join
    // to the thread sanitizer, which would otherwise take the destruction for a race.
    connect(
        &m_thread, &QThread::finished, &m_thread,
        [this] { m_threadEnded.store(true, std::memory_order_release); }, Qt::DirectConnection);
    m_thread.start(QThread::InheritPriority);
    std::memset(m_ring, 0, sizeof m_ring);
}

Transfer::~Transfer()
{
    m_thread.quit();
    m_thread.wait();
    (void)m_threadEnded.load(std::memory_order_acquire);
    closeDevice();
    log_echo(1, "~Transfer");
    releaseRing();
    // The last family first, as members would go.
    while (!m_families.empty())
        m_families.pop_back();
}

void Transfer::notify(DataType::UiSigType_e type, const QString &text)
{
    emit UiInteration::instance()->signal_message(type, text);
}

QStringList Transfer::deviceNames()
{
    std::lock_guard<std::mutex> lock(g_scanMutex);
    return g_deviceNames;
}

DeviceInfoMap Transfer::deviceInfoMap()
{
    std::lock_guard<std::mutex> lock(g_scanMutex);
    return g_deviceInfoMap;
}

// ---- scan and identification --------------------------------------------------------------------

int Transfer::scan()
{
    std::lock_guard<std::mutex> order(g_scanOrderMutex);
    bool lost = false;
    bool changed = false;
    DeviceInfoMap changedMap;
    QStringList names;
    {
        std::lock_guard<std::mutex> lock(g_scanMutex);
        IndexRow index[kMaxDevices] = {};
        DeviceEntry_t lists[kMaxFamilies][kDeviceListSize];
        std::memset(lists, 0, sizeof lists);
        DeviceInfoMap map;
        int a = 0;
        const bool connected = m_connected.load();
        const int selectedType = m_deviceType.load();
        // Equal cameras are told apart by their position among each other only. When cameras of
        // the open camera's kind left since it was opened, its position may have moved down: then
        // every one of them is identified, and the one that cannot be opened again (or reads as the
        // open camera) is the open camera, rather than it being dropped and the stream lost.
        bool groupMoved = false;
        bool selectedTaken = false;

        auto sameGroup = [&](const DeviceEntry_t &e, int deviceType) {
            return connected && selectedType == deviceType && e.pid == m_selected.pid &&
                   e.vid == m_selected.vid;
        };

        auto take = [&](CameraBackend &backend, DeviceEntry_t *list, int i, int deviceType) {
            if (a >= kMaxDevices)
                return;
            const DeviceEntry_t &e = list[i];
            IndexRow &row = index[a];
            row = IndexRow{i, deviceType, 0, e.sameIndex};
            DeviceInfo info;
            const bool inGroup = sameGroup(e, deviceType);
            if (inGroup && !groupMoved && e.sameIndex == m_selected.sameIndex) {
                // The open camera is not opened again; it keeps what was read when it was listed.
                info = m_deviceInfo;
                row.productType = m_productType;
            } else {
                info.pid = hex(e.pid);
                info.vid = hex(e.vid);
                info.index = a;
                if (identifyDevice(backend, row, info, list)) {
                    selectedTaken = selectedTaken || (inGroup && info.deviceName == m_connectedName);
                } else if (inGroup && groupMoved && !selectedTaken) {
                    selectedTaken = true;
                    info = m_deviceInfo;
                    row.productType = m_productType;
                } else {
                    row = IndexRow{};
                    return;
                }
            }
            names.append(info.deviceName);
            map[info.deviceName] = info;
            ++a;
        };

        for (int f = 0; f < m_familyCount; ++f) {
            CameraBackend &backend = *m_families[size_t(f)];
            DeviceEntry_t *list = lists[f];
            const int deviceType = int(backend.family());
            // Only a family whose listing makes the whole scan fail returns false here (the main
            // family; the others list nothing instead).
            if (!backend.camera_list(list)) {
                log_echo(4, "Transfer::uvc mt957 scan failed");
                return 0;
            }
            groupMoved =
                connected && selectedType == deviceType && groupSize(list, m_selected) < m_selectedGroupSize;
            for (int i = 0; i < kDeviceListSize; ++i)
                if (backend.accepts(list[i]))
                    take(backend, list, i, deviceType);
        }

        std::copy(std::begin(index), std::end(index), std::begin(m_index));
        std::memcpy(m_lists, lists, sizeof lists);

        lost = connected && !names.contains(m_connectedName, Qt::CaseSensitive);
        // A camera whose information changed under the same name (a new firmware) counts too.
        if (names != g_deviceNames || map != g_deviceInfoMap) {
            g_deviceNames = names;
            g_deviceInfoMap = map;
            changedMap = map;
            changed = true;
        }
    }
    if (lost) {
        emit lostConnected();
        log_echo(1, "lost connection");
        notify(DataType::UI_SIG_TOAST, tr("Lost connection"));
    }
    if (changed) {
        log_echo(1, "Transfer::scan,device num:%d", int(names.size()));
        emit deviceInfoChanged(changedMap);
    }
    return names.size();
}

void Transfer::checkLoaders()
{
    const unsigned writes = m_firmwareWrites.load();
    if (writes % 2 != 0)
        return;
    bool present = false;
    for (int f = 0; f < m_familyCount && !present; ++f)
        present = m_families[size_t(f)]->loader_present();
    if (m_firmwareWrites.load() != writes || present == m_loaderSeen)
        return;
    m_loaderSeen = present;
    if (!present) {
        log_echo(1, "camera in update mode gone");
        return;
    }
    log_echo(3, "camera in update mode found");
    notify(DataType::UI_SIG_MSG, tr("A camera is in its update mode: its last firmware write did not finish. "
                                    "Reconnect it; if it stays in update mode, its firmware must be written "
                                    "again."));
}

bool Transfer::identifyDevice(CameraBackend &backend, IndexRow &row, DeviceInfo &info, DeviceEntry_t *list)
{
    DeviceEntry_t &entry = list[row.listIndex];
    if (!backend.identify(entry, info))
        return false;
    row.productType = entry.productType;
    return true;
}

int Transfer::familyIndex(int deviceType) const
{
    for (int f = 0; f < m_familyCount; ++f)
        if (int(m_families[size_t(f)]->family()) == deviceType)
            return f;
    return -1;
}

CameraBackend *Transfer::backend(int deviceType) const
{
    const int f = familyIndex(deviceType);
    return f < 0 ? nullptr : m_families[size_t(f)].get();
}

// ---- open, stream, close ------------------------------------------------------------------------

bool Transfer::openDevice(QString dev_idx)
{
    if (m_connected.load()) {
        log_echo(4, "openDevice failed: invalid status");
        return false;
    }
    int row = -1;
    bool opened = false;
    {
        // Held through the back-end open, so no scan identifies (opens) or drops this camera
        // meanwhile; released before any signal or notice.
        std::lock_guard<std::mutex> lock(g_scanMutex);
        row = g_deviceNames.lastIndexOf(dev_idx);
        log_echo(1, "Connect: %s, index:%d", dev_idx.toLocal8Bit().constData(), row);
        if (row >= 0) {
            const IndexRow &r = m_index[row];
            // Every row of the index table names a family of this Transfer.
            const DeviceEntry_t *list = m_lists[std::max(familyIndex(r.deviceType), 0)];
            m_selected = list[r.listIndex];
            m_selectedGroupSize = groupSize(list, m_selected);
            m_deviceType.store(r.deviceType);
            m_productType = r.productType;
            m_selected.productType = r.productType;
            m_connectedName = dev_idx;
            m_deviceInfo = g_deviceInfoMap.value(dev_idx);
            log_echo(1, "OpenDevice:pid:%x,vid:%x,sameId:%d,name:%s,type:%d,%d,deviceName:%s", m_selected.pid,
                     m_selected.vid, m_selected.sameIndex, m_selected.name, m_productType, r.deviceType,
                     dev_idx.toLocal8Bit().constData());
            CameraBackend *b = backend(r.deviceType);
            opened = b && b->camera_open(m_selected);
            if (opened)
                m_connected.store(true);
        }
    }
    if (row < 0) {
        log_echo(4, "error, index is inValid.");
        notify(DataType::UI_SIG_MSG, tr("Error, index is inValid"));
        return false;
    }
    if (!opened) {
        notify(DataType::UI_SIG_MSG, tr("Connect device failed:") + dev_idx);
        return false;
    }
    emit connectStatusChanged(true, dev_idx, gainParams());
    return true;
}

bool Transfer::openAndStream(QString dev_idx)
{
    // The screens show a silent camera as lost; starting it starts its stream again.
    if (m_stalled && m_connected.load() && dev_idx == m_connectedName) {
        stopStreaming();
        return startStreaming();
    }
    return openDevice(dev_idx) && startStreaming();
}

bool Transfer::startStreaming()
{
    if (m_streaming.load() || !m_connected.load()) {
        log_echo(1, "Transfer::stream_start failed: invalid status:%d,%d", int(m_streaming.load()),
                 int(m_connected.load()));
        notify(DataType::UI_SIG_MSG, tr("Start stream failed: invalid status"));
        return false;
    }
    resize();
    CameraBackend *b = active();
    const bool started = b && b->stream_start(m_ring[0]);
    if (!started) {
        // Whatever the start left behind is stopped (harmless when nothing runs), so no transfer
        // stays in flight on the open camera and the next close is clean.
        const int code = b ? b->stream_start_result() : -1;
        if (b)
            b->stream_stop();
        notify(DataType::UI_SIG_MSG, tr("Start stream failed, ret:") + QString::number(code));
        return false;
    }
    const quint64 generation = m_generation.fetch_add(1) + 1;
    m_pendingDelivery.store(0);
    for (auto &busy : m_slotBusy)
        busy.store(false);
    m_stalled = false;
    m_streaming.store(true);
    emit streamStatusChanged(true);
    log_echo(1, "Transfer::stream_start ret:%d", 1);
    m_frameThread = std::thread([this, generation] { frameThread(generation); });
    return true;
}

void Transfer::stopStreaming()
{
    if (!m_streaming.load()) {
        notify(DataType::UI_SIG_TOAST, tr("Stop stream failed: invalid status"));
        return;
    }
    m_streaming.store(false);
    if (m_frameThread.joinable() && m_frameThread.get_id() != std::this_thread::get_id())
        m_frameThread.join();
    if (CameraBackend *b = active())
        b->stream_stop();
    m_stalled = false;
    emit streamStatusChanged(false);
    log_echo(1, "stop streaming");
}

bool Transfer::closeDevice()
{
    stopStreaming();
    if (!m_connected.load()) {
        notify(DataType::UI_SIG_MSG, tr("Disconnect device failed: invalid status"));
        return false;
    }
    CameraBackend *b = active();
    const bool closed = !b || b->camera_close();
    m_connected.store(false);
    emit connectStatusChanged(false, QString(), QVariantMap());
    log_echo(1, "close device");
    return closed;
}

// ---- device commands ----------------------------------------------------------------------------

int Transfer::fwProgressCallback(float *fraction, void *transfer)
{
    auto *self = static_cast<Transfer *>(transfer);
    if (self && fraction) {
        const int total = g_firmwareTotal.load();
        emit self->fwProgress(progressBytes(*fraction, total), total);
    }
    return 0;
}

int Transfer::progressBytes(float fraction, int total)
{
    // In double: a float holds totals above 2^24 only approximately. The end (total, total) is
    // Transfer's own report once the write succeeded, so the library's reports stay below it.
    const double bytes = std::floor(double(fraction) * double(total));
    if (total <= 0 || !(bytes > 0))
        return 0;
    return bytes >= double(total) ? total - 1 : int(bytes);
}

bool Transfer::fw_upgrade(QString file_path, int size)
{
    g_firmwareTotal.store(size);
    if (!m_connected.load() || m_streaming.load() || size < 1000) {
        emit fwProgress(0, -1);
        notify(DataType::UI_SIG_MSG, tr("Device is not connected"));
        return false;
    }
    CameraBackend *b = active();
    ++m_firmwareWrites;
    const bool ok = b && b->firmware_download(file_path, WriteProgress{&Transfer::fwProgressCallback, this});
    ++m_firmwareWrites;
    if (ok) {
        emit fwProgress(size, size);
        notify(DataType::UI_SIG_MSG, tr("Fw upgrade successfully"));
    } else {
        emit fwProgress(0, -1);
        notify(DataType::UI_SIG_MSG, tr("Fw upgrade failed"));
    }
    // The camera restarts into the new firmware: it is found by the next scan and opened again.
    closeDevice();
    return ok;
}

bool Transfer::fw_upgrade(QString file_path, int size, QString deviceFileName)
{
    g_firmwareTotal.store(size);
    if (!m_connected.load() || m_streaming.load() || size < 1000) {
        emit fwProgress(-1, -1);
        notify(DataType::UI_SIG_MSG, tr("Device is not connected"));
        return false;
    }
    CameraBackend *b = active();
    const bool ok = b && b->config_file_write(file_path, deviceFileName,
                                              WriteProgress{&Transfer::fwProgressCallback, this});
    if (ok) {
        emit fwProgress(size, size);
        notify(DataType::UI_SIG_MSG, tr("Single file write successfully"));
    } else {
        emit fwProgress(-1, -1);
        notify(DataType::UI_SIG_MSG, tr("Single file write failed"));
    }
    // The version the camera shows changes only with a file it took.
    const QString version = ok ? b->sys_version() : QString();
    DeviceInfoMap copy;
    {
        // The scan thread reads the open camera's record under this lock.
        std::lock_guard<std::mutex> lock(g_scanMutex);
        if (ok)
            m_deviceInfo.sysVersion = version;
        g_deviceInfoMap[m_connectedName] = m_deviceInfo;
        copy = g_deviceInfoMap;
    }
    emit deviceInfoChanged(copy);
    return ok;
}

bool Transfer::ffc_manual()
{
    if (!m_connected.load())
        return false;
    CameraBackend *b = active();
    const bool result = b && b->ffc_manual();
    log_echo(4, "set manual ffc result:%d", int(result));
    return result;
}

bool Transfer::getGain(unsigned *out)
{
    CameraBackend *b = active();
    return b && b->gain_get(out);
}

bool Transfer::setGain(int gain)
{
    if (!m_connected.load())
        return false;
    CameraBackend *b = active();
    return b && b->gain_set(gain);
}

void Transfer::getCalibData(QString deviceName, StereoCalib *out)
{
    for (int f = 0; f < m_familyCount; ++f)
        if (m_families[size_t(f)]->stereo_calib_get(deviceName, out))
            return;
}

QVariantMap Transfer::gainParams()
{
    unsigned gain = 0; // reported when the gain cannot be read
    getGain(&gain);
    return QVariantMap{{QStringLiteral("Gain"), gain}};
}

// ---- frame ring and frame thread ----------------------------------------------------------------

void Transfer::releaseRing()
{
    for (FrameParams_t &slot : m_ring) {
        std::free(slot.image);
        std::free(slot.temp);
        std::free(slot.vl);
        std::free(slot.raw);
        std::memset(&slot, 0, sizeof slot);
    }
}

bool Transfer::resize()
{
    releaseRing();
    FrameParams_t &head = m_ring[0];
    if (CameraBackend *b = active())
        b->stream_geometry(m_selected, head);
    log_echo(1, "resize:%s,%u,%u,%u,%u,%u,%u,%u", frame_format_name(head.format), unsigned(head.width),
             unsigned(head.height), unsigned(head.fps), unsigned(head.tempFrame), unsigned(head.imageBytes),
             unsigned(head.tempBytes), unsigned(head.rawBytes));
    const FrameParams_t header = head;
    bool complete = true;
    for (FrameParams_t &slot : m_ring) {
        slot = header;
        slot.image = header.imageBytes ? static_cast<uint8_t *>(std::calloc(1, header.imageBytes)) : nullptr;
        slot.temp = header.tempBytes ? static_cast<uint16_t *>(std::calloc(1, header.tempBytes)) : nullptr;
        slot.vl = header.is_doubleInterface == 1 && header.vlBytes
                      ? static_cast<uint8_t *>(std::calloc(1, header.vlBytes))
                      : nullptr;
        slot.raw = header.rawBytes ? static_cast<uint8_t *>(std::calloc(1, header.rawBytes)) : nullptr;
        complete = complete && (slot.image || !header.imageBytes) && (slot.temp || !header.tempBytes) &&
                   (slot.raw || !header.rawBytes) &&
                   (slot.vl || header.is_doubleInterface != 1 || !header.vlBytes);
    }
    if (!complete) {
        // Without memory for every buffer the stream cannot run: leave a ring of zero sizes.
        log_echo(4, "resize: out of memory");
        releaseRing();
    }
    const FrameParams_t &h = m_ring[0];
    emit frameSizeChanged(h.width, h.height, h.bitDepth, h.vlWidth, h.vlHeight, h.is_doubleInterface != 0);
    return true;
}

uint8_t *Transfer::exchangeVisible(const FrameParams_t *frame, uint8_t *replacement, uint64_t bytes)
{
    for (int s = 0; s < kRingSize; ++s) {
        FrameParams_t &slot = m_ring[s];
        if (&slot != frame)
            continue;
        if (!replacement || !slot.vl || slot.vlBytes != bytes || !m_slotBusy[s].load(std::memory_order_acquire))
            return nullptr;
        uint8_t *taken = slot.vl;
        slot.vl = replacement;
        return taken;
    }
    return nullptr;
}

void Transfer::deliverPending()
{
    // Pairs with the frame thread's release when it set the pending delivery: the slot's contents
    // are visible here. A call queued by an earlier stream delivers whatever is pending now.
    const quint64 pending = m_pendingDelivery.load(std::memory_order_acquire);
    if (pending == 0)
        return;
    const quint64 generation = pending >> 8;
    const int slot = int(pending & 0xff);
    if (generation == m_generation.load() && m_streaming.load())
        emit newFrame(&m_ring[slot]);
    if (generation == m_generation.load())
        m_slotBusy[slot].store(false, std::memory_order_release);
    quint64 expected = pending;
    m_pendingDelivery.compare_exchange_strong(expected, 0, std::memory_order_acq_rel);
}

void Transfer::reportStall(quint64 generation, bool stalled)
{
    // A report of an earlier stream, or one that arrives after the stop, changes nothing.
    if (generation != m_generation.load() || !m_streaming.load() || stalled == m_stalled)
        return;
    m_stalled = stalled;
    if (stalled) {
        log_echo(3, "stream stalled: no frame for %d ms", kStallMs);
        emit streamStalled(true);
        notify(DataType::UI_SIG_TOAST, tr("Lost connection"));
    } else {
        log_echo(1, "stream resumed");
        emit streamStalled(false);
    }
}

void Transfer::frameThread(quint64 generation)
{
    log_echo(1, "frame thread");
    // The device type does not change while the camera streams.
    CameraBackend *const source = active();
    if (!source)
        return;
    source->frames_begin(m_ring[0]);
    // Queued by name, with no arguments: the pending delivery itself travels in the atomic.
    static const QMetaMethod deliverMethod =
        staticMetaObject.method(staticMetaObject.indexOfMethod("deliverPending()"));
    unsigned n = 0;
    int failures = 0;
    // Each fetch waits inside the camera library up to the stream's time-out, so a silence is seen
    // at the first failed fetch that ends past the limit.
    const auto stallAfter = std::chrono::milliseconds(kStallMs);
    auto lastFrame = std::chrono::steady_clock::now();
    bool silent = false;
    // Queued by name with plain values, as the delivery is: a functor of ours made here and run on
    // Transfer's thread would cross through Qt's event queue, whose lock the thread sanitizer does
    // not see.
    static const QMetaMethod stallMethod =
        staticMetaObject.method(staticMetaObject.indexOfMethod("reportStall(quint64,bool)"));
    auto report = [this, generation](bool stalled) {
        stallMethod.invoke(this, Qt::QueuedConnection, Q_ARG(quint64, generation), Q_ARG(bool, stalled));
    };
    while (m_streaming.load()) {
        const int s = int(n % kRingSize);
        FrameParams_t &slot = m_ring[s];
        if (m_slotBusy[s].load(std::memory_order_acquire)) {
            // A receiver still reads this slot: leave it alone and let the camera's frame go.
            m_dropped.fetch_add(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        if (!source->frame_fetch(slot)) {
            if (!silent && std::chrono::steady_clock::now() - lastFrame >= stallAfter) {
                silent = true;
                report(true);
            }
            // Same slot next time; back off a little so an unplugged camera is not polled in a spin.
            failures = std::min(failures + 1, 6);
            std::this_thread::sleep_for(std::chrono::milliseconds(1 << failures));
            continue;
        }
        failures = 0;
        lastFrame = std::chrono::steady_clock::now();
        if (silent) {
            // Queued before the frame's own delivery, so the receivers know first.
            silent = false;
            report(false);
        }
        if (!m_streaming.load())
            break;
        m_slotBusy[s].store(true, std::memory_order_release);
        quint64 idle = 0;
        if (!m_pendingDelivery.compare_exchange_strong(idle, generation << 8 | quint64(s),
                                                       std::memory_order_acq_rel)) {
            // The receiver has not taken the previous frame yet: one queued delivery is enough.
            m_slotBusy[s].store(false, std::memory_order_release);
            m_dropped.fetch_add(1);
            continue;
        }
        deliverMethod.invoke(this, Qt::QueuedConnection);
        ++n;
    }
    source->frames_end();
    log_echo(1, "frame thread stop");
}

// ---- further device commands --------------------------------------------------------------------

CameraCommands *Transfer::commands() const
{
    CameraBackend *b = active();
    return b ? b->commands() : nullptr;
}

bool Transfer::restoreDefault()
{
    CameraCommands *b = commands();
    return b && b->restore_default();
}

bool Transfer::saveAlgorithmParams()
{
    CameraCommands *b = commands();
    return b && b->save_algorithm_params();
}

bool Transfer::shutterManualSwitch()
{
    CameraCommands *b = commands();
    return b && b->shutter_manual_switch();
}

bool Transfer::enterRebootMode()
{
    CameraCommands *b = commands();
    return b && b->enter_reboot_mode();
}

bool Transfer::autoShutterParamsGet(AutoShutterParams *params)
{
    CameraCommands *b = commands();
    return b && params && b->auto_shutter_params_get(*params);
}

bool Transfer::autoShutterParamsSet(const AutoShutterParams &params)
{
    CameraCommands *b = commands();
    return b && b->auto_shutter_params_set(params);
}

bool Transfer::imageParamGet(int code, unsigned *value)
{
    CameraCommands *b = commands();
    return b && value && b->image_param_get(code, value);
}

bool Transfer::imageParamGet(int code, double *value)
{
    CameraCommands *b = commands();
    if (!b || !value)
        return false;
    if (code == 7)
        return b->zoom_get(value);
    unsigned v = 0;
    if (!b->image_param_get(code, &v))
        return false;
    *value = v;
    return true;
}

bool Transfer::imageParamSet(int code, double value)
{
    CameraCommands *b = commands();
    return b && b->image_param_set(code, value);
}

bool Transfer::paletteGet(unsigned *index)
{
    CameraCommands *b = commands();
    return b && index && b->palette_get(index);
}

bool Transfer::paletteSet(unsigned index)
{
    CameraCommands *b = commands();
    return b && b->palette_set(index);
}

bool Transfer::realtimeStatusGet(QString *text)
{
    CameraCommands *b = commands();
    return b && text && b->realtime_status_get(*text);
}

bool Transfer::logLevelSet(int value)
{
    CameraCommands *b = commands();
    return b && b->log_level_set(value);
}

bool Transfer::tpdParamsGet(TpdParams *params)
{
    CameraCommands *b = commands();
    return b && params && b->tpd_params_get(*params);
}

bool Transfer::tpdParamsSet(const TpdParams &params)
{
    CameraCommands *b = commands();
    return b && b->tpd_params_set(params);
}

bool Transfer::frameGetOnce(FrameParams_t *slot)
{
    CameraBackend *b = active();
    // While the frame thread streams it alone fetches: a second fetcher would share the back-end's
    // fetch state and the camera's frames with it.
    if (!b || !slot || !m_connected.load() || m_streaming.load())
        return false;
    // A frame arrives only while the camera streams: the stream runs for this one pass.
    bool fetched = false;
    if (b->stream_start(*slot)) {
        b->frames_begin(*slot);
        fetched = b->frame_fetch(*slot);
        b->frames_end();
    }
    b->stream_stop();
    return fetched;
}
