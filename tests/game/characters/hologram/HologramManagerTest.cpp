// The see-through view's manager: the key, the battery, the blend of the two
// pictures, the camera height, Locked, and the highlight in the dark.

#include <gtest/gtest.h>

#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "game/characters/camera/CameraArm.h"
#include "tests/game/characters/hologram/HologramTestSupport.h"

namespace hologram_test {
namespace {

using Ostrel::Character::Interaction::HologramView;

class HologramManagerTest : public HologramFixture {};

TEST_F(HologramManagerTest, TheKeyStartsTheViewOnlyWithAQuarterOfTheBattery) {
    struct Case {
        const char* what;
        float barrel;
        bool locked;
        bool on;
    };
    // The limit is inclusive: of a full 10, exactly 2.5 starts the view and 2.4 does not. Locked
    // refuses the key even with a full battery.
    const std::vector<Case> cases = {
        {"2.4 left", 2.4f, false, false},
        {"2.5 left", 2.5f, false, true},
        {"full", 10.0f, false, true},
        {"full but locked", 10.0f, true, false},
    };
    Player();
    HologramManager& manager = Manager();
    Frames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set again for each case, because the frames of the case before have drained or refilled
        // the battery.
        manager._Barrel = c.barrel;
        manager.Locked = c.locked;
        Key(engine::KeyCode::Q, true);
        Frames(1);
        EXPECT_EQ(manager.HologramEnabled(), c.on);
        EXPECT_EQ(HologramView::On(), c.on) << "the characters' gates see the same";
        // The release also prepares the next case, which needs the key to go from up to down
        // again.
        Key(engine::KeyCode::Q, false);
        Frames(1);
        EXPECT_FALSE(manager.HologramEnabled()) << "releasing the key stops it";
    }
}

TEST_F(HologramManagerTest, AnEmptyBatteryStopsTheViewTheFrameAfterItReachesZero) {
    Player();
    HologramManager& manager = Manager();
    Frames(1);
    manager._Barrel = 2.5f;
    Key(engine::KeyCode::Q, true);
    Frames(1);
    ASSERT_TRUE(manager.HologramEnabled());
    Frames(79);  // 80 frames of 1/32 s drain 2.5
    // An exact comparison works because 1/32 and 2.5 have exact binary forms. The frame that
    // started the view drained the first 1/32, and the 79 frames after it drained the rest.
    EXPECT_EQ(manager._Barrel, 0.0f);
    EXPECT_TRUE(manager.HologramEnabled()) << "the input step ran before the energy step";
    // The input step now finds the battery at zero and stops the view, then the energy step adds
    // 1/32. The key is still down, and holding it does not start the view again.
    Frames(1);
    EXPECT_FALSE(manager.HologramEnabled());
    EXPECT_FLOAT_EQ(manager._Barrel, kFrame) << "the refill begins in the same frame";
    Key(engine::KeyCode::Q, false);
    Frames(1);
    // Two frames of refilling have brought the battery to only 2/32 when this press is handled,
    // far below the 2.5 needed.
    Key(engine::KeyCode::Q, true);
    Frames(1);
    EXPECT_FALSE(manager.HologramEnabled()) << "pressing again needs 2.5";
}

TEST_F(HologramManagerTest, TheBatteryRefillsFourTimesFasterInAContainerAndNotAtTimeScaleZero) {
    struct Case {
        const char* what;
        bool hidden;
        bool on;
        float timeScale;
        float change;  // over one second
    };
    const std::vector<Case> cases = {
        {"off in the open", false, false, 1.0f, 1.0f},
        {"on", false, true, 1.0f, -1.0f},
        {"off at time scale 0", false, false, 0.0f, 0.0f},
        {"on at time scale 0", false, true, 0.0f, 0.0f},
        {"off in a container", true, false, 1.0f, 4.0f},  // last: the player stays inside
    };
    CharacterController& player = Player();
    auto& closet = Make("Closet").AddComponent<character_test::BaseContainer>();
    HologramManager& manager = Manager();
    Frames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.hidden) {
            player.OnPlacedInContainer(closet, true);
        }
        // Starting from the middle keeps the limits out of the result: the largest gain ends at 9
        // and the drain at 4, both between empty and the full 10.
        manager._Barrel = 5.0f;
        if (c.on) {
            manager.StartHologram();
        }
        // The battery follows scaled time, so at scale 0 it stays at 5 whether the view is on or
        // off. The scale goes back to 1 before the next case.
        world.GetClock().SetTimeScale(c.timeScale);
        Seconds(1);
        world.GetClock().SetTimeScale(1);
        EXPECT_NEAR(manager._Barrel, 5.0f + c.change, 1e-4f);
        manager.StopHologram();
    }
}

