// The photo record handle and photo files: defaults, setters and getters, sharing and release,
// round trips through the coder, and every way a load or a save can fail.
#include "ci_skip.h"
#include "file_bytes.h"
#include "qrapho.h"
#include "rapho_test_util.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <deque>
#include <dlfcn.h>
#include <mutex>
#include <random>
#include <sys/resource.h>
#include <thread>
#include <type_traits>
#include <vector>

namespace
{

// Photos are released on several threads in OpenedPhotosAreSharedSavedAndClosedAcrossThreads.
std::atomic<int> g_releases{0};
// Filled by collect(), emptied by the fixture's SetUp and again inside tests that check the log of
// several steps.
QStringList g_log;

// Replaces Qt's own handler, so messages are kept here and not printed. Failing checks therefore
// print g_log themselves.
void collect(QtMsgType, const QMessageLogContext &, const QString &text)
{
    g_log << text;
}

// Looks for the text anywhere in a line, so a test can give just the part of a message that does
// not vary.
bool logged(const QString &text)
{
    for (const QString &line : g_log)
        if (line.contains(text))
            return true;
    return false;
}

} // namespace

// Counts the program's calls into the coder's release and forwards them.
extern "C" Coder_Status_t rapho_coder_unpack_release(Rapho_AllData_t *rec)
{
    using Release = Coder_Status_t (*)(Rapho_AllData_t *);
    // The program's own definition of this symbol is found before the one in the shared coder
    // library; RTLD_NEXT then looks up the next one, the real function. That needs an unmangled
    // name with external linkage, which is why the function stands outside the unnamed namespace.
    static const auto real = reinterpret_cast<Release>(dlsym(RTLD_NEXT, "rapho_coder_unpack_release"));
    // Direct calls from the tests are counted as well, so a test compares the count with a value
    // taken earlier and not with a fixed number.
    ++g_releases;
    return real(rec);
}

namespace
{

// Two records with equal content hold different buffer addresses, so a plain byte comparison of
// them would fail; buffers are compared separately where they matter.
std::vector<uint8_t> recordBytes(const QRapho &photo)
{
    return rapho_test::withoutPointers(*photo.record());
}

// Copies the bytes because a field may sit at an odd offset, such as the 16-bit one at 19. Name T
// at the call: it decides how many bytes are written.
template <typename T> void put(std::vector<uint8_t> &b, size_t off, T v)
{
    std::memcpy(b.data() + off, &v, sizeof v);
}

// A frame with owned buffers: infrared YUYV, temperature words and, for type 7, RGBA visible.
struct TestFrame {
    // Points into the vectors below and owns nothing. The TestFrame must live as long as f is
    // read, and a copied TestFrame would still point into the original's buffers. Parts a type
    // lacks stay null with size 0.
    FrameParams_t f{};
    std::vector<uint8_t> image, vl;
    std::vector<uint16_t> temp;

    TestFrame(int type, int w, int h, int vw = 0, int vh = 0)
    {
        f.width = uint16_t(w);
        f.height = uint16_t(h);
        f.format = DataType::YUYV;
        f.bitDepth = 12;
        f.tempFormat = 9;
        image.resize(size_t(w) * h * 2);
        // Wraps at 256 and gives neighbouring bytes different values, so shifted or swapped data
        // shows in a memcmp.
        for (size_t i = 0; i < image.size(); ++i)
            image[i] = uint8_t(i * 5 + 1);
        f.image = image.data();
        f.imageBytes = image.size();
        if (type >= 4) {
            temp.resize(size_t(w) * h);
            // A 12-bit kelvin value sits in the upper bits of the word. For i = 17 it is 305,
            // stored as 305 * 16 + 1 = 4881; the reader shifts right by 16 - 12 = 4, gets 305 back
            // and subtracts 273.15, which gives 31.85 C. The low four bits must not affect the
            // result.
            for (size_t i = 0; i < temp.size(); ++i)
                temp[i] =
                    uint16_t(((273 + 15 + i % 40) << 4) + i % 16); // 14.85 .. 54.85 C plus fraction bits
            f.temp = temp.data();
            f.tempBytes = temp.size() * 2;
        }
        if (type == 7) {
            f.is_doubleInterface = 1;
            f.vlWidth = uint16_t(vw);
            f.vlHeight = uint16_t(vh);
            f.vlFormat = DataType::RGBA;
            vl.resize(size_t(vw) * vh * 4);
            for (size_t i = 0; i < vl.size(); ++i)
                vl[i] = uint8_t(i * 3);
            f.vl = vl.data();
            f.vlBytes = vl.size();
        }
    }
};

QImage picture(int w = 64, int h = 48)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(x * 4, y * 5, 128));
    return img;
}

// Distance and emissivity are the caller's, so the measure items can be told apart; the other
// three values are the same for each record made here.
RAPHO_Env_Params env(float dist, float ems)
{
    RAPHO_Env_Params e;
    e.dist = dist;
    e.ems = ems;
    e.hum = 0.3f;
    e.ta = 22.0f;
    e.tu = 21.0f;
    return e;
}

// A photo filled the way the controller fills one.
QRapho filledPhoto(const TestFrame &frame, int type)
{
    QRapho p;
    p.setCurColor(DataType::PALETTE_COLOR7);
    StereoCalib calib;
    // Multiples of 0.5 are exact in a double, so the getter test can compare them with ==.
    for (int i = 0; i < 24; ++i)
        calib.values[i] = i * 1.5 - 7;
    p.setCorrectionData(calib, FusionAffine::identity());
    // Has to come before setWipeMask() below, which appends its bits to the visible image stored
    // by this call.
    p.setImageData(frame.f);
    DeviceInfo info;
    info.pn = "PN7";
    info.sn = "SN8";
    info.fw = "1.0.9";
    info.productName = "W8";
    info.deviceName = "W8_123";
    info.sensorID = "S42";
    p.setCameraInfo(info);
    RAPHO_Env_Params e = env(2.0f, 0.9f);
    // The photo's unit is set to F, so a lost unit would show when the environment is compared
    // after loading.
    e.envTempUnit = DataType::F;
    p.setEnvParams(e);
    // Three items of different shapes, each with its own distance and emissivity. Other tests rely
    // on the count of 3.
    p.setTempItems({TempItem(DataType::ShapePoint, 1, {QPoint(3, 4), QPoint(3, 4)}, env(1, 0.9f)),
                    TempItem(DataType::ShapeRectangle, 2, {QPoint(1, 1), QPoint(9, 7)}, env(3, 0.8f)),
                    TempItem(DataType::ShapeAll, 0, {QPoint(0, 0), QPoint(0, 0)}, env(0.25f, 0.95f))});
    p.setRotateFlip(270, 1);
    p.setInsInfo(1, 55, 66);
    p.setIsothermSpan(0.25f, 0.75f, 1);
    if (type == 7) {
        p.setMixParams(DataType::MIX_e, 1.25, 0.6);
        // Pixel numbers, so the visible image needs more than 100 pixels; the smallest one used
        // with this type, 16 x 8, has 128.
        p.setWipeMask({0, 9, 100});
    }
    return p;
}

