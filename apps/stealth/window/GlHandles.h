#pragma once

#include <utility>

#include "apps/stealth/window/GlApi.h"

namespace stealth {

// Owns one OpenGL object name and deletes it with `Delete` when it goes.
// Move-only; 0 means "none". Every GL object of the host lives in one of
// these, so nothing leaks when a cache entry or the renderer is dropped
// (which must happen while the context that made it is still current).
template <void (*Delete)(GLuint)>
class GlName {
public:
    GlName() = default;
    explicit GlName(GLuint id) : id_(id) {}
    GlName(GlName&& other) noexcept : id_(std::exchange(other.id_, 0)) {}
    GlName& operator=(GlName&& other) noexcept {
        if (this != &other) {
            Reset();
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    GlName(const GlName&) = delete;
    GlName& operator=(const GlName&) = delete;
    ~GlName() { Reset(); }

    [[nodiscard]] GLuint Id() const { return id_; }
    [[nodiscard]] explicit operator bool() const { return id_ != 0; }
    void Reset() {
        if (id_ != 0) {
            Delete(id_);
            id_ = 0;
        }
    }

private:
    GLuint id_ = 0;
};

namespace gl_delete {
inline void Buffer(GLuint id) {
    glDeleteBuffers(1, &id);
}
inline void VertexArray(GLuint id) {
    glDeleteVertexArrays(1, &id);
}
inline void Texture(GLuint id) {
    glDeleteTextures(1, &id);
}
inline void Framebuffer(GLuint id) {
    glDeleteFramebuffers(1, &id);
}
inline void Renderbuffer(GLuint id) {
    glDeleteRenderbuffers(1, &id);
}
inline void Program(GLuint id) {
    glDeleteProgram(id);
}
inline void Shader(GLuint id) {
    glDeleteShader(id);
}
}  // namespace gl_delete

using GlBuffer = GlName<gl_delete::Buffer>;
using GlVertexArray = GlName<gl_delete::VertexArray>;
using GlTexture = GlName<gl_delete::Texture>;
using GlFramebuffer = GlName<gl_delete::Framebuffer>;
using GlRenderbuffer = GlName<gl_delete::Renderbuffer>;
using GlProgramName = GlName<gl_delete::Program>;
using GlShaderName = GlName<gl_delete::Shader>;

// A new object name from `Gen`, one of the glGen* functions (all of one shape).
template <auto Gen, void (*Delete)(GLuint)>
GlName<Delete> MakeName() {
    GLuint id = 0;
    Gen(1, &id);
    return GlName<Delete>(id);
}

inline GlBuffer MakeBuffer() {
    return MakeName<glGenBuffers, gl_delete::Buffer>();
}
inline GlVertexArray MakeVertexArray() {
    return MakeName<glGenVertexArrays, gl_delete::VertexArray>();
}
inline GlTexture MakeTexture() {
    return MakeName<glGenTextures, gl_delete::Texture>();
}
inline GlFramebuffer MakeFramebuffer() {
    return MakeName<glGenFramebuffers, gl_delete::Framebuffer>();
}
inline GlRenderbuffer MakeRenderbuffer() {
    return MakeName<glGenRenderbuffers, gl_delete::Renderbuffer>();
}

}  // namespace stealth
