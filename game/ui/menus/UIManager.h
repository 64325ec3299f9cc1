#pragma once

#include <optional>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/CanvasGroup.h"
#include "game/framework/app/InterfaceLink.h"

// The level scene's panel switcher: one panel (a canvas group on the
// panel's root object) is current; a change fades from it to the new one
// over TransitionTime seconds of unscaled time, so it also runs while the
// game is paused. It fills the framework's InterfaceLink::PanelSwitcher
// seam when it is created.
//
// A change asked for while a fade runs waits for the fade to end and then
// starts; of several asked for during one fade the latest wins (the others
// are dropped with a debug line). A change that needs another panel to be
// current first (the brief, win and lose panels need the game panel, the
// options panel the menu panel) waits for it without holding off other
// changes, so a resume asked for meanwhile still happens.
class UIManager final : public engine::Behaviour, public IUIManager {
public:
    // Authored: the panels, and the fade's length in seconds.
    engine::Ref<engine::CanvasGroup> gamePanel;
    engine::Ref<engine::CanvasGroup> menuPanel;
    engine::Ref<engine::CanvasGroup> briefPanel;
    engine::Ref<engine::CanvasGroup> optionsPanel;
    engine::Ref<engine::CanvasGroup> winPanel;
    engine::Ref<engine::CanvasGroup> losePanel;
    float TransitionTime = 0.3f;

    // The last UIManager created; empty once it is destroyed.
    [[nodiscard]] static UIManager* Instance() { return instance_.Get(); }
    // The instance's game panel; null without one.
    [[nodiscard]] static engine::CanvasGroup* GamePanel();

    [[nodiscard]] bool IsActive(Panel panel) const override;
    [[nodiscard]] std::optional<Panel> CurrentPanel() const override;
    void ShowBrief(Animation animation) override;
    void HidePause(Animation animation) override;
    void ShowPause(Animation animation) override;
    void ShowOptions(Animation animation) override;
    void ShowWin(Animation animation) override;
    void ShowLose(Animation animation) override;

    // Fades to `newPanel` once `requiredPanel` (when given) is current; during
    // a fade, once it has ended.
    void SetCurrentPanel(engine::CanvasGroup* newPanel, engine::CanvasGroup* requiredPanel,
                         Animation animation);
    // A fade runs.
    [[nodiscard]] bool Fading() const { return fading_; }

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }

protected:
    void Awake() override;

private:
    struct Request {
        engine::Ref<engine::CanvasGroup> next;
        engine::Ref<engine::CanvasGroup> required;
        Animation animation;
    };
    // Starts the change asked for during the fade that just ended.
    void StartQueued();
    void EndFade();
    engine::Routine Change(engine::Ref<engine::CanvasGroup> next,
                           engine::Ref<engine::CanvasGroup> required, Animation animation);
    [[nodiscard]] engine::CanvasGroup* Group(Panel panel) const;

    engine::Ref<engine::CanvasGroup> current_;
    bool fading_ = false;
    std::optional<Request> queued_;
    static inline engine::Ref<UIManager> instance_;
};
