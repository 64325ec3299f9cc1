/*
 * Runs a level as a set of coroutines around a few flags. Start launches Opening, which waits for
 * the preparation to finish before it connects the mission's signals. Signals, death and direct
 * calls all pass through ClaimEnding, which lets one ending routine start. Pausing is split in
 * two: the static operations switch panels and sounds, while blur and time scale change only
 * through the animation callbacks given to the panels, which end in ApplyPause.
 */
#include "game/framework/app/GameManager.h"

#include <string>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageEffects.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/EventSystem.h"
#include "game/framework/app/ApplicationManager.h"
#include "game/framework/app/InterfaceLink.h"
#include "game/framework/app/MissionsLink.h"
#include "game/framework/app/TimeScaleManager.h"
#include "game/framework/audio/SoundConfig.h"
#include "game/framework/audio/SoundManager.h"
#include "game/framework/config/GameSettings.h"
#include "game/framework/core/LocalPlayerLink.h"
#include "game/framework/core/ResourceCache.h"
#include "game/framework/progress/AchivementsManager.h"
#include "game/framework/progress/GameAnalytics.h"
#include "game/framework/progress/GameProgress.h"
#include "game/framework/save/SaveManager.h"

namespace Ostrel {

namespace {

using Panel = IUIManager::Panel;

// The lambda runs during static initialisation, so the type registers without an explicit call.
// The property's accessors read and write the static in Statistics, so the component holds no copy
// of its own.
const bool kRegistered = [] {
    engine::RegisterType<GameManager>("Ostrel.GameManager")
        .Base<engine::Behaviour>()
        .Property("LevelStatisticsData", &GameManager::LevelStatisticsData,
                  &GameManager::SetLevelStatisticsData, engine::kSaved | engine::kPrivate);
    return true;
}();

// A panel animation that drives `manager` while it lives.
IUIManager::Animation Drive(GameManager& manager, void (GameManager::*step)(float)) {
    // Captures a Ref instead of a raw pointer because the panel may hold the animation longer than
    // the manager lives; once the manager is gone, a step does nothing.
    return [ref = engine::Ref<GameManager>(&manager), step](float x) {
        if (GameManager* target = ref.Get()) {
            (target->*step)(x);
        }
    };
}

}  // namespace

void GameManager::Awake() {
    instance_ = engine::Ref<GameManager>(this);
}

void GameManager::Start() {
    StartRoutine(Opening());
}

engine::Routine GameManager::Opening() {
    ApplicationManager::RefreshFPSLimit();
    InterfaceLink::InitializeSettings.Call();
    // The signals are connected only after this wait, so a mission signal cannot start an ending
    // while the level is still being prepared.
    co_await PrepareLevel();
    GameAnalytics::LevelStartEvent();
    if (IQuestRunner* runner = MissionsLink::QuestRunner.Get()) {
        runner->QuestCompleteEvent().Add(*this, [this] { Win(MissionEndDelay); });
        runner->QuestFailedEvent().Add(*this, [this] { Lose(MissionEndDelay); });
    } else {
        engine::Debug::LogDebug("Level driver: the level has no mission runner");
    }
    engine::Debug::LogDebugFormat("Level driver: {0} prepared and announced",
                                  GetGameObject().GetScene()->Name());
}

engine::Routine GameManager::PrepareLevel() {
    const std::string level = GetGameObject().GetScene()->Name();
    const auto hidden = ResourceCache::GetVisibilityMesh(level);
    co_await engine::NextFrame{};
    if (hidden) {
        engine::GameObject& copy = engine::Instantiate(*hidden);
        copy.GetTransform().SetParent(&GetTransform(), true);
    } else {
        engine::Debug::LogError("Level does not have combined mesh");
    }
    // A missing player counts as not ready, so the wait also covers a player that appears late. It
    // has no time limit: until the player can move, the level start is not reported and the
    // mission signals stay unconnected.
    co_await engine::WaitUntil([] {
        const ILocalPlayer* player = LocalPlayerLink::Get();
        return player != nullptr && player->IsInMoveState();
    });
    co_await engine::NextFrame{};
    (void)SoundConfig::Instance();
    co_await engine::NextFrame{};
    LocalPlayerLink::SnapCameraToTarget.Call();
}

void GameManager::Update() {
    HandlePauseKey();
    const IUIManager* panels = InterfaceLink::Panels();
    if (panels != nullptr && panels->CurrentPanel() == Panel::Game &&
        !ApplicationManager::IsLoading && !InterfaceLink::ModalDialogActive.Call()) {
        // No control holds the keyboard or gamepad focus during play.
        if (engine::EventSystem* events = engine::EventSystem::Current();
            events != nullptr && events->CurrentSelectedGameObject() != nullptr) {
            events->SetSelectedGameObject(nullptr);
        }
    }
}

// Escape acts on release and the "Pause" button on press, so holding either one does not repeat
// the action.
void GameManager::HandlePauseKey() {
    const auto& player = ApplicationManager::currentPlayer();
    const bool pressed = engine::Input::GetKeyUp(engine::KeyCode::Escape) ||
                         (player != nullptr && player->GetButtonDown("Pause"));
    IUIManager* panels = InterfaceLink::Panels();
    if (!pressed || panels == nullptr) {
        return;
    }
    // The return matters even when Brief refuses or has just switched the panel: falling through
    // would reach Resume and undo the pause within the same key press.
    if (panels->IsActive(Panel::Game)) {
        Brief();
        return;
    }
    // Leaving the options by key drops the pending settings first, then falls through to Resume,
    // so it goes straight back to play and not to the menu panel.
    if (panels->IsActive(Panel::Options)) {
        GameSettings::CancelSettings();
    }
    // The win and lose panels ignore the key, since Resume would set time running again in a level
    // that has ended.
    if (!panels->IsActive(Panel::Win) && !panels->IsActive(Panel::Lose)) {
        Resume();
    }
}

void GameManager::Brief() {
    GameManager* self = Instance();
    if (self == nullptr || self->blockPause_ || ApplicationManager::IsLoading ||
        InterfaceLink::ModalDialogActive.Call()) {
        return;
    }
    engine::Debug::LogDebug("Level driver: brief (pause)");
    if (IUIManager* panels = InterfaceLink::Panels()) {
        // Time is slowed by this animation, step by step, and not by Brief itself.
        panels->ShowBrief(Drive(*self, &GameManager::PauseAnimation));
    }
    SoundManager::Pause(true);
    if (ILocalPlayer* player = LocalPlayerLink::Get()) {
        player->InteractEnd();
        player->StopBattleMode(false);
    }
}

// Unlike Brief, this does not look at blockPause_, so a pause that is already open can still be
// closed while new ones are blocked.
void GameManager::Resume() {
    GameManager* self = Instance();
    if (self == nullptr) {
        return;
    }
    engine::Debug::LogDebug("Level driver: resume");
    if (IUIManager* panels = InterfaceLink::Panels()) {
        panels->HidePause(Drive(*self, &GameManager::ResumeAnimation));
    }
    SoundManager::Pause(false);
}

void GameManager::Pause() {
    if (IUIManager* panels = InterfaceLink::Panels(); panels != nullptr && Instance() != nullptr) {
        // The empty animation leaves blur and time scale as they are, so moving from the brief
        // panel to the menu keeps the game held.
        panels->ShowPause({});
    }
}

void GameManager::Options() {
    if (IUIManager* panels = InterfaceLink::Panels(); panels != nullptr && Instance() != nullptr) {
        panels->ShowOptions({});
    }
}

void GameManager::Exit() {
    if (GameManager* self = Instance()) {
        // The request is filed under the manager's game object, so it is dropped while that object
        // is still at hand. The main menu is opened even without a manager.
        TimeScaleManager::ResetTimeScale(self->GetGameObject());
    }
    engine::Debug::LogDebug("Level driver: exit to the main menu");
    ApplicationManager::NavigateToMainMenu();
}

void GameManager::OnUserDead() {
    if (ClaimEnding("loss (the player died)")) {
        StartRoutine(LoseRoutine(DeathDelay));
    }
}

void GameManager::Win(float delay) {
    if (ClaimEnding("win")) {
        StartRoutine(WinRoutine(delay));
    }
}

void GameManager::Lose(float delay) {
    if (ClaimEnding("loss")) {
        StartRoutine(LoseRoutine(delay));
    }
}

bool GameManager::ClaimEnding(const char* which) {
    if (levelEnding_) {
        engine::Debug::LogDebugFormat("Level driver: {0} ignored, the level is already ending",
                                      which);
        return false;
    }
    // Claimed when the ending is requested, not when its delay runs out. With a win signalled at
    // 10 s and due at 12 s, a death at 11 s already finds the flag set and is refused.
    levelEnding_ = true;
    engine::Debug::LogDebugFormat("Level driver: the level ends in a {0}", which);
    return true;
}

engine::Routine GameManager::WinRoutine(float delay) {
    // Scaled time, so pausing during the delay holds the countdown too. After it the routine never
    // suspends again: progress is recorded and the save deleted before the win panel or the main
    // menu is requested.
    co_await engine::WaitForSeconds(delay);
    engine::Debug::Log("You Win!");
    SoundManager::StopAlert();
    GameAnalytics::LevelCompleteEvent();
    GameProgress::OnLevelComplete();
    GameSave::SaveManager::Delete();
    if (AchivementsManager* achievements = AchivementsManager::instance()) {
        achievements->CheckAllObjectives();
    } else {
        engine::Debug::LogWarningFormat("{0} has no achievements component; the check is skipped",
                                        GetGameObject().GetScene()->Name());
    }
    const int level = ApplicationManager::currentLevel().index();
    // After the last level the win panel is skipped in favour of the main menu.
    if (MissionsLink::IsLastLevel.Call(level)) {
        ApplicationManager::NavigateToMainMenu();
    } else if (IUIManager* panels = InterfaceLink::Panels()) {
        panels->ShowWin(Drive(*this, &GameManager::PauseAnimation));
    }
}

engine::Routine GameManager::LoseRoutine(float delay) {
    co_await engine::WaitForSeconds(delay);
    engine::Debug::Log("You Lost!");
    SoundManager::StopAlert();
    SoundManager::Play2DSound("Quest_fail");
    // The panel comes 3 s after a mission failure (2 + 1) and 2 s after a death (1 + 1). This wait
    // has to precede the panel, whose animation brings scaled time to a stop. Unlike a win, a loss
    // leaves the save in place.
    co_await engine::WaitForSeconds(LosePanelDelay);
    if (IUIManager* panels = InterfaceLink::Panels()) {
        panels->ShowLose(Drive(*this, &GameManager::PauseAnimation));
    }
}

void GameManager::PauseAnimation(float x) {
    // Halfway, at x = 0.5, blur is 0.225 and the time scale 0.5; at x = 1 they are 0.45 and 0.
    ApplyPause(PauseBlur * x, 1.0f - x);
}

void GameManager::ResumeAnimation(float x) {
    ApplyPause(PauseBlur * (1.0f - x), x);
}

void GameManager::ApplyPause(float blur, float timeScale) {
    // A missing camera or blur effect skips only the blur; the time scale below is still applied.
    if (engine::Camera* camera = engine::Camera::Main()) {
        if (auto* effect = camera->GetComponent<engine::BlurPostProcess>()) {
            effect->SetIntensity(blur);
        }
    }
    // At exactly 1 the request is withdrawn instead of being kept at normal speed, where it would
    // still compete with other requests by priority. A resume therefore has to end at x = 1: a
    // last step of 0.99 would leave a request for 0.99 in force.
    if (timeScale == 1.0f) {
        TimeScaleManager::ResetTimeScale(GetGameObject());
    } else {
        TimeScaleManager::RequestTimeScale(timeScale, GetGameObject(), TimeScalePriority);
    }
}

void GameManager::OnApplicationPause(bool paused) {
    // Saves on the way into the background only, because a mobile system may end a suspended
    // application without a quit call.
    if (paused) {
        (void)Statistics::SaveGameData();
    }
}

void GameManager::OnApplicationQuit() {
    (void)Statistics::SaveGameData();
}

}  // namespace Ostrel
