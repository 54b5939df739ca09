/*
 * Opens a hidden window with an OpenGL 4.3 context and wraps the compute program, the storage
 * buffers and the buffer textures in owners that delete their GL names on destruction.
 * GLContext::create() has to succeed first, because the other constructors call GL entry points
 * that GLEW loads there. Constructors do not throw: a failed allocation leaves the names at 0 and
 * a failed build leaves usable_ false, so the caller asks valid() or usable() afterwards.
 * Allocation errors are found through the context's shared error flags, which is why they are
 * drained before the calls and read after them.
 */
#include "gl_objects.h"

#include "wvb_log.h"

#include <GLFW/glfw3.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace OpenGL
{

namespace
{

void glfwErrorToLog(int code, const char *text)
{
    WVB_ERROR("glfw", "GLFW error 0x%x: %s", code, text ? text : "");
}

// Prints the info log of a shader or a program (getIv / getLog: the matching GL queries).
template <typename GetIv, typename GetLog>
void printInfoLog(GLuint id, GetIv getIv, GetLog getLog, const char *where, int line)
{
    GLint len = 0;
    getIv(id, GL_INFO_LOG_LENGTH, &len);
    // The reported length counts the terminator and may be 0; at least two zeroed bytes keep the
    // print below a valid empty string.
    std::vector<char> log(static_cast<std::size_t>(len > 0 ? len : 1) + 1, '\0');
    getLog(id, static_cast<GLsizei>(log.size()), nullptr, log.data());
    std::printf("buffer=s %s in %s, %d \n", log.data(), where, line);
    std::fflush(stdout);
}

// An error left behind by an earlier failure (a refused map, say) would otherwise be taken for the
// result of the call that is checked next.
void clearGlErrors()
{
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

} // namespace

bool GLContext::create()
{
    // GLFW accepts the callback before initialisation, so a failing glfwInit is logged too.
    glfwSetErrorCallback(glfwErrorToLog);
    if (!glfwInit()) {
        std::printf("无法初始化GLFW\n");
        std::fflush(stdout);
        glfwTerminate();
        return false;
    }
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    // 4.3 is the first core version with compute shaders and shader storage buffers.
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 4);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    window_ = glfwCreateWindow(1, 1, "GLEW Shader示例", nullptr, nullptr);
    if (!window_) {
        std::printf("无法创建窗口\n");
        std::fflush(stdout);
        glfwTerminate();
        return false;
    }
    glfwHideWindow(window_);
    glfwMakeContextCurrent(window_);
    // Has to be set before glewInit, which reads it when deciding which entry points to load.
    glewExperimental = GL_TRUE;
    const GLenum err = glewInit();
    // GLEW may leave a harmless GL error behind on some drivers; a lost context would report one
    // forever, hence the bounded drain.
    if (err == GLEW_OK)
        clearGlErrors();
    if (err != GLEW_OK || !GLEW_VERSION_4_3) {
        std::printf("无法初始化GLEW\n");
        std::fflush(stdout);
        glfwMakeContextCurrent(nullptr);
        glfwDestroyWindow(window_);
        window_ = nullptr;
        glfwTerminate();
        return false;
    }
    std::printf("create GLContext success\n");
    std::fflush(stdout);
    return true;
}

// GLFW tracks the current context per thread, so this is false on another thread even while the
// context is alive.
bool GLContext::isCurrent() const
{
    return window_ && glfwGetCurrentContext() == window_;
}

GLContext::~GLContext()
{
    // The window is null after a failed create() or after abandon(); GLFW is then left alone.
    if (!window_)
        return;
    glfwMakeContextCurrent(nullptr);
    glfwDestroyWindow(window_);
    glfwTerminate();
}

GLProgram::GLProgram(const char *computeSource)
{
    shader_ = glCreateShader(GL_COMPUTE_SHADER);
    glShaderSource(shader_, 1, &computeSource, nullptr);
    glCompileShader(shader_);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader_, GL_COMPILE_STATUS, &ok);
    if (!ok)
        printInfoLog(shader_, glGetShaderiv, glGetShaderInfoLog, "compileShader", 36);
    program_ = glCreateProgram();
    glAttachShader(program_, shader_);
    glLinkProgram(program_);
    GLint linked = GL_FALSE;
    glGetProgramiv(program_, GL_LINK_STATUS, &linked);
    if (!linked)
        printInfoLog(program_, glGetProgramiv, glGetProgramInfoLog, "GLProgram", 102);
    // Linking is tried even after a failed compile so that both logs are printed, hence both
    // results count here.
    usable_ = ok && linked;
}

