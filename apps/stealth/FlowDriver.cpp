#include "apps/stealth/FlowDriver.h"

#include "engine/core/Clock.h"
#include "engine/core/Debug.h"
#include "engine/ui/Button.h"
#include "game/framework/app/ApplicationManager.h"
#include "game/framework/app/InterfaceLink.h"
#include "game/missions/quests/QuestManager.h"
#include "game/ui/menus/LevelPanelButton.h"
#include "game/ui/menus/StartLevelButton.h"

namespace stealth {

void FlowDriver::AfterFrame(engine::World& world) {
    if (options_.pressStart) {
        PressStart(world);
    }
    if (options_.pressMenu) {
        PressMenu(world);
    }
    if (options_.end && !ended_) {
        EndMission();
    }
}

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
            menuPressedIn_ = engine::Ref<Ostrel::GameManager>(level);
            button->Press();
            return;
        }
    }
}

void FlowDriver::EndMission() {
    QuestManager* mission = QuestManager::Instance();
    if (mission == nullptr || !ApplicationManager::CanStartLevel || !ApplicationManager::InGame()) {
        return;
    }
    played_ += engine::Time::DeltaTime();
    if (played_ < options_.end->afterSeconds) {
        return;
    }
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
