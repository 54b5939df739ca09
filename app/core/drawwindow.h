#pragma once

#include "datatype.h"
#include "openglwindow.h"

#include <QByteArray>
#include <QMatrix4x4>
#include <QVector3D>

#include <memory>
#include <vector>

class QOpenGLShaderProgram;

// The 3-D point view's renderer: one point per grid cell, x and y spread over -1..1, lifted toward
// the viewer by the grey level of its pixel and coloured by the displayed picture.
// Every call but the constructor and destructor is made with the owning item's lock held (the
// draw calls take it themselves through renderNow).
class DrawWindow : public Openglwindow
{
    Q_OBJECT

public:
    DrawWindow(int width, int height, int factor, QMutex *lock, QObject *parent = nullptr);
    ~DrawWindow() override;

    // grey: the 8-bit infrared image of (width / factor) columns; colour: the displayed picture,
    // width x height pixels of `bytesPerPixel` bytes. Bytes past the end of either read as 0.
    // Writes into the preallocated arrays; allocates nothing.
    void setData(const QByteArray &grey, const QByteArray &colour, int bytesPerPixel);
    void cameraRotate(float xAngle, float yAngle, float zAngle);
    void cameraZoom(float zoomScale);
    void changeDirection(DataType::Viewpoint direction);

    bool isInitialized() const { return m_initialized; }
    int gridWidth() const { return m_width; }
    int gridHeight() const { return m_height; }
    int factor() const { return m_factor; }
    const QMatrix4x4 &projection() const { return m_projection; }
    const QMatrix4x4 &view() const { return m_view; }
    QVector3D eye() const { return m_eye; }
    int zoomSteps() const { return m_zoomSteps; }
    const std::vector<float> &positions() const { return m_positions; }
    const std::vector<float> &colours() const { return m_colours; }

    static constexpr int kZoomLimit = 20;

protected:
    void initialize() override;
    void render() override;
    void releaseResources() override;

private:
    // Projection and view for an eye looking at the origin; `flatten` scales depth by 0.4.
    void lookFrom(const QVector3D &eye, bool flatten);

    const int m_width;
    const int m_height;
    const int m_factor;
    bool m_initialized = false;
    std::unique_ptr<QOpenGLShaderProgram> m_program;
    int m_posAttr = -1;
    int m_colAttr = -1;
    int m_matrixUniform = -1;
    std::vector<float> m_positions;
    std::vector<float> m_colours;
    GLuint m_buffers[2] = {0, 0};
    GLuint m_vertexArray = 0;
    QMatrix4x4 m_projection;
    QMatrix4x4 m_view;
    QVector3D m_eye;
    QVector3D m_centre;
    int m_zoomSteps = 0;
    int m_zoomLimit = kZoomLimit;
};
