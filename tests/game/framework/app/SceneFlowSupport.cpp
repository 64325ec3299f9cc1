/*
 * Builds a small throw-away game on disk, runs a world on it frame by frame and reads the scene
 * changes back from the debug log. SetUp writes the content first and then calls NewWorld, which
 * clears the run-wide statics before it makes the world and loads the build list. Restart goes
 * through NewWorld again but leaves the written files alone, so a test can see what survives from
 * one run to the next. Start, EnterLevel and PressStart drive the flow through ApplicationManager
 * and the start button. Steps and FlagsAt turn captured log messages into short strings that tests
 * can compare.
 */
#include "tests/game/framework/app/SceneFlowSupport.h"

#include <filesystem>
#include <regex>

#include <nlohmann/json.hpp>

#include "engine/assets/Resources.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Application.h"
#include "engine/platform/Localization.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/services/StandardServices.h"
#include "game/framework/app/ApplicationManager.h"
#include "game/framework/progress/GameProgress.h"
#include "game/framework/save/SaveManager.h"
#include "game/missions/quests/QuestManager.h"
#include "game/ui/menus/StartLevelButton.h"
#include "game/ui/settings/SettingsController.h"

namespace flow_test {

namespace {

using nlohmann::json;

// Runs during static initialisation, so the type names are known before a test loads a scene that
// mentions them. CarriedAsText registers its text member under the name its base uses for a
// number, "Stamina", which is what makes the two kinds of record clash.
const bool kRegistered = [] {
    engine::RegisterType<FlowPlayer>("Test.Flow.Player").Base<engine::Behaviour>();
    engine::RegisterType<Carried>("Test.Flow.Carried")
        .Base<engine::Behaviour>()
        .Field("Stamina", &Carried::Stamina, engine::kAuthored | engine::kSaved);
    engine::RegisterType<CarriedAsText>("Test.Flow.CarriedAsText")
        .Base<Carried>()
        .Field("Stamina", &CarriedAsText::StaminaText, engine::kSaved);
    engine::RegisterType<FlowRunner>("Test.Flow.Runner").Base<engine::Behaviour>();
    return true;
}();

// The nested braces become a JSON object because each inner pair starts with a string; nlohmann
// reads other brace lists as arrays.
json Component(int id, const std::string& type, json fields = json::object()) {
    return {{"id", id}, {"type", type}, {"fields", std::move(fields)}};
}

json Object(int id, const std::string& name, json components = json::array()) {
    return {{"id", id}, {"name", name}, {"components", std::move(components)}};
}

json Scene(json objects) {
    return {{"version", 1}, {"objects", std::move(objects)}};
}

// A level: its driver and managers, a save manager, the main camera, the
// player with a save gate (id 0) and a crate with a gate of its own (id 1).
json Level(const std::string& carriedType) {
    // Ids do not repeat within a level: objects take 1, 10, 20, 30 and 40, and their components
    // take the numbers that follow. Keep new entries clear of these ranges.
    json level = Object(1, "Level",
                        {Component(2, "Ostrel.GameManager"), Component(3, "TimeScaleManager"),
                         Component(4, "Test.Flow.Runner"), Component(5, "AchivementsManager"),
                         Component(6, "AIUpdater")});
    json camera =
        Object(10, "Main Camera", {Component(11, "Camera"), Component(12, "BlurPostProcess")});
    // Object() has no parameter for a tag, so it is added to the finished JSON.
    camera["tag"] = "MainCamera";
    // Only the player's component type varies between levels. The crate below is a plain Carried
    // in each of them, so it still matches where the player does not.
    json player = Object(20, "Player",
                         {Component(21, "Test.Flow.Player"), Component(22, carriedType),
                          Component(23, "SerializationGate", {{"myID", 0}})});
    json crate = Object(
        30, "Crate",
        {Component(31, "Test.Flow.Carried"), Component(32, "SerializationGate", {{"myID", 1}})});
    json saves = Object(40, "SaveManager", {Component(41, "Ostrel.GameSave.SaveManager")});
    return Scene({level, camera, player, crate, saves});
}

// The stream is a temporary that closes at the end of its statement, so the file is complete on
// disk before the next step reads or copies anything.
void Write(const std::filesystem::path& file, const json& doc) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << doc.dump(2);
}

}  // namespace

