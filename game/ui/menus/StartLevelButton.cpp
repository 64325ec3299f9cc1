/*
 * Releases the loaded level when its button is clicked. Awake subscribes OnPressed to the Button
 * on the same object; OnPressed checks Ready and then flips the ApplicationManager flags.
 */
#include "game/ui/menus/StartLevelButton.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "game/ai/updater/AIUpdater.h"
#include "game/framework/app/ApplicationManager.h"
#include "game/framework/save/SaveManager.h"
#include "game/ui/navigation/UISelectionFrameManager.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<StartLevelButton>("StartLevelButton").Base<engine::Behaviour>();
    return true;
}();

}  // namespace

void StartLevelButton::Awake() {
    if (auto* button = GetComponent<engine::Button>()) {
        button->OnClick.Add(this, &StartLevelButton::OnPressed);
    } else {
        engine::Debug::LogWarningFormat("{0}: a start button without a Button", Name());
    }
}

bool StartLevelButton::Ready() {
    return ApplicationManager::FinishLoadScene && !Ostrel::GameSave::SaveManager::IsLoading &&
           !AIUpdater::IsLoading();
}

void StartLevelButton::OnPressed() {
    // An early press is not remembered: the player has to press again once Ready holds.
    if (!Ready()) {
        return;
    }
    // Hiding the button's own object comes first, which takes it off the screen; the rest of the
    // method still runs.
    GetGameObject().SetActive(false);
    ApplicationManager::IsLoading = false;
    ApplicationManager::CanStartLevel = true;
    UISelectionFrameManager::SetIsActive(false);
    ApplicationManager::LogStep("the start button was pressed");
}
