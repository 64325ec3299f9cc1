/*
 * Moves the program from one scene to another, one change at a time, and keeps the process-wide
 * state around that. The navigation calls pick a level in currentLevel() and pass its scene name
 * to LoadHeavyScene, which starts LoadHeavySceneTask on the campaign owner unless a change is
 * running. That routine stops time and sound, then either swaps the scene directly or goes through
 * the loading scene, where FinishLoadScene announces the level and CanStartLevel lets it run. When
 * a level is continued, mission state and the player's record are kept before the old scene goes
 * and restored in the new one.
 */
#include "game/framework/app/ApplicationManager.h"

#include <cctype>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Clock.h"
#include "engine/core/Debug.h"
#include "engine/core/Scene.h"
#include "engine/core/StringCase.h"
#include "engine/input/InputMappingManager.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Application.h"
#include "engine/platform/Device.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneManager.h"
#include "engine/serialization/BinaryReader.h"
#include "engine/serialization/BinaryWriter.h"
#include "engine/ui/EventSystem.h"
#include "game/framework/app/FrameworkSeams.h"
#include "game/framework/app/InterfaceLink.h"
#include "game/framework/app/MissionsLink.h"
#include "game/framework/audio/SoundManager.h"
#include "game/framework/core/LocalPlayerLink.h"
#include "game/framework/progress/SocialManager.h"
#include "game/framework/progress/Statistics.h"
#include "game/framework/save/ISaved.h"
#include "game/framework/save/SaveManager.h"
#include "game/framework/save/SerializationGate.h"

namespace {

constexpr std::string_view kInputManagerPrefab = "Input/InputManager";
constexpr std::string_view kArsenalType = "Ostrel.Weapon.Arsenal";
// Seconds of the mixer's move to silence; the change waits a third of it.
constexpr float kTransitToSilence = 3.0f;

// The selection of a program without a level catalogue: nothing can be
// selected, so every navigation ends in the main menu.
class NoCatalogueLevel final : public ILevelData {
public:
    [[nodiscard]] int index() const override { return 0; }
    [[nodiscard]] const std::string& name() const override { return name_; }
    [[nodiscard]] int subIndex() const override { return 0; }
    // Makes NavigateToSelectedLevel refuse before it would use the empty name.
    [[nodiscard]] bool Empty() const override { return true; }
    void Reset() override {}
    // The false answer is what sends NavigateToLevel to the main menu.
    bool Set(int, int) override { return false; }
    bool ParseFromSceneName(std::string_view) override { return false; }

private:
    std::string name_;
};

// A static inside a function is built at the first call, so callers do not depend on the order in
// which files initialise their statics. It stays null until currentLevel() fills it.
std::unique_ptr<ILevelData>& LevelRecord() {
    static std::unique_ptr<ILevelData> record;
    return record;
}

std::shared_ptr<engine::InputPlayer>& PlayerRecord() {
    static std::shared_ptr<engine::InputPlayer> player;
    return player;
}

const char* YesNo(bool value) {
    return value ? "true" : "false";
}

void WarnRefused(std::string_view name) {
    engine::Debug::LogWarningFormat(
        "Attempted to load another scene {0} while previous operation is still in progress", name);
}

// The local player's object, or null.
engine::GameObject* LocalPlayerObject() {
    engine::Component* player = LocalPlayerLink::Player.Component();
    return player != nullptr ? &player->GetGameObject() : nullptr;
}

// Null both without a local player and for a player without a gate; the callers treat the two
// alike.
SerializationGate* LocalPlayerGate() {
    engine::GameObject* player = LocalPlayerObject();
    return player != nullptr ? player->GetComponent<SerializationGate>() : nullptr;
}

// The arsenal belongs to a later subsystem; it is found by its type name, as
// checkpoints find components, and told that its record was restored.
void ReloadArsenal() {
    engine::GameObject* player = LocalPlayerObject();
    if (player == nullptr) {
        return;
    }
    for (const auto& component : player->Components()) {
        const engine::TypeDescription* type = engine::TypeRegistry::FindFor(*component);
        auto* saved = dynamic_cast<Ostrel::GameSave::ISaved*>(component.get());
        // Needs a registered type that is the arsenal type or derives from it, and a component
        // that takes part in saving. The search ends at the first match, so a second arsenal on
        // the player would not be told.
        if (type != nullptr && saved != nullptr && type->IsA(kArsenalType)) {
            saved->OnLoad();
            return;
        }
    }
}

// A wait for a scene load or unload to finish. Routines keep it in a named
// awaiter: GCC 12 destroys the captures of a lambda written inside a
// co_await expression twice, which would release the operation twice.
engine::WaitUntil Finished(std::shared_ptr<engine::AsyncOperation> op) {
    // The wait holds its own share of the operation, which therefore lives at least as long as the
    // wait does.
    return engine::WaitUntil([op = std::move(op)] { return op->IsDone(); });
}

// Ends a change however its routine ends: finished, stopped with its host,
// or broken by an error.
struct EndOfChange {
    EndOfChange() = default;
    EndOfChange(const EndOfChange&) = delete;
    EndOfChange& operator=(const EndOfChange&) = delete;
    ~EndOfChange() { ApplicationManager::isChangingLevel = false; }
};

}  // namespace

