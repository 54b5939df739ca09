/*
 * Draws a grid of coloured points with OpenGL, its depth taken from a grey image and its colours
 * from a second one. initialize sizes two float arrays, creates matching buffers and sets the
 * starting view. setData then rewrites the arrays in place, and render draws the buffers before
 * uploading the arrays for the following frame. The camera calls touch only the view and
 * projection matrices, which render multiplies together. lookFrom rebuilds both from identity, so
 * it drops the rotation and zoom scaling gathered in them.
 */
#include "drawwindow.h"

#include "log.h"

#include <QOpenGLShaderProgram>

#include <array>

namespace
{
const char *kVertexShader = "#version 130\n"
                            "in vec3 posAttr;\n"
                            "in vec3 colAttr;\n"
                            "out vec3 col;\n"
                            "uniform mat4 matrix;\n"
                            "void main() {\n"
                            "    col = colAttr;\n"
                            "    gl_Position = matrix * vec4(posAttr, 1.0);\n"
                            "}\n";
const char *kFragmentShader = "#version 130\n"
                              "in vec3 col;\n"
                              "out vec4 fragColor;\n"
                              "void main() {\n"
                              "    fragColor = vec4(col, 1.0);\n"
                              "}\n";

// The angle cameraRotate turns its first two arguments by is the argument divided by this.
constexpr float kTwoPi = 6.28318f;

// The cast to uint8_t matters where char is signed: a byte of 200 would otherwise turn negative
// and could not serve as a table index.
inline uint8_t byteAt(const QByteArray &a, size_t index)
{
    return index < size_t(a.size()) ? uint8_t(a.constData()[index]) : 0;
}
} // namespace

// Negative sizes become 0, so the size_t products made from them later cannot wrap to huge values.
// A factor of at least 1 also keeps setData from dividing by zero.
DrawWindow::DrawWindow(int width, int height, int factor, QMutex *lock, QObject *parent)
    : Openglwindow(lock, parent), m_width(std::max(0, width)), m_height(std::max(0, height)),
      // A factor below 1 (a visible image narrower than the infrared one) samples pixel by pixel.
      m_factor(std::max(1, factor))
{
    log_echo(1, "DrawWindow:%d,%d", m_width, m_height);
}

DrawWindow::~DrawWindow()
{
    log_echo(1, "~DrawWindow");
}

void DrawWindow::lookFrom(const QVector3D &eye, bool flatten)
{
    m_projection.setToIdentity();
    m_projection.perspective(90.0f, 4.0f / 3.0f, 0.1f, 100.0f);
    m_eye = eye;
    m_centre = QVector3D(0, 0, 0);
    m_view.setToIdentity();
    m_view.lookAt(m_eye, m_centre, QVector3D(0, 1, 0));
    // Applied to the points before lookAt, this turns (x, y, z) into (x, -y, -z). Row 0, stored at
    // y = -1, comes out on top, and the negative depths from setData rise toward positive z.
    m_view.rotate(180.0f, 1, 0, 0);
    // The scale acts on eye-space depth. From (2.5, -2.5, 2.5) the origin is about 4.33 away and
    // counts as 1.73, so the perspective divide draws it larger.
    if (flatten)
        m_projection.scale(1, 1, 0.4f);
}

