#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/assets/Asset.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Vector4.h"

namespace engine {

class Shader;
class Texture;
struct JsonReadContext;

// How a renderer looks: a shader and the values it reads, by property name.
// Properties are floats, four-number vectors (colours are vectors: SetColor
// and GetVector meet in one table, as in the shaders) and textures. Reading
// a property that was never set gives 0, a zero vector, transparent black or
// null. Keywords switch shader variants on and off; override tags replace a
// tag of the shader's sub-shaders for this material only (a camera's
// replacement shader reads them, see Camera::SetReplacementShader).
//
// Materials are assets shared by std::shared_ptr. A copy (the copy
// constructor, or Renderer::GetMaterial) starts with every value of its
// source and an empty resource path; changing it never touches the source.
//
// Resource format (".material", JSON; every key optional):
//   {"shader": "Custom/HoloEnabled", "renderQueue": 3000,
//    "floats": {"_Alpha": 1}, "colors": {"_Color": [1, 0, 0, 1] | "#FF0000"},
//    "vectors": {"_Params": [1, 2, 3, 4]}, "textures": {"_MainTex": "Textures/Wall"},
//    "keywords": ["VARNOK_SHADER_HAS_ALPHA"], "tags": {"HoloType": "All"}}
// An unknown shader or texture is a warning; the rest of the material loads.
class Material final : public Asset {
public:
    using FloatTable = std::map<std::string, float, std::less<>>;
    using VectorTable = std::map<std::string, Vector4, std::less<>>;
    using TextureTable = std::map<std::string, std::shared_ptr<Texture>, std::less<>>;
    using TagTable = std::map<std::string, std::string, std::less<>>;

    // The queue of materials whose shader is missing and that set none.
    static constexpr int kDefaultRenderQueue = 2000;
    static constexpr int kMaxRenderQueue = 5000;

    Material() = default;
    explicit Material(std::shared_ptr<Shader> shader);
    // A copy of every value; the copy has the same name and no resource path.
    Material(const Material& source);
    Material& operator=(const Material&) = delete;

    [[nodiscard]] const std::shared_ptr<Shader>& GetShader() const { return shader_; }
    // Keeps every property, keyword, tag and the render queue.
    void SetShader(std::shared_ptr<Shader> shader) { shader_ = std::move(shader); }

    // The material's own queue when set, else the shader's, else 2000.
    [[nodiscard]] int RenderQueue() const;
    // -1 returns to the shader's queue; other values are clamped to
    // 0..5000 with a warning naming the material.
    void SetRenderQueue(int queue);

    void SetFloat(std::string_view name, float value);
    [[nodiscard]] float GetFloat(std::string_view name) const;
    void SetVector(std::string_view name, const Vector4& value);
    [[nodiscard]] Vector4 GetVector(std::string_view name) const;
    void SetColor(std::string_view name, const Color& value);
    [[nodiscard]] Color GetColor(std::string_view name) const;
    void SetTexture(std::string_view name, std::shared_ptr<Texture> value);
    [[nodiscard]] std::shared_ptr<Texture> GetTexture(std::string_view name) const;
    // Whether a float, vector or texture of that name was set.
    [[nodiscard]] bool HasProperty(std::string_view name) const;

    // The main colour "_Color" and main texture "_MainTex".
    [[nodiscard]] Color MainColor() const { return GetColor("_Color"); }
    void SetMainColor(const Color& value) { SetColor("_Color", value); }
    [[nodiscard]] std::shared_ptr<Texture> MainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(std::shared_ptr<Texture> value) {
        SetTexture("_MainTex", std::move(value));
    }

    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    [[nodiscard]] bool IsKeywordEnabled(std::string_view keyword) const;
    [[nodiscard]] const std::set<std::string, std::less<>>& Keywords() const { return keywords_; }

    // An empty value removes the override.
    void SetOverrideTag(std::string_view tag, std::string_view value);
    // The override tag when set; else, with searchFallbacks, the shader's
    // tag; else defaultValue.
    [[nodiscard]] std::string GetTag(std::string_view tag, bool searchFallbacks,
                                     std::string_view defaultValue = {}) const;

    // Takes every property, keyword, tag and the queue of `source` (not its
    // shader or name).
    void CopyPropertiesFrom(const Material& source);

    // The whole tables, for drawing hosts.
    [[nodiscard]] const FloatTable& Floats() const { return floats_; }
    [[nodiscard]] const VectorTable& Vectors() const { return vectors_; }
    [[nodiscard]] const TextureTable& Textures() const { return textures_; }
    [[nodiscard]] const TagTable& OverrideTags() const { return tags_; }

    // Reads the resource format above; problems are warnings through ctx.
    [[nodiscard]] static std::shared_ptr<Material> FromJson(const nlohmann::json& json,
                                                            JsonReadContext& ctx);

private:
    std::shared_ptr<Shader> shader_;
    int renderQueue_ = -1;
    FloatTable floats_;
    VectorTable vectors_;
    TextureTable textures_;
    std::set<std::string, std::less<>> keywords_;
    TagTable tags_;
};

}  // namespace engine
