/*
 * Builds GL programs from source text and sets their uniforms by name. Build compiles both
 * shaders, fixes the attribute slots and links, logging the GL message and returning null on
 * failure. The setters find their uniform through Location, which remembers each answer, and write
 * to the program currently in use, so Use must come before them.
 */
#include "apps/stealth/window/GlProgram.h"

#include <array>
#include <vector>

#include "engine/core/Debug.h"

namespace stealth {

namespace {

std::string InfoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    // GL counts the closing zero in the length. The buffer has at least one zeroed character, so
    // an object without a log gives an empty string.
    std::vector<char> text(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
    if (isProgram) {
        glGetProgramInfoLog(object, length, nullptr, text.data());
    } else {
        glGetShaderInfoLog(object, length, nullptr, text.data());
    }
    return std::string(text.data());
}

GlShaderName Compile(const std::string& program, GLenum kind, std::string_view source) {
    GlShaderName shader(glCreateShader(kind));
    const char* text = source.data();
    // The length is passed along because a string view need not end in a zero.
    const auto length = static_cast<GLint>(source.size());
    glShaderSource(shader.Id(), 1, &text, &length);
    glCompileShader(shader.Id());
    GLint ok = GL_FALSE;
    glGetShaderiv(shader.Id(), GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        engine::Debug::LogErrorFormat("GL program '{0}': the {1} shader does not compile: {2}",
                                      program, kind == GL_VERTEX_SHADER ? "vertex" : "fragment",
                                      InfoLog(shader.Id(), false));
        // The failed shader is deleted as its handle leaves scope, after the log has been read;
        // the caller sees an empty handle.
        return {};
    }
    return shader;
}

}  // namespace

std::unique_ptr<GlProgram> GlProgram::Build(std::string name, std::string_view vertexSource,
                                            std::string_view fragmentSource) {
    // Both are compiled before either is checked, so errors in both shaders are logged in one run.
    const GlShaderName vertex = Compile(name, GL_VERTEX_SHADER, vertexSource);
    const GlShaderName fragment = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    if (!vertex || !fragment) {
        return nullptr;
    }
    GlProgramName program(glCreateProgram());
    glAttachShader(program.Id(), vertex.Id());
    glAttachShader(program.Id(), fragment.Id());
    // Every program of the host reads its vertex channels from these slots.
    glBindAttribLocation(program.Id(), 0, "aPosition");
    glBindAttribLocation(program.Id(), 1, "aNormal");
    glBindAttribLocation(program.Id(), 2, "aUv");
    glBindAttribLocation(program.Id(), 3, "aColor");
    // Attribute slots take effect only at linking, so the bindings above must come first. The
    // shader handles are deleted when this function returns, but GL keeps attached shaders alive
    // as long as the program needs them.
    glLinkProgram(program.Id());
    GLint ok = GL_FALSE;
    glGetProgramiv(program.Id(), GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        engine::Debug::LogErrorFormat("GL program '{0}' does not link: {1}", name,
                                      InfoLog(program.Id(), true));
        return nullptr;
    }
    return std::unique_ptr<GlProgram>(new GlProgram(std::move(name), std::move(program)));
}

// A linked program's locations are fixed, so GL is asked once per name. A name the program does
// not use gives -1, which is remembered too; GL ignores values set at -1, so such a call has no
// effect and logs nothing.
GLint GlProgram::Location(std::string_view uniform) {
    auto it = locations_.find(std::string(uniform));
    if (it == locations_.end()) {
        const std::string key(uniform);
        it = locations_.emplace(key, glGetUniformLocation(program_.Id(), key.c_str())).first;
    }
    return it->second;
}

void GlProgram::Set(std::string_view uniform, int value) {
    glUniform1i(Location(uniform), value);
}

void GlProgram::Set(std::string_view uniform, float value) {
    glUniform1f(Location(uniform), value);
}

void GlProgram::Set(std::string_view uniform, float x, float y) {
    glUniform2f(Location(uniform), x, y);
}

void GlProgram::Set(std::string_view uniform, const engine::Vector3& v) {
    glUniform3f(Location(uniform), v.x, v.y, v.z);
}

void GlProgram::Set(std::string_view uniform, const engine::Vector4& v) {
    glUniform4f(Location(uniform), v.x, v.y, v.z, v.w);
}

void GlProgram::Set(std::string_view uniform, const engine::Color& c) {
    glUniform4f(Location(uniform), c.r, c.g, c.b, c.a);
}

void GlProgram::Set(std::string_view uniform, const engine::Matrix4x4& value) {
    // Both store columns first.
    glUniformMatrix4fv(Location(uniform), 1, GL_FALSE, value.m.data());
}

void GlProgram::SetMatrix3(std::string_view uniform, const engine::Matrix4x4& value) {
    // Takes the upper left 3 x 3 part, column by column: columns start at 0, 4 and 8, and entries
    // 3, 7 and 11 are the bottom row. The translation in 12 to 14 is dropped, as suits directions,
    // which must not move with the object.
    const std::array<float, 9> m{value.m[0], value.m[1], value.m[2], value.m[4], value.m[5],
                                 value.m[6], value.m[8], value.m[9], value.m[10]};
    glUniformMatrix3fv(Location(uniform), 1, GL_FALSE, m.data());
}

// The count is in vectors, not floats: a count of 2 reads 6 floats here and 8 in SetArray4.
void GlProgram::SetArray3(std::string_view uniform, const float* values, int count) {
    glUniform3fv(Location(uniform), count, values);
}

void GlProgram::SetArray4(std::string_view uniform, const float* values, int count) {
    glUniform4fv(Location(uniform), count, values);
}

}  // namespace stealth