// Everything lands under the test's own content folder. The resources written along the way also
// create the "resources" folder that the later copy needs.
void SceneFlow::WriteContent() {
    const std::filesystem::path root = content.Path();
    Write(root / "build.json", {{"version", 1},
                                {"scenes",
                                 {"Boot", "MainMenu", "Loading", "Level_01", "Level_02_1",
                                  "Level_02_2", "Level_03_1", "Level_03_2"}}});
    Write(root / "scenes/Boot.json", Scene({Object(1, "Boot")}));
    Write(root / "scenes/MainMenu.json",
          Scene({Object(1, "Menu"),
                 Object(2, "SaveManager", {Component(3, "Ostrel.GameSave.SaveManager")})}));
    Write(root / "scenes/Loading.json",
          Scene({Object(1, "Start",
                        {Component(2, "Engine.UI.Button"), Component(3, "StartLevelButton")})}));
    Write(root / "scenes/Level_01.json", Level("Test.Flow.Carried"));
    Write(root / "scenes/Level_02_1.json", Level("Test.Flow.Carried"));
    Write(root / "scenes/Level_02_2.json", Level("Test.Flow.Carried"));
    Write(root / "scenes/Level_03_1.json", Level("Test.Flow.Carried"));
    // Objects, ids and gates equal those of Level_03_1; only the type of the player's component
    // differs, so a failure to apply a record comes from the field's kind and not from a missing
    // target.
    Write(root / "scenes/Level_03_2.json", Level("Test.Flow.CarriedAsText"));
    for (const char* level : {"Level_01", "Level_02_1", "Level_02_2", "Level_03_1", "Level_03_2"}) {
        const std::string name = level;
        // For "Level_01" this gives
        // resources/Levels/Level_01/Prefabs/Level_01_HidenGeometry.prefab.json, with the same
        // spelling in the object's name.
        Write(root / "resources/Levels" / name / "Prefabs" / (name + "_HidenGeometry.prefab.json"),
              Object(1, name + "_HidenGeometry"));
    }
    json levels = json::array();
    for (int index : {1, 2, 3}) {
        // Each pass appends one object, giving [{"Index":1},{"Index":2},{"Index":3}].
        levels.push_back({{"Index", index}});
    }
    Write(root / "resources/Prefabs/LevelManager.prefab.json",
          Object(1, "LevelManager", {Component(2, "LevelsManager", {{"Levels", levels}})}));
    // Without the recursive option nested folders would be left out. The copy creates the target
    // folder but not its parents, so it has to come after the writes into "resources".
    std::filesystem::copy(STEALTH_CONTENT_DIR "/resources/Input", root / "resources/Input",
                          std::filesystem::copy_options::recursive);
    // copy_file creates no folders, so the target folder must exist first. The test mixer is
    // stored under the name Main_mixer.
    std::filesystem::create_directories(root / "resources/Audio");
    std::filesystem::copy_file(STEALTH_TEST_DATA_DIR "/audio/Audio/Test_mixer.mixer.json",
                               root / "resources/Audio/Main_mixer.mixer.json");
    // The level driver loads the sound configuration; an empty one will do.
    Write(root / "resources/ConfigSoundConfig.json",
          {{"type", "SoundConfig"}, {"fields", {{"Sounds", json::array()}}}});
}

// The folder overrides are fixture members and so already in force here. The content must be on
// disk before NewWorld, which reads the build list from it.
void SceneFlow::SetUp() {
    WriteContent();
    engine::PlayerPrefs::ReloadForTests();
    engine::Analytics::ResetForTests();
    NewWorld();
}

// The old world goes first, so whatever its objects do while being destroyed happens before the
// preferences are read again and the statics are cleared.
void SceneFlow::Restart() {
    world.reset();
    engine::PlayerPrefs::ReloadForTests();
    NewWorld();
}

// The statics are cleared before the world exists, so its objects cannot pick up state from the
// previous run. The scene manager is looked up anew because the old pointer belongs to the old
// world. A failing ASSERT returns from this function only, which is why it stands last.
void SceneFlow::NewWorld() {
    ApplicationManager::ResetForTests();
    Ostrel::GameSave::SaveManager::ResetForTests();
    QuestManager::ResetForTests();
    SettingsController::ResetForTests();
    GameProgress::ResetForTests();
    world = std::make_unique<engine::World>();
    engine::InstallStandardServices(*world);
    scenes = &engine::SceneManager::Of(*world);
    ASSERT_TRUE(scenes->LoadBuildList(content.Path()));
}