// The level object is made at the first call and then kept. If MakeLevelData gives nothing at that
// moment, the empty catalogue stays in place until ResetForTests, so the link has to be filled
// before anything asks for the level.
ILevelData& ApplicationManager::currentLevel() {
    std::unique_ptr<ILevelData>& record = LevelRecord();
    if (!record) {
        record = MissionsLink::MakeLevelData.Call();
        if (!record) {
            record = std::make_unique<NoCatalogueLevel>();
        }
    }
    return *record;
}

const std::shared_ptr<engine::InputPlayer>& ApplicationManager::currentPlayer() {
    return PlayerRecord();
}

void ApplicationManager::SetCurrentPlayer(std::shared_ptr<engine::InputPlayer> player) {
    PlayerRecord() = std::move(player);
}

void ApplicationManager::Init(std::string_view firstScene) {
    // Only the presence of the key counts, not its value. It is written on the first run, so the
    // event is sent once per preference store.
    if (!engine::PlayerPrefs::HasKey("NewUser")) {
        engine::PlayerPrefs::SetInt("NewUser", 1);
        engine::Debug::Log("New user detected");
        // A desktop build has no installing store and no install mode.
        engine::Analytics::CustomEvent("NewUser", {{"installer", std::string()},
                                                   {"installmode", std::string("Unknown")},
                                                   {"version", engine::Application::Version()}});
    }
    engine::Analytics::CustomEvent("LaunchInfo", {{"Device", engine::Device::Model()},
                                                  {"OS", engine::Device::OperatingSystem()}});

    if (engine::GameObject* input = InstantiateSingletonPrefab(kInputManagerPrefab)) {
        auto* manager = input->GetComponent<engine::InputMappingManager>();
        std::shared_ptr<engine::InputPlayer> player =
            manager != nullptr ? manager->GetPlayer(0) : nullptr;
        // Player 0 is preferred and the system player is the fallback. With neither, a warning is
        // logged and the current player becomes null; when the prefab itself is missing, the
        // current player is left as it was.
        if (!player && manager != nullptr) {
            player = manager->GetSystemPlayer();
        }
        if (!player) {
            engine::Debug::LogWarningFormat("No input player could be had from \"{0}\"",
                                            kInputManagerPrefab);
        }
        SetCurrentPlayer(std::move(player));
    }

    // Cleared first, so a repeated Init does not list scenes twice. Names are kept in lower case:
    // "Level_1" is stored as "level_1".
    scenesInBuild.clear();
    for (const std::string& scene : engine::SceneManager::Current().BuildList()) {
        scenesInBuild.push_back(engine::ToLowerAscii(scene));
    }
    (void)currentLevel().ParseFromSceneName(firstScene);
    engine::Debug::LogDebugFormat(
        "Application start: {0} scenes in the build, first scene {1}, "
        "selected level {2}",
        scenesInBuild.size(), firstScene, currentLevel().index());
    FrameworkSeams::LogUnfilled();
    AddServiceComponent<SocialManager>();
}

void ApplicationManager::NavigateToMainMenu() {
    // Tested here as well as in LoadHeavyScene, because the Reset below would otherwise wipe the
    // selection that the running change was started with.
    if (IsChangingScene()) {
        WarnRefused(MainMenuName);
        return;
    }
    currentLevel().Reset();
    (void)LoadHeavyScene(MainMenuName, false, false);
}

