/*
 * Checks the records and enumerations of datatype.h as plain values, through Qt's meta-type system
 * and from QML. The tests that run a QML engine or wait for a queued signal build a
 * QCoreApplication on their own stack, so it is gone before the next test creates another. Tests
 * that look types up at run time call the registration functions themselves and do not depend on
 * the order of the tests.
 */
#include "datatype.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDebug>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>

#include <cmath>
#include <cstring>
#include <memory>

TEST(EnvParams, DefaultsAndLayout)
{
    RAPHO_Env_Params p;
    // The byte comparison covers 20 bytes, so the floats must be the first members, in this order
    // and without gaps. The unit lies outside it and is checked separately.
    const float expect[5] = {0.25f, 0.95f, 0.5f, 25.0f, 25.0f};
    // The temperature library reads the five floats straight from the record.
    EXPECT_EQ(0, std::memcmp(&p, expect, sizeof expect));
    EXPECT_EQ(DataType::C, p.envTempUnit);
}

TEST(EnvParams, EqualityTolerance)
{
    // Near the default emissivity 0.95 a difference of 5e-7 in either direction still counts as
    // equal and 2e-6 does not, while the unit must match exactly.
    struct Case {
        float delta;
        DataType::TempUnit unit;
        bool equal;
    } cases[] = {
        {0.0f, DataType::C, true},   {5e-7f, DataType::C, true}, {-5e-7f, DataType::C, true},
        {2e-6f, DataType::C, false}, {0.0f, DataType::F, false},
    };
    for (const Case &c : cases) {
        RAPHO_Env_Params a, b;
        b.ems += c.delta;
        b.envTempUnit = c.unit;
        EXPECT_EQ(c.equal, a == b) << c.delta << " unit " << c.unit;
        EXPECT_EQ(!c.equal, a != b);
    }
    RAPHO_Env_Params a, b;
    b.tu += 2e-6f * 25; // beyond the tolerance at that magnitude
    EXPECT_NE(a, b);
}

TEST(TempItemTest, DefaultsAndConstructor)
{
    RAPHO_Env_Params env;
    // None of the five default floats is 3, so the last check on this item proves that the
    // constructor took the caller's record.
    env.dist = 3.0f;
    TempItem item(DataType::ShapeLine, 4, {QPoint(1, 2), QPoint(3, 4)}, env);
    EXPECT_EQ(DataType::ShapeLine, item.shapeType);
    EXPECT_EQ(4, item.shapeIndex);
    EXPECT_FLOAT_EQ(500.0f, item.maxTemp);
    EXPECT_FLOAT_EQ(-273.15f, item.minTemp);
    EXPECT_FLOAT_EQ(0.0f, item.avgTemp);
    EXPECT_EQ((QVariantList{20, 30, false}), item.alarmTemp);
    EXPECT_EQ(QPoint(0, 0), item.maxTempPoint);
    EXPECT_EQ(env, item.envParams);

    TempItem empty;
    EXPECT_EQ(DataType::ShapeNone, empty.shapeType);
    EXPECT_TRUE(empty.points.isEmpty());
    EXPECT_EQ(RAPHO_Env_Params(), empty.envParams);
}

TEST(TempItemTest, Equality)
{
    const TempItem base(DataType::ShapeRectangle, 1, {QPoint(1, 1), QPoint(5, 5)}, RAPHO_Env_Params());
    EXPECT_EQ(base, base);

    TempItem t = base;
    // The next float above 500 is only about 3e-5 away: temperatures compare exactly, unlike the
    // environment parameters.
    t.maxTemp = std::nextafter(t.maxTemp, 1000.0f);
    EXPECT_NE(base, t);

    t = base;
    t.avgTemp = NAN;
    // The copy has the same NaN, so a comparison of raw bytes would wrongly call the two equal.
    TempItem u = t;
    EXPECT_NE(t, u); // NaN is never equal

    t = base;
    t.points.append(QPoint(0, 0));
    EXPECT_NE(base, t);

    t = base;
    t.alarmTemp[2] = true;
    EXPECT_NE(base, t);

    t = base;
    // The change is within the tolerance of RAPHO_Env_Params, so item equality must go through
    // that type's own operator. It stays in place below, where the unit alone makes the
    // difference.
    t.envParams.hum += 5e-7f;
    EXPECT_EQ(base, t);
    t.envParams.envTempUnit = DataType::K;
    EXPECT_NE(base, t);

    QList<TempItem> a{base, base}, b{base, base};
    EXPECT_EQ(a, b);
    // Lists of different length are unequal although their common items match.
    b.removeLast();
    EXPECT_NE(a, b);
}

