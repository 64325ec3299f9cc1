/*
 * Checks material values, the rule that a renderer copies a shared material before it is written
 * to, and the shader tables that materials fall back on. Ownership is tested through pointer
 * identity and weak pointers, values by writing and reading back. Global values and registered
 * shaders are static, so they belong to no single material, and a shader has to be registered
 * before its name can be looked up, also when a material is read from JSON.
 */
#include "engine/render/Material.h"

#include <gtest/gtest.h>

#include <memory>

#include <nlohmann/json.hpp>

#include "RenderTestSupport.h"
#include "engine/assets/JsonFields.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"

namespace engine::render_test {
namespace {

class MaterialTest : public RenderTest {};

// ---- a renderer's own copy ----

TEST_F(MaterialTest, WritingThroughARenderersOwnMaterialLeavesTheSharedOneAlone) {
    auto shared = std::make_shared<Material>();
    shared->SetName("Wall");
    shared->SetMainColor(Color::Red());
    shared->SetFloat("_Alpha", 1.0f);
    MeshRenderer& a = MakeCube("A", {0, 0, 5}, shared);
    MeshRenderer& b = MakeCube("B", {0, 0, 5}, shared);

    // The first call makes the copy and puts it in the renderer's slot, so a plain read through
    // this method also ends the sharing.
    std::shared_ptr<Material> own = a.GetMaterial();
    ASSERT_NE(own, shared);
    EXPECT_EQ(own->Name(), "Wall (Instance)");
    EXPECT_EQ(own->MainColor(), Color::Red());
    // One write to each kind of value: float, colour, keyword and tag. If the copy shared any of
    // these tables with its source, one of the checks on the shared material would fail.
    own->SetFloat("_Alpha", 0.25f);
    own->SetMainColor(Color::Blue());
    own->EnableKeyword("FADE");
    own->SetOverrideTag("HoloType", "Character");

    EXPECT_FLOAT_EQ(shared->GetFloat("_Alpha"), 1.0f);
    EXPECT_EQ(shared->MainColor(), Color::Red());
    EXPECT_FALSE(shared->IsKeywordEnabled("FADE"));
    EXPECT_EQ(shared->GetTag("HoloType", false), "");
    EXPECT_EQ(b.SharedMaterial(), shared);
    // The slot now holds the copy, so the call for the shared material returns it as well. The
    // other renderer keeps the original.
    EXPECT_EQ(a.SharedMaterial(), own);
    // Asking again gives the same copy, not a copy of the copy.
    EXPECT_EQ(a.GetMaterial(), own);
    EXPECT_TRUE(a.OwnsMaterial(0));
    EXPECT_FALSE(b.OwnsMaterial(0));
}

TEST_F(MaterialTest, TheRendererFreesItsCopyAndForgetsItWhenReplaced) {
    auto shared = std::make_shared<Material>();
    MeshRenderer& r = MakeCube("R", {0, 0, 5}, shared);
    // A weak pointer does not keep the copy alive, so it shows whether the renderer was the last
    // owner.
    std::weak_ptr<Material> copy = r.GetMaterial();
    // Assigning a shared material drops the copy, even though this is the same material the copy
    // was made from. The slot then counts as not owned, and the next request makes a new copy.
    r.SetSharedMaterial(shared);
    EXPECT_TRUE(copy.expired());
    EXPECT_FALSE(r.OwnsMaterial(0));

    copy = r.GetMaterial();
    EXPECT_FALSE(copy.expired());
    world.DestroyImmediate(&r.GetGameObject());
    EXPECT_TRUE(copy.expired());
}

TEST_F(MaterialTest, SetMaterialMakesTheGivenMaterialTheRenderersOwn) {
    MeshRenderer& r = MakeCube("R", {0, 0, 5});
    auto given = std::make_shared<Material>();
    // A material given this way is taken as the renderer's own, so asking for it returns the same
    // object and makes no copy.
    r.SetMaterial(given);
    EXPECT_EQ(r.GetMaterial(), given);
    // Without any material the renderer makes an empty one of its own.
    MeshRenderer& bare = MakeCube("Bare", {0, 0, 5});
    auto made = bare.GetMaterial();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(bare.SharedMaterial(), made);
}

TEST_F(MaterialTest, GetMaterialsCopiesEverySlotOnce) {
    auto m0 = std::make_shared<Material>();
    auto m1 = std::make_shared<Material>();
    MeshRenderer& r = MakeCube("R", {0, 0, 5});
    r.SetSharedMaterials({m0, m1});
    auto copies = r.GetMaterials();
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_NE(copies[0], m0);
    EXPECT_NE(copies[1], m1);
    // Compares pointers, so the second call must return the two copies already made and not new
    // ones.
    EXPECT_EQ(r.GetMaterials(), copies);
}

// ---- properties, keywords, tags, queues ----

TEST_F(MaterialTest, ColoursAndVectorsShareOneTableAndMissingNamesReadEmpty) {
    Material m;
    m.SetColor("_TintColor", Color(0.1f, 0.2f, 0.3f, 0.4f));
    // Red, green, blue and alpha are read back as x, y, z and w with no conversion. The next lines
    // check the other direction.
    EXPECT_EQ(m.GetVector("_TintColor"), Vector4(0.1f, 0.2f, 0.3f, 0.4f));
    m.SetVector("_ExplosionCenter", Vector4(1, 2, 3, 0));
    EXPECT_EQ(m.GetColor("_ExplosionCenter"), Color(1, 2, 3, 0));
    // Unset names read as 0, a clear colour or null instead of failing, so HasProperty is needed
    // to tell an unset value from a stored 0.
    EXPECT_EQ(m.GetFloat("_Missing"), 0.0f);
    EXPECT_EQ(m.GetColor("_Missing"), Color::Clear());
    EXPECT_EQ(m.GetTexture("_Missing"), nullptr);
    EXPECT_FALSE(m.HasProperty("_Missing"));
    m.SetMainTexture(Texture2D::BlackTexture());
    EXPECT_TRUE(m.HasProperty("_MainTex"));
}

TEST_F(MaterialTest, KeywordsSwitchOnAndOffOnce) {
    Material m;
    m.EnableKeyword("VARNOK_SHADER_HAS_ALPHA");
    // Keywords form a set and are not counted: enabling twice leaves one entry, and a single
    // disable removes it. Disabling a name that was never set does nothing.
    m.EnableKeyword("VARNOK_SHADER_HAS_ALPHA");
    EXPECT_TRUE(m.IsKeywordEnabled("VARNOK_SHADER_HAS_ALPHA"));
    EXPECT_EQ(m.Keywords().size(), 1u);
    m.DisableKeyword("VARNOK_SHADER_HAS_ALPHA");
    m.DisableKeyword("NEVER_SET");
    EXPECT_FALSE(m.IsKeywordEnabled("VARNOK_SHADER_HAS_ALPHA"));
    EXPECT_TRUE(m.Keywords().empty());
}

TEST_F(MaterialTest, OverrideTagsWinOverTheShadersAndAnEmptyValueRemovesThem) {
    auto shader = std::make_shared<Shader>("Tagged");
    // A lookup goes through the sub-shaders in order and takes the first that has the tag.
    // "RenderType" therefore gives "Opaque" from the first, while "HoloType" is found in the
    // second.
    shader->SetSubShaders({SubShader{{{"RenderType", "Opaque"}}},
                           SubShader{{{"RenderType", "Fade"}, {"HoloType", "All"}}}});
    Material m(shader);
    EXPECT_EQ(m.GetTag("RenderType", true), "Opaque");
    EXPECT_EQ(m.GetTag("HoloType", true), "All");
    // With false the shader is not searched, so the given default comes back although the shader
    // has this tag.
    EXPECT_EQ(m.GetTag("HoloType", false, "none"), "none");
    m.SetOverrideTag("HoloType", "TerminalLinesOut");
    EXPECT_EQ(m.GetTag("HoloType", false), "TerminalLinesOut");
    EXPECT_EQ(m.GetTag("HoloType", true), "TerminalLinesOut");
    m.SetOverrideTag("HoloType", "");
    EXPECT_EQ(m.GetTag("HoloType", true), "All");
    EXPECT_EQ(m.GetTag("Missing", true, "dflt"), "dflt");
}

TEST_F(MaterialTest, RenderQueueComesFromTheShaderUntilSet) {
    auto shader = std::make_shared<Shader>("Transparent/Fade");
    shader->SetRenderQueue(3000);
    Material m;
    EXPECT_EQ(m.RenderQueue(), 2000);
    m.SetShader(shader);
    EXPECT_EQ(m.RenderQueue(), 3000);
    m.SetRenderQueue(2450);
    EXPECT_EQ(m.RenderQueue(), 2450);
    // A value of -1 removes the material's own queue, and the shader's 3000 applies again.
    m.SetRenderQueue(-1);
    EXPECT_EQ(m.RenderQueue(), 3000);
    // The queue is capped at 5000 and a warning is logged. The count of exactly one shows that -1
    // is accepted without a warning.
    m.SetRenderQueue(9000);
    EXPECT_EQ(m.RenderQueue(), 5000);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
}

TEST_F(MaterialTest, ChangingTheShaderKeepsEveryValue) {
    Material m(std::make_shared<Shader>("Standard"));
    m.SetFloat("_Alpha", 0.5f);
    m.EnableKeyword("K");
    m.SetOverrideTag("HoloType", "All");
    m.SetRenderQueue(3000);
    // Values, keywords, tags and a set queue are kept in the material and not in the shader, so
    // they survive the change. The queue stays 3000 because it was set explicitly.
    m.SetShader(std::make_shared<Shader>("Transparent/Fade"));
    EXPECT_EQ(m.GetShader()->Name(), "Transparent/Fade");
    EXPECT_FLOAT_EQ(m.GetFloat("_Alpha"), 0.5f);
    EXPECT_TRUE(m.IsKeywordEnabled("K"));
    EXPECT_EQ(m.GetTag("HoloType", false), "All");
    EXPECT_EQ(m.RenderQueue(), 3000);
}

// ---- global shader values ----

TEST_F(MaterialTest, GlobalValuesAreOneTableByName) {
    Shader::SetGlobalFloat("_HologramAlpha", 0.7f);
    // The second write to a name replaces the first.
    Shader::SetGlobalFloat("_HologramAlpha", 0.8f);
    Shader::SetGlobalVector("_CharacterPos", {1, 0, 2, 0});
    Shader::SetGlobalColor("_HoloColor", Color(0, 1, 0.5f, 1));
    auto map = RenderTexture::GetTemporary(64, 32);
    Shader::SetGlobalTexture("_GlobalHologramMap", map);

    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_HologramAlpha"), 0.8f);
    EXPECT_EQ(Shader::GetGlobalVector("_CharacterPos"), Vector4(1, 0, 2, 0));
    EXPECT_EQ(Shader::GetGlobalColor("_HoloColor"), Color(0, 1, 0.5f, 1));
    // Colours and vectors share one global table, just as they do in a material, so either call
    // can read the other's value.
    EXPECT_EQ(Shader::GetGlobalVector("_HoloColor"), Vector4(0, 1, 0.5f, 1));
    EXPECT_EQ(Shader::GetGlobalTexture("_GlobalHologramMap"), map);
    EXPECT_EQ(Shader::GetGlobalFloat("_Unset"), 0.0f);
    EXPECT_EQ(Shader::GetGlobalTexture("_Unset"), nullptr);
    // Global values are static and last until they are cleared, whichever material or camera is in
    // use.
    Shader::ClearGlobals();
    EXPECT_EQ(Shader::GetGlobalFloat("_HologramAlpha"), 0.0f);
}

TEST_F(MaterialTest, FindGivesRegisteredShadersAndWarnsOfUnknownNames) {
    auto fade = std::make_shared<Shader>("Transparent/Fade");
    Shader::Register(fade);
    // Returns the registered object itself. An unknown name gives null and a warning that contains
    // the name.
    EXPECT_EQ(Shader::Find("Transparent/Fade"), fade);
    EXPECT_EQ(Shader::Find("No/Such"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "No/Such"));
}

// ---- the authored form ----

TEST_F(MaterialTest, FromJsonReadsEveryTableAndSkipsBadEntries) {
    // Must come before FromJson, which resolves the shader by its name.
    Shader::Register(std::make_shared<Shader>("Custom/HoloEnabled"));
    JsonReadContext ctx;
    ctx.file = "Materials/Line.material";
    const auto doc = nlohmann::json::parse(R"({
        "shader": "Custom/HoloEnabled", "renderQueue": 3100,
        "floats": {"_Alpha": 0.5, "_Bad": "x"},
        "colors": {"_Color": "#FF000080", "_HoloColor": [0, 1, 0]},
        "vectors": {"_Params": [1, 2, 3, 4]},
        "keywords": ["A", "B"],
        "tags": {"HoloType": "TerminalLinesOut", "Bad": 3}
    })");
    auto m = Material::FromJson(doc, ctx);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetShader()->Name(), "Custom/HoloEnabled");
    EXPECT_EQ(m->RenderQueue(), 3100);
    EXPECT_FLOAT_EQ(m->GetFloat("_Alpha"), 0.5f);
    // The last two hex digits are the alpha: 80 is 128, so 128 / 255, about 0.502. The colour
    // given as three numbers below gets an alpha of 1.
    EXPECT_NEAR(m->MainColor().a, 128.0f / 255.0f, 1e-4f);
    EXPECT_EQ(m->GetColor("_HoloColor"), Color(0, 1, 0, 1));
    EXPECT_EQ(m->GetVector("_Params"), Vector4(1, 2, 3, 4));
    EXPECT_TRUE(m->IsKeywordEnabled("B"));
    EXPECT_EQ(m->GetTag("HoloType", false), "TerminalLinesOut");
    EXPECT_EQ(m->GetTag("Bad", false), "");
    // The two bad entries are the text under "floats" and the number under "tags". Each is skipped
    // with a warning that names the file, and the rest of the material still loads.
    EXPECT_EQ(ctx.warnings, 2);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Materials/Line.material"));
}

}  // namespace
}  // namespace engine::render_test
