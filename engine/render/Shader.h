#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Vector4.h"

namespace engine {

class Texture;

// One variant of a shader, chosen by its tags when a camera renders with a
// replacement shader.
struct SubShader {
    std::map<std::string, std::string, std::less<>> tags;
};

// A shader as the render model knows it: a name (what materials and the
// drawing host refer to), the default render queue of its materials and its
// sub-shaders with their tags. The host maps names to its own programs.
//
// Shaders are found by name: Find looks among the shaders registered in code,
// then loads the resource "Shaders/" + name (a ".shader" file).
//
// Resource format (".shader", JSON; the name is the resource path below
// "Shaders/"):
//   {"renderQueue": 2000,
//    "subShaders": [{"tags": {"HoloType": "All"}}, {"tags": {"HoloType": "Character"}}]}
// Both keys are optional (queue 2000, one sub-shader without tags).
//
// Global shader values are one table for the whole run, read by every
// shader: floats, vectors (colours are vectors too: a colour set globally
// reads back as the same four numbers through either call) and textures.
// Reads of a name never set give 0, a zero vector, transparent black or null.
class Shader final : public Asset {
public:
    static constexpr int kDefaultRenderQueue = 2000;

    explicit Shader(std::string name);

    [[nodiscard]] int RenderQueue() const { return renderQueue_; }
    void SetRenderQueue(int queue) { renderQueue_ = queue; }
    [[nodiscard]] const std::vector<SubShader>& SubShaders() const { return subShaders_; }
    void SetSubShaders(std::vector<SubShader> subShaders);
    // The value of `tag` on the first sub-shader that has it; empty when none.
    [[nodiscard]] std::string FindTag(std::string_view tag) const;
    // The first sub-shader whose `tag` equals `value`, or null.
    [[nodiscard]] const SubShader* FindSubShader(std::string_view tag,
                                                 std::string_view value) const;

    // A shader by name; an unknown name is a warning naming it and gives null.
    [[nodiscard]] static std::shared_ptr<Shader> Find(std::string_view name);
    // Makes a shader findable by its name without a resource (later ones win).
    static void Register(std::shared_ptr<Shader> shader);
    // Forgets the shaders registered or loaded so far (for tests).
    static void ForgetAll();

    static void SetGlobalFloat(std::string_view name, float value);
    static void SetGlobalVector(std::string_view name, const Vector4& value);
    static void SetGlobalColor(std::string_view name, const Color& value);
    static void SetGlobalTexture(std::string_view name, std::shared_ptr<Texture> value);
    [[nodiscard]] static float GetGlobalFloat(std::string_view name);
    [[nodiscard]] static Vector4 GetGlobalVector(std::string_view name);
    [[nodiscard]] static Color GetGlobalColor(std::string_view name);
    [[nodiscard]] static std::shared_ptr<Texture> GetGlobalTexture(std::string_view name);
    // Every global value is forgotten (for tests and a fresh start).
    static void ClearGlobals();

private:
    int renderQueue_ = kDefaultRenderQueue;
    std::vector<SubShader> subShaders_{SubShader{}};
};

}  // namespace engine