TEST(DataTypeMeta, DebugPrintsEnumeratorName)
{
    QString out;
    // The temporary QDebug is destroyed at the end of the statement, which flushes its text into
    // the string before it is read.
    QDebug(&out) << DataType::ShapeRectangle;
    EXPECT_TRUE(out.contains("ShapeRectangle")) << out.toStdString();
}

TEST(DataTypeMeta, MetaTypesRegistered)
{
    registerDataTypeMetaTypes();
    registerDataTypeMetaTypes(); // again: only aliases
    // The lookup is by text at run time, so these exact spellings must be registered, including
    // the enumerations without their DataType scope.
    for (const char *name :
         {"DeviceItem", "UiSigType_e", "ShapeType", "palette_mode_e", "Viewpoint", "Fusion_Mode",
          "RAPHO_Env_Params", "TempItem", "DeviceInfoMap", "DeviceInfo", "const FrameParams_t*"})
        EXPECT_NE(QMetaType::UnknownType, QMetaType::type(name)) << name;

    TempItem item(DataType::ShapePoint, 2, {QPoint(7, 8), QPoint(7, 8)}, RAPHO_Env_Params());
    QVariant v = QVariant::fromValue(item);
    EXPECT_EQ(item, v.value<TempItem>());
    // In Qt 5 variants of a custom type compare by value only once comparators are registered;
    // otherwise two separately stored copies are unequal.
    EXPECT_EQ(v, QVariant::fromValue(item));
}

TEST(DataTypeMeta, QmlSeesEnumerations)
{
    // QCoreApplication keeps a reference to argc and uses argv for its whole life, so both are
    // declared before it.
    int argc = 1;
    char arg0[] = "datatype_test";
    char *argv[] = {arg0, nullptr};
    QCoreApplication app(argc, argv);
    // This must precede the compilation of the script, whose import of DataType 1.0 depends on it.
    registerDataTypeQmlType();
    registerDataTypeMetaTypes();

    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQml 2.15
        import DataType 1.0
        QtObject {
            property var values: [DataType.C, DataType.K, DataType.ShapeRectangle, DataType.ShapeAll,
                DataType.IR_AND_TEMP_AND_VL, DataType.DISPLAY_IR_AND_VL, DataType.WipeRubber, DataType.NV12,
                DataType.UNKNOWN, DataType.MIXED_TYPE_VLFIX, DataType.PALETTE_COLOR301,
                DataType.PALETTE_COLOR_FILE, DataType.PIP2_e, DataType.UI_SIG_MSG, DataType.UI_REC_TIMEOUT,
                DataType.BACK]
        }
    )",
                      QUrl("qrc:/test.qml"));
    // The caller owns the created object. A null result means the script failed to compile or to
    // instantiate, and the assertion stops the test before it is dereferenced.
    std::unique_ptr<QObject> obj(component.create());
    ASSERT_TRUE(obj) << component.errorString().toStdString();
    const QVariantList values = obj->property("values").toList();
    // Values pair with the script's names by position, for example the twelfth,
    // PALETTE_COLOR_FILE, with 2000. A name QML does not know converts to 0, which could pass only
    // for DataType.C.
    const QList<int> expect{0, 2, 3, 5, 7, 3, 2, 12, 13, 8, 301, 2000, 5, 8, 13, 6};
    ASSERT_EQ(expect.size(), values.size());
    for (int i = 0; i < expect.size(); ++i)
        EXPECT_EQ(expect[i], values[i].toInt()) << i;

    // All 21 palette enumerators, PALETTE_COLOR301 right after PALETTE_COLOR3.
    const QMetaEnum pal = QMetaEnum::fromType<DataType::palette_mode_e>();
    ASSERT_EQ(21, pal.keyCount());
    EXPECT_STREQ("PALETTE_COLOR3", pal.key(2));
    // The argument is the position in the declaration, not the value: index 3 holds the enumerator
    // whose value is 301.
    EXPECT_STREQ("PALETTE_COLOR301", pal.key(3));
    EXPECT_STREQ("PALETTE_COLOR4", pal.key(4));
}

