// The Controller's consumers of what its pipeline produces, after libcamera's qcam ViewFinder. The
// Controller calls them directly on the pipeline's thread (Transfer's), so each guards its own
// state; QML hands them over as objects and the Controller finds the interface by cast.
#pragma once

class QByteArray;
class QImage;
class QRapho;
class QString;

// The 3-D view: the size of the frames that follow, then each frame (copied by the view).
class FrameSink
{
public:
    virtual ~FrameSink() = default;
    virtual void setImageSize(int width, int height, int factor) = 0;
    virtual void setData(const QByteArray &grey, const QByteArray &colour, int bytesPerPixel) = 0;
};

// The recorder: photos to save, every shown picture while a video is recorded, and the end of a
// recording when the stream stops.
class PhotoSink
{
public:
    virtual ~PhotoSink() = default;
    virtual bool saveOnePhoto(const QString &folder, const QString &name, const QImage &picture,
                              const QRapho &photo) = 0;
    // The picture just handed to the live view (shared, not copied); nothing when no video is
    // being recorded.
    virtual void recordPicture(const QImage &picture) = 0;
    virtual void stopRecording() = 0;
};
