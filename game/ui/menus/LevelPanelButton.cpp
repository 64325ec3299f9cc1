/*
 * Forwards a click on the Button of the same object to the GameManager call chosen by Action.
 * Awake subscribes OnPressed to the button; without a Button it logs a warning and the component
 * stays idle.
 */
#include "game/ui/menus/LevelPanelButton.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/ui/Button.h"
#include "game/framework/app/GameManager.h"

namespace {

const bool kRegistered = [] {
    // The names and numbers repeat the Operation enumerators by hand, so a new operation needs an
    // entry here as well as a case in OnPressed.
    engine::RegisterEnum<LevelPanelButton::Operation>(
        "LevelPanelButton+Operation",
        {{"Brief", 0}, {"Resume", 1}, {"Pause", 2}, {"Options", 3}, {"Exit", 4}});
    engine::RegisterType<LevelPanelButton>("LevelPanelButton")
        .Base<engine::Behaviour>()
        .Field("Action", &LevelPanelButton::Action);
    return true;
}();

}  // namespace

void LevelPanelButton::Awake() {
    if (auto* button = GetComponent<engine::Button>()) {
        button->OnClick.Add(this, &LevelPanelButton::OnPressed);
    } else {
        engine::Debug::LogWarningFormat("{0}: a panel button without a Button", Name());
    }
}

void LevelPanelButton::OnPressed() {
    using Ostrel::GameManager;
    // Action is read at the press, not at the subscription, so a changed value counts from the
    // next click.
    switch (Action) {
        case Operation::Brief:
            GameManager::Brief();
            return;
        case Operation::Resume:
            GameManager::Resume();
            return;
        case Operation::Pause:
            GameManager::Pause();
            return;
        case Operation::Options:
            GameManager::Options();
            return;
        case Operation::Exit:
            GameManager::Exit();
            return;
    }
}