// Each test gets its own temporary folder, removed with the fixture, and starts with an empty log.
class QRaphoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        g_log.clear();
    }
    QString path(const QString &name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

TEST_F(QRaphoTest, NewRecordHoldsExactlyTheDefaults)
{
    // Starts as zeros, and just the bytes that differ are filled in below. A default that is lost
    // fails the comparison, and so does a stray non-zero byte, be it in a pointer, a text or a
    // reserved area.
    std::vector<uint8_t> golden(1506, 0);
    const uint8_t version[] = {0x00, 0x02, 0x02, 0x00};
    std::memcpy(&golden[0], version, 4);
    std::memcpy(&golden[4], "RAPHO", 5);
    golden[13] = 1;
    // Written with an explicit type because the literal is an int: put() would otherwise write
    // four bytes and run into the next field.
    put<uint16_t>(golden, 16, 300);
    golden[18] = 1;
    put<uint16_t>(golden, 19, 300);
    const uint8_t factVersion[] = {0x00, 0x01, 0x00, 0x01};
    std::memcpy(&golden[104], factVersion, 4);
    golden[204] = 1;
    put<float>(golden, 356, 25.0f);
    put<float>(golden, 360, 0.25f);
    put<float>(golden, 364, 0.95f);
    put<float>(golden, 368, 0.5f);
    put<float>(golden, 372, 25.0f);
    put<float>(golden, 694, 500.0f);
    put<float>(golden, 698, -273.15f);
    put<float>(golden, 702, 500.0f);
    put<float>(golden, 706, -273.15f);
    put<float>(golden, 710, 1.0f);
    std::memcpy(&golden[726], "Quorvane", 8);

    QRapho p;
    // Compared as raw bytes, so the layout of the record is checked together with its values: a
    // field that moves by one byte fails here.
    const auto *raw = reinterpret_cast<const uint8_t *>(p.record());
    EXPECT_EQ(std::vector<uint8_t>(raw, raw + 1506), golden);
    EXPECT_TRUE(p.isEmpty());
}

TEST_F(QRaphoTest, CopiesShareOneRecordReleasedOnceByTheLastHolder)
{
    TestFrame frame(4, 8, 4);
    // Taken after the frame is built and before the first handle exists, so the difference covers
    // just the photos of this test.
    const int before = g_releases;
    {
        QRapho a;
        a.setImageData(frame.f); // buffers now go back through the coder
        {
            QRapho b(a);
            QRapho c;
            c = b;
            // Assigning a handle to itself must neither drop the record nor count a holder twice;
            // the pointer comparison and the release count below would show it.
            c = c;
            EXPECT_EQ(c.record(), a.record());
            c.setCurColor(500); // in place: every holder sees it
            EXPECT_EQ(a.curColor(), 500);
        }
        // Two of the three holders are gone, yet the coder has not been asked to release anything:
        // a is still using the buffers.
        EXPECT_EQ(g_releases, before);
        EXPECT_FALSE(a.isEmpty());
    }
    EXPECT_EQ(g_releases, before + 1);

    {
        QRapho plain; // release flag clear: the coder is not asked, the items are still freed
        plain.setTempItems({TempItem(DataType::ShapeLine, 1, {QPoint(1, 2), QPoint(3, 4)}, env(1, 1))});
        QRapho other = plain;
    }
    EXPECT_EQ(g_releases, before + 1);
}

// A shared handle sees changes made through its siblings; copyData() and detach() are the two ways
// out of that. Equal bytes with different buffer addresses show that the contents were copied and
// not just the pointers.
TEST_F(QRaphoTest, DetachAndCopyDataGiveIndependentBuffers)
{
    TestFrame frame(7, 8, 4, 16, 8);
    QRapho a = filledPhoto(frame, 7);
    QRapho shared = a;
    QRapho copy = a.copyData();
    EXPECT_NE(copy.record(), a.record());
    EXPECT_EQ(recordBytes(copy), recordBytes(a));
    const auto &x = copy.record()->image_info, &y = a.record()->image_info;
    // EXPECT_* takes its operands by reference, which a field of a packed record cannot be bound
    // to, so such values go through field() first.
    EXPECT_NE(rapho_test::field(x.temp_data), rapho_test::field(y.temp_data));
    EXPECT_EQ(std::memcmp(x.temp_data, y.temp_data, y.temp_data_size), 0);
    EXPECT_EQ(std::memcmp(x.vl_data, y.vl_data, y.vl_data_size), 0);
    EXPECT_NE(rapho_test::field(copy.record()->user.measure_list),
              rapho_test::field(a.record()->user.measure_list));
    EXPECT_EQ(copy.tempItems(), a.tempItems());

    // a still holds the same record, so this handle gets one of its own; the colour set next no
    // longer reaches a.
    shared.detach();
    EXPECT_NE(shared.record(), a.record());
    shared.setCurColor(900);
    EXPECT_EQ(a.curColor(), DataType::PALETTE_COLOR7);
    const Rapho_AllData_t *own = copy.record();
    copy.detach(); // sole holder: nothing to do
    EXPECT_EQ(copy.record(), own);
}

// Handles set, shared, copied, loaded and dropped in any order: every buffer is freed once (the
// sanitizer build checks the frees; here the records must stay readable throughout).
TEST_F(QRaphoTest, SetCopyLoadReleaseCyclesInAnyOrder)
{
    TestFrame frame(7, 8, 4, 16, 8);
    ASSERT_TRUE(filledPhoto(frame, 7).saveToFile(path("c.jpg"), picture()));
    // A fixed seed, so a failing sequence of steps comes back the same on the next run.
    std::mt19937 rng(11);
    std::vector<QRapho> pool(4);
    FrameParams_t f{};
    QList<TempItem> items;
    RAPHO_Env_Params e;
    for (int i = 0; i < 600; ++i) {
        QRapho &h = pool[rng() % pool.size()];
        // Nine equally likely steps: 0 to 7 have their own case, and 8 falls into the default.
        switch (rng() % 9) {
        case 0:
            h.setImageData(frame.f);
            break;
        case 1:
            h.setTempItems(
                {TempItem(DataType::ShapeLine, int(i % 10), {QPoint(1, 2), QPoint(3, 4)}, env(1, 1))});
            break;
        case 2:
            // Any result of the modulo is a valid pixel number in the 16 x 8 visible image.
            h.setWipeMask({int(rng() % 128)});
            break;
        case 3:
            h = pool[rng() % pool.size()];
            break;
        case 4:
            h = h.copyData();
            break;
        case 5:
            h.detach();
            break;
        case 6:
            // Loads into a handle that may be empty, filled or shared at this point, which mixes
            // the replacing of old buffers with every other step here.
            ASSERT_TRUE(h.loadFromFile(path("c.jpg"), f, items, e));
            ASSERT_EQ(std::memcmp(f.temp, frame.temp.data(), f.tempBytes), 0);
            break;
        case 7:
            h = QRapho();
            break;
        default: {
            QRapho keep = h; // a holder on another thread, say
            h.setCurColor(int(i));
            // Both handles hold one record, so the colour set through h is read back through keep.
            // It is stored in 16 bits, hence the mask.
            EXPECT_EQ(keep.curColor(), i & 0xFFFF);
        }
        }
        const QRapho &any = pool[rng() % pool.size()];
        if (const uint8_t *vl = any.record()->image_info.vl_data) {
            // The start of the visible image stays the same whether it came from the frame, a copy
            // or the file, and a mask is added behind it. Reading it also touches the buffer, so a
            // sanitizer would notice one already freed.
            EXPECT_EQ(std::memcmp(vl, frame.vl.data(), 16), 0);
        }
        // A loaded photo brings three items and the step above sets one, so more than three would
        // mean a list that was appended to and not replaced.
        EXPECT_LE(any.tempItems().size(), 3);
    }
}

TEST_F(QRaphoTest, RotationIsStoredInQuarterTurns)
{
    const struct {
        // Quarter turns modulo 4: 450 is five turns, stored as 1 and read as 90; -90 is stored as
        // 3 and read as 270. The flip value passes through unchanged.
        int degrees, stored, readBack;
    } cases[] = {{450, 1, 90}, {0, 0, 0}, {270, 3, 270}, {360, 0, 0}, {-90, 3, 270}};
    for (const auto &c : cases) {
        QRapho p;
        p.setRotateFlip(c.degrees, 2);
        EXPECT_EQ(rapho_test::field(p.record()->image_info.rotate), c.stored) << c.degrees;
        // Start from -1, which rotateFlip() should not return, so an output left unwritten is
        // noticed.
        int rotation = -1, flip = -1;
        p.rotateFlip(rotation, flip);
        EXPECT_EQ(rotation, c.readBack);
        EXPECT_EQ(flip, 2);
    }
}

TEST_F(QRaphoTest, CameraTextsAreCutTo63BytesAndTheBlocksCleared)
{
    QRapho p;
    DeviceInfo info;
    info.pn = QString(80, 'p');
    // 62 letters plus a character of two UTF-8 bytes make 64 bytes, one more than the 63 allowed.
    // The character is dropped whole, so no half of it is left at the end.
    info.sn = QString(62, 's') + QChar(0xE9); // the two-byte character does not fit whole
    info.sensorID = "sensor";
    p.setCameraInfo(info);
    // DeviceInfo supplies nothing for this text, so its block must read as empty.
    EXPECT_EQ(rapho_test::field(p.record()->camera.ir_manufacturer[0]), 0);
    const DeviceInfo back = p.cameraInfo();
    EXPECT_EQ(back.pn, QString(63, 'p'));
    EXPECT_EQ(back.sn, QString(62, 's'));
    EXPECT_EQ(back.sensorID, "sensor");
    EXPECT_TRUE(back.deviceName.isEmpty());
    EXPECT_EQ(back.index, 0);
}

// The mask has one bit per visible pixel and lives in the same buffer as the image, right behind
// it. Here 16 x 2 pixels of 4 bytes make 128 bytes, and 32 bits add 4 more, 132 in total.
TEST_F(QRaphoTest, WipeMaskGrowsTheVisibleBufferOnceAndReadsBack)
{
    TestFrame frame(7, 4, 2, 16, 2);
    QRapho p;
    p.setImageData(frame.f);
    ASSERT_EQ(rapho_test::field(p.record()->image_info.vl_data_size), 128u);
    EXPECT_TRUE(p.wipeMask().isEmpty()); // bare image: no mask

    // An empty set on an image without a mask does not grow the buffer.
    p.setWipeMask({});
    EXPECT_EQ(rapho_test::field(p.record()->image_info.vl_data_size), 128u);

    // Pixel k goes to byte k / 8, bit k % 8, lowest bit first: 0 gives 0x01 in the first byte, 9
    // gives 0x02 in the second. 32 and -1 lie outside the 32 pixels and are dropped.
    p.setWipeMask({0, 9, 32, -1});
    ASSERT_EQ(rapho_test::field(p.record()->image_info.vl_data_size), 132u);
    const uint8_t *mask = p.record()->image_info.vl_data + 128;
    EXPECT_EQ(std::vector<uint8_t>(mask, mask + 4), (std::vector<uint8_t>{0x01, 0x02, 0x00, 0x00}));
    EXPECT_EQ(std::memcmp(p.record()->image_info.vl_data, frame.vl.data(), 128), 0);
    EXPECT_EQ(p.wipeMask(), (QSet<int>{0, 9}));

    // A new set replaces the old bits and is not merged with them; the buffer has room for the
    // mask already and keeps its size.
    p.setWipeMask({1});
    // Fetched again, since a setter may have replaced the buffer the old pointer led into.
    mask = p.record()->image_info.vl_data + 128;
    EXPECT_EQ(rapho_test::field(p.record()->image_info.vl_data_size), 132u);
    EXPECT_EQ(std::vector<uint8_t>(mask, mask + 4), (std::vector<uint8_t>{0x02, 0x00, 0x00, 0x00}));

    // An empty set leaves the stored mask untouched, so pixel 1 is still marked afterwards.
    // Clearing a mask is not possible this way.
    p.setWipeMask({});
    EXPECT_EQ(p.wipeMask(), QSet<int>{1});
}

// The record keeps up to 15 points for an item, but the getter returns two: a single point is
// filled up with (0, 0), and the third point of the line does not come back.
TEST_F(QRaphoTest, ItemsKeepTwoPointsAndTheirEnvironment)
{
    QRapho p;
    QList<QPoint> many;
    for (int i = 0; i < 17; ++i)
        many << QPoint(i + 1, i + 2);
    p.setTempItems(
        {TempItem(DataType::ShapePoint, 3, {QPoint(5, 6)}, env(4, 0.7f)),
         TempItem(DataType::ShapeLine, 4, {QPoint(1, 2), QPoint(3, 4), QPoint(5, 6)}, env(5, 0.6f)),
         TempItem(DataType::ShapeCircle, 5, many, env(6, 0.5f))});
    ASSERT_EQ(rapho_test::field(p.record()->user.temp_measure_num), 3);
    const QList<TempItem> items = p.tempItems();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0].points, (QList<QPoint>{QPoint(5, 6), QPoint(0, 0)}));
    EXPECT_EQ(items[1].points, (QList<QPoint>{QPoint(1, 2), QPoint(3, 4)}));
    EXPECT_EQ(items[1].shapeType, DataType::ShapeLine);
    EXPECT_EQ(items[1].shapeIndex, 4);
    EXPECT_EQ(items[1].envParams, env(5, 0.6f));
    // Neither value was given to the item above: a restored item comes back with these.
    EXPECT_EQ(items[1].maxTemp, 500.0f);
    EXPECT_EQ(items[1].alarmTemp, (QVariantList{20, 30, false}));
    // At most 15 points, and the two bytes after them stay zero.
    const auto *third = reinterpret_cast<const uint8_t *>(p.record()->user.measure_list->next->next);
    uint16_t last[2];
    // Shape and index take two bytes, then four per point, so the 15th point starts at 2 + 14 * 4
    // = 58 and ends at 61. It is (15, 16) here. A 16th point would spill into bytes 62 and 63.
    std::memcpy(last, third + 2 + 14 * 4, 4);
    EXPECT_EQ(last[0], 15);
    EXPECT_EQ(third[62], 0);
    EXPECT_EQ(third[63], 0);
}