namespace
{
// Offers a list of items and a device record as properties, the form in which QML can read them.
class ItemHolder : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QList<TempItem> items READ items CONSTANT)
    Q_PROPERTY(DeviceInfo info READ info CONSTANT)
public:
    QList<TempItem> items() const
    {
        const TempItem t(DataType::ShapeLine, 3, {QPoint(1, 2), QPoint(3, 4)}, RAPHO_Env_Params());
        return {t, t};
    }
    DeviceInfo info() const
    {
        DeviceInfo d;
        d.deviceName = QStringLiteral("W6_1234");
        return d;
    }
};

class FrameSource : public QObject
{
    Q_OBJECT
signals:
    void newFrame(const FrameParams_t *frame);
};
} // namespace

TEST(DataTypeMeta, FramePointerTravelsQueued)
{
    int argc = 1;
    char arg0[] = "datatype_test";
    char *argv[] = {arg0, nullptr};
    QCoreApplication app(argc, argv);
    registerDataTypeMetaTypes();

    // Only the pointer is queued, so the frame has to outlive the delivery below.
    FrameParams_t frame{};
    frame.width = 256;
    FrameSource source;
    QObject receiver;
    const FrameParams_t *got = nullptr;
    QObject::connect(
        &source, &FrameSource::newFrame, &receiver, [&](const FrameParams_t *f) { got = f; },
        Qt::QueuedConnection);
    emit source.newFrame(&frame);
    EXPECT_EQ(nullptr, got); // not yet: queued
    QCoreApplication::processEvents();
    ASSERT_EQ(&frame, got);
    EXPECT_EQ(256, got->width);
}

TEST(DataTypeMeta, QmlReadsItemListsAndGadgetFields)
{
    int argc = 1;
    char arg0[] = "datatype_test";
    char *argv[] = {arg0, nullptr};
    QCoreApplication app(argc, argv);
    // The script does not import DataType, so registering the meta-types is enough to read the
    // gadgets' fields.
    registerDataTypeMetaTypes();
    QQmlEngine engine;
    ItemHolder holder;
    engine.rootContext()->setContextProperty("holder", &holder);
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQml 2.15
        QtObject {
            property var values: [holder.items.length, holder.items[1].shapeIndex, holder.items[0].points[1].x,
                holder.items[0].envParams.ems, holder.items[0].alarmTemp[1], holder.info.deviceName]
        }
    )",
                      QUrl("qrc:/items.qml"));
    std::unique_ptr<QObject> obj(component.create());
    ASSERT_TRUE(obj) << component.errorString().toStdString();
    const QVariantList v = obj->property("values").toList();
    // The values trace back to ItemHolder: two items, shape index 3, second point (3, 4) with x 3,
    // default emissivity 0.95, and 30 from the default alarm list {20, 30, false}.
    ASSERT_EQ(6, v.size());
    EXPECT_EQ(2, v[0].toInt());
    EXPECT_EQ(3, v[1].toInt());
    EXPECT_EQ(3, v[2].toInt());
    EXPECT_FLOAT_EQ(0.95f, v[3].toFloat());
    EXPECT_EQ(30, v[4].toInt());
    EXPECT_EQ("W6_1234", v[5].toString());
}

TEST(SharedRecords, Sizes)
{
    EXPECT_EQ(192u, sizeof(StereoCalib));
    const FusionAffine id = FusionAffine::identity();
    // Read as two rows of three, this is 1 0 0 and 0 1 0: unit scale, no shift.
    const float expect[6] = {1, 0, 0, 0, 1, 0};
    EXPECT_EQ(0, std::memcmp(id.values, expect, sizeof expect));
    FrameParams_t f{};
    EXPECT_EQ(0, f.valid);
    EXPECT_EQ(nullptr, f.raw);
}

#include "datatype_test.moc"