void ApplicationManager::NavigateToLevel(int index, int subIndex, bool continuing) {
    if (IsChangingScene()) {
        // The running change keeps the selection it was started with.
        std::string requested = engine::Format("{0}:{1}", index, subIndex);
        // A separate level object turns the numbers into a scene name for the warning, so
        // currentLevel() is not touched. If that fails, the warning shows the plain pair, such as
        // "2:1".
        if (auto probe = MissionsLink::MakeLevelData.Call(); probe && probe->Set(index, subIndex)) {
            requested = probe->name();
        }
        WarnRefused(requested);
        return;
    }
    // Raised before the routine exists. EndOfChange lowers it when the routine ends; if
    // LoadHeavyScene refuses to start one for the level, it is lowered below.
    isChangingLevel = true;
    if (!currentLevel().Set(index, subIndex)) {
        engine::Debug::LogWarningFormat(
            "Failed to navigate to {0}:{1}, scene was not found in build", index, subIndex);
        NavigateToMainMenu();
        return;
    }
    if (!LoadHeavyScene(currentLevel().name(), true, continuing)) {
        isChangingLevel = false;
    }
}

// Goes on to the next sub-scene of the same level and carries the player along: from 2:1 to 2:2.
// If the level has no such sub-scene, Set fails in NavigateToLevel and the main menu opens
// instead.
void ApplicationManager::ContinueLevel() {
    ILevelData& level = currentLevel();
    if (level.IsSingleSceneLevel()) {
        engine::Debug::LogWarningFormat("Can't continue single scene level {0}", level.index());
        NavigateToMainMenu();
        return;
    }
    // Both numbers are read before the call, which matters because NavigateToLevel changes the
    // very record that `level` refers to.
    NavigateToLevel(level.index(), level.subIndex() + 1, true);
}

// Loads the selection as it stands, for a fresh start without carry-over. Unlike NavigateToLevel
// it does not fall back to the main menu: false means that no change was started.
bool ApplicationManager::NavigateToSelectedLevel() {
    if (currentLevel().Empty()) {
        engine::Debug::LogWarning("Can't navigate to the selected level: it is null");
        return false;
    }
    return LoadHeavyScene(currentLevel().name(), true, false);
}

bool ApplicationManager::LoadHeavyScene(std::string_view name, bool asynchronus, bool continuing) {
    if (IsChangingScene()) {
        WarnRefused(name);
        return false;
    }
    // A routine needs a behaviour to run on, and stops with it. Without a campaign owner nothing
    // has been changed yet, so the call can simply fail.
    engine::Behaviour* host = MissionsLink::LevelsManagerInstance.Call();
    if (host == nullptr) {
        engine::Debug::LogErrorFormat("No campaign owner to host the change to the scene {0}",
                                      name);
        return false;
    }
    // The name is copied into a string because the routine runs on after this call returns, when
    // the caller's view may no longer be valid.
    _LoadHeavySceneTask =
        host->StartRoutine(LoadHeavySceneTask(std::string(name), asynchronus, continuing));
    return true;
}

bool ApplicationManager::IsChangingScene() {
    // The handle of the last routine serves as the lock; an empty handle, as before the first
    // change, counts as not running.
    return _LoadHeavySceneTask.IsRunning();
}

void ApplicationManager::LogStep(std::string_view step) {
    // Tolerates a missing world, so that a step can be logged at any time; the time then reads 0.
    engine::World* world = engine::World::CurrentOrNull();
    const double now = world != nullptr ? world->GetClock().UnscaledTime() : 0.0;
    engine::Debug::LogDebugFormat(
        "Scene change: {0} [CanStartLevel={1} FinishLoadScene={2} IsLoading={3} timeScale={4} "
        "t={5:0.000}]",
        step, YesNo(CanStartLevel), YesNo(FinishLoadScene), YesNo(IsLoading),
        engine::Time::TimeScale(), now);
}