TEST_F(QRaphoTest, ViewSettingsComeBackThroughTheGetters)
{
    TestFrame frame(7, 8, 4, 16, 8);
    QRapho p = filledPhoto(frame, 7);
    StereoCalib calib;
    FusionAffine affine;
    p.correctionData(calib, affine);
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(calib.values[i], i * 1.5 - 7);
    const FusionAffine identity = FusionAffine::identity();
    // Compared byte by byte, since the affine is stored as plain floats and should come back
    // without any rounding.
    EXPECT_EQ(std::memcmp(&affine, &identity, sizeof affine), 0);
    int type, gain, brightness, contrast;
    double offset, ratio;
    p.mixParams(type, offset, ratio);
    EXPECT_EQ(type, DataType::MIX_e);
    EXPECT_DOUBLE_EQ(offset, 1.25);
    // The ratio passes through a float in the record, so 0.6 comes back as the nearest float
    // widened to double. 1.25 is exact in both and needs no such care.
    EXPECT_DOUBLE_EQ(ratio, double(0.6f));
    p.insInfo(gain, brightness, contrast);
    EXPECT_EQ(gain, 1);
    EXPECT_EQ(brightness, 55);
    EXPECT_EQ(contrast, 66);
    float low, high;
    bool on;
    p.isothermSpan(low, high, on);
    EXPECT_EQ(low, 0.25f);
    EXPECT_EQ(high, 0.75f);
    EXPECT_TRUE(on);
    EXPECT_EQ(p.curColor(), DataType::PALETTE_COLOR7);
}

class PhotoRoundTrip : public QRaphoTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(PhotoRoundTrip, EveryFieldComesBackFromTheFile)
{
    const int type = GetParam();
    // The visible size is passed for all three types but used only by type 7.
    TestFrame frame(type, 16, 12, 32, 24);
    QRapho saved = filledPhoto(frame, type);
    ASSERT_EQ(rapho_test::field(saved.record()->image_info.image_type), type);
    ASSERT_TRUE(saved.saveToFile(path("p.jpg"), picture()));
    EXPECT_FALSE(QImage(path("p.jpg")).isNull()); // any viewer shows the picture

    QRapho loaded;
    FrameParams_t f;
    QList<TempItem> items;
    RAPHO_Env_Params e;
    ASSERT_TRUE(loaded.loadFromFile(path("p.jpg"), f, items, e));
    EXPECT_TRUE(logged("rapho_unpack " + path("p.jpg") + " success"));
    // Covers the fields of the record in one go; the checks below are about the frame and the
    // items that loadFromFile() hands back beside it.
    EXPECT_EQ(recordBytes(loaded), recordBytes(saved));

    EXPECT_EQ(f.width, 16);
    EXPECT_EQ(f.height, 12);
    EXPECT_EQ(f.format, DataType::YUYV);
    ASSERT_EQ(f.imageBytes, frame.image.size());
    EXPECT_EQ(std::memcmp(f.image, frame.image.data(), frame.image.size()), 0);
    EXPECT_EQ(f.valid, 0);
    if (type >= 4) {
        EXPECT_EQ(f.tempFrame, 1);
        EXPECT_EQ(f.bitDepth, 12);
        EXPECT_EQ(f.tempFormat, 9);
        ASSERT_EQ(f.tempBytes, frame.temp.size() * 2);
        EXPECT_EQ(std::memcmp(f.temp, frame.temp.data(), f.tempBytes), 0);
    } else {
        EXPECT_EQ(f.tempFrame, 0);
        EXPECT_EQ(f.temp, nullptr);
        EXPECT_EQ(f.tempBytes, 0u);
    }
    if (type == 7) {
        EXPECT_EQ(f.is_doubleInterface, 1);
        EXPECT_EQ(f.vlWidth, 32);
        EXPECT_EQ(f.vlHeight, 24);
        // The count includes the wipe mask behind the picture: 32 * 24 * 4 = 3072 bytes of RGBA
        // plus 96 bytes of bits, 3168 together. Code that takes the picture size from vlBytes has
        // to allow for that.
        EXPECT_EQ(f.vlBytes, frame.vl.size() + 32 * 24 / 8);
        EXPECT_EQ(f.vlFormat, DataType::RGBA);
        EXPECT_EQ(std::memcmp(f.vl, frame.vl.data(), frame.vl.size()), 0);
        EXPECT_EQ(loaded.wipeMask(), (QSet<int>{0, 9, 100}));
    } else {
        EXPECT_EQ(f.is_doubleInterface, 0);
        EXPECT_EQ(f.vl, nullptr);
    }
    EXPECT_EQ(items, saved.tempItems());
    // Repeats what filledPhoto() sets, unit included; change both together.
    RAPHO_Env_Params expected = env(2.0f, 0.9f);
    expected.envTempUnit = DataType::F;
    EXPECT_EQ(e, expected);
    EXPECT_EQ(loaded.cameraInfo(), saved.cameraInfo());
}

// Type 1 carries infrared alone, 4 adds temperatures and 7 adds a visible image as well, so the
// three branches of the test are all taken.
INSTANTIATE_TEST_SUITE_P(ImageTypes, PhotoRoundTrip, ::testing::Values(1, 4, 7));

