#include "engine/render/Shader.h"

#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/render/ShaderGlobals.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

std::map<std::string, std::shared_ptr<Shader>, std::less<>>& Known() {
    static std::map<std::string, std::shared_ptr<Shader>, std::less<>> known;
    return known;
}

template <class Table>
void Put(Table& table, std::string_view name, typename Table::mapped_type value) {
    if (auto it = table.find(name); it != table.end()) {
        it->second = std::move(value);
    } else {
        table.emplace(std::string(name), std::move(value));
    }
}

template <class Table>
typename Table::mapped_type Read(const Table& table, std::string_view name) {
    auto it = table.find(name);
    return it == table.end() ? typename Table::mapped_type{} : it->second;
}

}  // namespace

Shader::Shader(std::string name) {
    SetName(std::move(name));
}

void Shader::SetSubShaders(std::vector<SubShader> subShaders) {
    subShaders_ = std::move(subShaders);
    if (subShaders_.empty()) {
        subShaders_.emplace_back();
    }
}

std::string Shader::FindTag(std::string_view tag) const {
    for (const SubShader& s : subShaders_) {
        if (auto it = s.tags.find(tag); it != s.tags.end()) {
            return it->second;
        }
    }
    return {};
}

const SubShader* Shader::FindSubShader(std::string_view tag, std::string_view value) const {
    for (const SubShader& s : subShaders_) {
        if (auto it = s.tags.find(tag); it != s.tags.end() && it->second == value) {
            return &s;
        }
    }
    return nullptr;
}

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
    if (auto it = Known().find(name); it != Known().end()) {
        return it->second;
    }
    const std::string path = "Shaders/" + std::string(name);
    if (!name.empty() && Resources::Exists(path)) {
        if (auto shader = Resources::Load<Shader>(path)) {
            shader->SetName(std::string(name));
            Known().emplace(std::string(name), shader);
            return shader;
        }
    }
    Debug::LogWarningFormat("Shader '{0}' not found", name);
    return nullptr;
}

void Shader::Register(std::shared_ptr<Shader> shader) {
    if (!shader) {
        return;
    }
    const std::string name = shader->Name();
    Put(Known(), name, std::move(shader));
}

void Shader::ForgetAll() {
    Known().clear();
}

void Shader::SetGlobalFloat(std::string_view name, float value) {
    Put(ShaderGlobals::Floats(), name, value);
}

void Shader::SetGlobalVector(std::string_view name, const Vector4& value) {
    Put(ShaderGlobals::Vectors(), name, value);
}

void Shader::SetGlobalColor(std::string_view name, const Color& value) {
    Put(ShaderGlobals::Vectors(), name, Vector4(value.r, value.g, value.b, value.a));
}

void Shader::SetGlobalTexture(std::string_view name, std::shared_ptr<Texture> value) {
    Put(ShaderGlobals::Textures(), name, std::move(value));
}

float Shader::GetGlobalFloat(std::string_view name) {
    return Read(ShaderGlobals::Floats(), name);
}

Vector4 Shader::GetGlobalVector(std::string_view name) {
    return Read(ShaderGlobals::Vectors(), name);
}

Color Shader::GetGlobalColor(std::string_view name) {
    auto& table = ShaderGlobals::Vectors();
    auto it = table.find(name);
    if (it == table.end()) {
        return Color::Clear();
    }
    const Vector4& v = it->second;
    return {v.x, v.y, v.z, v.w};
}

std::shared_ptr<Texture> Shader::GetGlobalTexture(std::string_view name) {
    return Read(ShaderGlobals::Textures(), name);
}

void Shader::ClearGlobals() {
    ShaderGlobals::Floats().clear();
    ShaderGlobals::Vectors().clear();
    ShaderGlobals::Textures().clear();
}

ShaderGlobals::FloatTable& ShaderGlobals::Floats() {
    static FloatTable table;
    return table;
}

ShaderGlobals::VectorTable& ShaderGlobals::Vectors() {
    static VectorTable table;
    return table;
}

ShaderGlobals::TextureTable& ShaderGlobals::Textures() {
    static TextureTable table;
    return table;
}

}  // namespace engine
