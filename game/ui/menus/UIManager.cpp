/*
 * Switches the level between its panels by cross-fading two CanvasGroups. The Show and Hide
 * methods name a target and, for some, the panel that must be current first; SetCurrentPanel
 * starts a Change routine for them or, during a fade, keeps the request in queued_. Change empties
 * current_ and sets fading_ when its fade begins, and ends that fade through EndFade, which starts
 * the queued request. Panels are held as Refs because one may be destroyed between two frames of a
 * routine.
 */
#include "game/ui/menus/UIManager.h"

#include <array>
#include <utility>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Clock.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/math/Mathf.h"
#include "game/ui/navigation/UISelectionFrameManager.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<UIManager>("UIManager")
        .Base<engine::Behaviour>()
        .Field("GamePanel", &UIManager::gamePanel)
        .Field("MenuPanel", &UIManager::menuPanel)
        .Field("BriefPanel", &UIManager::briefPanel)
        .Field("OptionsPanel", &UIManager::optionsPanel)
        .Field("WinPanel", &UIManager::winPanel)
        .Field("LosePanel", &UIManager::losePanel)
        .Field("TransitionTime", &UIManager::TransitionTime);
    return true;
}();

}  // namespace

engine::CanvasGroup* UIManager::GamePanel() {
    const UIManager* manager = Instance();
    return manager != nullptr ? manager->gamePanel.Get() : nullptr;
}

void UIManager::Awake() {
    instance_ = engine::Ref<UIManager>(this);
    InterfaceLink::PanelSwitcher.Fill(*this);
    current_ = gamePanel;
    // The game panel is left out because it is the one the level starts on; a slot without a panel
    // is skipped below.
    const std::array others{menuPanel, briefPanel, optionsPanel, winPanel, losePanel};
    for (const auto& panel : others) {
        if (engine::CanvasGroup* group = panel.Get()) {
            group->GetGameObject().SetActive(false);
        }
    }
    if (engine::CanvasGroup* game = gamePanel.Get()) {
        game->GetGameObject().SetActive(true);
        game->SetAlpha(1.0f);
    }
}

engine::CanvasGroup* UIManager::Group(Panel panel) const {
    switch (panel) {
        case Panel::Game:
            return gamePanel.Get();
        case Panel::Menu:
            return menuPanel.Get();
        case Panel::Brief:
            return briefPanel.Get();
        case Panel::Options:
            return optionsPanel.Get();
        case Panel::Win:
            return winPanel.Get();
        case Panel::Lose:
            return losePanel.Get();
    }
    return nullptr;
}

bool UIManager::IsActive(Panel panel) const {
    const engine::CanvasGroup* group = Group(panel);
    return group != nullptr && group->GetGameObject().ActiveInHierarchy();
}

// Empty during a fade, when neither of the two panels counts as current.
std::optional<IUIManager::Panel> UIManager::CurrentPanel() const {
    const engine::CanvasGroup* current = current_.Get();
    if (fading_ || current == nullptr) {
        return std::nullopt;
    }
    for (Panel panel :
         {Panel::Game, Panel::Menu, Panel::Brief, Panel::Options, Panel::Win, Panel::Lose}) {
        if (Group(panel) == current) {
            return panel;
        }
    }
    return std::nullopt;
}

void UIManager::ShowBrief(Animation animation) {
    SetCurrentPanel(briefPanel.Get(), gamePanel.Get(), std::move(animation));
}

void UIManager::HidePause(Animation animation) {
    // No required panel: the change starts from whichever panel is current, unlike ShowBrief,
    // which waits for the game panel.
    SetCurrentPanel(gamePanel.Get(), nullptr, std::move(animation));
}

void UIManager::ShowPause(Animation animation) {
    SetCurrentPanel(menuPanel.Get(), nullptr, std::move(animation));
}

void UIManager::ShowOptions(Animation animation) {
    SetCurrentPanel(optionsPanel.Get(), menuPanel.Get(), std::move(animation));
}

void UIManager::ShowWin(Animation animation) {
    engine::Debug::Log("Show Win");
    SetCurrentPanel(winPanel.Get(), gamePanel.Get(), std::move(animation));
}

void UIManager::ShowLose(Animation animation) {
    engine::Debug::Log("Show Lose");
    SetCurrentPanel(losePanel.Get(), gamePanel.Get(), std::move(animation));
}