void DrawWindow::initialize()
{
    m_program = std::make_unique<QOpenGLShaderProgram>();
    m_program->addShaderFromSourceCode(QOpenGLShader::Vertex, kVertexShader);
    m_program->addShaderFromSourceCode(QOpenGLShader::Fragment, kFragmentShader);
    m_program->link();
    m_posAttr = m_program->attributeLocation("posAttr");
    m_colAttr = m_program->attributeLocation("colAttr");
    m_matrixUniform = m_program->uniformLocation("matrix");

    const size_t n = size_t(m_width) * size_t(m_height);
    if (n > 0) {
        m_positions.assign(n * 3, 0.0f);
        m_colours.assign(n * 3, 0.0f);
        for (int i = 0; i < m_height; ++i)
            for (int j = 0; j < m_width; ++j) {
                float *p = &m_positions[(size_t(i) * m_width + j) * 3];
                // With a width of 4 the columns fall at -1, -0.5, 0 and 0.5, so the right edge 1
                // is not reached. The third float stays 0 until setData fills it.
                p[0] = float(j) * 2.0f / float(m_width) - 1.0f;
                p[1] = float(i) * 2.0f / float(m_height) - 1.0f;
            }
    }
    glPointSize(2);
    glEnable(GL_POINT_SMOOTH);
    glHint(GL_POINT_SMOOTH_HINT, GL_NICEST);
    if (n > 0) {
        glGenBuffers(2, m_buffers);
        glBindBuffer(GL_ARRAY_BUFFER, m_buffers[0]);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_positions.size() * sizeof(float)), m_positions.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, m_buffers[1]);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_colours.size() * sizeof(float)), m_colours.data(), GL_STATIC_DRAW);
        glGenVertexArrays(1, &m_vertexArray);
        glBindVertexArray(m_vertexArray);
        // glVertexAttribPointer records the buffer bound at the time of the call, and the colour
        // buffer is still bound from the upload above.
        glBindBuffer(GL_ARRAY_BUFFER, m_buffers[0]);
        glVertexAttribPointer(GLuint(m_posAttr), 3, GL_FLOAT, GL_FALSE, 0, nullptr);
        glEnableVertexAttribArray(GLuint(m_posAttr));
        glBindBuffer(GL_ARRAY_BUFFER, m_buffers[1]);
        glVertexAttribPointer(GLuint(m_colAttr), 3, GL_FLOAT, GL_FALSE, 0, nullptr);
        glEnableVertexAttribArray(GLuint(m_colAttr));
        glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    lookFrom(QVector3D(2.5f, -2.5f, 2.5f), true);
    m_zoomSteps = 0;
    m_zoomLimit = kZoomLimit;
    // Set once the arrays have their size, because setData writes into them by index and returns
    // early until this is true.
    m_initialized = true;
    log_echo(1, "DrawWindow::initialize done");
}

void DrawWindow::render()
{
    const QSize vp = viewportSize();
    if (!vp.isEmpty())
        glViewport(0, 0, vp.width(), vp.height());
    // The background gets alpha 0, while the fragment shader gives each point alpha 1.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    // The handle is also 0 after releaseResources, when m_program is null and must not be used.
    if (m_vertexArray == 0)
        return; // an empty grid draws nothing
    m_program->bind();
    m_program->setUniformValue(m_matrixUniform, m_projection * m_view);
    glBlendFunc(GL_ONE, GL_ZERO);
    glBindVertexArray(m_vertexArray);
    glDrawArrays(GL_POINTS, 0, GLsizei(size_t(m_width) * m_height));
    glBindVertexArray(0);
    m_program->release();
    // The arrays as they are now show in the next frame.
    glBindBuffer(GL_ARRAY_BUFFER, m_buffers[0]);
    // Reuses the storage made in initialize. The sizes agree because setData never resizes the
    // vectors. Data set between two frames is uploaded at the end of the next one and seen in the
    // one after it.
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(m_positions.size() * sizeof(float)), m_positions.data());
    glBindBuffer(GL_ARRAY_BUFFER, m_buffers[1]);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(m_colours.size() * sizeof(float)), m_colours.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// Zeroed handles make a second call harmless and stop render from drawing. The float arrays stay,
// so setData can still write to them.
void DrawWindow::releaseResources()
{
    if (m_vertexArray)
        glDeleteVertexArrays(1, &m_vertexArray);
    if (m_buffers[0])
        glDeleteBuffers(2, m_buffers);
    m_vertexArray = 0;
    m_buffers[0] = m_buffers[1] = 0;
    m_program.reset();
}

