#pragma once

// A level with a local player and a control manager whose sources the test
// chooses. The resources are the demo content's, seen through a folder of
// the test's own: a copy of them with the test's control configuration (the
// demo's source templates under "Controls/", the scripted one as
// "TestControls/Scripted").
// The settings start at their defaults; the application's input player is
// the demo's input map's first player.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/InputMap.h"
#include "engine/input/InputPlayer.h"
#include "engine/render/Camera.h"
#include "game/characters/controls/ControlManager.h"
#include "game/characters/controls/ControlModeConfig.h"
#include "game/characters/controls/JoystickConnectManager.h"
#include "game/framework/app/ApplicationManager.h"
#include "game/framework/config/GameSettings.h"
#include "tests/game/characters/character/ActionTestSupport.h"
#include "tests/game/characters/character/CharacterTestSupport.h"
#include "tests/game/characters/controls/ControlsTestSupport.h"

namespace controls_test {

using character_test::CharacterController;

class ControlsFixture : public character_test::CharacterFixture {
protected:
    ControlsFixture();
    ~ControlsFixture() override;

    // The manager, made on a new object from a configuration that lists
    // `templates` (resource paths), all enabled on desktop.
    ControlManager& StartManager(const std::vector<std::string>& templates);
    // The local player, armed (one pistol slot, chosen) unless `armed` is false.
    CharacterController& MakePlayer(bool armed = true);
    // A main camera at `position`, turned by `euler` degrees, as the levels'.
    engine::Camera& MakeCamera(const engine::Vector3& position, const engine::Vector3& euler);
    // The source of type T among the active sources; null when none is.
    template <class T>
    [[nodiscard]] static T* Source() {
        for (const auto& control : ControlManager::ActiveControls()) {
            if (auto* found = dynamic_cast<T*>(control.Get())) {
                return found;
            }
        }
        return nullptr;
    }
    // Plugs a gamepad in (or out, with an empty name) and waits past the
    // watcher's next poll.
    void PlugPad(const std::string& name);
    static void SetToggleRun(bool on);
    static void SetAutoConnect(bool on);

    test_support::TempFolder testResources_;
    std::optional<test_support::ScopedResourcesRoot> root_;
};

}  // namespace controls_test