TEST_F(QRaphoTest, TablesAndForeignRecordsLoadAndCopy)
{
    // A record with correction tables, as another writer of the format would make it.
    Rapho_AllData_t rec = rapho_test::patternedRecord(7, 2, 8, 4);
    const std::vector<uint8_t> file = rapho_test::pack(rec, rapho_test::tinyJpeg());
    ASSERT_TRUE(
        writeFile(path("t.jpg"), QByteArray(reinterpret_cast<const char *>(file.data()), int(file.size()))));
    QRapho p;
    FrameParams_t f{};
    QList<TempItem> items;
    RAPHO_Env_Params e;
    ASSERT_TRUE(p.loadFromFile(path("t.jpg"), f, items, e));
    EXPECT_EQ(recordBytes(p), rapho_test::withoutPointers(rec));
    const QRapho copy = p.copyData();
    const auto &a = copy.record()->factory, &b = rec.factory;
    // Table lengths count 16-bit words, hence twice as many bytes.
    EXPECT_EQ(std::memcmp(a.nuc_t_table, b.nuc_t_table, b.nuc_t_table_len * 2), 0);
    EXPECT_EQ(std::memcmp(a.dist_table, b.dist_table, b.dist_table_len * 2), 0);
    // The copy must have tables of its own, or both handles would free the same memory.
    EXPECT_NE(rapho_test::field(a.dist_table), rapho_test::field(p.record()->factory.dist_table));

    // The same visible data under image type 4 is not offered as a dual-sensor frame.
    rec.image_info.image_type = 4;
    const std::vector<uint8_t> four = rapho_test::pack(rec, rapho_test::tinyJpeg());
    ASSERT_TRUE(writeFile(path("four.jpg"),
                          QByteArray(reinterpret_cast<const char *>(four.data()), int(four.size()))));
    // f still describes the dual-sensor frame of the first load, so the checks below also show
    // that a load clears the fields the new photo has no data for.
    ASSERT_TRUE(p.loadFromFile(path("four.jpg"), f, items, e));
    EXPECT_EQ(f.is_doubleInterface, 0);
    EXPECT_EQ(f.vl, nullptr);
    EXPECT_EQ(f.vlBytes, 0u);
    EXPECT_EQ(f.vlWidth, 0);
    // The record was made by the helper and belongs to the test, not to a QRapho, so it has to be
    // released by hand.
    rapho_coder_unpack_release(&rec);
}

TEST_F(QRaphoTest, InfraredOnlyPhotoOpensWithItsSize)
{
    TestFrame frame(1, 20, 10);
    ASSERT_TRUE(filledPhoto(frame, 1).saveToFile(path("ir.jpg"), picture()));
    QRapho p;
    FrameParams_t f{};
    QList<TempItem> items;
    RAPHO_Env_Params e;
    ASSERT_TRUE(p.loadFromFile(path("ir.jpg"), f, items, e));
    EXPECT_EQ(f.width, 20);
    EXPECT_EQ(f.height, 10);
    // 20 x 10 pixels of YUYV at two bytes each.
    EXPECT_EQ(f.imageBytes, 400u);
    EXPECT_EQ(f.tempBytes, 0u);
}

// Loading into a used handle has two outcomes. As sole holder it frees the old buffers; with
// another holder left it must move to a new record and leave the old one as it was.
TEST_F(QRaphoTest, ReloadingReleasesTheOldBuffersAndSparesSharedCopies)
{
    TestFrame frame(4, 8, 6);
    ASSERT_TRUE(filledPhoto(frame, 4).saveToFile(path("a.jpg"), picture()));
    TestFrame other(4, 12, 6);
    ASSERT_TRUE(filledPhoto(other, 4).saveToFile(path("b.jpg"), picture()));

    QRapho p;
    FrameParams_t f{};
    QList<TempItem> items;
    RAPHO_Env_Params e;
    ASSERT_TRUE(p.loadFromFile(path("a.jpg"), f, items, e));
    int before = g_releases;
    // p is the only holder here, so its old buffers go back through the coder exactly once.
    ASSERT_TRUE(p.loadFromFile(path("a.jpg"), f, items, e));
    EXPECT_EQ(g_releases, before + 1);

    QRapho holder = p; // e.g. a photo still being written
    const std::vector<uint8_t> held = recordBytes(holder);
    // The address is kept as well as the bytes: recordBytes() leaves pointers out and would not
    // notice a buffer that was exchanged.
    const uint16_t *heldTemp = holder.record()->image_info.temp_data;
    before = g_releases;
    ASSERT_TRUE(p.loadFromFile(path("b.jpg"), f, items, e));
    EXPECT_EQ(g_releases, before); // nothing of the shared photo was freed
    EXPECT_EQ(f.width, 12);
    EXPECT_EQ(recordBytes(holder), held);
    EXPECT_EQ(rapho_test::field(holder.record()->image_info.temp_data), heldTemp);
    // Reads through the pointer taken before the reload, so a freed buffer would be caught here,
    // at the latest by the sanitizer build.
    EXPECT_EQ(std::memcmp(heldTemp, frame.temp.data(), frame.temp.size() * 2), 0);
    EXPECT_NE(p.record(), holder.record());
}

// The road of opened photos across the program's threads (run under the thread sanitizer too):
// Transfer's thread opens one photo after the other into its handle and hands each, as a shared
// copy, to the GUI thread, which reads it and starts a save of it on a photo thread of its own
// while the next one opens. Every holder lets go on its own thread; the last one frees the
// photo's buffers, once.
TEST_F(QRaphoTest, OpenedPhotosAreSharedSavedAndClosedAcrossThreads)
{
    // Two widths, 8 and 12, let the consumer and the final check tell which photo they have
    // without looking at file names.
    TestFrame narrow(4, 8, 6), wide(4, 12, 6);
    ASSERT_TRUE(filledPhoto(narrow, 4).saveToFile(path("narrow.jpg"), picture()));
    ASSERT_TRUE(filledPhoto(wide, 7).saveToFile(path("wide.jpg"), picture()));
    constexpr int kOpens = 12;
    // Taken after the two temporaries that wrote the files are gone, so their releases are not
    // counted.
    const int before = g_releases.load();

    std::mutex mutex;
    std::condition_variable handedOn;
    std::deque<QRapho> opened;
    bool allOpened = false;
    std::thread transfer([&] {
        QRapho current;
        FrameParams_t f{};
        QList<TempItem> items;
        RAPHO_Env_Params e;
        for (int i = 0; i < kOpens; ++i) {
            // Each round loads over the photo handed on in the round before, which the queue, the
            // main thread or a writer may still be holding.
            EXPECT_TRUE(current.loadFromFile(path(i % 2 ? "wide.jpg" : "narrow.jpg"), f, items, e));
            EXPECT_EQ(f.width, i % 2 ? 12 : 8);
            {
                std::lock_guard<std::mutex> lock(mutex);
                // The push copies the handle and not the buffers, so from here two threads hold
                // the same record.
                opened.push_back(current);
            }
            handedOn.notify_one();
        }
        std::lock_guard<std::mutex> lock(mutex);
        // Set under the mutex, so the consumer cannot check the flag, miss the change and then
        // wait for a notice that has already been sent.
        allOpened = true;
        handedOn.notify_one();
    });

    std::vector<std::thread> writers;
    std::vector<std::pair<QString, int>> saved;
    for (;;) {
        QRapho photo;
        {
            std::unique_lock<std::mutex> lock(mutex);
            // Tests the queue before the flag: when everything has been opened, the photos left in
            // the queue are still taken one by one, and the loop ends only once it is empty.
            handedOn.wait(lock, [&] { return !opened.empty() || allOpened; });
            if (opened.empty())
                break;
            photo = opened.front();
            opened.pop_front();
        }
        // What the screens read of an opened photo.
        const int width = rapho_test::field(photo.record()->image_info.ir_width);
        EXPECT_TRUE(width == 8 || width == 12) << width;
        EXPECT_EQ(photo.tempItems().size(), 3);
        const QString target = path(QString("saved%1.jpg").arg(saved.size()));
        saved.emplace_back(target, width);
        // The lambda captures the handle by value, so the writer keeps the photo alive after this
        // round's own handle is gone. A reference would dangle as soon as the loop goes on.
        writers.emplace_back([photo, target] { EXPECT_TRUE(photo.saveToFile(target, picture())); });
    }
    // All holders have to be gone before the count is checked. The last opened photo is still held
    // by the handle inside this thread, the others perhaps by the writers joined next.
    transfer.join();
    for (std::thread &w : writers)
        w.join();

    EXPECT_EQ(int(saved.size()), kOpens);
    EXPECT_EQ(g_releases.load() - before, kOpens) << "each opened photo is freed once, by its last holder";
    for (const auto &s : saved) {
        QRapho back;
        FrameParams_t f{};
        QList<TempItem> items;
        RAPHO_Env_Params e;
        ASSERT_TRUE(back.loadFromFile(s.first, f, items, e)) << s.first.toStdString();
        EXPECT_EQ(f.width, s.second);
    }
}