TEST_F(HologramManagerTest, ThePicturesBlendAndTheCameraRisesWhileTheViewIsOn) {
    Player();
    CameraArm& arm = Make("Main Camera").AddComponent<CameraArm>();
    HologramManager& manager = Manager();
    manager.OverrideCameraHeight = 10;
    Frames(1);
    EXPECT_EQ(engine::Shader::GetGlobalFloat("_BaseAlpha"), 1.0f);
    EXPECT_EQ(engine::Shader::GetGlobalFloat("_HologramRange"), 10.0f);
    manager.StartHologram();
    // The height changes within StartHologram itself, with no frame run, whereas the shader values
    // below move frame by frame.
    EXPECT_FLOAT_EQ(arm.Height(), 8.0f);
    Frames(1);
    // Each value closes 4 x 1/32 of its gap per frame.
    EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat("_BaseAlpha"), 0.875f);
    EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat("_HologramAlpha"), 0.125f);
    // With an eighth of the gap closed, the base alpha goes from 1 to 0.875, the hologram alpha
    // from 0 to 0.125, and the range from 10 towards 0 by 1.25, to 8.75.
    EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat("_HologramRange"), 8.75f);
    // Three seconds are 96 frames, which leave (7/8)^96 of the gap, about 0.000003, well inside
    // the limits of 0.01.
    Seconds(3);
    EXPECT_LT(manager._CurrentBaseAlpha, 0.01f);
    EXPECT_GT(manager._CurrentHologramAlpha, 0.99f);
    manager.StopHologram();
    EXPECT_FLOAT_EQ(arm.Height(), 3.4f) << "the camera's own height again";
    Seconds(3);
    EXPECT_GT(engine::Shader::GetGlobalFloat("_BaseAlpha"), 0.99f);
}

TEST_F(HologramManagerTest, InTheDarkTheHighlightShowsAroundThePlayer) {
    struct Case {
        const char* what;
        bool sensor;
        float light;
        float alpha;
        float range;
    };
    // The dark cases fit 1.25 - 2 x light: 0.2 gives 0.85 and 0 gives 1.25. The threshold is
    // exclusive, so at 0.5 the room already counts as lit and the alpha is 0, not 0.25. A player
    // without a sensor is treated as lit.
    const std::vector<Case> cases = {
        {"a dark room", true, 0.2f, 0.85f, 2.0f},      {"total darkness", true, 0.0f, 1.25f, 2.0f},
        {"at the threshold", true, 0.5f, 0.0f, 10.0f}, {"lit", true, 0.9f, 0.0f, 10.0f},
        {"no sensor", false, 0.0f, 0.0f, 10.0f},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CharacterController& player = MakeCharacter(
            {.name = "Player" + std::to_string(index++), .tag = "Player", .guard = false});
        if (c.sensor) {
            player.GetGameObject().AddComponent<FakeLightSensor>().light = c.light;
        }
        HologramManager& manager = Manager();
        // Long enough for the current values to settle on their targets, which is why they are
        // compared with wider tolerances than the target itself.
        Seconds(4);
        EXPECT_NEAR(manager._TargetHologramAlpha, c.alpha, 1e-5f);
        EXPECT_NEAR(manager._CurrentHologramAlpha, c.alpha, 1e-3f);
        EXPECT_NEAR(manager._CurrentHologramRange, c.range, 1e-2f);
        // Player and manager are both replaced for each case, so the sensor and the blended values
        // of one case do not carry over into the next.
        world.Destroy(&manager.GetGameObject());
        world.Destroy(&player.GetGameObject());
        Frames(1);
    }
}

TEST_F(HologramManagerTest, LockedIsSavedAndADeadPlayerEndsTheView) {
    const engine::TypeDescription* type = engine::TypeRegistry::Find("HologramManager");
    // The pointers are asserted because the lines after them dereference them; an unregistered
    // type or field would otherwise crash the test.
    ASSERT_NE(type, nullptr);
    const engine::FieldDescription* locked = type->FindField("Locked");
    ASSERT_NE(locked, nullptr);
    EXPECT_NE(locked->flags & engine::kSaved, 0u);
    EXPECT_EQ(type->FindField("_Barrel"), nullptr) << "the battery is not saved";

    CharacterController& player = Player();
    HologramManager& manager = Manager();
    Frames(1);
    manager.StartHologram();
    ASSERT_TRUE(manager.HologramEnabled());
    player.Kill(nullptr, false, true);
    Frames(1);
    EXPECT_FALSE(manager.HologramEnabled());
    // A fresh press with the battery barely used, so that death is what keeps the view off and not
    // a lack of energy.
    Key(engine::KeyCode::Q, true);
    Frames(1);
    EXPECT_FALSE(manager.HologramEnabled()) << "the dead cannot start it";
}

}  // namespace
}  // namespace hologram_test
