#pragma once
// Thin owners of the GL objects the renderer uses. Each must be released while the context that
// created it is current.

#include <GL/glew.h>

#include <cstddef>
#include <string>

struct GLFWwindow;

class GLAPIBase
{
public:
    virtual ~GLAPIBase() = default;
};

namespace OpenGL
{

// The hidden 1 x 1 window whose context the renderer uses. Destroying it ends GLFW.
class GLContext
{
public:
    GLContext() = default;
    ~GLContext();
    GLContext(const GLContext &) = delete;
    GLContext &operator=(const GLContext &) = delete;

    // Sets up GLFW, the window and GLEW and makes the context current on the calling thread.
    bool create();
    bool isCurrent() const;
    // Forgets the window without touching GLFW, for a release from a thread where the context is
    // not current (it cannot be torn down safely there).
    void abandon() { window_ = nullptr; }

private:
    GLFWwindow *window_ = nullptr;
};

class GLProgram : public GLAPIBase
{
public:
    explicit GLProgram(const char *computeSource);
    ~GLProgram() override;
    GLProgram(const GLProgram &) = delete;
    GLProgram &operator=(const GLProgram &) = delete;

    GLuint id() const { return program_; }
    bool usable() const { return usable_; }
    GLint uniform(const char *name) const { return glGetUniformLocation(program_, name); }

private:
    GLuint shader_ = 0;
    GLuint program_ = 0;
    bool usable_ = false;
};

class GLSSBOBuffer
{
public:
    GLSSBOBuffer(std::size_t bytes, GLuint binding);
    ~GLSSBOBuffer();
    GLSSBOBuffer(const GLSSBOBuffer &) = delete;
    GLSSBOBuffer &operator=(const GLSSBOBuffer &) = delete;

    GLuint id() const { return id_; }
    std::size_t size() const { return size_; }
    bool valid() const { return id_ != 0; }
    // Writes the whole buffer from src, which must hold size() bytes.
    bool upload(const void *src);
    // Maps the whole buffer for writing (contents discarded) / for reading; null on failure.
    void *mapWrite();
    const void *mapRead();
    bool unmap();

private:
    GLuint id_ = 0;
    std::size_t size_ = 0;
};

class GLTexture : public GLAPIBase
{
public:
    GLTexture(std::size_t bytes, const void *data);
    ~GLTexture() override;
    GLTexture(const GLTexture &) = delete;
    GLTexture &operator=(const GLTexture &) = delete;

    GLuint texture() const { return texture_; }
    GLuint buffer() const { return buffer_; }
    bool valid() const { return texture_ != 0 && buffer_ != 0; }

private:
    GLuint texture_ = 0;
    GLuint buffer_ = 0;
};

// A buffer texture that reads an existing buffer with the given texel format.
class GLBufferView
{
public:
    GLBufferView(GLuint buffer, GLenum format, GLuint unit);
    ~GLBufferView();
    GLBufferView(const GLBufferView &) = delete;
    GLBufferView &operator=(const GLBufferView &) = delete;

    bool valid() const { return texture_ != 0; }

private:
    GLuint texture_ = 0;
};

} // namespace OpenGL