// Every bad file is refused with its log line, and the handle keeps the photo it had.
TEST_F(QRaphoTest, BadFilesAreRefusedAndTheHandleKeepsItsPhoto)
{
    TestFrame frame(7, 8, 6, 16, 12);
    ASSERT_TRUE(filledPhoto(frame, 7).saveToFile(path("good.jpg"), picture()));
    const QByteArray good = fileBytes(path("good.jpg"));
    std::vector<uint8_t> bytes(good.begin(), good.end());
    // The segments are located once in the good file; the cases below alter copies of the bytes
    // without moving anything, so these offsets stay valid.
    const auto segs = rapho_test::segments(bytes);

    struct Case {
        QString name;
        QByteArray data; // null: no file at all
        QString log;
    };
    QList<Case> cases;
    auto asBytes = [](const std::vector<uint8_t> &v) {
        return QByteArray(reinterpret_cast<const char *>(v.data()), int(v.size()));
    };
    QByteArray plain;
    {
        QBuffer buf(&plain);
        buf.open(QIODevice::WriteOnly);
        picture().save(&buf, "JPG");
    }
    cases.append({"plain JPEG", plain, "rapho_coder_unpack_init FAILED! result 3"});
    for (int v : {1, 4}) {
        std::vector<uint8_t> f = bytes;
        for (const auto &s : segs)
            if (s.ours) {
                // A segment starts with two marker and two length bytes, so its payload begins at
                // offset + 4. Byte 6 of the payload is the version, byte 7 the kind of block, and
                // the block's data starts at 20.
                f[s.offset + 4 + 6] = uint8_t(v);
                // Without a new checksum the file would be refused for that, and the version check
                // would not be reached. The other patched cases need it for the same reason.
                rapho_test::fixCrc(f, s);
            }
        cases.append({QString("version %1").arg(v), asBytes(f),
                      QString("rapho coder version is wrong! version type %1").arg(v)});
    }
    for (const auto &s : segs) {
        const size_t end = s.offset + s.size;
        // A cut at the very end would be the whole good file, which loads, so that one is left
        // out.
        if (end < bytes.size())
            cases.append({QString("cut at %1").arg(end), asBytes({bytes.begin(), bytes.begin() + long(end)}),
                          "rapho_coder_unpack_init FAILED!"});
    }
    for (const auto &s : segs)
        if (s.ours) {
            std::vector<uint8_t> f = bytes;
            // Here the checksum is left as it was on purpose: one changed bit in the last byte has
            // to be enough for a refusal.
            f[s.offset + s.size - 1] ^= 1;
            cases.append({QString("flipped byte at %1").arg(s.offset + s.size - 1), asBytes(f),
                          "rapho_coder_unpack_init FAILED! result 4"});
        }
    // Overwrites width bytes of the image information, lowest byte first, starting at byte "at" of
    // the block. The value 12 | 4 << 16 with width 4 thus writes two neighbouring 16-bit fields,
    // 12 and then 4.
    auto patched = [&](const QString &name, size_t at, uint64_t value, size_t width, const QString &log) {
        std::vector<uint8_t> f = bytes;
        const auto &app2 = segs[2]; // the image information group follows APP0
        for (size_t i = 0; i < width; ++i)
            f[app2.offset + 4 + 20 + at + i] = uint8_t(value >> (8 * i));
        rapho_test::fixCrc(f, app2);
        cases.append({name, asBytes(f), log});
    };
    patched("temp_width larger", 58, 9, 2, "refused: temperature data holds");
    // 12 x 4 is 48 words, as many as the 8 x 6 photo holds, so the check of the data size passes
    // and just the comparison with the infrared size can refuse it.
    patched("temperature size off the infrared size", 58, 12 | 4u << 16, 4, "differs from infrared size");
    for (unsigned depth : {0u, 17u, 32u})
        patched(QString("bit depth %1").arg(depth), 62, depth, 2,
                QString("refused: temperature bit depth %1 is not 1 to 16").arg(depth));
    // 8 x 7 pixels at two bytes need 112 bytes, while the file holds 8 x 6 x 2 = 96.
    patched("ir_height larger", 44, 7, 2, "refused: infrared image holds");
    patched("infrared format without a size", 40, DataType::MJPEG, 2, "has no defined size");
    // 17 x 12 pixels need 816 bytes. The buffer holds 768 for the picture and 24 for the mask, 792
    // in all, so even the mask's bytes cannot hide the lack.
    patched("vl_width larger", 74, 17, 2, "refused: visible data holds");
    patched("ir_data_size huge", 32, 1ull << 40, 8, "rapho_coder_unpack FAILED! result 8");
    const auto nodes = std::find_if(segs.begin(), segs.end(), [&](const rapho_test::SegmentRef &s) {
        return s.ours && bytes[s.offset + 4 + 7] == 6; // the measure nodes' block
    });
    ASSERT_NE(nodes, segs.end());
    {
        std::vector<uint8_t> f = bytes;
        f[nodes->offset + 4 + 20] = 105; // the first node begins with its shape
        rapho_test::fixCrc(f, *nodes);
        cases.append({"unknown measure shape", asBytes(f), "refused: measure item 0 has shape 105"});
    }
    cases.append({"empty file", QByteArray(""), "RAPHO loadFromFile data is null"});
    cases.append({"missing file", QByteArray(), "RAPHO loadFromFile open file:"});

    TestFrame first(4, 8, 4);
    ASSERT_TRUE(filledPhoto(first, 4).saveToFile(path("first.jpg"), picture()));
    QRapho p;
    FrameParams_t f{};
    QList<TempItem> items;
    RAPHO_Env_Params e;
    ASSERT_TRUE(p.loadFromFile(path("first.jpg"), f, items, e));
    const std::vector<uint8_t> held = recordBytes(p);
    const Rapho_AllData_t *rec = p.record();
    // A plain copy including the pointers. After a failed load the caller's frame must still point
    // into the photo the handle has kept.
    const FrameParams_t frameBefore = f;

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString file = path("bad.jpg");
        // Every case uses the same path, so the file of the case before has to go; otherwise the
        // missing-file case would find it.
        QFile::remove(file);
        if (!c.data.isNull()) {
            ASSERT_TRUE(writeFile(file, c.data));
        }
        g_log.clear();
        EXPECT_FALSE(p.loadFromFile(file, f, items, e));
        EXPECT_TRUE(logged(c.log)) << g_log.join("\n").toStdString();
        // The same address and not just equal contents: a refused load must not even move the
        // handle to another record.
        EXPECT_EQ(p.record(), rec);
        EXPECT_EQ(recordBytes(p), held);
        EXPECT_EQ(std::memcmp(&f, &frameBefore, sizeof f), 0);
        EXPECT_EQ(items.size(), 3);
    }
    EXPECT_FALSE(p.isEmpty());
}

TEST_F(QRaphoTest, SavingIntoAMissingFolderFailsWithTheSystemText)
{
    TestFrame frame(4, 8, 4);
    const QString target = path("no/such/folder/p.jpg");
    EXPECT_FALSE(filledPhoto(frame, 4).saveToFile(target, picture()));
    EXPECT_TRUE(logged("RAPHO write_file_data open file:" + target + " failed:"));
    // The wording comes from the C library and depends on the locale, so the expected text is
    // asked for at run time.
    EXPECT_TRUE(logged(QString::fromLocal8Bit(std::strerror(ENOENT)))) << g_log.join("\n").toStdString();
    EXPECT_FALSE(QFile::exists(target));
}

TEST_F(QRaphoTest, AFullDiskFailsTheSaveAndKeepsThePreviousPhoto)
{
    TestFrame small(4, 8, 4);
    ASSERT_TRUE(filledPhoto(small, 4).saveToFile(path("p.jpg"), picture()));
    const QByteArray previous = fileBytes(path("p.jpg"));

    // The file-size limit stands in for a full disk: writes past it fail with EFBIG.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Crossing the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write return an error that the program can handle.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Starts from the old limits so that the hard limit stays as it is. A hard limit once lowered
    // could not be raised again by an ordinary process.
    rlimit low = old;
    // Room for the small photo and the program log, not for a 640 x 512 photo of 1.3 MB.
    low.rlim_cur = 512 * 1024;
    ASSERT_LT(previous.size(), 512 * 1024);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &low), 0);
    // 640 x 512 pixels with two bytes of infrared and two of temperature each are 1310720 bytes,
    // well past the 524288 allowed.
    TestFrame large(4, 640, 512);
    const bool saved = filledPhoto(large, 4).saveToFile(path("p.jpg"), picture(320, 240));
    // Limit and handler are put back before anything is checked, so that a failing check cannot
    // leave the later tests, or their output, under the low limit.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved);
    EXPECT_TRUE(logged("RAPHO write_file_data write file:" + path("p.jpg") + " failed:"));
    EXPECT_EQ(fileBytes(path("p.jpg")), previous);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"p.jpg"}); // no temporary left behind
}