// Moves the mixer to the named snapshot over the given time. Without a mixer or without that
// snapshot the mix stays as it is and the scene change goes on.
void ApplicationManager::Silence(float seconds, std::string_view snapshot) {
    std::shared_ptr<engine::AudioMixer> mixer = InterfaceLink::MainMixer.Call();
    if (!mixer) {
        LogStep(engine::Format("no mixer loaded: no move to {0}", snapshot));
        return;
    }
    if (auto target = mixer->FindSnapshot(snapshot)) {
        mixer->TransitionTo(*target, seconds);
        LogStep(engine::Format("mixer moves to {0} over {1} s", snapshot, seconds));
    } else {
        engine::Debug::LogWarningFormat("The mixer has no snapshot \"{0}\"", snapshot);
    }
}

// The order of the steps is the contract: keep the record, stop the game, bring in the loading
// scene, wait for the sound to fade, unload, clear, load, and only then let time run again. The
// direct way skips the loading scene and the separate unloading.
engine::Routine ApplicationManager::LoadHeavySceneTask(std::string name, bool asynchronus,
                                                       bool continuing) {
    // Declared first and so destroyed last, after every other local of the routine.
    const EndOfChange end;
    LogStep(engine::Format("begin {0} (through {1}: {2}; continuing: {3})", name, LoadingSceneName,
                           YesNo(asynchronus), YesNo(continuing)));
    // Lives in this routine's frame. The routines below take it and `loaded` by reference, so they
    // have to be awaited here and must not outlive it.
    std::vector<std::byte> characterStream;
    if (continuing) {
        // Has to come before the unloading, which takes the old player away, and before
        // HoldTheGame sets the time scale to 0.
        co_await CarryOver(characterStream);
    }
    const double started = HoldTheGame();
    engine::SceneManager& scenes = engine::SceneManager::Current();
    if (asynchronus) {
        // Added beside the open scenes, so that one scene remains when UnloadAllButLoading removes
        // the others.
        auto op = scenes.LoadSceneAsync(LoadingSceneName, engine::LoadSceneMode::Additive);
        engine::WaitUntil finished = Finished(op);
        co_await finished;
        if (engine::Scene* loading = scenes.GetSceneByName(LoadingSceneName)) {
            (void)scenes.SetActiveScene(*loading);
        }
        LogStep(engine::Format("{0} added and made active", LoadingSceneName));
        co_await engine::NextFrame{};
    }
    // Measured in unscaled time, since scaled time stands still at scale 0. The wait is 3 / 3 = 1
    // s counted from HoldTheGame, so the time spent on the loading scene is part of it. The lambda
    // may stand inside the co_await because it captures a plain double, which has nothing to
    // release.
    co_await engine::WaitUntil([started] {
        return engine::World::Current().GetClock().UnscaledTime() - started >
               kTransitToSilence / 3.0f;
    });
    LogStep("1 s of silence passed");
    if (asynchronus) {
        co_await UnloadAllButLoading();
    }
    ClearTheLevel();
    std::string opened = name;
    if (asynchronus) {
        bool loaded = false;
        co_await OpenBehindLoadingScreen(name, continuing, characterStream, loaded);
        if (!loaded) {
            FallBackToMainMenu();
            opened = MainMenuName;
            // Keeps the block below from requesting a checkpoint of the main menu.
            continuing = false;
        }
    } else {
        LoadAsTheOnlyScene(name);
    }
    // The direct load, the loading screen and the fallback all come through here; without it the
    // scene just opened would stay frozen.
    engine::Time::SetTimeScale(1.0f);
    LogStep("time scale 1");
    if (continuing) {
        // Lets one frame pass with time running again before the checkpoint is requested.
        co_await engine::NextFrame{};
        Ostrel::GameSave::SaveManager::Save(false);
        LogStep("checkpoint of the new sub-scene requested");
    }
    LogStep(engine::Format("done: {0}", opened));
}

void ApplicationManager::LoadAsTheOnlyScene(std::string_view name) {
    if (engine::SceneManager::Current().LoadScene(name, engine::LoadSceneMode::Single) == nullptr) {
        engine::Debug::LogErrorFormat("The scene {0} could not be loaded; the open scenes stay",
                                      name);
        return;
    }
    // Comes after the load, when the replaced scenes no longer hold on to their assets.
    engine::SceneManager::ReleaseUnusedAssets();
    LogStep(engine::Format("{0} loaded as the only scene", name));
}