// The world is destroyed while the folder overrides still hold, since fixture members outlive
// TearDown; the statics follow, so nothing is left for the next test.
void SceneFlow::TearDown() {
    world.reset();
    ApplicationManager::ResetForTests();
    Ostrel::GameSave::SaveManager::ResetForTests();
    QuestManager::ResetForTests();
    GameProgress::ResetForTests();
    engine::Localization::ResetForTests();
    engine::PlayerPrefs::ReloadForTests();
    engine::Analytics::ResetForTests();
}

void SceneFlow::Start(const std::string& first) {
    ApplicationManager::Init(first);
    ASSERT_NE(scenes->LoadScene(first), nullptr);
}

void SceneFlow::Frames(int count) {
    world->RunFrames(count);
}

// Steps before it asks, so a condition that already holds still costs one frame, and a limit of 0
// returns false without stepping. The default 600 frames at 1/30 s are 20 seconds.
bool SceneFlow::RunUntil(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit; ++i) {
        world->Step(1.0f / 30.0f);
        if (done()) {
            return true;
        }
    }
    return false;
}

void SceneFlow::PressStart() {
    auto* start = world->FindObjectOfType<StartLevelButton>();
    // A failed ASSERT leaves only this helper; EnterLevel would carry on to its second wait.
    ASSERT_NE(start, nullptr) << "no start button is showing";
    start->OnPressed();
}

// The limit applies to each wait separately, so the default allows up to 1200 frames in all. If
// the level never becomes ready, the button is not pressed.
bool SceneFlow::EnterLevel(int limit) {
    if (!RunUntil([] { return StartLevelButton::Ready(); }, limit)) {
        return false;
    }
    PressStart();
    return RunUntil([] { return !ApplicationManager::IsChangingScene(); }, limit);
}

std::vector<std::string> SceneFlow::Loaded() const {
    std::vector<std::string> names;
    for (const engine::Scene* scene : world->LoadedScenes()) {
        names.push_back(scene->Name());
    }
    return names;
}

std::vector<std::string> SceneFlow::Steps(const engine::LogCapture& log) {
    // Captures the text between the prefix and the last bracketed part: "Scene change: Load [a=1]"
    // yields "Load".
    static const std::regex kStep(R"(^Scene change: (.*) \[.*\]$)");
    std::vector<std::string> steps;
    for (const engine::LogEntry& entry : log.Entries()) {
        std::smatch match;
        if (entry.level == engine::LogLevel::Debug &&
            std::regex_match(entry.message, match, kStep)) {
            steps.push_back(match[1]);
        }
    }
    return steps;
}

// Matches by prefix and takes the first hit. A message ending in "[CanStartLevel=true
// FinishLoadScene=false IsLoading=true timeScale=0 t=1.5]" gives "1 0 1 0"; the time t is matched
// but dropped, so results do not depend on timing. With no hit the result is "missing", which
// shows up plainly in a failed comparison.
std::string SceneFlow::FlagsAt(const engine::LogCapture& log, const std::string& step) {
    static const std::regex kFlags(
        R"(^Scene change: (.*) \[CanStartLevel=(\w+) FinishLoadScene=(\w+) IsLoading=(\w+) timeScale=([0-9.]+) t=[0-9.]+\]$)");
    for (const engine::LogEntry& entry : log.Entries()) {
        std::smatch match;
        if (std::regex_match(entry.message, match, kFlags) &&
            std::string(match[1]).starts_with(step)) {
            auto bit = [](const std::string& text) { return text == "true" ? "1" : "0"; };
            // The first piece must be a std::string, because two plain character pointers cannot
            // be joined with +.
            return std::string(bit(match[2])) + " " + bit(match[3]) + " " + bit(match[4]) + " " +
                   std::string(match[5]);
        }
    }
    return "missing";
}

std::string SceneFlow::DataFile(const std::string& name) const {
    return (data.Path() / name).string();
}

}  // namespace flow_test
