/*
 * Checks the layer that turns raw key, mouse and gamepad events into named actions for a player.
 * Most tests instantiate the content's manager template, take player 0 from it, send events
 * through Frame and read the actions after the world has stepped. Bad bindings are tested on an
 * InputMap built by hand instead, passed straight to an InputPlayer. Managers share one static
 * "current" slot, so the order in which they are created and destroyed matters.
 */
#include "engine/input/InputMappingManager.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/LogCapture.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/Instantiate.h"
#include "tests/engine/input/InputTestSupport.h"
#include "tests/support/ScopedSetting.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class InputMappingTest : public InputWorldTest {
protected:
    // The cache is static and outlives a fixture, so a template loaded here would stay for later
    // tests. TearDown runs before the members are destroyed, so the world and the resources root
    // still exist at this point.
    void TearDown() override { Resources::ClearCache(); }

    // Every call instantiates the template again, so two calls in one test give two managers in
    // the same world.
    InputMappingManager& ManagerFromContent() {
        auto tpl = Resources::Load<Template>("Input/InputManager");
        EXPECT_NE(tpl, nullptr);
        GameObject& object = Instantiate(*tpl);
        auto* manager = object.GetComponent<InputMappingManager>();
        EXPECT_NE(manager, nullptr);
        return *manager;
    }

    const test_support::ScopedResourcesRoot resources_{fs::path(STEALTH_CONTENT_DIR) / "resources"};
};

TEST_F(InputMappingTest, TheContentMapDefinesTheGameActionsForPlayerZeroAndTheSystemPlayer) {
    // The capture starts before the manager is made, so warnings given while the bindings are read
    // count too.
    LogCapture capture;
    InputMappingManager& manager = ManagerFromContent();
    EXPECT_EQ(InputMappingManager::Current(), &manager);
    auto player = manager.GetPlayer(0);
    ASSERT_NE(player, nullptr);
    ASSERT_NE(manager.GetSystemPlayer(), nullptr);
    EXPECT_EQ(manager.GetPlayer(1), nullptr);
    // Reading an undefined action warns, so reading every name and then finding no warnings shows
    // that the content map defines them all. Axis actions are read as buttons here too.
    for (const char* action :
         {"Move Horizontal", "Move Vertical", "Aim Horizontal", "Aim Vertical", "Interact", "Kill",
          "Holomode", "Pause", "Run", "Shoot", "Weapon Wheel", "Skip"}) {
        EXPECT_FALSE(player->GetButton(action)) << action;
    }
    EXPECT_EQ(capture.Count(LogLevel::Warning), 0u) << "every action is defined and bound";
}

TEST_F(InputMappingTest, AGamepadAxisDrivesAnAxisActionAndATriggerDrivesAButton) {
    auto player = ManagerFromContent().GetPlayer(0);
    Frame({InputEvent::PadConnect(0, "Pad"), InputEvent::PadAxis(0, GamepadAxis::LeftX, -0.4f),
           InputEvent::PadAxis(0, GamepadAxis::RightY, 0.75f)});
    EXPECT_FLOAT_EQ(player->GetAxis("Move Horizontal"), -0.4f);
    EXPECT_FLOAT_EQ(player->GetAxis("Aim Vertical"), 0.75f);
    EXPECT_FALSE(player->GetButton("Shoot"));
    // The press point lies between the two trigger values used here: 0.9 presses the button, and
    // 0.2 below releases it without the trigger returning to zero.
    Frame({InputEvent::PadAxis(0, GamepadAxis::RightTrigger, 0.9f)});
    EXPECT_TRUE(player->GetButton("Shoot"));
    EXPECT_TRUE(player->GetButtonDown("Shoot"));
    Frame();
    EXPECT_TRUE(player->GetButton("Shoot"));
    EXPECT_FALSE(player->GetButtonDown("Shoot"));
    Frame({InputEvent::PadAxis(0, GamepadAxis::RightTrigger, 0.2f)});
    EXPECT_TRUE(player->GetButtonUp("Shoot"));
    // An unplugged pad drives nothing.
    Frame({InputEvent::PadConnect(0, "")});
    // LeftX was last set to -0.4 and no event put it back, so the zero comes from unplugging
    // alone.
    EXPECT_EQ(player->GetAxis("Move Horizontal"), 0.0f);
}

