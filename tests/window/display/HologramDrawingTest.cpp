// The see-through view in the window: the hologram camera draws only what
// its replacement shader selects by tag into its map, and the host lays that
// map over the picture by "_HologramAlpha", so a character hidden behind a
// wall shows in its hologram colour while the normal view shows the wall.

#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "tests/window/display/WindowTestSupport.h"

namespace stealth::window_test {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

// Gives both cameras one pose and size, so the same pixel in the hologram map and in the picture
// shows the same world point.
class HologramDrawingTest : public WindowTest {
protected:
    // An orthographic camera 10 m up looking straight down.
    engine::Camera& DownCamera(const char* name) {
        GameObject& o = world->CreateGameObject(name);
        o.GetTransform().SetPosition({0, 10, 0});
        o.GetTransform().SetEulerAngles({90, 0, 0});
        auto& camera = o.AddComponent<engine::Camera>();
        camera.SetOrthographic(true);
        camera.SetOrthographicSize(5);
        camera.SetClearFlags(engine::CameraClearFlags::SolidColor);
        return camera;
    }
    // With a null holoType the box gets neither the tag nor a hologram colour, so no sub-shader of
    // the replacement matches it and it stays out of the map.
    void Box(const Vector3& position, const Vector3& scale, const Color& color,
             const char* holoType) {
        GameObject& o = engine::CreatePrimitive(engine::PrimitiveType::Cube);
        o.GetTransform().SetPosition(position);
        o.GetTransform().SetLocalScale(scale);
        auto material =
            std::make_shared<engine::Material>(std::make_shared<engine::Shader>("Unlit/Color"));
        material->SetMainColor(color);
        if (holoType != nullptr) {
            material->SetOverrideTag("HoloType", holoType);
            // Cyan has no red: the test reads the normal picture from the red channel and the
            // hologram from green and blue.
            material->SetColor("_HoloColor", Color(0, 1, 1, 1));
        }
        o.GetComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
    }
};

TEST_F(HologramDrawingTest, TheHologramViewShowsACharacterBehindAWallAndTheNormalViewDoesNot) {
    struct Case {
        const char* what;
        float baseAlpha;
        float hologramAlpha;
        bool characterShows;
    };
    // The wall's 0.5 grey times the base alpha gives the expected red: 128, 0 and 64.
    const std::vector<Case> cases = {
        {"the normal view", 1.0f, 0.0f, false},
        {"the hologram view", 0.0f, 1.0f, true},
        {"half-way", 0.5f, 0.5f, true},
    };
    engine::Camera& main = DownCamera("Main Camera");
    main.GetGameObject().SetTag("MainCamera");
    main.SetBackgroundColor(Color::Black());
    // The character ends at y = 1.8 and the wall starts at 2.85, so from above the 4 by 4 wall
    // hides the 0.8 by 0.8 character completely.
    Box({0, 0.9f, 0}, {0.8f, 1.8f, 0.8f}, Color(1, 0, 0, 1), "Character");  // the character
    Box({0, 3, 0}, {4, 0.3f, 4}, Color(0.5f, 0.5f, 0.5f, 1), nullptr);      // a wall over it

    engine::Camera& holo = DownCamera("Hologram Camera");
    // Drawn before the main camera, so the map is filled when it is laid over the picture.
    holo.SetDepth(-1);
    // Alpha 0 keeps the empty parts of the map from covering the picture.
    holo.SetBackgroundColor(Color(0, 0, 0, 0));
    auto map = std::make_shared<engine::RenderTexture>(640, 360, 16);
    holo.SetTargetTexture(map);
    auto replacement = std::make_shared<engine::Shader>("Hidden/Hologram");
    replacement->SetSubShaders(
        {engine::SubShader{{{"HoloType", "Character"}}}, engine::SubShader{{{"HoloType", "All"}}}});
    holo.SetReplacementShader(replacement, "HoloType");
    engine::Shader::SetGlobalTexture("_GlobalHologramMap", map);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both strengths are set in every case, because the globals keep the values of the case
        // before.
        engine::Shader::SetGlobalFloat("_BaseAlpha", c.baseAlpha);
        engine::Shader::SetGlobalFloat("_HologramAlpha", c.hologramAlpha);
        const RgbaImage image = Draw();
        const Vector3 s = main.WorldToScreenPoint({0, 0.9f, 0});
        const Pixel atCharacter = At(image, static_cast<int>(s.x), static_cast<int>(s.y));
        // 1.5 is within the wall's half width of 2 and outside the character's 0.4, so only the
        // wall lies under this pixel.
        const Vector3 w = main.WorldToScreenPoint({1.5f, 3, 1.5f});
        const Pixel wallOnly = At(image, static_cast<int>(w.x), static_cast<int>(w.y));
        // Half-way this expects 64. It also shows that the hologram takes nothing away from the
        // picture: if it replaced half of what lies under it, red would drop to about 32.
        EXPECT_NEAR(atCharacter.r, 128 * c.baseAlpha, 6)
            << "red is the wall's grey: the character's own colour never shows through it";
        if (c.characterShows) {
            EXPECT_GT(atCharacter.g, atCharacter.r + 60) << "its hologram colour over the wall";
            EXPECT_GT(atCharacter.b, atCharacter.r + 60);
            EXPECT_LT(std::abs(wallOnly.g - wallOnly.b), 4) << "the wall itself has no hologram";
        } else {
            EXPECT_NEAR(atCharacter.g, 128, 4) << "the wall's grey";
            EXPECT_NEAR(atCharacter.b, 128, 4);
        }
        EXPECT_NEAR(wallOnly.r, 128 * c.baseAlpha, 6) << "the normal picture fades with _BaseAlpha";
    }
    // Cleared only after the last case, since the map set before the loop serves all of them.
    engine::Shader::ClearGlobals();
}

}  // namespace
}  // namespace stealth::window_test
