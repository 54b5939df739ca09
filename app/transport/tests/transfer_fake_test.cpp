// Transfer driving a camera family it is handed: a fake back-end, no USB at all. The live path
// (list, identify, open, geometry, stream, frames, stop, close) runs through it in order, and the
// frames the receivers get are the ones the back-end wrote.

#include "transfer.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace
{

// Drives one complete camera session against a scripted back-end and then compares two records:
// the back-end calls in order and the frames delivered through signals. The test hands the
// back-end to Transfer but keeps a raw pointer for reading its call list. Scan, open and close are
// run on Transfer's thread and waited for, while gain calls come straight from the test's thread
// and fetches from the frame thread. Both records are therefore guarded by mutexes. Numbered pixel
// words tie each delivered frame to the fetch that wrote it.
constexpr int kWidth = 4, kHeight = 3, kPixels = kWidth * kHeight;

// Each operation that leaves a note adds one text to an ordered list. Fetches and gain reads leave
// none: the number of fetches depends on timing, and the final comparison needs an exact list.
class FakeCamera : public CameraBackend
{
public:
    CameraFamily family() const override { return CameraFamily::Main; }
    bool camera_list(DeviceEntry_t *list) override
    {
        note("list");
        list[0].valid = 1;
        list[0].pid = 0x1234;
        list[0].vid = 0x5678;
        return true;
    }
    bool accepts(const DeviceEntry_t &entry) const override { return entry.valid == 1; }
    bool identify(DeviceEntry_t &entry, DeviceInfo &info) override
    {
        note("identify");
        // The later note "open 99" shows that Transfer opens with the entry as identification
        // changed it, not with the one first listed.
        entry.productType = 99;
        info.deviceName = QStringLiteral("FAKE_1");
        info.productName = QStringLiteral("FAKE");
        info.sn = QStringLiteral("1");
        return true;
    }
    bool camera_open(const DeviceEntry_t &entry) override
    {
        note(QStringLiteral("open %1").arg(entry.productType));
        return true;
    }
    bool camera_close() override
    {
        note("close");
        return true;
    }
    void stream_geometry(const DeviceEntry_t &, FrameParams_t &p) override
    {
        note("geometry");
        // Both planes are 4 * 3 pixels of two bytes, so 24 bytes each; `frame_fetch` relies on the
        // temperature plane having room for its 12 words.
        p.valid = 1;
        p.tempFrame = 1;
        p.width = kWidth;
        p.height = kHeight;
        p.bitDepth = 14;
        p.fps = 25;
        p.imageBytes = kPixels * 2;
        p.tempBytes = kPixels * 2;
    }
    bool stream_start(const FrameParams_t &p) override
    {
        note(QStringLiteral("start %1x%2").arg(p.width).arg(p.height));
        return true;
    }
    bool stream_stop() override
    {
        note("stop");
        return true;
    }
    void frames_begin(const FrameParams_t &) override { note("frames begin"); }
    void frames_end() override { note("frames end"); }
    // Frame n carries the words n * 100 + pixel, at about the camera's rate.
    bool frame_fetch(FrameParams_t &slot) override
    {
        // Without a pause this fetch would return at once and the frame thread would spin.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Counting starts at 1, so frame 3 holds 300 to 311. Because a frame has fewer than 100
        // pixels, dividing the first word by 100 gives the frame number back. The words fit 16
        // bits up to frame 655, whose last pixel is 65511.
        const int n = ++m_fetched;
        for (int i = 0; i < kPixels; ++i)
            slot.temp[i] = uint16_t(n * 100 + i);
        return true;
    }
    bool gain_get(unsigned *out) override
    {
        *out = 1;
        return true;
    }
    bool gain_set(int gain) override
    {
        note(QStringLiteral("gain %1").arg(gain));
        return true;
    }
    bool ffc_manual() override
    {
        note("ffc");
        return true;
    }
    bool firmware_download(const QString &, const WriteProgress &) override { return false; }

    // Returns a copy taken under the lock, so the caller can compare it while other threads might
    // still add notes.
    QStringList calls()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }

private:
    void note(const QString &call)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls << call;
    }
    std::mutex m_mutex;
    QStringList m_calls;
    int m_fetched = 0; // frame thread only
};