TEST_F(InputMappingTest, KeysDriveButtonsAndKeyPairsDriveAxes) {
    auto player = ManagerFromContent().GetPlayer(0);
    Frame({InputEvent::KeyChange(KeyCode::LeftShift, true)});
    EXPECT_TRUE(player->GetButtonDown("Run"));
    EXPECT_TRUE(player->GetButton("Run"));
    Frame({InputEvent::KeyChange(KeyCode::LeftArrow, true)});
    // A key gives the full -1 in its first frame, with no ramp.
    EXPECT_EQ(player->GetAxis("Move Horizontal"), -1.0f);
    EXPECT_EQ(player->GetAxisPrevious("Move Horizontal"), 0.0f);
    Frame({InputEvent::KeyChange(KeyCode::LeftShift, false)});
    EXPECT_TRUE(player->GetButtonUp("Run"));
    // Two controls on one action: the one of largest size wins.
    Frame({InputEvent::PadConnect(0, "Pad"), InputEvent::PadAxis(0, GamepadAxis::LeftX, 0.5f)});
    EXPECT_EQ(player->GetAxis("Move Horizontal"), -1.0f);
    Frame({InputEvent::KeyChange(KeyCode::LeftArrow, false)});
    // The pad has sent nothing new: its 0.5 from the frame before was outvoted by the key's size
    // of 1 and now shows.
    EXPECT_EQ(player->GetAxis("Move Horizontal"), 0.5f);
}

TEST_F(InputMappingTest, BadBindingsAreDroppedWithWarningsAndUnknownActionsReadNothing) {
    InputMap map;
    map.SetPath("Test/map");
    map.Actions = {{"Fire", InputActionType::Button}, {"Look", InputActionType::Axis}};
    InputPlayerDefinition p;
    // Sets only the action and source; the caller then fills in the field that source needs
    // through Bindings.back().
    auto bind = [](const char* action, InputSource source) {
        InputBinding b;
        b.Action = action;
        b.Source = source;
        return b;
    };
    p.Bindings.push_back(bind("Fire", InputSource::Key));
    p.Bindings.back().Key = "hyper";
    p.Bindings.push_back(bind("Jump", InputSource::Key));
    p.Bindings.back().Key = "space";
    p.Bindings.push_back(bind("Fire", InputSource::GamepadButton));
    p.Bindings.back().Button = "z button";
    p.Bindings.push_back(bind("Look", InputSource::GamepadAxis));
    p.Bindings.back().Axis = "left x";
    p.Bindings.back().Invert = true;
    p.Bindings.back().DeadZone = 0.25f;
    p.Bindings.push_back(bind("Fire", InputSource::MouseButton));
    // The warnings come from the InputPlayer constructor, so the capture must exist first.
    LogCapture capture;
    InputPlayer player(map, p, map.Path());
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "Test/map, player 0, binding 0 (\"Fire\")"));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "binding 1 (\"Jump\"): the action is not"));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "\"z button\""));
    // LeftX at 0.2 lies inside the dead zone of 0.25. The pad is in slot 2, and the binding reads
    // it without naming a slot.
    Frame({InputEvent::Mouse(0, true), InputEvent::PadConnect(2, "Pad"),
           InputEvent::PadAxis(2, GamepadAxis::LeftX, 0.2f)});
    EXPECT_TRUE(player.GetButtonDown("Fire"));
    EXPECT_EQ(player.GetAxis("Look"), 0.0f) << "inside the dead zone";
    Frame({InputEvent::PadAxis(2, GamepadAxis::LeftX, 0.6f)});
    // The value is not rescaled past the dead zone: 0.6 becomes -0.6, only the sign changes.
    EXPECT_FLOAT_EQ(player.GetAxis("Look"), -0.6f) << "inverted";
    // Drops the constructor's warnings, so the count below covers the two "Teleport" reads, which
    // share one warning.
    capture.Clear();
    EXPECT_FALSE(player.GetButton("Teleport"));
    EXPECT_FALSE(player.GetButton("Teleport"));
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1u);
}

TEST_F(InputMappingTest, ASecondManagerStaysIdleAndTheFirstIsCurrent) {
    InputMappingManager& first = ManagerFromContent();
    LogCapture capture;
    InputMappingManager& second = ManagerFromContent();
    EXPECT_EQ(InputMappingManager::Current(), &first);
    EXPECT_EQ(second.GetPlayer(0), nullptr);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "second input-mapping manager"));
    world.DestroyImmediate(&first.GetGameObject());
    // The idle second manager does not move up when the first is destroyed.
    EXPECT_EQ(InputMappingManager::Current(), nullptr);
}

}  // namespace
}  // namespace engine
