/*
 * Gives each test a temporary resources folder of its own and points the engine at it, so that a
 * test can choose the active input sources by rewriting one configuration file. Construction fills
 * the folder before it becomes the root, then drops what was cached or set earlier; destruction
 * drops the same state again. StartManager depends on this: it rewrites the configuration,
 * discards the loaded one and only then creates the manager. The other helpers build the player
 * and camera around it, or change the pad and settings while it runs.
 */
#include "tests/game/characters/controls/ControlsFixture.h"

#include <nlohmann/json.hpp>

#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"

namespace controls_test {

namespace {

const std::filesystem::path kContent = std::filesystem::path(STEALTH_CONTENT_DIR) / "resources";

const char* const kConfigFile = "ConfigOstrel.DB.ControlModeConfig.json";

// A copy of the demo's resources with a configuration of no sources.
void CopyContent(const test_support::TempFolder& into) {
    std::filesystem::copy(kContent, into.Path(), std::filesystem::copy_options::recursive);
    // Written after the copy, so that it replaces the demo's own configuration. Until StartManager
    // writes another, no source is listed.
    into.Write(kConfigFile, R"({"type": "Ostrel.DB.ControlModeConfig", "fields": {}})");
}

}  // namespace

ControlsFixture::ControlsFixture() {
    CopyContent(testResources_);
    testResources_.Write("TestControls/Scripted.prefab.json", R"({"id": 1, "name": "Scripted",
        "components": [{"id": 2, "type": "ControlsTest.ScriptedControl"}]})");
    // The root is an optional member so that it can be set here, once the folder is filled, and
    // not before the constructor's body.
    root_.emplace(testResources_.Path());
    engine::Resources::ClearCache();
    Ostrel::DB::ControlModeConfig::ResetForTests();
    GameSettings::ResetForTests();
    auto map = engine::Resources::Load<engine::InputMap>("Input/input");
    // Without a map or a player in it, no current player is set and construction still succeeds.
    if (map && !map->Players.empty()) {
        ApplicationManager::SetCurrentPlayer(
            std::make_shared<engine::InputPlayer>(*map, map->Players.front(), "Input/input"));
    }
}

ControlsFixture::~ControlsFixture() {
    // The shared state goes first, the members after this body. root_ is declared after
    // testResources_, so it ends before the folder it points at.
    ApplicationManager::SetCurrentPlayer(nullptr);
    GameSettings::ResetForTests();
    Ostrel::DB::ControlModeConfig::ResetForTests();
    engine::Resources::ClearCache();
}

ControlManager& ControlsFixture::StartManager(const std::vector<std::string>& templates) {
    nlohmann::json options = nlohmann::json::array();
    for (const std::string& path : templates) {
        // The path serves as name and template alike: {"Controls/WSADmovement"} gives one option
        // with that text in both fields.
        options.push_back({{"Enabled", true},
                           {"EnabledOnDesktop", true},
                           {"EnabledOnMobile", false},
                           {"name", path},
                           {"ControlTemplate", path}});
    }
    const nlohmann::json config = {{"type", "Ostrel.DB.ControlModeConfig"},
                                   {"fields", {{"Options", options}}}};
    testResources_.Write(kConfigFile, config.dump());
    // An earlier read may have kept the old configuration, so both the cached resource and the
    // config's own state are dropped before the manager is made.
    engine::Resources::ClearCache();
    Ostrel::DB::ControlModeConfig::ResetForTests();
    ControlManager& manager = Make("Controls").AddComponent<ControlManager>();
    // The sources exist only after the manager has run a frame; callers dereference Source<T>()
    // straight after this returns.
    Frames(1);
    return manager;
}

CharacterController& ControlsFixture::MakePlayer(bool armed) {
    CharacterController& player =
        MakeCharacter({.name = "Player", .tag = "Player", .guard = false, .focusArm = true});
    engine::Transform* arm = player.CameraFocusArm();
    Make("CameraFocusPoint", &arm->GetGameObject()).AddComponent<character_test::FakeFocusPoint>();
    // Unarmed, the player has no arsenal component at all, which leaves room for a test to add its
    // own.
    if (armed) {
        auto& arsenal = player.GetGameObject().AddComponent<character_test::FakeArsenal>();
        arsenal.slots.push_back({"Pistol", 10, std::make_shared<character_test::FakeWeapon>()});
        arsenal.current = 0;
    }
    return player;
}

void ControlsFixture::PlugPad(const std::string& name) {
    Pad(world, name);
    // The extra tenth of a second guarantees a poll after the event, wherever in its period the
    // watcher was.
    Seconds(JoystickConnectManager::kPollSeconds + 0.1f);
}

void ControlsFixture::SetToggleRun(bool on) {
    GameSettings::Settings().ToggleRun.SetValue(on);
    GameSettings::Settings().ToggleRun.Apply();
}

void ControlsFixture::SetAutoConnect(bool on) {
    GameSettings::Settings().AllowJoystickAutoConnect.SetValue(on);
    GameSettings::Settings().AllowJoystickAutoConnect.Apply();
}

}  // namespace controls_test

namespace controls_test {

engine::Camera& ControlsFixture::MakeCamera(const engine::Vector3& position,
                                            const engine::Vector3& euler) {
    engine::GameObject& object = Make("Main Camera");
    object.SetTag("MainCamera");
    object.GetTransform().SetPosition(position);
    object.GetTransform().SetRotation(engine::Quaternion::Euler(euler));
    engine::Camera& camera = object.AddComponent<engine::Camera>();
    camera.SetFieldOfView(50);
    return camera;
}

}  // namespace controls_test