void ApplicationManager::FallBackToMainMenu() {
    // The failed load had raised this. Loading the menu as the only scene also removes the loading
    // scene, which is still open at this point.
    IsLoading = false;
    currentLevel().Reset();
    LoadAsTheOnlyScene(MainMenuName);
}

// Returns the unscaled time at which the fade begins; the caller measures its second of silence
// from it.
double ApplicationManager::HoldTheGame() {
    InterfaceLink::SetSelectionFrameActive.Call(false);
    if (engine::EventSystem* events = engine::EventSystem::Current()) {
        events->SetSelectedGameObject(nullptr);
    }
    // Both flags are lowered before any loading. A CanStartLevel left true from an earlier change
    // would let the wait in OpenBehindLoadingScreen pass at once.
    FinishLoadScene = false;
    CanStartLevel = false;
    engine::Time::SetTimeScale(0.0f);
    LogStep("selection cleared, level held, time scale 0");
    const double started = engine::World::Current().GetClock().UnscaledTime();
    Silence(kTransitToSilence, "Silence");
    SoundManager::Cleanup();
    LogStep("sound players cleaned up");
    return started;
}

// On the way through the loading screen the old scenes are gone by now. On the direct way they are
// still open, and their audio sources are stopped before the scene is replaced.
void ApplicationManager::ClearTheLevel() {
    Statistics::LevelStatisticsData.Data.clear();
    for (engine::AudioSource* source : engine::FindObjectsOfType<engine::AudioSource>()) {
        source->Stop();
    }
    // Moves to "Station" at once, with a time of 0, ending the fade to silence. It follows the
    // loop above so that no source still playing is heard when the volume returns.
    Silence(0.0f, "Station");
    LogStep("level statistics cleared, audio sources stopped");
}

// Runs from the start of the level's load to the removal of the loading scene. On failure it
// returns early with `loaded` false and leaves the loading scene to FallBackToMainMenu.
engine::Routine ApplicationManager::OpenBehindLoadingScreen(
    std::string name, bool continuing, const std::vector<std::byte>& characterStream,
    bool& loaded) {
    co_await LoadLevelBehindLoadingScreen(name, loaded);
    if (!loaded) {
        co_return;
    }
    if (continuing) {
        // Done before FinishLoadScene is set, so whoever waits for that flag finds the
        // carried-over player in place.
        RestoreCarriedOver(characterStream);
    }
    FinishLoadScene = true;
    LogStep("FinishLoadScene set");
    // The level may have started a checkpoint restore of its own; the loading scene has to cover
    // it to the end.
    if (Ostrel::GameSave::SaveManager::IsLoading) {
        co_await engine::WaitWhile([] { return Ostrel::GameSave::SaveManager::IsLoading; });
        LogStep("checkpoint restore finished");
    }
    if (!CanStartLevel) {
        // Nothing in this routine raises the flag and there is no time limit: the loading scene
        // stays up until it is set elsewhere.
        co_await engine::WaitUntil([] { return CanStartLevel; });
    }
    LogStep("the level may run");
    engine::SceneManager& scenes = engine::SceneManager::Current();
    // Looked up again by name, as many frames have passed since the scene was added.
    if (engine::Scene* loading = scenes.GetSceneByName(LoadingSceneName)) {
        auto op = scenes.UnloadSceneAsync(*loading);
        engine::WaitUntil finished = Finished(op);
        co_await finished;
    }
    engine::SceneManager::ReleaseUnusedAssets();
    LogStep(engine::Format("{0} unloaded", LoadingSceneName));
}

// Fills the stream with the player's record. With no player, no gate or a failed write it stays
// empty, which RestoreCarriedOver reads as nothing carried over; the mission state is saved in
// every case.
engine::Routine ApplicationManager::CarryOver(std::vector<std::byte>& characterStream) {
    co_await engine::NextFrame{};
    // Waits for the first frame in which the quest tree reports no change, so that SaveQuestState
    // does not record it halfway. The number of frames is not limited.
    while (MissionsLink::QuestTreeChanged()) {
        co_await engine::NextFrame{};
    }
    MissionsLink::SaveQuestState.Call();
    if (SerializationGate* gate = LocalPlayerGate()) {
        engine::BinaryWriter writer;
        if (auto status = gate->SerializeInstance(writer); status) {
            characterStream = writer.TakeBytes();
        } else {
            engine::Debug::LogWarningFormat("The player's record could not be kept: {0}",
                                            status.Error().Message());
        }
    } else {
        engine::Debug::LogWarning("No local player with a save gate to carry into the next scene");
    }
    LogStep("mission state and player record kept");
}

