/*
 * Reduces an engine material to the few values the host draws with. Each of the three functions
 * starts from the struct's defaults and overwrites what the material supplies, so a missing
 * property leaves its default in place. The ordinary look also judges lighting and blending from
 * the shader's name, the effects look runs the ordinary one and then overrides parts of it, and
 * the replacement look ignores the shader's name.
 */
#include "apps/stealth/window/MaterialLook.h"

#include <algorithm>
#include <string>

#include "engine/core/StringCase.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderGlobals.h"

namespace stealth {

namespace {

bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// Lower-cased, so the fragments searched for in Of must be written in lower case. Without a shader
// the text is empty and matches none of them, which leaves the look lit.
std::string ShaderName(const engine::Material& material) {
    return material.GetShader() ? engine::ToLowerAscii(material.GetShader()->Name())
                                : std::string();
}

}  // namespace

MaterialLook MaterialLook::Of(const engine::Material* material) {
    MaterialLook look;
    if (material == nullptr) {
        look.color = engine::Color(0.8f, 0.8f, 0.8f, 1.0f);
        return look;
    }
    if (material->HasProperty("_Color")) {
        look.color = material->GetColor("_Color");
    } else if (material->HasProperty("_TintColor")) {
        look.color = material->GetColor("_TintColor");
    }
    if (material->IsKeywordEnabled("VARNOK_SHADER_HAS_ALPHA") && material->HasProperty("_Alpha")) {
        // Multiplies the colour's own alpha: 0.5 with "_Alpha" at 0.5 gives 0.25. It has to come
        // before the blend choice below, which tests the resulting alpha.
        look.color.a *= std::clamp(material->GetFloat("_Alpha"), 0.0f, 1.0f);
    }
    if (material->HasProperty("_EmissionColor")) {
        look.emission = material->GetColor("_EmissionColor");
    }
    look.texture = material->MainTexture();
    look.queue = material->RenderQueue();
    const std::string shader = ShaderName(*material);
    look.lit = !Contains(shader, "unlit") && !Contains(shader, "particles/");
    // Tested first, so an additive shader stays additive even with a queue of 3000 or a faded
    // colour.
    if (Contains(shader, "additive")) {
        look.blend = BlendKind::Additive;
    } else if (Contains(shader, "transparent") || Contains(shader, "fade") ||
               look.queue >= kTransparentQueue || look.color.a < 0.999f ||
               material->IsKeywordEnabled("VARNOK_SHADER_HAS_ALPHA")) {
        look.blend = BlendKind::Alpha;
    }
    return look;
}

MaterialLook MaterialLook::OfEffect(const engine::Material* material) {
    MaterialLook look;
    if (material != nullptr) {
        look = Of(material);
    }
    look.lit = false;
    if (look.blend == BlendKind::Opaque) {
        look.blend = BlendKind::Alpha;
    }
    // A queue of 2000 is moved to 3000, while one of 2600 is kept.
    if (material == nullptr || look.queue < kTransparentQueue) {
        look.queue = 3000;
    }
    return look;
}

MaterialLook MaterialLook::OfReplacement(const engine::Material* material) {
    MaterialLook look;
    look.lit = false;
    if (material != nullptr && material->HasProperty("_HoloColor")) {
        look.color = material->GetColor("_HoloColor");
    } else if (engine::ShaderGlobals::Vectors().contains("_HoloColor")) {
        look.color = engine::Shader::GetGlobalColor("_HoloColor");
    }
    look.blend = look.color.a < 0.999f ? BlendKind::Alpha : BlendKind::Opaque;
    look.queue = material != nullptr ? material->RenderQueue() : 2000;
    return look;
}

}  // namespace stealth
