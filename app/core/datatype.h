#pragma once

// Types shared by the native side, the QML screens and the photo record.

#include <QList>
#include <QMap>
#include <QMetaType>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <cstddef>
#include <cstdint>
#include <type_traits>

// Home of every enumeration the screens use (QML: DataType.ShapeRectangle, ...).
class DataType : public QObject
{
    Q_OBJECT
public:
    explicit DataType(QObject *parent = nullptr) : QObject(parent) {}

    enum TempUnit { C = 0, F = 1, K = 2 };
    Q_ENUM(TempUnit)

    enum ShapeType {
        ShapeNone = 0,
        ShapePoint = 1,
        ShapeLine = 2,
        ShapeRectangle = 3,
        ShapeCircle = 4,
        ShapeAll = 5
    };
    Q_ENUM(ShapeType)

    enum picture_type_e {
        NONE_OF_ALL = 0,
        ONLY_IR = 1,
        ONLY_TEMP = 2,
        ONLY_VL = 3,
        IR_AND_TEMP = 4,
        IR_AND_VL = 5,
        TEMP_AND_VL = 6,
        IR_AND_TEMP_AND_VL = 7
    };
    Q_ENUM(picture_type_e)

    enum display_type_e { DISPLAY_ONLY_IR = 1, DISPLAY_ONLY_VL = 2, DISPLAY_IR_AND_VL = 3 };
    Q_ENUM(display_type_e)

    enum WipeType { WipeNone = 0, WipePen = 1, WipeRubber = 2 };
    Q_ENUM(WipeType)

    enum FrameFormat_e {
        YUY2 = 0,
        YUV = 1,
        YUYV = 2,
        UYVY = 3,
        RGB = 4,
        Y8 = 5,
        Y10 = 6,
        Y12 = 7,
        Y14 = 8,
        Y16 = 9,
        RGBA = 10,
        MJPEG = 11,
        NV12 = 12,
        UNKNOWN = 13
    };
    Q_ENUM(FrameFormat_e)

    enum mixed_type_e {
        MIXED_TYPE_PIP1 = 1,
        MIXED_TYPE_PIP2 = 2,
        MIXED_TYPE_MIX = 3,
        MIXED_TYPE_SPO = 4,
        MIXED_TYPE_DYE = 5,
        MIXED_TYPE_PIP3 = 6,
        MIXED_TYPE_IRFIX = 7,
        MIXED_TYPE_VLFIX = 8
    };
    Q_ENUM(mixed_type_e)

    enum palette_mode_e {
        PALETTE_COLOR1 = 100,
        PALETTE_COLOR2 = 200,
        PALETTE_COLOR3 = 300,
        PALETTE_COLOR301 = 301,
        PALETTE_COLOR4 = 400,
        PALETTE_COLOR5 = 500,
        PALETTE_COLOR6 = 600,
        PALETTE_COLOR7 = 700,
        PALETTE_COLOR8 = 800,
        PALETTE_COLOR9 = 900,
        PALETTE_COLOR10 = 1000,
        PALETTE_COLOR11 = 1100,
        PALETTE_COLOR12 = 1200,
        PALETTE_COLOR13 = 1300,
        PALETTE_COLOR14 = 1400,
        PALETTE_COLOR15 = 1500,
        PALETTE_COLOR16 = 1600,
        PALETTE_COLOR17 = 1700,
        PALETTE_COLOR18 = 1800,
        PALETTE_COLOR19 = 1900,
        PALETTE_COLOR_FILE = 2000
    };
    Q_ENUM(palette_mode_e)

    enum Fusion_Mode { IR_ONLY_e = 0, VL_ONLY_e = 1, MIX_e = 2, SPO_e = 3, PIP1_e = 4, PIP2_e = 5 };
    Q_ENUM(Fusion_Mode)

    enum UiSigType_e {
        UI_SYS_SIG_SWITCH_LANG = 0,
        UI_SYS_SIG_UPGRADE = 1,
        UI_DEV_SIG_STATUS = 2,
        UI_DEV_SIG_SCAN = 3,
        UI_DEV_SIG_CONNECT = 4,
        UI_DEV_SIG_DISCONNECT = 5,
        UI_SIG_TOAST = 6,
        UI_SIG_CAPTURE = 7,
        UI_SIG_MSG = 8,
        UI_SIG_NODE_VALUE = 9,
        UI_SIG_NODE_VALUES = 10,
        UI_SIG_NODE_INIT = 11,
        UI_SIG_BUSY_WAITTING = 12,
        UI_REC_TIMEOUT = 13
    };
    Q_ENUM(UiSigType_e)

    enum Viewpoint { INIT = 0, DOWN = 1, UP = 2, LEFT = 3, RIGHT = 4, FRONT = 5, BACK = 6 };
    Q_ENUM(Viewpoint)
};

