#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/World.h"
#include "engine/input/InputPlayer.h"
#include "game/framework/app/ILevelData.h"

// The application's static state and its only road between scenes.
//
// Init runs once before the first scene opens. Every scene change is one
// routine (LoadHeavyScene), hosted by the persistent campaign owner so that
// it outlives the scenes it unloads; a second request while one runs is
// dropped with a warning. The main menu is loaded directly; a level goes
// through the scene "Loading", whose start button lets it run. During a
// change the time scale is held at 0. Every step of a change is logged at
// debug level with the flags, so a run can be followed from its log. A level
// whose scene cannot be loaded is an error naming it, and the change ends in
// the main menu instead (never with no scene open).
class ApplicationManager {
public:
    ApplicationManager() = delete;

    static constexpr std::string_view MainMenuName = "MainMenu";
    static constexpr std::string_view LoadingSceneName = "Loading";
    // The level's frame rate.
    static constexpr int FPSLimit = 30;

    // The loaded level may run. False from the start of a scene change until
    // the loading screen's start button, and in the main menu; while false,
    // time-scale requests are stored but not applied.
    static inline bool CanStartLevel = true;
    // The new level scene is active and has run its first frames.
    static inline bool FinishLoadScene = false;
    // A level waits behind the loading screen for its start button.
    static inline bool IsLoading = false;
    // From NavigateToLevel until the end of the scene change.
    static inline bool isChangingLevel = false;
    // The scenes built into the application, in build order, lower case.
    static inline std::vector<std::string> scenesInBuild;

    // The selected level: made once (by the level catalogue's owner) and
    // changed in place.
    [[nodiscard]] static ILevelData& currentLevel();

    // The input player the game's controls read; null when none could be had.
    [[nodiscard]] static const std::shared_ptr<engine::InputPlayer>& currentPlayer();
    static void SetCurrentPlayer(std::shared_ptr<engine::InputPlayer> player);

    // Start-up, once, before the scene `firstScene` opens: records a new
    // user, reports the launch, makes the input-mapping manager, reads the
    // build list, selects the level `firstScene` names (none for the boot
    // scene) and adds the game-services sign-in to "Service".
    static void Init(std::string_view firstScene);

    // Clears the selection and changes to "MainMenu". Nothing while a change
    // runs (a warning).
    static void NavigateToMainMenu();
    // Selects level `index` in sub-scene `subIndex` and changes to it through
    // the loading screen; `continuing` carries the mission state and the
    // player across. A level or scene the build lacks is a warning and the
    // main menu. Nothing while a change runs (a warning); the selection is
    // then left as it was.
    static void NavigateToLevel(int index, int subIndex, bool continuing);
    // The next sub-scene of the selected level, continuing; a single-scene
    // level is a warning and the main menu.
    static void ContinueLevel();
    // Changes to the selected level. False, and a warning, when no level is
    // selected or a change runs.
    static bool NavigateToSelectedLevel();
    static void StartNewGame() { NavigateToLevel(1, 0, false); }
    // Starts a scene change. False, and a warning, while another runs or
    // when there is no campaign owner to host it.
    static bool LoadHeavyScene(std::string_view name, bool asynchronus, bool continuing);
    // A scene change runs.
    [[nodiscard]] static bool IsChangingScene();

    // The engine's target frame rate = FPSLimit.
    static void RefreshFPSLimit();
    // True once per installation: the first call without the preference
    // "FirstLaunch" stores it and answers true.
    [[nodiscard]] static bool IsFirstlaunch();
    // `scene` (lower case) is built into the application.
    [[nodiscard]] static bool HasSceneInBuild(std::string_view scene);
    [[nodiscard]] static bool IsSubIndexValid(int subIndex) { return subIndex > 0; }
    // The game runs on a phone or tablet (the platform's answer, false on a
    // desktop): decides the touch-only controls and the mobile options.
    [[nodiscard]] static bool IsMobile();

    // A production level: the name starts with "Level_", ignoring case.
    [[nodiscard]] static bool IsProductionLevel(std::string_view levelName);
    // The active scene is a production level.
    [[nodiscard]] static bool InGame();
    // The first run of decimal digits in the active scene's name; -1 when none.
    [[nodiscard]] static int ParseCurentLevelIndex();

    // The persistent object "Service", made on first use and kept for the
    // whole run of the current world.
    [[nodiscard]] static engine::GameObject& ServiceObject();
    // Adds a new T to "Service" (made when it does not exist) and returns it.
    template <class T>
    static T& AddServiceComponent() {
        return ServiceObject().AddComponent<T>();
    }
    // One copy of the template at `prefabName`, kept for the whole run; null,
    // and the warning "Failed to load prefab "{0}"", when it is missing.
    static engine::GameObject* InstantiateSingletonPrefab(std::string_view prefabName);

    // Writes a debug line "Scene change: {step} [flags]" with the flags, the
    // time scale and the unscaled time ("t=1.633").
    static void LogStep(std::string_view step);

    // Every static back to its start value (tests).
    static void ResetForTests();

private:
    static engine::Routine LoadHeavySceneTask(std::string name, bool asynchronus, bool continuing);
    static engine::Routine CarryOver(std::vector<std::byte>& characterStream);
    // Clears the selection, holds the level and the time, begins the silence
    // and cleans up the sound players; the unscaled time it began.
    static double HoldTheGame();
    static void ClearTheLevel();
    // `loaded`: whether the level's scene could be loaded; when not, the
    // loading screen is left as it is.
    static engine::Routine OpenBehindLoadingScreen(std::string name, bool continuing,
                                                   const std::vector<std::byte>& characterStream,
                                                   bool& loaded);
    static engine::Routine UnloadAllButLoading();
    static engine::Routine LoadLevelBehindLoadingScreen(std::string name, bool& loaded);
    // `name` as the only scene; an error, and the open scenes stay, when it
    // cannot be loaded.
    static void LoadAsTheOnlyScene(std::string_view name);
    // After a level failed to load behind the loading screen: the selection
    // cleared and the main menu as the only scene.
    static void FallBackToMainMenu();
    static void RestoreCarriedOver(const std::vector<std::byte>& characterStream);
    static void Silence(float seconds, std::string_view snapshot);

    static engine::Ref<engine::GameObject>& serviceGO();
    static inline engine::RoutineHandle _LoadHeavySceneTask;
};