void DrawWindow::setData(const QByteArray &grey, const QByteArray &colour, int bytesPerPixel)
{
    if (!m_initialized || m_height == 0 || m_width == 0)
        return;
    // Depth by grey level, computed once (the same float expression as per point).
    static const auto kDepth = [] {
        // Level 0 gives depth 0 and level 255 gives about -0.332, which the half turn in lookFrom
        // makes positive.
        std::array<float, 256> t{};
        for (int g = 0; g < 256; ++g)
            t[size_t(g)] = -float(g) / 256.0f / 3.0f;
        return t;
    }();
    const size_t w = size_t(m_width), h = size_t(m_height), f = size_t(m_factor);
    const size_t greyWidth = w / f;
    const size_t b = size_t(std::max(0, bytesPerPixel));
    const size_t n = w * h;
    float *pos = m_positions.data();
    float *col = m_colours.data();
    const auto *gp = reinterpret_cast<const uint8_t *>(grey.constData());
    const auto *cp = reinterpret_cast<const uint8_t *>(colour.constData());
    // Arrays that cover the whole grid take the fast path; short ones read 0 past their end.
    const bool greyCovers = greyWidth * ((h - 1) / f) + (w - 1) / f < size_t(grey.size());
    const bool colourCovers = b >= 3 && b * (n - 1) + 2 < size_t(colour.size());
    for (size_t i = 0; i < h; ++i) {
        // Each grey row serves f grid rows: with f = 2, rows 0 and 1 both read grey row 0.
        const size_t greyRow = greyWidth * (i / f);
        size_t k = i * w;
        if (greyCovers && colourCovers) {
            const uint8_t *g = gp + greyRow;
            const uint8_t *c = cp + b * k;
            for (size_t j = 0, step = 0; j < w; ++j, ++k, c += b) {
                pos[3 * k + 2] = kDepth[*g];
                col[3 * k + 0] = float(c[0]) / 256.0f;
                col[3 * k + 1] = float(c[1]) / 256.0f;
                col[3 * k + 2] = float(c[2]) / 256.0f;
                // Counts out j / f without a division. With f = 2, columns 0 and 1 use the first
                // grey byte, 2 and 3 the second.
                if (++step == f) {
                    step = 0;
                    ++g;
                }
            }
            continue;
        }
        for (size_t j = 0; j < w; ++j, ++k) {
            pos[3 * k + 2] = kDepth[byteAt(grey, greyRow + j / f)];
            const size_t c = b * k;
            col[3 * k + 0] = float(byteAt(colour, c + 0)) / 256.0f;
            col[3 * k + 1] = float(byteAt(colour, c + 1)) / 256.0f;
            col[3 * k + 2] = float(byteAt(colour, c + 2)) / 256.0f;
        }
    }
}

void DrawWindow::cameraRotate(float xAngle, float yAngle, float zAngle)
{
    QMatrix4x4 m;
    m.rotate(yAngle / kTwoPi, 1, 0, 0);
    m.rotate(zAngle, 0, 1, 0);
    m.rotate(xAngle / kTwoPi, 0, 0, -1);
    // Multiplying on the right applies the new turn to the points before the existing view, so it
    // goes about the grid's own axes. rotate() takes degrees: a yAngle of 90 turns about 14.3
    // degrees around x, while zAngle is used undivided.
    m_view = m_view * m;
}

void DrawWindow::cameraZoom(float zoomScale)
{
    m_zoomSteps += zoomScale > 0 ? 1 : -1;
    // Past the limit the counter is held one step beyond it and the projection is left alone: at
    // 20, another positive step gives 21 and returns.
    if (m_zoomSteps < -m_zoomLimit) {
        m_zoomSteps = -m_zoomLimit - 1;
        return;
    }
    if (m_zoomSteps > m_zoomLimit) {
        m_zoomSteps = m_zoomLimit + 1;
        return;
    }
    // Scales eye-space depth and compounds from call to call. A zoomScale of 5 multiplies it by
    // 0.95, which brings the points nearer; a negative one moves them away.
    m_projection.scale(1, 1, 1 - zoomScale / 100);
}

void DrawWindow::changeDirection(DataType::Viewpoint direction)
{
    switch (direction) {
    case DataType::DOWN:
        // The 0.5 in z keeps the line of sight off the up vector (0, 1, 0). Parallel to it, lookAt
        // could not work out a sideways direction.
        lookFrom(QVector3D(0, -2.5f, 0.5f), false);
        break;
    case DataType::UP:
        lookFrom(QVector3D(0, 2.5f, 0.5f), false);
        break;
    case DataType::LEFT:
        lookFrom(QVector3D(-2.5f, 0, 0), false);
        break;
    case DataType::RIGHT:
        lookFrom(QVector3D(2.5f, 0, 0), false);
        break;
    case DataType::FRONT:
        lookFrom(QVector3D(0, 0, 2.5f), false);
        break;
    case DataType::BACK:
        lookFrom(QVector3D(0, 0, -2.5f), false);
        break;
    default:
        lookFrom(QVector3D(2.5f, -2.5f, 2.5f), true);
        break;
    }
}