// Environment parameters that correct a measured temperature. The five floats are handed by
// pointer to the temperature library, so their order and widths are fixed. Temperatures are Celsius.
struct RAPHO_Env_Params {
    Q_GADGET
    Q_PROPERTY(float dist MEMBER dist)
    Q_PROPERTY(float ems MEMBER ems)
    Q_PROPERTY(float hum MEMBER hum)
    Q_PROPERTY(float ta MEMBER ta)
    Q_PROPERTY(float tu MEMBER tu)
    Q_PROPERTY(DataType::TempUnit envTempUnit MEMBER envTempUnit)
public:
    float dist = 0.25f;
    float ems = 0.95f;
    float hum = 0.5f;
    float ta = 25.0f;
    float tu = 25.0f;
    DataType::TempUnit envTempUnit = DataType::C;

    // Floats within 1e-6 of each other count as equal; the unit must match.
    bool operator==(const RAPHO_Env_Params &other) const;
    bool operator!=(const RAPHO_Env_Params &other) const { return !(*this == other); }
};
static_assert(std::is_standard_layout<RAPHO_Env_Params>::value, "passed to a C library");
static_assert(sizeof(DataType::TempUnit) == 4, "envTempUnit is 32 bits");
static_assert(offsetof(RAPHO_Env_Params, tu) == 16 && offsetof(RAPHO_Env_Params, envTempUnit) == 20,
              "field order is part of the temperature library's interface");
static_assert(sizeof(RAPHO_Env_Params) == 24, "five floats and the unit");

// One temperature measurement item: a shape on the temperature image with statistics and alarm.
// points: point -> first point; line -> both ends; rectangle -> opposite corners;
// circle -> centre, then (radius, 0); whole frame -> (0,0), (0,0).
struct TempItem {
    Q_GADGET
    Q_PROPERTY(DataType::ShapeType shapeType MEMBER shapeType)
    Q_PROPERTY(int shapeIndex MEMBER shapeIndex)
    Q_PROPERTY(float maxTemp MEMBER maxTemp)
    Q_PROPERTY(float minTemp MEMBER minTemp)
    Q_PROPERTY(float avgTemp MEMBER avgTemp)
    Q_PROPERTY(QVariantList alarmTemp MEMBER alarmTemp)
    Q_PROPERTY(QList<QPoint> points MEMBER points)
    Q_PROPERTY(QPoint maxTempPoint MEMBER maxTempPoint)
    Q_PROPERTY(QPoint minTempPoint MEMBER minTempPoint)
    Q_PROPERTY(RAPHO_Env_Params envParams MEMBER envParams)
public:
    TempItem() = default;
    TempItem(DataType::ShapeType type, int index, const QList<QPoint> &pts, const RAPHO_Env_Params &env)
        : shapeType(type), shapeIndex(index), points(pts), envParams(env)
    {
    }

    DataType::ShapeType shapeType = DataType::ShapeNone;
    int shapeIndex = 0;
    float maxTemp = 500.0f;
    float minTemp = -273.15f;
    float avgTemp = 0.0f;
    QVariantList alarmTemp{QVariant(20), QVariant(30), QVariant(false)}; // lower, upper (Celsius), on
    QList<QPoint> points;
    QPoint maxTempPoint{0, 0};
    QPoint minTempPoint{0, 0};
    RAPHO_Env_Params envParams;

    // Statistics compare exactly (NaN never equal); envParams by its own tolerance rule.
    bool operator==(const TempItem &other) const;
    bool operator!=(const TempItem &other) const { return !(*this == other); }
};

// One camera frame: geometry, formats, byte counts and the four buffers.
// Formats are DataType::FrameFormat_e values. Buffers are owned by whoever sized the record.
struct FrameParams_t {
    uint8_t valid;              // 1 when the record describes a stream
    uint8_t tempFrame;          // 1 when a raw frame holds an image part and a temperature part
    uint8_t is_doubleInterface; // 1 when a visible stream comes with the infrared one
    uint16_t width;
    uint16_t height;
    uint16_t vlWidth; // 0 without a visible stream
    uint16_t vlHeight;
    int32_t format;
    int32_t tempFormat; // 0 in live frames; travels with photos
    int32_t vlFormat;   // MJPEG as streamed, RGBA once decoded
    uint16_t bitDepth;  // significant bits of a temperature word
    uint16_t fps;
    int32_t timeout;    // frame wait in ms
    uint16_t infoRows;  // rows of width*2 bytes between image and temperature parts
    uint16_t extraRows; // further rows counted into the requested frame height
    uint64_t imageBytes;
    uint64_t tempBytes; // 0: the frame carries no temperature part
    uint64_t vlBytes;
    uint64_t rawBytes;
    uint8_t *image; // YUYV, 2 bytes per pixel
    uint16_t *temp; // one temperature word per pixel, as delivered
    uint8_t *vl;    // RGBA, 4 bytes per pixel (dual-sensor only)
    uint8_t *raw;   // the raw frame as the camera library delivers it
};
static_assert(std::is_trivially_copyable<FrameParams_t>::value &&
                  std::is_standard_layout<FrameParams_t>::value,
              "copied and zeroed as plain memory");

