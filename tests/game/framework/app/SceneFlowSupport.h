#pragma once

// A whole-game world for the tests of start-up, scene changes, the level
// driver and the save manager: a content folder made fresh for each test
// (a build list, small scenes, the campaign owner's template), a fresh
// persistent data folder, and a world with the standard services.
//
// The scenes: "Boot", "MainMenu" (a save manager), "Loading" (the start
// button), "Level_01" (a level driver, time-scale manager, save manager, a
// main camera with a blur, the player with a save gate), "Level_02_1" and
// "Level_02_2" (sub-scenes only), "Level_03_1" and "Level_03_2" (whose player
// cannot take the record a "Level_03_1" player writes). The catalogue holds
// levels 1, 2 and 3; level 3 is the campaign's last. The mixer
// "Audio/Main_mixer" has the snapshots "Station" and "Silence".

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/LogCapture.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "game/framework/app/MissionsLink.h"
#include "game/framework/core/LocalPlayerLink.h"
#include "game/framework/save/ISaved.h"
#include "tests/game/framework/FrameworkTestSupport.h"

namespace flow_test {

// The test level's player: the local player, in its move state at once.
class FlowPlayer final : public engine::Behaviour, public ILocalPlayer {
public:
    int interactionsEnded = 0;
    int battleModesStopped = 0;
    [[nodiscard]] engine::Vector3 PlayerPosition() const override { return {}; }
    [[nodiscard]] bool IsInMoveState() const override { return true; }
    void InteractEnd() override { ++interactionsEnded; }
    void StopBattleMode(bool) override { ++battleModesStopped; }

protected:
    void Awake() override { LocalPlayerLink::Player.Fill(*this); }
};

// A checkpoint component with one stored number.
class Carried : public engine::Behaviour, public Ostrel::GameSave::ISaved {
public:
    int Stamina = 0;
    int loads = 0;
    void OnLoad() override { ++loads; }
};

// Is a Carried, but stores "Stamina" as text: a Carried record cannot be
// applied to it.
class CarriedAsText final : public Carried {
public:
    std::string StaminaText;
};

// A mission runner whose graph changes state for `changingFrames` frames
// and whose signals the test raises.
class FlowRunner final : public engine::Behaviour, public IQuestRunner {
public:
    int changingFrames = 0;
    engine::Event<> complete;
    engine::Event<> failed;

    [[nodiscard]] bool HasQuestTreeChanged() const override { return changingFrames > 0; }
    [[nodiscard]] std::vector<bool> ObjectiveMask() const override { return {true, false, true}; }
    engine::Event<>& QuestCompleteEvent() override { return complete; }
    engine::Event<>& QuestFailedEvent() override { return failed; }

protected:
    void Awake() override { MissionsLink::QuestRunner.Fill(*this); }
    void Update() override {
        if (changingFrames > 0) {
            --changingFrames;
        }
    }
};

class SceneFlow : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // ApplicationManager::Init for `first`, then `first` loaded as the only
    // scene, as the host starts.
    void Start(const std::string& first);
    // Ends the run and begins a new one in a new world: the files and the
    // preferences stay, every run-wide static starts afresh.
    void Restart();
    void Frames(int count);
    // Runs frames until `done` holds (checked after each); false when it
    // still does not after `limit` frames.
    bool RunUntil(const std::function<bool()>& done, int limit = 600);
    // Runs until the level behind the loading screen is ready, presses the
    // start button and runs until the change has ended.
    bool EnterLevel(int limit = 600);
    void PressStart();
    // The names of the loaded scenes, in load order.
    [[nodiscard]] std::vector<std::string> Loaded() const;
    // The scene-change steps logged since `log` began, without their flags.
    [[nodiscard]] static std::vector<std::string> Steps(const engine::LogCapture& log);
    // The flags of the first step that begins with `step`:
    // "CanStartLevel FinishLoadScene IsLoading timeScale" as "1 0 0 0".
    [[nodiscard]] static std::string FlagsAt(const engine::LogCapture& log,
                                             const std::string& step);
    [[nodiscard]] std::string DataFile(const std::string& name) const;

    framework_test::TempFolder content;
    framework_test::TempFolder data;
    // The resources and data folders of the test; the tables are the shipped ones (the
    // settings set the texts' language when the level starts).
    const test_support::ScopedResourcesRoot resources_{content.Path() / "resources"};
    const test_support::ScopedLocalizationFolder tables_{STEALTH_CONTENT_DIR};
    const test_support::ScopedPersistentDataPath data_{data.Path().string()};
    std::unique_ptr<engine::World> world;
    engine::SceneManager* scenes = nullptr;

private:
    void WriteContent();
    void NewWorld();
};

}  // namespace flow_test
