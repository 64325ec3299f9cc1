// The demo's input map lets a game controller alone play: every action of
// the first player has a gamepad binding the engine knows by name, the axes
// on sticks or triggers, and the system player pauses with Start.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputMap.h"
#include "tests/support/ScopedSetting.h"

namespace {

using engine::InputActionType;
using engine::InputSource;

// Whether `binding` is a gamepad control whose name the engine reads.
bool KnownGamepadControl(const engine::InputBinding& binding) {
    // Only the field that belongs to the source is looked up, and a name the engine doesn't know
    // yields an empty optional. Keyboard and mouse bindings fall through to false.
    if (binding.Source == InputSource::GamepadButton) {
        return engine::GamepadButtonFromName(binding.Button).has_value();
    }
    if (binding.Source == InputSource::GamepadAxis) {
        return engine::GamepadAxisFromName(binding.Axis).has_value();
    }
    return false;
}

// Loads the demo's map straight from the content folder. The members are initialised in the order
// declared, so the root has to stay above the map: the other way round, the map would be loaded
// before the root is set.
class GamepadBindings : public ::testing::Test {
protected:
    const test_support::ScopedResourcesRoot root{std::filesystem::path(STEALTH_CONTENT_DIR) /
                                                 "resources"};
    std::shared_ptr<engine::InputMap> map =
        engine::Resources::Load<engine::InputMap>("Input/input");

    // Finds the first player whose system flag matches, or null. The map must have been checked
    // for null before, and the pointer is valid only while the map's player list is.
    [[nodiscard]] const engine::InputPlayerDefinition* Player(bool system) const {
        for (const auto& player : map->Players) {
            if (player.System == system) {
                return &player;
            }
        }
        return nullptr;
    }
};

TEST_F(GamepadBindings, EveryActionOfThePlayerHasAKnownGamepadControl) {
    ASSERT_NE(map, nullptr);
    ASSERT_FALSE(map->Actions.empty());
    const engine::InputPlayerDefinition* player = Player(false);
    ASSERT_NE(player, nullptr) << "a player who is a person";
    for (const engine::InputActionDefinition& action : map->Actions) {
        SCOPED_TRACE(action.Name);
        int gamepad = 0;
        int axes = 0;
        for (const engine::InputBinding& binding : player->Bindings) {
            // A binding with an unknown name is skipped, not failed: the action passes as long as
            // another control of it is known.
            if (binding.Action != action.Name || !KnownGamepadControl(binding)) {
                continue;
            }
            ++gamepad;
            // The comparison adds one for an axis and nothing for a button.
            axes += binding.Source == InputSource::GamepadAxis;
        }
        EXPECT_GE(gamepad, 1) << "no gamepad control drives it";
        if (action.Type == InputActionType::Axis) {
            // Equal counts mean that no button is among the controls: a stick and a button
            // together would give 1 against 2 and fail.
            EXPECT_EQ(axes, gamepad) << "an axis action reads a stick or a trigger";
        }
    }
}

TEST_F(GamepadBindings, TheSystemPlayerPausesWithStart) {
    ASSERT_NE(map, nullptr);
    const engine::InputPlayerDefinition* system = Player(true);
    ASSERT_NE(system, nullptr);
    bool start = false;
    for (const engine::InputBinding& binding : system->Bindings) {
        // Once found it stays true, so later bindings can't undo it. The name is compared exactly,
        // in lower case.
        start =
            start || (binding.Action == "Pause" && binding.Source == InputSource::GamepadButton &&
                      binding.Button == "start");
    }
    EXPECT_TRUE(start);
}

}  // namespace
