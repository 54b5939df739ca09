// The Controller's photos: saving the shown picture as a photo, opening a photo file in its place.
#include "controller.h"

#include "imagestore.h"
#include "log.h"
#include "temperature.h"
#include "transfer.h"
#include "uiinteration.h"

#include <QDateTime>
#include <QDebug>
#include <QFileInfo>
#include <QMutexLocker>
#include <QTransform>

#include <cmath>
#include <cstring>

namespace
{

// A photo's environment as the environment box can show and edit it: a value that is not a number
// takes the default, an infinite one the end of the box's range, an emissivity below 0.01 (which
// would divide the reading by almost nothing) 0.01.
RAPHO_Env_Params usableEnvironment(RAPHO_Env_Params env)
{
    const RAPHO_Env_Params defaults;
    struct Field {
        float RAPHO_Env_Params::*member;
        const char *name;
        float low, high;
    };
    const Field fields[] = {{&RAPHO_Env_Params::dist, "dist", 0.25f, 5.0f},
                            {&RAPHO_Env_Params::ems, "ems", 0.01f, 1.0f},
                            {&RAPHO_Env_Params::hum, "hum", 0.0f, 1.0f},
                            {&RAPHO_Env_Params::ta, "ta", -20.0f, 60.0f},
                            {&RAPHO_Env_Params::tu, "tu", -20.0f, 60.0f}};
    for (const Field &f : fields) {
        float &value = env.*(f.member);
        float usable = value;
        if (std::isnan(value))
            usable = defaults.*(f.member);
        else if (std::isinf(value))
            usable = value > 0 ? f.high : f.low;
        else if (f.member == &RAPHO_Env_Params::ems && value < f.low)
            usable = f.low;
        if (usable != value || std::isnan(value)) {
            log_echo(3, "photo environment %s %f taken as %f", f.name, double(value), double(usable));
            value = usable;
        }
    }
    return env;
}

} // namespace

