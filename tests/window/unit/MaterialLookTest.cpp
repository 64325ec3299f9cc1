/*
 * Checks how a material is reduced to the few things the window's renderer needs: a colour, a
 * blend kind, whether it is lit, and a queue. There are three ways in, one for ordinary surfaces,
 * one for effects such as lines and particles, and one for views drawn with a replacement shader.
 * Each reads shader name, queue, keywords and properties, and has its own defaults when there is
 * no material or a property is not set.
 */
#include <gtest/gtest.h>

#include <memory>

#include "apps/stealth/window/MaterialLook.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"

namespace stealth {
namespace {

using engine::Color;
using engine::Material;
using engine::Shader;

class MaterialLookTest : public ::testing::Test {
protected:
    // Global shader properties and the known shaders outlive a test, so they are dropped here.
    // Otherwise the hologram colour set in one test would show up in the next.
    ~MaterialLookTest() override {
        Shader::ClearGlobals();
        Shader::ForgetAll();
    }
};

TEST_F(MaterialLookTest, NoMaterialIsTheLitGreyDefault) {
    const MaterialLook look = MaterialLook::Of(nullptr);
    EXPECT_TRUE(look.lit);
    EXPECT_EQ(look.blend, BlendKind::Opaque);
    EXPECT_EQ(look.color, Color(0.8f, 0.8f, 0.8f, 1));
}

TEST_F(MaterialLookTest, TheShaderNameQueueAndAlphaChooseHowItBlends) {
    struct Case {
        const char* shader;
        int queue;
        Color color;
        BlendKind blend;
        bool lit;
    };
    // An empty name means no shader is set, and -1 means the queue is left alone. The two changed
    // Standard rows show that a colour alpha of 0.5 or a queue of 3000 is each enough for alpha
    // blending by itself.
    const Case cases[] = {
        {"", -1, Color(1, 0, 0, 1), BlendKind::Opaque, true},
        {"Standard", -1, Color(1, 0, 0, 0.5f), BlendKind::Alpha, true},
        {"Transparent/Diffuse", -1, Color(1, 0, 0, 1), BlendKind::Alpha, true},
        {"Particles/Additive", -1, Color(1, 0, 0, 1), BlendKind::Additive, false},
        {"Unlit/Color", -1, Color(1, 0, 0, 1), BlendKind::Opaque, false},
        {"Standard", 3000, Color(1, 0, 0, 1), BlendKind::Alpha, true},
    };
    for (const Case& c : cases) {
        auto material = std::make_shared<Material>();
        if (*c.shader != '\0') {
            material->SetShader(std::make_shared<Shader>(c.shader));
        }
        // Set after the shader, so the explicit queue is what the look sees.
        if (c.queue >= 0) {
            material->SetRenderQueue(c.queue);
        }
        material->SetMainColor(c.color);
        const MaterialLook look = MaterialLook::Of(material.get());
        EXPECT_EQ(look.blend, c.blend) << c.shader << " " << c.queue;
        EXPECT_EQ(look.lit, c.lit) << c.shader;
        EXPECT_EQ(look.color, c.color) << c.shader;
    }
}

TEST_F(MaterialLookTest, TheFadeAlphaCountsWhileItsKeywordIsOn) {
    Material material;
    material.SetMainColor(Color(0, 1, 0, 1));
    material.SetFloat("_Alpha", 0.25f);
    // The property alone changes nothing: alpha is still the main colour's 1 until the keyword is
    // enabled.
    EXPECT_EQ(MaterialLook::Of(&material).color.a, 1.0f);
    material.EnableKeyword("VARNOK_SHADER_HAS_ALPHA");
    const MaterialLook faded = MaterialLook::Of(&material);
    EXPECT_FLOAT_EQ(faded.color.a, 0.25f);
    // The blend follows the faded alpha of 0.25, although the main colour itself is opaque.
    EXPECT_EQ(faded.blend, BlendKind::Alpha);
}

TEST_F(MaterialLookTest, EffectsAreUnlitAndBlendedInTheTransparentQueue) {
    const MaterialLook plain = MaterialLook::OfEffect(nullptr);
    EXPECT_FALSE(plain.lit);
    EXPECT_EQ(plain.blend, BlendKind::Alpha);
    EXPECT_EQ(plain.color, Color::White());
    EXPECT_GE(plain.queue, MaterialLook::kTransparentQueue);

    Material tinted;
    // An effect takes its colour from the tint property when the material has one, and is white
    // without a material.
    tinted.SetColor("_TintColor", Color(1, 0.5f, 0, 1));
    EXPECT_EQ(MaterialLook::OfEffect(&tinted).color, Color(1, 0.5f, 0, 1));
}

TEST_F(MaterialLookTest, AReplacementViewUsesTheHologramColour) {
    Material material;
    material.SetMainColor(Color::Red());
    // With no hologram colour set anywhere the result is white; the material's red main colour is
    // not used.
    EXPECT_EQ(MaterialLook::OfReplacement(&material).color, Color::White());
    Shader::SetGlobalColor("_HoloColor", Color(0, 1, 1, 0.5f));
    const MaterialLook global = MaterialLook::OfReplacement(&material);
    EXPECT_EQ(global.color, Color(0, 1, 1, 0.5f));
    EXPECT_EQ(global.blend, BlendKind::Alpha);
    EXPECT_FALSE(global.lit);
    // The material's own value wins over the global one, which is still set at this point.
    material.SetColor("_HoloColor", Color(1, 0, 1, 1));
    EXPECT_EQ(MaterialLook::OfReplacement(&material).color, Color(1, 0, 1, 1));
}

}  // namespace
}  // namespace stealth
