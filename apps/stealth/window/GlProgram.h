#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "apps/stealth/window/GlHandles.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Vector3.h"
#include "engine/core/math/Vector4.h"

namespace stealth {

// A linked GLSL 3.30 program with its uniforms looked up by name (cached).
// Setting a uniform the program does not have is ignored, so one drawing
// path can feed several programs. Needs a current context.
class GlProgram {
public:
    // Compiles and links; a compile or link failure is an error naming the
    // program with the driver's log, and gives null.
    [[nodiscard]] static std::unique_ptr<GlProgram> Build(std::string name,
                                                          std::string_view vertexSource,
                                                          std::string_view fragmentSource);

    void Use() const { glUseProgram(program_.Id()); }
    [[nodiscard]] const std::string& Name() const { return name_; }

    void Set(std::string_view uniform, int value);
    void Set(std::string_view uniform, float value);
    void Set(std::string_view uniform, float x, float y);
    void Set(std::string_view uniform, const engine::Vector3& value);
    void Set(std::string_view uniform, const engine::Vector4& value);
    void Set(std::string_view uniform, const engine::Color& value);
    void Set(std::string_view uniform, const engine::Matrix4x4& value);
    // The upper 3x3 of `value`.
    void SetMatrix3(std::string_view uniform, const engine::Matrix4x4& value);
    // Arrays of `count` entries from `values` (packed as GLSL expects).
    void SetArray3(std::string_view uniform, const float* values, int count);
    void SetArray4(std::string_view uniform, const float* values, int count);

private:
    GlProgram(std::string name, GlProgramName program)
        : name_(std::move(name)), program_(std::move(program)) {}
    [[nodiscard]] GLint Location(std::string_view uniform);

    std::string name_;
    GlProgramName program_;
    std::unordered_map<std::string, GLint> locations_;
};

}  // namespace stealth
