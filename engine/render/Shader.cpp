/*
 * Finds shaders by name, answers queries about sub-shader tags, and holds the global shader
 * values. Find tries the table of known shaders first and falls back to a resource, which it then
 * adds to that table, so later calls share one object. The global setters and getters go through
 * three tables owned by ShaderGlobals, whose accessors are defined at the end. The tables are
 * function-local statics shared by the whole program, with no locking.
 */
#include "engine/render/Shader.h"

#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/render/PropertyTable.h"
#include "engine/render/ShaderGlobals.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

// Being a function-local static, the table is built on first use, so even code running during
// static initialisation can register a shader. The transparent comparator allows lookup by
// string_view without building a string.
std::map<std::string, std::shared_ptr<Shader>, std::less<>>& Known() {
    static std::map<std::string, std::shared_ptr<Shader>, std::less<>> known;
    return known;
}

}  // namespace

using property_table::Put;
using property_table::Read;

Shader::Shader(std::string name) {
    SetName(std::move(name));
}

void Shader::SetSubShaders(std::vector<SubShader> subShaders) {
    subShaders_ = std::move(subShaders);
    // The list must keep at least one entry, so an empty one becomes a single sub-shader without
    // tags.
    if (subShaders_.empty()) {
        subShaders_.emplace_back();
    }
}

std::string Shader::FindTag(std::string_view tag) const {
    for (const SubShader& s : subShaders_) {
        // The first sub-shader carrying the tag ends the search, even if its value is empty, so a
        // caller cannot tell an empty value from a missing tag.
        if (auto it = s.tags.find(tag); it != s.tags.end()) {
            return it->second;
        }
    }
    return {};
}

const SubShader* Shader::FindSubShader(std::string_view tag, std::string_view value) const {
    for (const SubShader& s : subShaders_) {
        // Unlike FindTag, a different value does not end the search: with HoloType "All" then
        // "Character", asking for "Character" reaches the second entry. The returned pointer
        // points into subShaders_ and is good until SetSubShaders or the end of the shader.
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
            // The name becomes the one asked for, so it agrees with the key it is stored under.
            shader->SetName(std::string(name));
            Known().emplace(std::string(name), shader);
            return shader;
        }
    }
    // Failures are not remembered: each further request for the name tries the resource and warns
    // again.
    Debug::LogWarningFormat("Shader '{0}' not found", name);
    return nullptr;
}

void Shader::Register(std::shared_ptr<Shader> shader) {
    if (!shader) {
        return;
    }
    // The key is the name at the time of registration; renaming the shader later does not move its
    // entry.
    const std::string name = shader->Name();
    Known().insert_or_assign(name, std::move(shader));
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
    // Colours share the vector table, so a colour and a vector of the same name overwrite each
    // other, while a float or texture of that name lives separately.
    Put(ShaderGlobals::Vectors(), name, property_table::ColorAsVector(value));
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
    return property_table::ReadColor(ShaderGlobals::Vectors(), name);
}

std::shared_ptr<Texture> Shader::GetGlobalTexture(std::string_view name) {
    return Read(ShaderGlobals::Textures(), name);
}

// The tables are emptied in place, so references a drawing host took from ShaderGlobals stay
// valid.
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