bool Controller::saveOneFrame(QImage _image, QString _path, QString _fileName)
{
    // What other locks guard is read first: the frame mutex is never held while another is taken.
    const bool photoShown = m_isRapho.load();
    // The last frame of a camera reported lost or gone silent is frozen, not live: nothing is saved
    // from it (after a close the record has no buffers left, and the recorder refuses it).
    if (!photoShown && shownLost()) {
        log_echo(3, "saveOneFrame: the camera was lost, nothing saved");
        return false;
    }
    // A shown photo keeps the camera it was taken with; a live frame takes the connected camera's.
    DeviceInfo camera;
    RAPHO_Env_Params env;
    {
        QMutexLocker lock(&m_stateMutex);
        camera = photoShown ? m_deviceInfo : m_deviceInfoMap.value(m_connectedDevice).value<DeviceInfo>();
        env = m_envParams;
    }
    Temperature *temperature = m_temperature.load();
    const QList<TempItem> items = temperature ? temperature->tempItems() : QList<TempItem>();

    QRapho photo;
    {
        QMutexLocker lock(&m_frameMutex);
        photo.setCurColor(m_paletteColor.load());
        photo.setCorrectionData(m_stereoCalib, m_fusionAffine);
        photo.setImageData(m_frame);
        photo.setCameraInfo(camera);
        photo.setEnvParams(env);
        photo.setTempItems(items);
        photo.setRotateFlip(m_rotate.load(), m_flip.load());
        photo.setInsInfo(m_gain.load(), m_imageProcessor.brightness(), m_imageProcessor.contrast());
        photo.setIsothermSpan(m_isoLowFraction.load(), m_isoHighFraction.load(), m_isoEnable.load() ? 1 : 0);
        if (m_frame.is_doubleInterface) {
            photo.setMixParams(m_fusionMode.load(), m_dualFusionDist.load(), m_dualFusionStrength.load());
            photo.setWipeMask(m_eraser.mask());
        }
    }

    // The picture as the view shows it: mirrored, then turned.
    const int flip = m_flip.load();
    QImage picture = _image.scaled(512, 384, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                         .mirrored((flip & 1) != 0, flip > 1)
                         .transformed(QTransform().rotate(m_rotate.load()), Qt::FastTransformation);
    imageStore::put(QStringLiteral("mainThumnail"), picture);

    PhotoSink *recorder = m_photoSink.load();
    return recorder && recorder->saveOnePhoto(_path, _fileName, picture, photo);
}

void Controller::openRphxFile(QString file_name)
{
    // Opening runs on Transfer's thread, between frames, like the frames it then feeds.
    QMetaObject::invokeMethod(m_transfer, [this, file_name] {
        if (!m_shutDown.load())
            _openRphxFile(file_name);
    });
}

QString Controller::checkPhoto(const QRapho &photo, const FrameParams_t &f) const
{
    const uint64_t n = uint64_t(f.width) * f.height;
    if (n == 0 || !f.image || f.imageBytes < n * 2)
        return QStringLiteral("no infrared picture");
    if (f.temp && (f.bitDepth < 1 || f.bitDepth > 16))
        return QStringLiteral("bit depth %1").arg(f.bitDepth);
    int rotation = 0, flip = 0;
    photo.rotateFlip(rotation, flip);
    if (rotation != 0 && rotation != 90 && rotation != 180 && rotation != 270)
        return QStringLiteral("rotation %1").arg(rotation);
    if (flip < 0 || flip > 3)
        return QStringLiteral("mirroring %1").arg(flip);
    if (f.is_doubleInterface) {
        const uint64_t vn = uint64_t(f.vlWidth) * f.vlHeight;
        if (vn == 0 || !f.vl || f.vlBytes < vn * (f.vlFormat == DataType::RGBA ? 4 : 3))
            return QStringLiteral("no visible picture");
        int mode = 0;
        double dist = 0, strength = 0;
        photo.mixParams(mode, dist, strength);
        if (mode < DataType::IR_ONLY_e || mode > DataType::PIP2_e)
            return QStringLiteral("fusion mode %1").arg(mode);
        const QSet<int> mask = photo.wipeMask();
        for (int index : mask)
            if (index < 0 || uint64_t(index) >= vn)
                return QStringLiteral("mask index %1 outside the picture").arg(index);
    }
    return {};
}

void Controller::_openRphxFile(const QString &path)
{
    log_echo(1, "_openRphxFile %s", path.toLocal8Bit().constData());
    Temperature *temperature = m_temperature.load();

    // Loaded aside and checked: a file that fails leaves the shown photo or stream as it was.
    QRapho loaded;
    FrameParams_t frame;
    std::memset(&frame, 0, sizeof frame);
    QList<TempItem> items;
    RAPHO_Env_Params env;
    bool ok = loaded.loadFromFile(path, frame, items, env);
    if (ok) {
        const QString refused = checkPhoto(loaded, frame);
        if (!refused.isEmpty()) {
            log_echo(4, "photo %s refused: %s", path.toLocal8Bit().constData(),
                     refused.toLocal8Bit().constData());
            ok = false;
        }
    }
    if (!ok) {
        emit UiInteration::instance()->signal_message(DataType::UI_SIG_MSG, tr("Open file failed:") + path);
        log_echo(4, "rapho_unpack failed");
        return;
    }
    env = usableEnvironment(env);

    if (temperature)
        temperature->clearTempItems(false);
    {
        QMutexLocker lock(&m_frameMutex);
        m_photo = loaded; // the previous photo's buffers go with the last handle, below
        m_frame = frame;
    }
    loaded = QRapho();
    {
        QMutexLocker lock(&m_stateMutex);
        m_envParams = env;
    }

    m_isRapho.store(true);
    emit isRaphoChanged();
    {
        StereoCalib calib{};
        FusionAffine affine{};
        m_photo.correctionData(calib, affine);
        QMutexLocker lock(&m_frameMutex);
        m_stereoCalib = calib;
        m_fusionAffine = affine;
    }
    // Runs newSize at once (this is Transfer's thread): buffers, renderer, and the resets.
    emit m_transfer->frameSizeChanged(frame.width, frame.height, frame.bitDepth, frame.vlWidth,
                                      frame.vlHeight, frame.is_doubleInterface != 0);

    if (temperature)
        temperature->addTempItems(items);
    emit envParamsChanged();
    {
        QMutexLocker lock(&m_stateMutex);
        m_deviceInfo = m_photo.cameraInfo();
    }
    emit deviceInfoChanged();
    m_paletteColor.store(m_photo.curColor());
    emit paletteColorChanged();
    int rotation = 0, flip = 0;
    m_photo.rotateFlip(rotation, flip);
    m_rotate.store(rotation);
    m_flip.store(flip);
    emit rotateChanged();
    emit flipChanged();
    int gain = 2, brightness = 128, contrast = 128;
    m_photo.insInfo(gain, brightness, contrast);
    m_gain.store(gain);
    emit gainChanged();
    m_imageProcessor.setBrightness(brightness);
    emit brightnessChanged();
    m_imageProcessor.setContrast(contrast);
    emit contrastChanged();

    if (frame.is_doubleInterface) {
        const QSet<int> mask = m_photo.wipeMask();
        int index = 0;
        {
            QMutexLocker lock(&m_frameMutex);
            m_eraser.setMask(mask);
            index = m_eraser.undoRedoState();
        }
        qDebug() << "getWipeData" << mask.size();
        setWipeWindowIndex(index);
        int mode = 0;
        double dist = 0.5, strength = 0.5;
        m_photo.mixParams(mode, dist, strength);
        m_fusionMode.store(mode);
        m_dualFusionDist.store(dist);
        m_dualFusionStrength.store(strength);
        emit fusionModeChanged();
        emit dualFusionDistChanged();
        emit dualFusionStrengthChanged();
    }

    if (temperature && frame.temp)
        temperature->setTempData(frame.temp, frame.tempBytes);

    float low = 0, high = 1;
    bool enable = false;
    m_photo.isothermSpan(low, high, enable);
    m_isoLowFraction.store(low);
    m_isoHighFraction.store(high);
    m_isoEnable.store(enable);
    m_isoLocked.store(false); // the lock is not stored: a photo opens unlocked
    qDebug() << "isothermTempSpan:" << low << high << enable;
    emit isoColorSpanChanged(low, high, enable, false);

    emit m_transfer->newFrame(&m_frame);

    // Only the last suffix goes, so saving again writes this very file ("a.b.jpg" stays "a.b").
    const QFileInfo info(path);
    const QString baseName = info.completeBaseName();
    {
        QMutexLocker lock(&m_stateMutex);
        m_connectedDevice = baseName;
    }
    emit connectedDeviceChanged();
    emit fileNameChanged(baseName,
                         QVariantMap{{QStringLiteral("fileSize"), qint64(info.size())},
                                     {QStringLiteral("fileModified"),
                                      info.lastModified().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))}});
    emit UiInteration::instance()->signal_message(DataType::UI_SIG_TOAST, tr("Open file:") + baseName);
}

void Controller::refreshPhoto()
{
    if (m_isRapho.load() && !m_shutDown.load())
        emit m_transfer->newFrame(&m_frame);
}