// There is room for one waiting request, and the latest wins: if Menu and then Win are asked for
// during a fade, Menu is dropped and its animation is not called. Outside a fade the request
// becomes a routine at once, even if that routine then has to wait for its required panel.
void UIManager::SetCurrentPanel(engine::CanvasGroup* newPanel, engine::CanvasGroup* requiredPanel,
                                Animation animation) {
    if (newPanel == nullptr) {
        engine::Debug::LogWarningFormat("{0}: a panel change to a panel the level lacks", Name());
        return;
    }
    if (fading_) {
        if (queued_ && queued_->next.IsAlive()) {
            engine::Debug::LogDebugFormat("Panels: the change to {0} gives way to {1}",
                                          queued_->next->Name(), newPanel->Name());
        }
        engine::Debug::LogDebugFormat("Panels: the change to {0} waits for the fade",
                                      newPanel->Name());
        queued_ = Request{engine::Ref<engine::CanvasGroup>(newPanel),
                          engine::Ref<engine::CanvasGroup>(requiredPanel), std::move(animation)};
        return;
    }
    UISelectionFrameManager::SetIsActive(false);
    StartRoutine(Change(engine::Ref<engine::CanvasGroup>(newPanel),
                        engine::Ref<engine::CanvasGroup>(requiredPanel), std::move(animation)));
}

void UIManager::StartQueued() {
    if (!queued_) {
        return;
    }
    // Taken out of the slot before it is started, so that a request queued from then on is not
    // wiped by the reset.
    Request request = std::move(*queued_);
    queued_.reset();
    // An empty handle means that no panel was required; a handle that is set but no longer alive
    // means that the required panel was destroyed. Only the second drops the request.
    const bool requiredGone = !request.required.Handle().IsEmpty() && !request.required.IsAlive();
    if (!request.next.IsAlive() || requiredGone) {
        engine::Debug::LogDebug("Panels: a queued change lost its panel and is dropped");
        return;
    }
    SetCurrentPanel(request.next.Get(), request.required.Get(), std::move(request.animation));
}

void UIManager::EndFade() {
    // Cleared before the queued request starts, or SetCurrentPanel would take the fade as still
    // running and queue the request again.
    fading_ = false;
    StartQueued();
}

engine::Routine UIManager::Change(engine::Ref<engine::CanvasGroup> next,
                                  engine::Ref<engine::CanvasGroup> required, Animation animation) {
    // Waits frame by frame, without a time limit, until the required panel is current and no fade
    // runs. ShowWin asked for while the menu is up therefore takes effect only once the game panel
    // is back. After each wait both panels are checked, since either may have been destroyed
    // meanwhile.
    while (!required.Handle().IsEmpty() && (fading_ || current_ != required)) {
        co_await engine::NextFrame{};
        if (!required.IsAlive() || !next.IsAlive()) {
            co_return;
        }
    }
    // Another routine may have begun its fade first, or the target may already be shown; this
    // change then ends without calling its animation.
    if (fading_ || current_ == next) {
        co_return;
    }
    fading_ = true;
    const engine::Ref<engine::CanvasGroup> from = current_;
    // With current_ empty, routines that wait for a required panel keep waiting until this fade
    // has set it again.
    current_ = {};
    next->GetGameObject().SetActive(true);
    next->SetAlpha(0.0f);
    // A zero or negative TransitionTime skips the loop, and the change completes without waiting a
    // frame.
    const float length = TransitionTime > 0.0f ? TransitionTime : 0.0f;
    // Runs on unscaled time, so panels still fade while the game's time scale is 0. With a length
    // of 0.5, t = 0.25 gives x = 0.5 and both panels stand at half alpha.
    for (float t = 0.0f; t < length; t += engine::Time::UnscaledDeltaTime()) {
        const float x = engine::Mathf::SmoothStep(0.0f, 1.0f, t / length);
        if (engine::CanvasGroup* old = from.Get()) {
            old->SetAlpha(1.0f - x);
        }
        next->SetAlpha(x);
        if (animation) {
            animation(x);
        }
        co_await engine::NextFrame{};
        if (!next.IsAlive()) {
            // The fade has to be ended here too: with fading_ left set, later requests would only
            // ever be queued.
            EndFade();
            co_return;
        }
    }
    if (engine::CanvasGroup* old = from.Get()) {
        old->GetGameObject().SetActive(false);
    }
    // The loop stops at t >= length without having drawn x = 1, so the end values are set here,
    // for the animation as well.
    next->SetAlpha(1.0f);
    if (animation) {
        animation(1.0f);
    }
    // Set before EndFade, so that a queued change finds this panel as the one to fade out or as
    // the one it requires.
    current_ = next;
    // SetCurrentPanel switched the selection frame off before the fade; it returns for the other
    // panels but stays off over the game panel.
    if (next != gamePanel) {
        UISelectionFrameManager::SetIsActive(true);
    }
    const char* role = next == winPanel    ? " (the win panel)"
                       : next == losePanel ? " (the lose panel)"
                                           : "";
    engine::Debug::LogDebugFormat("Panels: {0} shown{1}", next->Name(), role);
    EndFade();
}
