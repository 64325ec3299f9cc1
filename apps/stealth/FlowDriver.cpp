/*
 * Acts on the running game from outside its scenes, one step at a time. AfterFrame first counts
 * the time played and then calls a method for each option that is set; a method whose moment has
 * not come returns, and is tried again after the next frame. Flags and the remembered level keep
 * most of these steps from being repeated. The mission's end and the player's death share played_
 * as their clock.
 */
#include "apps/stealth/FlowDriver.h"

#include "engine/core/Clock.h"
#include "engine/core/Debug.h"
#include "engine/ui/Button.h"
#include "game/characters/character/CharacterController.h"
#include "game/framework/app/ApplicationManager.h"
#include "game/framework/app/InterfaceLink.h"
#include "game/framework/save/SaveManager.h"
#include "game/missions/quests/QuestManager.h"
#include "game/ui/menus/LevelPanelButton.h"
#include "game/ui/menus/StartLevelButton.h"

namespace stealth {

void FlowDriver::AfterFrame(engine::World& world) {
    // Counted before the steps below, so the frame that has just run already counts towards their
    // limits. With frames of 1/30 s, a limit of 3 s is reached after about 90 frames of play;
    // loading and menus add nothing.
    if (ApplicationManager::CanStartLevel && ApplicationManager::InGame()) {
        played_ += engine::Time::DeltaTime();
    }
    if (options_.pressContinue && !continued_) {
        Continue(world);
    }
    if (options_.newGame) {
        NewGame(world);
    }
    if (options_.pressStart) {
        PressStart(world);
    }
    if (options_.pressMenu) {
        PressMenu(world);
    }
    if (options_.end && !ended_) {
        EndMission();
    }
    if (options_.killAfter && !killed_) {
        KillPlayer();
    }
}

void FlowDriver::Continue(engine::World& world) {
    const engine::Scene* scene = world.ActiveScene();
    // Returns with continued_ still false, so the request waits until the main menu is open and no
    // scene change is running.
    if (ApplicationManager::IsChangingScene() || scene == nullptr ||
        scene->Name() != ApplicationManager::MainMenuName) {
        return;
    }
    // Set before the outcome is known, so that a missing checkpoint or an unknown level gives one
    // warning and not one in each frame.
    continued_ = true;
    int level = 1;
    if (!Ostrel::GameSave::SaveManager::GetLastSavedLevelIndex(level)) {
        engine::Debug::LogWarning("Host: there is no checkpoint to continue from");
        return;
    }
    // Load takes no level, so the saved one has to be made the current level first.
    if (!ApplicationManager::currentLevel().Set(level, 0)) {
        engine::Debug::LogWarningFormat("Host: the saved level {0} is not in the build", level);
        return;
    }
    engine::Debug::LogDebugFormat("Host: continues level {0} from its checkpoint", level);
    Ostrel::GameSave::SaveManager::Load();
}

void FlowDriver::NewGame(engine::World& world) {
    const engine::Scene* scene = world.ActiveScene();
    const bool inMenu = scene != nullptr && scene->Name() == ApplicationManager::MainMenuName;
    if (!inMenu) {
        // Leaving the menu clears the mark, so the next visit starts a new game again.
        newGameAsked_ = false;
        return;
    }
    // Once per visit of the menu: a new game that cannot start is not asked
    // for again every frame.
    if (newGameAsked_ || ApplicationManager::IsChangingScene()) {
        return;
    }
    newGameAsked_ = true;
    engine::Debug::LogDebug("Host: starts a new game from the main menu");
    ApplicationManager::StartNewGame();
}

void FlowDriver::KillPlayer() {
    Ostrel::CharacterController* player = Ostrel::CharacterController::LocalPlayer();
    // killed_ stays false until there is a player and the time is up, so a player who appears late
    // is still hit. AfterFrame calls this only when killAfter holds a value, which the dereference
    // relies on.
    if (player == nullptr || played_ < *options_.killAfter) {
        return;
    }
    killed_ = true;
    engine::Debug::LogDebug("Host: the local player is dealt lethal damage");
    // More than any health and armour the templates give.
    constexpr float kLethal = 1.0e6F;
    player->OnDamage(nullptr, kLethal);
}

// Keeps no flag of its own: it presses after each frame in which Ready() holds, which lets it
// serve later loading screens too.
void FlowDriver::PressStart(engine::World& world) {
    if (!StartLevelButton::Ready()) {
        return;
    }
    for (StartLevelButton* start : world.FindObjectsOfType<StartLevelButton>()) {
        if (auto* button = start->GetComponent<engine::Button>()) {
            engine::Debug::LogDebug("Host: presses the start button");
            button->Press();
            return;
        }
    }
}

void FlowDriver::PressMenu(engine::World& world) {
    Ostrel::GameManager* level = Ostrel::GameManager::Instance();
    const IUIManager* panels = InterfaceLink::Panels();
    // Compares with the level of the last press instead of a plain flag, so one level's panel is
    // pressed once and a later level's panel can be pressed again.
    if (level == nullptr || panels == nullptr || menuPressedIn_ == level) {
        return;
    }
    const auto current = panels->CurrentPanel();
    if (current != IUIManager::Panel::Win && current != IUIManager::Panel::Lose) {
        return;
    }
    // Only the shown end panel's buttons are active now.
    for (LevelPanelButton* candidate : world.FindObjectsOfType<LevelPanelButton>()) {
        auto* button = candidate->GetComponent<engine::Button>();
        if (candidate->Action == LevelPanelButton::Operation::Exit && button != nullptr) {
            engine::Debug::LogDebug("Host: presses the end panel's menu button");
            // Noted before the press, so that `level` is not used after a call that sets off the
            // exit from it.
            menuPressedIn_ = engine::Ref<Ostrel::GameManager>(level);
            button->Press();
            return;
        }
    }
}

void FlowDriver::EndMission() {
    QuestManager* mission = QuestManager::Instance();
    // played_ can be past the limit while a scene is loading, so these tests hold the ending back
    // until play runs. AfterFrame has checked that `end` holds a value.
    if (mission == nullptr || !ApplicationManager::CanStartLevel || !ApplicationManager::InGame()) {
        return;
    }
    if (played_ < options_.end->afterSeconds) {
        return;
    }
    // The ending is asked for once in the life of this driver, whatever the mission makes of it.
    ended_ = true;
    if (options_.end->win) {
        engine::Debug::LogDebug("Host: the mission is made to succeed");
        mission->ReachCompletion();
    } else {
        engine::Debug::LogDebug("Host: the mission is made to fail");
        mission->ReachFailure();
    }
}

}  // namespace stealth