engine::Routine ApplicationManager::UnloadAllButLoading() {
    engine::SceneManager& scenes = engine::SceneManager::Current();
    // Goes from the last scene to the first, so removing one does not shift those still to be
    // visited. The test comes before the decrement: three scenes give 2, 1, 0, and the unsigned
    // index is never used after wrapping.
    for (std::size_t i = scenes.SceneCount(); i-- > 0;) {
        engine::Scene* scene = scenes.GetSceneAt(i);
        if (scene == nullptr || engine::EqualsIgnoringCase(scene->Name(), LoadingSceneName)) {
            continue;
        }
        // Copied, because the scene is gone by the time its name is logged.
        const std::string unloaded = scene->Name();
        auto op = scenes.UnloadSceneAsync(*scene);
        engine::WaitUntil finished = Finished(op);
        co_await finished;
        LogStep(engine::Format("{0} unloaded", unloaded));
    }
    // Every other scene must be gone before assets are released and the new level is added. The
    // count of 1 stands for the loading scene, which the loop skipped.
    if (scenes.SceneCount() != 1) {
        co_await engine::WaitUntil([&scenes] { return scenes.SceneCount() == 1; });
    }
    engine::SceneManager::ReleaseUnusedAssets();
    LogStep("unused assets released");
}

engine::Routine ApplicationManager::LoadLevelBehindLoadingScreen(std::string name, bool& loaded) {
    IsLoading = true;
    LogStep(engine::Format("loading {0} behind the loading screen", name));
    engine::SceneManager& scenes = engine::SceneManager::Current();
    auto op = scenes.LoadSceneAsync(name, engine::LoadSceneMode::Additive);
    engine::WaitUntil finished = Finished(op);
    co_await finished;
    // Found by the handle of this very operation, not by name, so another open scene of the same
    // name cannot be taken for it.
    engine::Scene* level = engine::World::Current().FindScene(op->SceneHandle());
    // Both are required: a scene that exists but whose load did not succeed counts as a failure.
    loaded = level != nullptr && op->Succeeded();
    if (!loaded) {
        engine::Debug::LogErrorFormat(
            "The scene {0} could not be loaded; the game goes back to the main menu", name);
        co_return;
    }
    (void)scenes.SetActiveScene(*level);
    LogStep(engine::Format("{0} loaded and made active", name));
    // Gives the new level's objects three frames to come up before the caller restores the
    // player's record into them.
    co_await engine::WaitFrames(3);
}

// Counterpart of CarryOver. The mission state is loaded first and does not depend on the player's
// record. A missing record, a missing gate or a failed read ends in a warning, and the change goes
// on.
void ApplicationManager::RestoreCarriedOver(const std::vector<std::byte>& characterStream) {
    MissionsLink::LoadQuestState.Call();
    SerializationGate* gate = LocalPlayerGate();
    if (characterStream.empty()) {
        engine::Debug::LogWarning("No player record was carried over; the player starts afresh");
    } else if (gate == nullptr) {
        engine::Debug::LogWarning(
            "The carried-over player record has no local player with a save gate to go to");
    } else {
        engine::BinaryReader reader(characterStream, "the carried-over player record");
        if (auto status = gate->DeserealizeInstance(reader); !status) {
            // The change goes on: the level starts with the player as authored.
            engine::Debug::LogWarningFormat(
                "Failed to restore the carried-over player record, the level starts without it: "
                "{0}",
                status.Error().Message());
        }
    }
    // Comes last because the arsenal reacts to its restored record. It is told even when no record
    // was restored.
    ReloadArsenal();
    LogStep("mission state and player record carried over");
}

void ApplicationManager::RefreshFPSLimit() {
    // A change of FPSLimit reaches the engine only through this call.
    engine::Time::SetTargetFrameRate(FPSLimit);
}