GLProgram::~GLProgram()
{
    if (shader_)
        glDeleteShader(shader_);
    if (program_)
        glDeleteProgram(program_);
}

GLSSBOBuffer::GLSSBOBuffer(std::size_t bytes, GLuint binding) : size_(bytes)
{
    clearGlErrors();
    glGenBuffers(1, &id_);
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, id_);
    glBufferData(GL_SHADER_STORAGE_BUFFER, static_cast<GLsizeiptr>(bytes), nullptr, GL_DYNAMIC_DRAW);
    // Running out of memory shows up as a GL error here. With id_ at 0, valid() turns false and
    // the binding point keeps its previous buffer.
    if (glGetError() != GL_NO_ERROR) {
        glDeleteBuffers(1, &id_);
        id_ = 0;
        return;
    }
    glBindBufferBase(GL_SHADER_STORAGE_BUFFER, binding, id_);
}

GLSSBOBuffer::~GLSSBOBuffer()
{
    if (id_)
        glDeleteBuffers(1, &id_);
}

// Invalidating lets the driver hand out fresh storage instead of waiting for the GPU, but the old
// contents are lost, so the caller must write all size() bytes.
void *GLSSBOBuffer::mapWrite()
{
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, id_);
    return glMapBufferRange(GL_SHADER_STORAGE_BUFFER, 0, static_cast<GLsizeiptr>(size_),
                            GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT);
}

const void *GLSSBOBuffer::mapRead()
{
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, id_);
    return glMapBufferRange(GL_SHADER_STORAGE_BUFFER, 0, static_cast<GLsizeiptr>(size_), GL_MAP_READ_BIT);
}

bool GLSSBOBuffer::unmap()
{
    glBindBuffer(GL_SHADER_STORAGE_BUFFER, id_);
    // GL_FALSE means the contents became undefined while mapped, so upload() reports failure even
    // though the copy ran.
    return glUnmapBuffer(GL_SHADER_STORAGE_BUFFER) == GL_TRUE;
}

bool GLSSBOBuffer::upload(const void *src)
{
    void *dst = mapWrite();
    if (!dst)
        return false;
    std::memcpy(dst, src, size_);
    return unmap();
}

GLTexture::GLTexture(std::size_t bytes, const void *data)
{
    clearGlErrors();
    glGenTextures(1, &texture_);
    glGenBuffers(1, &buffer_);
    glBindBuffer(GL_TEXTURE_BUFFER, buffer_);
    glBufferData(GL_TEXTURE_BUFFER, static_cast<GLsizeiptr>(bytes), data, GL_STATIC_DRAW);
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &texture_);
        glDeleteBuffers(1, &buffer_);
        texture_ = buffer_ = 0;
    }
}

GLTexture::~GLTexture()
{
    if (texture_)
        glDeleteTextures(1, &texture_);
    if (buffer_)
        glDeleteBuffers(1, &buffer_);
}

// Borrows the buffer, which its owner still deletes. The texture stays bound to its unit for the
// shader to sample, and unit 0 is made active again for later calls.
GLBufferView::GLBufferView(GLuint buffer, GLenum format, GLuint unit)
{
    clearGlErrors();
    glGenTextures(1, &texture_);
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_BUFFER, texture_);
    glTexBuffer(GL_TEXTURE_BUFFER, format, buffer);
    glActiveTexture(GL_TEXTURE0);
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &texture_);
        texture_ = 0;
    }
}

GLBufferView::~GLBufferView()
{
    if (texture_)
        glDeleteTextures(1, &texture_);
}

} // namespace OpenGL
