/*
 * Writes small asset files into a temporary resource folder and loads them back as materials,
 * shaders, textures, meshes, sprites and render textures. Good files must arrive with their values
 * and share what they refer to, bad ones must load as null with a warning, and partly usable ones
 * must keep what is valid. The last test builds a scene object tree from JSON whose components
 * name those same assets. The fixture writes all files before a test body runs, and every load
 * goes through resource paths without extensions.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "RenderTestSupport.h"
#include "engine/assets/Resources.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/scene/ObjectBuilder.h"
#include "tests/support/ScopedSetting.h"
#include "tests/support/TempFolder.h"

namespace engine::render_test {
namespace {

namespace fs = std::filesystem;

// A PNG header for an image of the given size (the rest of the file is not
// read by the engine).
std::string PngHeader(std::uint32_t width, std::uint32_t height) {
    // The signature contains no zero byte, so a plain literal is enough. The pieces below do
    // contain zeros and need an explicit length, or the string would end at the first one.
    std::string bytes = "\x89PNG\r\n\x1a\n";
    // The chunk length 0x0d is 13: four bytes each for width and height, plus the five bytes added
    // last.
    bytes += std::string("\0\0\0\x0dIHDR", 8);
    for (std::uint32_t v : {width, height}) {
        // PNG stores numbers with the highest byte first, so a width of 256 is written as 00 00 01
        // 00.
        for (int shift = 24; shift >= 0; shift -= 8) {
            bytes += static_cast<char>((v >> shift) & 0xFF);
        }
    }
    bytes += std::string("\x08\x06\0\0\0", 5);
    return bytes;
}

class RenderAssetsTest : public RenderTest {
protected:
    RenderAssetsTest() {
        // The queue is given here and not in the material that uses this shader, so the 3000 read
        // from that material can only come from the shader.
        root_.Write("Shaders/Custom/Holo.shader",
                    R"({"renderQueue": 3000, "subShaders": [{"tags": {"HoloType": "All"}},
                  {"tags": {"HoloType": "Character"}}]})");
        root_.Write("Materials/Line.material",
                    R"({"shader": "Custom/Holo", "colors": {"_HoloColor": "#00FF00"},
                  "textures": {"_MainTex": "Textures/Atlas"}, "tags": {"HoloType": "All"}})");
        root_.Write("Materials/Orphan.material",
                    R"({"shader": "Custom/Missing", "floats": {"_A": 2}})");
        root_.Write("Meshes/Tri.mesh", R"({"vertices": [[0,0,0],[1,0,0],[0,0,1]],
                  "uv": [[0,0],[1,0],[0,1]], "subMeshes": [[0,2,1]], "dynamic": true})");
        root_.Write("Textures/Atlas.png", PngHeader(256, 128));
        root_.Write("UI/Icon.sprite", R"({"texture": "Textures/Atlas", "rect": [64, 0, 64, 64],
                  "pivot": [0.5, 0]})");
        // This rectangle runs from x = 200 to 300 on a texture 256 wide, so it sticks out on the
        // right by 44.
        root_.Write("UI/Wide.sprite",
                    R"({"texture": "Textures/Atlas", "rect": [200, 0, 100, 10]})");
        root_.Write("Targets/DummyRT.rendertexture",
                    R"({"width": 64, "height": 32, "depth": 16, "filter": "Point"})");
        // The JSON stops in the middle of a value, so this file fails in parsing, while the mesh
        // and render texture below parse well and fail on their contents.
        root_.Write("Bad/Broken.material", R"({"shader": )");
        root_.Write("Bad/Garbage.png", "not an image at all, just text");
        // Indices 1 and 2 point past the single vertex.
        root_.Write("Bad/Indices.mesh", R"({"vertices": [[0,0,0]], "subMeshes": [[0,1,2]]})");
        root_.Write("Bad/Huge.rendertexture", R"({"width": 100000, "height": 4})");
    }

    // The folder must be declared before the resource root that points into it. Destruction runs
    // in reverse, so the old root is back in place before the folder object goes.
    test_support::TempFolder root_{"render"};
    const test_support::ScopedResourcesRoot resources_{root_.Path()};
};

TEST_F(RenderAssetsTest, EveryRenderAssetLoadsByItsResourcePath) {
    auto material = Resources::Load<Material>("Materials/Line");
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->Name(), "Line");
    ASSERT_NE(material->GetShader(), nullptr);
    EXPECT_EQ(material->GetShader()->Name(), "Custom/Holo");
    EXPECT_EQ(material->RenderQueue(), 3000);
    EXPECT_EQ(material->GetColor("_HoloColor"), Color::Green());
    EXPECT_EQ(material->GetTag("HoloType", false), "All");
    // The material hands out its texture as the base type, and the cast also proves that a
    // Texture2D was loaded.
    auto atlas = std::dynamic_pointer_cast<Texture2D>(material->MainTexture());
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->Width(), 256);
    EXPECT_EQ(atlas->Height(), 128);
    EXPECT_EQ(atlas->SourceFile(), root_ / "Textures/Atlas.png");

    auto shader = Shader::Find("Custom/Holo");
    // Comparing pointers shows that the lookup by name and the material share one shader object.
    // The sprite's texture is compared with the material's atlas in the same way further down.
    EXPECT_EQ(shader, material->GetShader());
    EXPECT_NE(shader->FindSubShader("HoloType", "Character"), nullptr);

    auto mesh = Resources::Load<Mesh>("Meshes/Tri");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->VertexCount(), 3);
    EXPECT_EQ(mesh->Uv(0).size(), 3u);
    EXPECT_EQ(mesh->GetTriangles(0), (std::vector<std::int32_t>{0, 2, 1}));
    EXPECT_TRUE(mesh->IsDynamic());
    ExpectNear(mesh->GetBounds().Max(), {1, 0, 1}, 1e-6f);

    auto icon = Resources::Load<Sprite>("UI/Icon");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->GetTexture(), atlas);
    EXPECT_EQ(icon->TextureRect(), Rect(64, 0, 64, 64));
    EXPECT_EQ(icon->Pivot(), Vector2(0.5f, 0));

    auto target = Resources::Load<RenderTexture>("Targets/DummyRT");
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->Name(), "DummyRT");
    EXPECT_EQ(target->Width(), 64);
    EXPECT_EQ(target->Depth(), 16);
    EXPECT_EQ(target->GetFilterMode(), FilterMode::Point);
    EXPECT_FALSE(target->IsTemporary());
    // Checked last, so it covers every load above, including the assets that were only reached
    // through others.
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
}

TEST_F(RenderAssetsTest, BadFilesAreWarningsNamingThemAndLoadAsNothing) {
    const char* broken[] = {"Bad/Broken", "Bad/Garbage", "Bad/Indices", "Bad/Huge"};
    for (const char* path : broken) {
        log.Clear();
        EXPECT_EQ(Resources::LoadAsset(path), nullptr) << path;
        // The warning may name the whole resource path or only its last part, such as "Broken" for
        // "Bad/Broken".
        const bool named = log.Contains(LogLevel::Warning, path) ||
                           log.Contains(LogLevel::Warning, fs::path(path).filename().string());
        EXPECT_TRUE(named) << path;
    }
}

TEST_F(RenderAssetsTest, AMissingShaderOrAClippedSpriteStillLoadsTheRest) {
    auto orphan = Resources::Load<Material>("Materials/Orphan");
    ASSERT_NE(orphan, nullptr);
    // The shader stays null, yet the float from the same file is kept, so one bad reference does
    // not cost the whole material.
    EXPECT_EQ(orphan->GetShader(), nullptr);
    EXPECT_FLOAT_EQ(orphan->GetFloat("_A"), 2.0f);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Custom/Missing"));

    auto wide = Resources::Load<Sprite>("UI/Wide");
    ASSERT_NE(wide, nullptr);
    // The width is cut to 256 - 200 = 56, while position and height stay as written.
    EXPECT_EQ(wide->TextureRect(), Rect(200, 0, 56, 10));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "clipped"));
}

TEST_F(RenderAssetsTest, ScenesAuthorCamerasRenderersAndLightsByName) {
    ObjectBuilder builder(world, scene, "Levels/Room.scene.json");
    builder.LoadFromResources();
    // Assets are named by resource path, enums by their text and colours by array or hex string,
    // so this tree runs each of those conversions.
    const auto object = nlohmann::json::parse(R"({
        "name": "Room", "children": [
          {"name": "Main Camera", "tag": "MainCamera", "position": [0, 10, -5],
           "components": [{"type": "Camera", "fields": {
              "fieldOfView": 45, "nearClipPlane": 0.5, "farClipPlane": 60,
              "rect": [0, 0, 0.5, 1], "depth": 2, "cullingMask": 5,
              "clearFlags": "SolidColor", "backgroundColor": [0, 0, 0, 1],
              "targetTexture": "Targets/DummyRT"}},
             {"type": "BlurPostProcess", "fields": {"Intensity": 0.3}}]},
          {"name": "Wall", "position": [0, 0, 10],
           "components": [{"type": "MeshFilter", "fields": {"sharedMesh": "Meshes/Tri"}},
                          {"type": "MeshRenderer", "fields": {"materials": ["Materials/Line"],
                             "shadowCastingMode": "Off", "lightProbeUsage": "Off"}}]},
          {"name": "Lamp", "components": [{"type": "Light", "fields": {
              "type": "Spot", "color": "#FF8000", "intensity": 2, "range": 7, "spotAngle": 50}}]},
          {"name": "Laser", "components": [{"type": "LineRenderer", "fields": {
              "positions": [[0, 1, 0], [0, 1, 9]], "startWidth": 0.015, "endWidth": 0.015,
              "numCapVertices": 4}}]}]})");
    GameObject* root = builder.BuildObjectTree(object, nullptr);
    builder.Finish();
    ASSERT_NE(root, nullptr);
    // A field or type the builder could not apply should show up here, before the values are
    // checked one by one.
    EXPECT_EQ(builder.Warnings(), 0);

    // The main camera is found through its tag, not its object name.
    Camera* cam = Camera::Main();
    ASSERT_NE(cam, nullptr);
    EXPECT_FLOAT_EQ(cam->FieldOfView(), 45);
    EXPECT_FLOAT_EQ(cam->FarClipPlane(), 60);
    EXPECT_EQ(cam->GetRect(), Rect(0, 0, 0.5f, 1));
    EXPECT_FLOAT_EQ(cam->Depth(), 2);
    // The mask 5 has bits 0 and 2 set, which selects layers 0 and 2.
    EXPECT_EQ(cam->CullingMask().value, 5u);
    EXPECT_EQ(cam->ClearFlags(), CameraClearFlags::SolidColor);
    ASSERT_NE(cam->TargetTexture(), nullptr);
    // The pixel width comes from the target texture and not from the 1280 pixel screen: 64 wide
    // times the 0.5 of the view rectangle is 32.
    EXPECT_EQ(cam->PixelWidth(), 32);
    // The blur component on the same object is picked up by the camera as an image effect.
    ASSERT_EQ(cam->ImageEffects().size(), 1u);

    auto* wall = root->GetTransform().Find("Wall")->GetGameObject().GetComponent<MeshRenderer>();
    ASSERT_NE(wall, nullptr);
    ASSERT_NE(wall->SharedMaterial(), nullptr);
    EXPECT_EQ(wall->SharedMaterial()->Name(), "Line");
    EXPECT_EQ(wall->GetShadowCastingMode(), ShadowCastingMode::Off);
    EXPECT_EQ(wall->GetLightProbeUsage(), LightProbeUsage::Off);
    // This needs the mesh named by the MeshFilter, so it shows that the renderer found its
    // neighbour's geometry.
    EXPECT_TRUE(wall->HasGeometry());

    auto* lamp = root->GetTransform().Find("Lamp")->GetGameObject().GetComponent<Light>();
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->Type(), LightType::Spot);
    // Hex 80 is 128, so green is 128 / 255 and not exactly one half.
    EXPECT_EQ(lamp->GetColor(), Color(1, 128.0f / 255.0f, 0, 1));
    EXPECT_FLOAT_EQ(lamp->SpotAngle(), 50);

    auto* laser = root->GetTransform().Find("Laser")->GetGameObject().GetComponent<LineRenderer>();
    ASSERT_NE(laser, nullptr);
    EXPECT_EQ(laser->PositionCount(), 2);
    EXPECT_EQ(laser->GetPosition(1), Vector3(0, 1, 9));
    EXPECT_EQ(laser->NumCapVertices(), 4);
}

}  // namespace
}  // namespace engine::render_test