TEST_F(QRaphoTest, PackFailuresAreReported)
{
    QRapho p;
    QRapho shared = p;
    // record() offers read access only. The cast is the way to bring the record into a state that
    // the setters would not produce.
    Rapho_AllData_t *rec = const_cast<Rapho_AllData_t *>(p.record());
    rec->image_info.ir_data_size = 100; // a size without its buffer
    EXPECT_FALSE(p.saveToFile(path("x.jpg"), picture()));
    EXPECT_TRUE(logged("rapho_pack rapho_coder_get_pack_size fail:1, "));
    EXPECT_FALSE(QFile::exists(path("x.jpg")));
    // The size goes back to 0 so that the next save gets past the size calculation and fails at
    // the null picture instead.
    rec->image_info.ir_data_size = 0;
    g_log.clear();
    EXPECT_FALSE(p.saveToFile(path("x.jpg"), QImage()));
    EXPECT_TRUE(logged("jpg image save failed:" + path("x.jpg")));
}

// The independent reader in tools/ finds the same temperatures as the program's rule.
TEST_F(QRaphoTest, ThirdPartyReaderSeesTheSameTemperatures)
{
    const QString python = QStandardPaths::findExecutable("python3");
    if (python.isEmpty())
        VELQUOR_SKIP_UNLESS_CI("python3 not installed");
    TestFrame frame(7, 24, 18, 32, 24);
    ASSERT_TRUE(filledPhoto(frame, 7).saveToFile(path("r.jpg"), picture()));
    QRapho p;
    FrameParams_t f{};
    QList<TempItem> items;
    RAPHO_Env_Params e;
    ASSERT_TRUE(p.loadFromFile(path("r.jpg"), f, items, e));

    // The script's output is rebuilt here in full, headings included, because the comparison at
    // the end is for the exact text.
    QString expected = QString("# %1 x %2, bit depth %3\n").arg(f.width).arg(f.height).arg(f.bitDepth) +
                       "# raw temperatures: the stored words as degrees Celsius, not corrected\n";
    for (int y = 0; y < f.height; ++y) {
        QStringList row;
        for (int x = 0; x < f.width; ++x) {
            // With 12 bits the shift is 4: a word of 4881 gives 305, printed as 31.85. The mask
            // keeps the shift count between 0 and 31, where shifting an int is defined.
            const double c = double(f.temp[y * f.width + x] >> ((16 - f.bitDepth) & 31)) - 273.15;
            row << QString::asprintf("%.2f", c);
        }
        expected += row.join(',') + '\n';
    }
    QProcess proc;
    proc.start(python, {QString(VELQUOR_SOURCE_DIR) + "/tools/rapho_read.py", "--raw", path("r.jpg")});
    ASSERT_TRUE(proc.waitForFinished(20000));
    EXPECT_EQ(proc.exitCode(), 0) << proc.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(proc.readAllStandardOutput()), expected);

    // A photo that does not exist ends with exit code 1, apart from the 2 used for wrong
    // arguments.
    proc.start(python, {QString(VELQUOR_SOURCE_DIR) + "/tools/rapho_read.py", path("nothing.jpg")});
    ASSERT_TRUE(proc.waitForFinished(20000));
    EXPECT_EQ(proc.exitCode(), 1);
}

// Piped into a reader that stops early (head), the reader of photos ends as quietly as other filters.
TEST_F(QRaphoTest, ThirdPartyReaderEndsQuietlyWhenItsOutputIsClosed)
{
    const QString python = QStandardPaths::findExecutable("python3");
    if (python.isEmpty())
        VELQUOR_SKIP_UNLESS_CI("python3 not installed");
    // Rows far longer than a pipe holds, so that the reader is still writing when head ends.
    TestFrame frame(4, 256, 192);
    ASSERT_TRUE(filledPhoto(frame, 4).saveToFile(path("big.jpg"), picture()));
    QProcess proc;
    // The words after the script become $0, $1 and $2, so paths with spaces need no escaping. The
    // exit code is that of head, the last command in the pipe; the check that the reader was quiet
    // is the one on standard error.
    proc.start("sh", {"-c", "\"$0\" \"$1\" --raw \"$2\" | head -n 1", python,
                      QString(VELQUOR_SOURCE_DIR) + "/tools/rapho_read.py", path("big.jpg")});
    ASSERT_TRUE(proc.waitForFinished(60000));
    EXPECT_EQ(proc.exitCode(), 0);
    EXPECT_EQ(proc.readAllStandardOutput().toStdString(), "# 256 x 192, bit depth 12\n");
    const QString errors = QString::fromUtf8(proc.readAllStandardError());
    EXPECT_TRUE(errors.isEmpty()) << errors.toStdString();
}

} // namespace

// Readable failure messages for compared arrays (found by argument lookup in the global namespace).
void PrintTo(const QJsonArray &a, std::ostream *os)
{
    *os << QJsonDocument(a).toJson(QJsonDocument::Compact).toStdString();
}