// Runs `job` on Transfer's thread and waits for it, as the Controller's queued calls do.
template <typename Job> void onTransferThread(Transfer &t, Job job)
{
    // Blocks until the job has run, so the job may capture the caller's locals by reference.
    // Calling it from Transfer's own thread would deadlock.
    QMetaObject::invokeMethod(&t, job, Qt::BlockingQueuedConnection);
}

} // namespace

TEST(TransferWithAFakeBackend, LivePathRunsThroughTheBackendItIsHanded)
{
    auto owned = std::make_unique<FakeCamera>();
    // Ownership moves to Transfer below; this pointer is valid as long as `transfer` lives.
    FakeCamera *camera = owned.get();
    std::vector<std::unique_ptr<CameraBackend>> families;
    families.push_back(std::move(owned));
    Transfer transfer(std::move(families));

    std::mutex mutex;
    std::condition_variable cv;
    std::vector<std::vector<uint16_t>> frames;
    QStringList sizes;
    // With a direct connection the lambda runs on the emitting thread, hence the mutex. The words
    // are copied because the slot belongs to Transfer, which fills it again with later frames.
    QObject::connect(
        &transfer, &Transfer::newFrame, &transfer,
        [&](const FrameParams_t *f) {
            std::lock_guard<std::mutex> lock(mutex);
            frames.emplace_back(f->temp, f->temp + kPixels);
            cv.notify_all();
        },
        Qt::DirectConnection);
    QObject::connect(
        &transfer, &Transfer::frameSizeChanged, &transfer,
        [&](int w, int h, int depth, int vw, int vh, bool dual) {
            sizes << QStringLiteral("%1x%2 %3 %4x%5 %6").arg(w).arg(h).arg(depth).arg(vw).arg(vh).arg(dual);
        },
        Qt::DirectConnection);

    int listed = 0;
    onTransferThread(transfer, [&] { listed = transfer.scan(); });
    EXPECT_EQ(listed, 1);
    EXPECT_EQ(Transfer::deviceNames(), QStringList{"FAKE_1"});
    // The fake's `identify` sets no pid, so this text must come from the listed entry's 0x1234.
    EXPECT_EQ(Transfer::deviceInfoMap().value("FAKE_1").pid, QStringLiteral("0x1234"));

    bool streaming = false;
    onTransferThread(transfer, [&] { streaming = transfer.openAndStream(QStringLiteral("FAKE_1")); });
    ASSERT_TRUE(streaming);
    EXPECT_EQ(transfer.deviceType(), int(CameraFamily::Main));
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The predicate also covers frames that arrived before the wait began. The time limit is
        // there for a stream that never delivers; a working one ends the wait at the third frame.
        ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(20), [&] { return frames.size() >= 3; }));
    }
    unsigned gain = 0;
    EXPECT_TRUE(transfer.getGain(&gain));
    EXPECT_EQ(gain, 1u);
    EXPECT_TRUE(transfer.setGain(0));
    bool closed = false;
    // The stream is still running here, so the close itself has to end the frames and stop the
    // stream, as the expected call list shows.
    onTransferThread(transfer, [&] { closed = transfer.closeDevice(); });
    EXPECT_TRUE(closed);

    // Each delivered frame is one whole frame the back-end wrote, in the order it wrote them.
    std::lock_guard<std::mutex> lock(mutex);
    int last = 0;
    for (const std::vector<uint16_t> &words : frames) {
        const int n = words[0] / 100;
        // Numbers must rise but may skip, since Transfer can drop frames when the receiver is
        // slow. A repeated or reordered frame fails here, and a mix of two frames fails in the
        // pixel loop.
        EXPECT_GT(n, last);
        last = n;
        for (int i = 0; i < kPixels; ++i)
            EXPECT_EQ(words[size_t(i)], n * 100 + i);
    }
    // One signal for the whole session: 4x3 at 14 bits, no visible image and not dual.
    EXPECT_EQ(sizes, QStringList{"4x3 14 0x0 0"});
    // The exact list also rules out extra calls, such as a second identification or a flat-field
    // run nobody asked for. "frames end" has to come before "stop", so fetching is over before the
    // stream is taken down.
    EXPECT_EQ(camera->calls(), (QStringList{"list", "identify", "open 99", "geometry", "start 4x3",
                                            "frames begin", "gain 0", "frames end", "stop", "close"}));
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
