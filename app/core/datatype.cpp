/*
 * Gives the shared records their value comparison and makes them known to Qt, so that QML,
 * QVariant and queued signals can carry them. Environment parameters compare with a tolerance and
 * measured statistics exactly; a measurement item combines both rules. The display rules of a
 * camera are looked up by product name on each call and not stored. Both registration functions
 * belong at start-up, before QML imports the types or a queued signal carries a record.
 */
#include "datatype.h"

#include "albummodel.h"
#include "cameramodels.h"
#include "devicelistmodel.h"

#include <QQmlEngine>

#include <cmath>

namespace
{
// The tolerance is absolute, so it matters only for small values: neighbouring floats near 25 are
// about 1.9e-6 apart and already differ. NaN is near nothing, itself included.
bool near(float a, float b)
{
    return std::fabs(a - b) < 1e-6f;
}
} // namespace

bool RAPHO_Env_Params::operator==(const RAPHO_Env_Params &o) const
{
    return near(dist, o.dist) && near(ems, o.ems) && near(hum, o.hum) && near(ta, o.ta) && near(tu, o.tu) &&
           envTempUnit == o.envTempUnit;
}

bool TempItem::operator==(const TempItem &o) const
{
    // Plain == on the lists: QVariant and QPoint compare element-wise, and a length mismatch is unequal.
    return shapeType == o.shapeType && shapeIndex == o.shapeIndex && maxTemp == o.maxTemp &&
           minTemp == o.minTemp && avgTemp == o.avgTemp && alarmTemp == o.alarmTemp && points == o.points &&
           maxTempPoint == o.maxTempPoint && minTempPoint == o.minTempPoint && envParams == o.envParams;
}

int DeviceInfo::lowGainFloor() const
{
    return model_display(productName).lowGainFloorC;
}

QVariantList DeviceInfo::gainRanges() const
{
    QVariantList ranges;
    // The explicit QVariant keeps each pair as one element. Appending the bare list would join the
    // lists, giving four numbers for two ranges.
    for (const GainRange &r : model_display(productName).gainRanges)
        ranges.append(QVariant(QVariantList{r.lowC, r.highC}));
    return ranges;
}

bool DeviceInfo::operator==(const DeviceInfo &o) const
{
    return deviceName == o.deviceName && productName == o.productName && sensorID == o.sensorID &&
           pid == o.pid && vid == o.vid && pn == o.pn && sn == o.sn && fw == o.fw &&
           sysVersion == o.sysVersion && index == o.index;
}

bool DeviceItem::operator==(const DeviceItem &o) const
{
    return pid == o.pid && vid == o.vid && devicePath == o.devicePath && displayName == o.displayName &&
           driverName == o.driverName;
}

void registerDataTypeQmlType()
{
    qmlRegisterType<DataType>("DataType", 1, 0, "DataType");
    qmlRegisterType<DeviceListModel>("DeviceListModel", 1, 0, "DeviceListModel");
    qmlRegisterType<AlbumModel>("AlbumModel", 1, 0, "AlbumModel");
}

void registerDataTypeMetaTypes()
{
    // qRegisterMetaType with a name that is already known only adds an alias, so repeats are harmless.
    qRegisterMetaType<DeviceItem>("DeviceItem");
    qRegisterMetaType<QList<DeviceItem>>();
    // Queued connections find an argument type by its name as written in the signal, hence the
    // names without DataType::.
    qRegisterMetaType<DataType::UiSigType_e>("UiSigType_e");
    qRegisterMetaType<DataType::ShapeType>("ShapeType");
    qRegisterMetaType<DataType::palette_mode_e>("palette_mode_e");
    qRegisterMetaType<DataType::Viewpoint>("Viewpoint");
    qRegisterMetaType<DataType::Fusion_Mode>("Fusion_Mode");
    qRegisterMetaType<RAPHO_Env_Params>("RAPHO_Env_Params");
    qRegisterMetaType<TempItem>("TempItem");
    qRegisterMetaType<QList<TempItem>>();
    qRegisterMetaType<DeviceInfoMap>("DeviceInfoMap");
    qRegisterMetaType<DeviceInfo>("DeviceInfo");
    qRegisterMetaType<StereoCalib>("StereoCalib");
    qRegisterMetaType<FusionAffine>("FusionAffine");
    qRegisterMetaType<const FrameParams_t *>("const FrameParams_t*");
    // Lets QVariant compare these records through their operator==; without it, equal copies in
    // two variants could count as different.
    QMetaType::registerEqualsComparator<RAPHO_Env_Params>();
    QMetaType::registerEqualsComparator<TempItem>();
    QMetaType::registerEqualsComparator<DeviceInfo>();
    QMetaType::registerEqualsComparator<DeviceItem>();
}