namespace
{

// ---- the reader script's --json output against the record ---------------------------------------

// Every named, non-pointer field of the record: where it lies and how to read it.
struct RecordField {
    const char *group, *name;
    size_t offset;
    char kind; // 'u' unsigned, 'i' signed, 'f' float, 's' zero-terminated text
    // Size of one element and number of elements; a text counts as one element as long as its
    // whole array.
    size_t size, count;
};

// Works out kind, size and count from the member's declared type. A char array becomes one text,
// whereas an array of uint8_t is a row of unsigned numbers, because it is not of type char.
template <typename T> constexpr RecordField describe(const char *g, const char *n, size_t offset)
{
    using E = std::remove_all_extents_t<T>;
    const size_t count = std::is_array_v<T> ? std::extent_v<T> : 1;
    if constexpr (std::is_same_v<E, char>)
        return {g, n, offset, 's', sizeof(T), 1};
    else
        return {g,         n,    offset, std::is_floating_point_v<E> ? 'f' : std::is_signed_v<E> ? 'i' : 'u',
                sizeof(E), count};
}
// decltype of a plain member access yields the declared type, so an array keeps its length. The
// member's name is also turned into the JSON key.
#define RECORD_FIELD(g, m)                                                                                   \
    describe<decltype(std::declval<Rapho_AllData_t &>().g.m)>(#g, #m, offsetof(Rapho_AllData_t, g.m))

// The list is checked in both directions: a row the script does not print fails, and so does a
// printed key without a row. A new record field therefore needs a row here as soon as the script
// prints it. The buffer pointers are left out.
const RecordField kRecordFields[] = {
    RECORD_FIELD(image_info, version),
    RECORD_FIELD(image_info, sign),
    RECORD_FIELD(image_info, image_type),
    RECORD_FIELD(image_info, disp_type),
    RECORD_FIELD(image_info, rotate),
    RECORD_FIELD(image_info, mir_flip),
    RECORD_FIELD(image_info, org_color),
    RECORD_FIELD(image_info, color_switch),
    RECORD_FIELD(image_info, cur_color),
    RECORD_FIELD(image_info, ir_data_size),
    RECORD_FIELD(image_info, ir_data_format),
    RECORD_FIELD(image_info, ir_width),
    RECORD_FIELD(image_info, ir_height),
    RECORD_FIELD(image_info, ir_bit_num),
    RECORD_FIELD(image_info, temp_data_size),
    RECORD_FIELD(image_info, temp_data_format),
    RECORD_FIELD(image_info, temp_width),
    RECORD_FIELD(image_info, temp_height),
    RECORD_FIELD(image_info, temp_bit_num),
    RECORD_FIELD(image_info, vl_data_size),
    RECORD_FIELD(image_info, vl_data_format),
    RECORD_FIELD(image_info, vl_width),
    RECORD_FIELD(image_info, vl_height),
    RECORD_FIELD(image_info, vl_bit_num),
    RECORD_FIELD(factory, fact_version),
    RECORD_FIELD(factory, ems),
    RECORD_FIELD(factory, tau),
    RECORD_FIELD(factory, ta),
    RECORD_FIELD(factory, tu),
    RECORD_FIELD(factory, dist),
    RECORD_FIELD(factory, A0),
    RECORD_FIELD(factory, B0),
    RECORD_FIELD(factory, A1),
    RECORD_FIELD(factory, B1),
    RECORD_FIELD(factory, fact_coef_0),
    RECORD_FIELD(factory, fact_coef_1),
    RECORD_FIELD(factory, fact_coef_2),
    RECORD_FIELD(factory, fact_rel_sensor_temp),
    RECORD_FIELD(factory, fact_rel_shutter_temp),
    RECORD_FIELD(factory, fact_rel_lens_temp),
    RECORD_FIELD(factory, fact_status_gain),
    RECORD_FIELD(factory, fact_status_env_correct),
    RECORD_FIELD(factory, fact_status_dist_correct),
    RECORD_FIELD(factory, fact_status_temp_map),
    RECORD_FIELD(factory, dist_table_len),
    RECORD_FIELD(factory, nuc_t_table_len),
    RECORD_FIELD(user, env_temp),
    RECORD_FIELD(user, dist),
    RECORD_FIELD(user, ems),
    RECORD_FIELD(user, hum),
    RECORD_FIELD(user, ref_temp),
    RECORD_FIELD(user, temp_unit),
    RECORD_FIELD(user, center_temp),
    RECORD_FIELD(user, max_temp),
    RECORD_FIELD(user, min_temp),
    RECORD_FIELD(user, temp_measure_num),
    RECORD_FIELD(user, brightness),
    RECORD_FIELD(user, contrast),
    RECORD_FIELD(mix, mix_type),
    RECORD_FIELD(mix, fusion_intensity_ratio),
    RECORD_FIELD(mix, offset_adjustment),
    // The correction area as the program fills it: the calibration's doubles, then the affine.
    RecordField{"mix", "stereo_calib", offsetof(Rapho_AllData_t, mix.correction_asix), 'f', 8, 24},
    RecordField{"mix", "fusion_affine", offsetof(Rapho_AllData_t, mix.correction_asix) + 192, 'f', 4, 6},
    RECORD_FIELD(mix, mix_product_type),
    RECORD_FIELD(mix, fusion_width),
    RECORD_FIELD(mix, fusion_height),
    RECORD_FIELD(mix, pip_left_up_point),
    RECORD_FIELD(mix, pip_right_down_point),
    RECORD_FIELD(ins, work_mode),
    RECORD_FIELD(ins, integral_time),
    RECORD_FIELD(ins, integral_time_hdr),
    RECORD_FIELD(ins, gain_state),
    RECORD_FIELD(ins, temp_control_enable),
    RECORD_FIELD(ins, current_device_temp),
    RECORD_FIELD(isotherm, isothermal_max),
    RECORD_FIELD(isotherm, isothermal_min),
    RECORD_FIELD(isotherm, chroma_bar_max),
    RECORD_FIELD(isotherm, chroma_bar_min),
    RECORD_FIELD(isotherm, magnification),
    RECORD_FIELD(isotherm, isotherm_switch),
    RECORD_FIELD(camera, ir_manufacturer),
    RECORD_FIELD(camera, ir_desc),
    RECORD_FIELD(camera, ir_pn),
    RECORD_FIELD(camera, ir_sn),
    RECORD_FIELD(camera, ir_fw_version),
    RECORD_FIELD(camera, ir_aperture_value),
    RECORD_FIELD(camera, ir_focal_len),
    RECORD_FIELD(camera, vl_manufacturer),
    RECORD_FIELD(camera, vl_desc),
    RECORD_FIELD(camera, vl_pn),
    RECORD_FIELD(camera, vl_sn),
    RECORD_FIELD(camera, vl_fw_version),
    RECORD_FIELD(camera, vl_aperture_value),
    RECORD_FIELD(camera, vl_focal_len),
};

// Widens any number to double, the type JSON values are read back as. The bytes are copied, since
// the fields may be unaligned.
double numberAt(const uint8_t *at, char kind, size_t size)
{
    if (kind == 'f') {
        if (size == 8) {
            double d;
            std::memcpy(&d, at, 8);
            return d;
        }
        float f;
        std::memcpy(&f, at, 4);
        return double(f);
    }
    uint64_t u = 0;
    std::memcpy(&u, at, size); // little-endian host, as the record
    // Sign extension: a 16-bit 0xFFFE has its top bit set, so the upper 48 bits are filled with
    // ones and the result is -2. Eight-byte values are left out, as they need none and a shift by
    // 64 would be undefined.
    if (kind == 'i' && size < 8 && (u >> (8 * size - 1)) & 1)
        u |= ~uint64_t(0) << (8 * size);
    return kind == 'i' ? double(int64_t(u)) : double(u);
}

// Copies a block into a vector of whole elements; spare bytes at the end are ignored. With 0 bytes
// nothing is read, so callers may pass a null pointer together with size 0.
template <typename T> std::vector<T> words(const void *data, size_t bytes)
{
    std::vector<T> v(bytes / sizeof(T));
    if (bytes)
        std::memcpy(v.data(), data, v.size() * sizeof(T));
    return v;
}

QJsonArray numbers(const std::vector<double> &v)
{
    QJsonArray a;
    for (double d : v)
        a.append(d);
    return a;
}

// Compares every value the script printed with the record, and that it printed every field.
void expectJsonMatchesRecord(const QJsonObject &json, const Rapho_AllData_t &rec)
{
    const auto *bytes = reinterpret_cast<const uint8_t *>(&rec);
    QSet<QString> seen;
    for (const RecordField &f : kRecordFields) {
        SCOPED_TRACE(std::string(f.group) + "." + f.name);
        const QJsonValue v = json.value(f.group).toObject().value(f.name);
        // An ASSERT here leaves this helper only. The calling test goes on with its next
        // statement.
        ASSERT_FALSE(v.isUndefined()) << "not printed";
        seen.insert(QString(f.group) + "." + f.name);
        if (f.kind == 's') {
            const char *text = reinterpret_cast<const char *>(bytes + f.offset);
            // The text ends at the first zero byte or at the end of the field, so a field filled
            // to the last byte is not read beyond its end.
            EXPECT_EQ(v.toString(), QString::fromUtf8(text, int(qstrnlen(text, uint(f.size)))));
        } else if (f.count == 1) {
            EXPECT_EQ(v.toDouble(), numberAt(bytes + f.offset, f.kind, f.size));
        } else {
            std::vector<double> expected;
            for (size_t i = 0; i < f.count; ++i)
                expected.push_back(numberAt(bytes + f.offset + i * f.size, f.kind, f.size));
            EXPECT_EQ(v.toArray(), numbers(expected));
        }
    }
    for (const char *group : {"image_info", "factory", "user", "mix", "ins", "isotherm", "camera"})
        for (const QString &key : json.value(group).toObject().keys())
            EXPECT_TRUE(seen.contains(QString(group) + "." + key))
                << "printed but not a record field: " << group << "." << key.toStdString();

    // The temperatures by the documented rule.
    const Rapho_ImageInfo_t &ii = rec.image_info;
    const QJsonArray rows = json.value("temperatures").toArray();
    const auto temp = words<uint16_t>(ii.temp_data, ii.temp_data ? ii.temp_data_size : 0);
    // A photo without temperatures must give an empty list, not rows without values.
    ASSERT_EQ(rows.size(), temp.empty() ? 0 : int(rapho_test::field(ii.temp_height)));
    for (int y = 0; y < rows.size(); ++y) {
        std::vector<double> row;
        for (int x = 0; x < ii.temp_width; ++x)
            row.push_back(double(temp[size_t(y) * ii.temp_width + x] >> (16 - ii.temp_bit_num)) - 273.15);
        ASSERT_EQ(rows[y].toArray(), numbers(row)) << "row " << y;
    }

    // The blocks, the wipe mask, the tables.
    const QJsonObject blocks = json.value("blocks").toObject();
    const bool rgba = ii.vl_data_format == DataType::RGBA;
    const uint64_t vlPixels = uint64_t(ii.vl_width) * ii.vl_height;
    const uint64_t vlImage = vlPixels * (rgba ? 4 : 3);
    EXPECT_EQ(blocks.value("infrared_bytes").toDouble(), double(ii.image_data ? ii.ir_data_size : 0));
    EXPECT_EQ(blocks.value("visible_image_bytes").toDouble(), double(ii.vl_data ? vlImage : 0));
    EXPECT_EQ(blocks.value("visible_bytes_per_pixel").toInt(), rgba ? 4 : 3);
    // Nothing in the record says whether there is a mask; the size tells. For 32 x 24 RGBA the
    // picture takes 3072 bytes, and exactly 3168 means that 96 bytes of bits follow.
    if (ii.vl_data && ii.vl_data_size == vlImage + vlPixels / 8) {
        std::vector<double> wiped;
        for (uint64_t k = 0; k < vlPixels / 8; ++k)
            for (int j = 0; j < 8; ++j)
                if ((ii.vl_data[vlImage + k] >> j) & 1)
                    wiped.push_back(double(8 * k + j));
        // Bit j of byte k stands for pixel 8 * k + j, so pixel 100 is bit 4 of byte 12. Walking in
        // this order gives ascending numbers, which the script has to print in the same order.
        EXPECT_EQ(json.value("wipe_mask").toArray(), numbers(wiped));
    } else {
        EXPECT_TRUE(json.value("wipe_mask").isNull());
    }
    const Rapho_FactoryData_t &fd = rec.factory;
    const auto dist = words<uint16_t>(fd.dist_table, fd.dist_table ? fd.dist_table_len * 2 : 0);
    const auto nuc = words<uint16_t>(fd.nuc_t_table, fd.nuc_t_table ? fd.nuc_t_table_len * 2 : 0);
    EXPECT_EQ(json.value("distance_table").toArray(), numbers({dist.begin(), dist.end()}));
    EXPECT_EQ(json.value("nuc_table").toArray(), numbers({nuc.begin(), nuc.end()}));

    // Measure nodes in the program's placement over the coder's fields.
    const QJsonArray nodes = json.value("measure_nodes").toArray();
    int i = 0;
    for (const Rapho_MeasureNode_t *n = rec.user.measure_list; n; n = n->next, ++i) {
        SCOPED_TRACE("node " + std::to_string(i));
        // Stops before indexing past the printed nodes. The count check at the end finds the
        // opposite case, nodes printed that the record does not have.
        ASSERT_LT(i, nodes.size());
        const auto *b = reinterpret_cast<const uint8_t *>(n);
        const QJsonObject node = nodes[i].toObject();
        EXPECT_EQ(node.value("shape").toInt(), b[0]);
        EXPECT_EQ(node.value("index").toInt(), b[1]);
        QJsonArray points;
        // 60 bytes are 30 words, x and y of 15 points. All of them are compared, unused ones
        // included, so the script has to print the full set.
        for (const uint16_t w : words<uint16_t>(b + 2, 60))
            points.append(double(w));
        QJsonArray printed;
        // The script groups the coordinates in pairs; they are laid out flat here to match the
        // words of the record.
        for (const QJsonValue &xy : node.value("points").toArray())
            for (const QJsonValue &c : xy.toArray())
                printed.append(c);
        EXPECT_EQ(printed, points);
        // Five floats after the 62 bytes of shape, index and points and two spare bytes, in the
        // order of the names below.
        const auto env = words<float>(b + 64, 20);
        const char *names[] = {"dist", "ems", "hum", "ta", "tu"};
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(node.value("env").toObject().value(names[k]).toDouble(), double(env[size_t(k)]))
                << names[k];
    }
    EXPECT_EQ(nodes.size(), i);
}

// Returns an empty object when the output is not a JSON object, so callers should look at the exit
// code first to get a meaningful failure.
QJsonObject readWithScript(const QString &photo, int *exitCode = nullptr, QString *err = nullptr)
{
    QProcess proc;
    proc.start(QStandardPaths::findExecutable("python3"),
               {QString(VELQUOR_SOURCE_DIR) + "/tools/rapho_read.py", "--json", photo});
    EXPECT_TRUE(proc.waitForFinished(60000));
    if (exitCode)
        *exitCode = proc.exitCode();
    if (err)
        *err = QString::fromUtf8(proc.readAllStandardError());
    return QJsonDocument::fromJson(proc.readAllStandardOutput()).object();
}

// The reader prints every documented field, and each matches the record the program saved, and a
// record from the coder with a distinct value in every field.
TEST_F(QRaphoTest, ReaderScriptPrintsEveryFieldOfTheSavedRecord)
{
    if (QStandardPaths::findExecutable("python3").isEmpty())
        VELQUOR_SKIP_UNLESS_CI("python3 not installed");
    for (int type : {1, 4, 7}) {
        SCOPED_TRACE("program photo of type " + std::to_string(type));
        TestFrame frame(type, 24, 18, 32, 24);
        const QRapho saved = filledPhoto(frame, type);
        const QString file = path(QString("saved%1.jpg").arg(type));
        ASSERT_TRUE(saved.saveToFile(file, picture()));
        // Starts at -1, so a helper that did not set it cannot pass for a success.
        int rc = -1;
        QString err;
        const QJsonObject json = readWithScript(file, &rc, &err);
        ASSERT_EQ(rc, 0) << err.toStdString();
        expectJsonMatchesRecord(json, *saved.record());
        if (type == 7) {
            EXPECT_EQ(json.value("wipe_mask").toArray(), (QJsonArray{0, 9, 100}));
        }
    }

    // The photos above leave many fields at 0, where two mixed-up fields would look alike; a
    // record with distinct values tells them apart.
    Rapho_AllData_t patterned = rapho_test::patternedRecord(7, 3);
    const std::vector<uint8_t> packed = rapho_test::pack(patterned, rapho_test::tinyJpeg());
    ASSERT_FALSE(packed.empty());
    ASSERT_TRUE(writeFile(path("patterned.jpg"),
                          QByteArray(reinterpret_cast<const char *>(packed.data()), int(packed.size()))));
    {
        SCOPED_TRACE("coder record with every field set");
        int rc = -1;
        const QJsonObject json = readWithScript(path("patterned.jpg"), &rc);
        ASSERT_EQ(rc, 0);
        expectJsonMatchesRecord(json, patterned);
    }
    // This record belongs to the test and not to a QRapho, so its buffers are given back here.
    rapho_coder_unpack_release(&patterned);
}

// Usage errors exit 2; a photo whose block sits in the wrong segment type is refused.
TEST_F(QRaphoTest, ReaderScriptRefusesBadUsageAndMisplacedBlocks)
{
    const QString python = QStandardPaths::findExecutable("python3");
    if (python.isEmpty())
        VELQUOR_SKIP_UNLESS_CI("python3 not installed");
    const QString script = QString(VELQUOR_SOURCE_DIR) + "/tools/rapho_read.py";
    struct Case {
        QStringList args;
        int exitCode;
        QString out;
    };
    const Case cases[] = {
        {{"--help"}, 0, "usage: rapho_read.py"},
        {{}, 2, ""},
        {{"--bogus", "x.jpg"}, 2, ""},
        {{"a.jpg", "b.jpg"}, 2, ""},
    };
    for (const Case &c : cases) {
        QProcess proc;
        proc.start(python, QStringList{script} + c.args);
        ASSERT_TRUE(proc.waitForFinished(60000));
        EXPECT_EQ(proc.exitCode(), c.exitCode) << c.args.join(' ').toStdString();
        EXPECT_TRUE(QString::fromUtf8(proc.readAllStandardOutput()).contains(c.out));
    }

    TestFrame frame(7, 8, 6, 16, 12);
    ASSERT_TRUE(filledPhoto(frame, 7).saveToFile(path("m.jpg"), picture()));
    const QByteArray good = fileBytes(path("m.jpg"));
    const std::vector<uint8_t> bytes(good.begin(), good.end());
    int moved = 0;
    for (const auto &seg : rapho_test::segments(bytes)) {
        // Segments of other origin count as kind 0 and are skipped below, together with our own of
        // that kind.
        const uint8_t kind = seg.ours ? bytes[seg.offset + 4 + 7] : 0;
        if (!seg.ours || kind == 0)
            continue;
        // The segment CRC does not cover the marker: only the placement check can notice.
        std::vector<uint8_t> f = bytes;
        // The byte after 0xFF is the marker. A block found in APP2 moves to APP5, any other to
        // APP2, so the type always changes while the contents stay intact.
        f[seg.offset + 1] = seg.marker == 0xE2 ? 0xE5 : 0xE2;
        ASSERT_TRUE(writeFile(path("moved.jpg"),
                              QByteArray(reinterpret_cast<const char *>(f.data()), int(f.size()))));
        int rc = -1;
        QString err;
        readWithScript(path("moved.jpg"), &rc, &err);
        // Exit code 1 marks a refused photo; 2 would mean that the arguments were wrong.
        EXPECT_EQ(rc, 1) << "kind " << int(kind);
        EXPECT_TRUE(err.contains(QString("(kind %1) in APP").arg(kind))) << err.toStdString();
        ++moved;
    }
    // Guards against a loop that skipped everything and so proved nothing.
    EXPECT_GE(moved, 4); // infrared, temperature, visible, measure nodes
}

TEST_F(QRaphoTest, ExiftoolAcceptsThePhotoApartFromOurSegments)
{
    const QString exiftool = QStandardPaths::findExecutable("exiftool");
    if (exiftool.isEmpty())
        VELQUOR_SKIP_UNLESS_CI("exiftool not installed");
    // 160 x 120 RGBA pixels are 76800 bytes, more than the roughly 64 kB that fit into one JPEG
    // segment.
    TestFrame frame(7, 64, 48, 160, 120); // the visible image spans several segments
    ASSERT_TRUE(filledPhoto(frame, 7).saveToFile(path("v.jpg"), picture(640, 480)));
    QProcess proc;
    proc.start(exiftool, {"-validate", "-warning", "-error", "-a", "-s", path("v.jpg")});
    ASSERT_TRUE(proc.waitForFinished(20000));
    const QStringList lines = QString::fromUtf8(proc.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    int unknown = 0;
    for (const QString &line : lines) {
        if (line.startsWith("Validate"))
            continue;
        // The whole line has to match, so any other warning, or one about a segment without our
        // tag, fails the test.
        EXPECT_TRUE(
            line.contains(QRegularExpression(R"(^Warning\s*: \[minor\] Unknown APP\d+ 'RAPHO' segment$)")))
            << line.toStdString();
        ++unknown;
    }
    // The option -a makes exiftool list repeated warnings too, so the number grows with the
    // segments and shows that the photo really was split.
    EXPECT_GT(unknown, 7);
}

} // namespace

int main(int argc, char **argv)
{
    // The program log goes into a private data folder.
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    // These two would take precedence over HOME when the standard folders are looked up, and the
    // log could end up in the user's real ones.
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_DOCUMENTS_DIR");
    QCoreApplication app(argc, argv);
    // Installed before the tests run, because those that check the log depend on collect() filling
    // g_log.
    qInstallMessageHandler(collect);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