// Asking uses up the answer: the first call records the launch and returns true, and later calls
// return false, even within the same run.
bool ApplicationManager::IsFirstlaunch() {
    if (engine::PlayerPrefs::HasKey("FirstLaunch")) {
        return false;
    }
    engine::PlayerPrefs::SetInt("FirstLaunch", 1);
    return true;
}

// Compares exactly with the names that Init stored in lower case, so the argument has to be in
// lower case too. Before Init the list is empty and the answer is false.
bool ApplicationManager::HasSceneInBuild(std::string_view scene) {
    for (const std::string& built : scenesInBuild) {
        if (built == scene) {
            return true;
        }
    }
    return false;
}

bool ApplicationManager::IsMobile() {
    return engine::Application::IsMobilePlatform();
}

// Tests the prefix without regard to case: "LEVEL_2" passes, and so does "Level_" alone, while
// "Lev" fails on its length.
bool ApplicationManager::IsProductionLevel(std::string_view levelName) {
    constexpr std::string_view kPrefix = "Level_";
    return levelName.size() >= kPrefix.size() &&
           engine::EqualsIgnoringCase(levelName.substr(0, kPrefix.size()), kPrefix);
}

bool ApplicationManager::InGame() {
    const engine::Scene* scene = engine::World::Current().ActiveScene();
    return scene != nullptr && IsProductionLevel(scene->Name());
}

// Reads the first run of digits in the active scene's name and ignores the rest: "Level_12_3"
// gives 12 and "Level_007" gives 7. Without a scene or without digits the answer is -1.
int ApplicationManager::ParseCurentLevelIndex() {
    const engine::Scene* scene = engine::World::Current().ActiveScene();
    if (scene == nullptr) {
        return -1;
    }
    const std::string& name = scene->Name();
    std::size_t start = 0;
    // The cast is needed because isdigit is undefined for negative values, which a plain char may
    // hold for non-ASCII text.
    while (start < name.size() && std::isdigit(static_cast<unsigned char>(name[start])) == 0) {
        ++start;
    }
    if (start == name.size()) {
        return -1;
    }
    long long value = 0;
    for (std::size_t i = start;
         i < name.size() && std::isdigit(static_cast<unsigned char>(name[i])); ++i) {
        value = value * 10 + (name[i] - '0');
        // Checked after each digit, so the sum stays far within long long however long the run is.
        // "2147483647" is returned as it is, while "2147483648" gives -1.
        if (value > 0x7FFFFFFF) {
            return -1;
        }
    }
    return static_cast<int>(value);
}

engine::Ref<engine::GameObject>& ApplicationManager::serviceGO() {
    static engine::Ref<engine::GameObject> service;
    return service;
}

// Made on first demand, and again if the reference no longer leads to an object.
engine::GameObject& ApplicationManager::ServiceObject() {
    if (engine::GameObject* service = serviceGO().Get()) {
        return *service;
    }
    engine::World& world = engine::World::Current();
    engine::GameObject& made = world.CreateGameObject("Service");
    // Without this the object and its service components would go with the next scene loaded as
    // the only one.
    world.DontDestroyOnLoad(made);
    serviceGO() = engine::Ref<engine::GameObject>(made);
    return made;
}

// Nothing here enforces a single copy: each call makes another one that survives scene changes, so
// the caller has to call it once. Null, after a warning, when the prefab cannot be loaded.
engine::GameObject* ApplicationManager::InstantiateSingletonPrefab(std::string_view prefabName) {
    const auto prefab = engine::Resources::Load<engine::Template>(prefabName);
    if (!prefab) {
        engine::Debug::LogWarningFormat("Failed to load prefab \"{0}\"", prefabName);
        return nullptr;
    }
    engine::GameObject& copy = engine::Instantiate(*prefab);
    engine::World::Current().DontDestroyOnLoad(copy);
    return &copy;
}

// Static state outlives a world, so it is put back by hand between tests. The level reference
// handed out earlier becomes invalid, and the next currentLevel() asks MakeLevelData again. The
// emptied handle makes IsChangingScene false.
void ApplicationManager::ResetForTests() {
    CanStartLevel = true;
    FinishLoadScene = false;
    IsLoading = false;
    isChangingLevel = false;
    scenesInBuild.clear();
    LevelRecord().reset();
    PlayerRecord().reset();
    _LoadHeavySceneTask = {};
    serviceGO().Reset();
}