// Stereo calibration of the dual-sensor camera: 24 doubles as the device stores them.
struct StereoCalib {
    double values[24];
};
static_assert(sizeof(StereoCalib) == 192, "stored as 192 bytes in the cache and in photos");

// Visible-image alignment: row-major 2x3 float matrix {m00, m01, m02, m10, m11, m12}.
struct FusionAffine {
    float values[6];

    static FusionAffine identity() { return FusionAffine{{1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f}}; }
};
static_assert(sizeof(FusionAffine) == 24, "stored as 24 bytes in photos");

// A palette as the fusion shader reads it: 256 entries of (Y, U + 128, V + 128).
struct PseudoColorTable {
    float entries[256][3];
};
static_assert(sizeof(PseudoColorTable) == 3072, "uploaded as one block per palette");

// What the user sees of one camera.
struct DeviceInfo {
    Q_GADGET
    Q_PROPERTY(QString deviceName MEMBER deviceName)
    Q_PROPERTY(QString productName MEMBER productName)
    Q_PROPERTY(QString sensorID MEMBER sensorID)
    Q_PROPERTY(QString pid MEMBER pid)
    Q_PROPERTY(QString vid MEMBER vid)
    Q_PROPERTY(QString pn MEMBER pn)
    Q_PROPERTY(QString sn MEMBER sn)
    Q_PROPERTY(QString fw MEMBER fw)
    Q_PROPERTY(QString sysVersion MEMBER sysVersion)
    Q_PROPERTY(int index MEMBER index)
    // The model's display rules (cameramodels.h), by product name.
    Q_PROPERTY(int lowGainFloor READ lowGainFloor)
    Q_PROPERTY(QVariantList gainRanges READ gainRanges)
public:
    QString deviceName;
    QString productName;
    QString sensorID;
    QString pid;
    QString vid;
    QString pn;
    QString sn;
    QString fw;
    QString sysVersion;
    int index = 0;

    // In low gain, temperatures below this many °C are shown as "<" and this value; 0: as measured.
    int lowGainFloor() const;
    // The gain selector's ranges as [low °C, high °C]: element 0 low gain, element 1 high gain.
    QVariantList gainRanges() const;

    bool operator==(const DeviceInfo &other) const;
    bool operator!=(const DeviceInfo &other) const { return !(*this == other); }
};

// All cameras of the last scan, by device name.
using DeviceInfoMap = QMap<QString, DeviceInfo>;

// One row of the USB driver check.
struct DeviceItem {
    Q_GADGET
    Q_PROPERTY(int pid READ getPid)
    Q_PROPERTY(int vid READ getVid)
    Q_PROPERTY(QString devicePath MEMBER devicePath)
    Q_PROPERTY(QString displayName MEMBER displayName)
    Q_PROPERTY(QString driverName MEMBER driverName)
public:
    DeviceItem() = default;
    DeviceItem(quint16 p, quint16 v, const QString &path, const QString &display, const QString &driver)
        : pid(p), vid(v), devicePath(path), displayName(display), driverName(driver)
    {
    }

    int getPid() const { return pid; }
    int getVid() const { return vid; }

    quint16 pid = 0;
    quint16 vid = 0;
    QString devicePath;
    QString displayName;
    QString driverName; // empty: no driver installed

    bool operator==(const DeviceItem &other) const;
    bool operator!=(const DeviceItem &other) const { return !(*this == other); }
};

Q_DECLARE_METATYPE(RAPHO_Env_Params)
Q_DECLARE_METATYPE(TempItem)
Q_DECLARE_METATYPE(DeviceInfo)
Q_DECLARE_METATYPE(DeviceItem)
Q_DECLARE_METATYPE(StereoCalib)
Q_DECLARE_METATYPE(FusionAffine)
Q_DECLARE_METATYPE(const FrameParams_t *)
// QList<TempItem>, QList<DeviceItem> and DeviceInfoMap are known to Qt through their element types.

// Registers DataType as the QML module "DataType" 1.0 and the device list the screens bind to
// the camera records as "DeviceListModel" 1.0.
void registerDataTypeQmlType();

// Registers the shared records and the DataType enumerations as meta types, in start-up order.
// Safe to call more than once.
void registerDataTypeMetaTypes();
