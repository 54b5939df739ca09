#pragma once

// One radiometric photo in memory: a reference-counted handle on a Rapho_AllData_t record.
// Copies share one record; setters write it in place, so a handle is filled completely before it
// is handed on. Every buffer the record points to lives on the C heap, the photo coder's allocator.

#include "datatype.h"
#include "rapho_coder.h"

#include <QAtomicInt>
#include <QImage>
#include <QList>
#include <QMetaType>
#include <QSet>
#include <QString>

class QRapho
{
public:
    QRapho();
    QRapho(const QRapho &other);
    QRapho &operator=(const QRapho &other);
    ~QRapho();

    // True when there is no record or it holds none of the three data buffers.
    bool isEmpty() const;
    // Gives this handle a deep copy of its record when other handles share it.
    void detach();
    // A new handle with its own copy of the record and of every buffer it points to.
    QRapho copyData() const;

    void setCurColor(int palette);
    void setCorrectionData(const StereoCalib &calib, const FusionAffine &affine);
    void setImageData(const FrameParams_t &frame);
    void setCameraInfo(const DeviceInfo &info);
    void setEnvParams(const RAPHO_Env_Params &env);
    void setTempItems(const QList<TempItem> &items);
    void setRotateFlip(int rotation, int flip);
    void setInsInfo(int gain, int brightness, int contrast);
    void setIsothermSpan(float low, float high, int enabled);
    void setMixParams(int mixType, double offsetAdjustment, double intensityRatio);
    void setWipeMask(const QSet<int> &indices);

    DeviceInfo cameraInfo() const;
    void mixParams(int &mixType, double &offsetAdjustment, double &intensityRatio) const;
    void insInfo(int &gain, int &brightness, int &contrast) const;
    void isothermSpan(float &low, float &high, bool &enabled) const;
    void rotateFlip(int &rotation, int &flip) const;
    QSet<int> wipeMask() const;
    void correctionData(StereoCalib &calib, FusionAffine &affine) const;
    int curColor() const;
    QList<TempItem> tempItems() const;

    // Writes the photo file: the picture as JPEG carrying the record. The previous file at path
    // survives any failure.
    bool saveToFile(const QString &path, const QImage &picture) const;
    // Reads a photo file into this handle. On success the frame's buffers point into the record
    // (valid until the next load into this handle or until its last holder goes); on failure the
    // handle, frame, items and environment are left as they were.
    bool loadFromFile(const QString &path, FrameParams_t &frame, QList<TempItem> &items,
                      RAPHO_Env_Params &env);

    // The record itself, for readers that need the raw fields.
    const Rapho_AllData_t *record() const;

private:
    struct Block {
        QAtomicInt ref{1};
        Rapho_AllData_t *rec = nullptr;
        bool coderRelease = false; // buffers go through rapho_coder_unpack_release
    };

    explicit QRapho(Block *block) : d(block) {}
    static void drop(Block *block);
    Rapho_AllData_t *rec() const { return d->rec; }

    Block *d;
};

Q_DECLARE_METATYPE(QRapho)
