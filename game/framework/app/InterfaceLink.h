#pragma once

// What the framework needs of the user interface, which is built on top of
// it: the level scene's panel switcher, the yes/no dialog, the settings'
// audio mixer and the gamepad selection frame.
//
// The interface subsystem fills the hooks from its static initialisers
// (ModalDialog, SettingsController, UISelectionFrameManager), so they are
// plain function pointers, set before any dynamic initialiser runs; the
// level's UIManager registers itself as the panel switcher when it is
// created. A hook left empty makes its caller skip that step.

#include <functional>
#include <memory>
#include <optional>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

// The level scene's panel switcher as the level driver sees it.
class IUIManager {
public:
    enum class Panel { Game, Menu, Brief, Options, Win, Lose };
    // Called every frame of a panel fade with the eased progress 0..1, and
    // once more with 1 at its end.
    using Animation = std::function<void(float progress)>;

    virtual ~IUIManager() = default;

    // The panel's object is active (shown, or fading in or out).
    [[nodiscard]] virtual bool IsActive(Panel panel) const = 0;
    // The shown panel; none while a fade runs.
    [[nodiscard]] virtual std::optional<Panel> CurrentPanel() const = 0;

    // Panel changes: each is ignored while another change runs. ShowBrief,
    // ShowWin and ShowLose wait until the game panel is current, ShowOptions
    // until the menu panel is.
    virtual void ShowBrief(Animation animation) = 0;
    virtual void HidePause(Animation animation) = 0;  // back to the game panel
    virtual void ShowPause(Animation animation) = 0;  // the menu panel
    virtual void ShowOptions(Animation animation) = 0;
    virtual void ShowWin(Animation animation) = 0;
    virtual void ShowLose(Animation animation) = 0;
};

class InterfaceLink {
public:
    InterfaceLink() = delete;

    // The yes/no dialog's object is active: a dialog is shown or still
    // fading out (ModalDialog.Instance).
    static inline bool (*ModalDialogActive)() = nullptr;
    // Applies the player's settings to the mixer once per run
    // (SettingsController.Initialize).
    static inline void (*InitializeSettings)() = nullptr;
    // The mixer the settings drive; null until it is loaded
    // (SettingsController.MainMixer).
    static inline std::shared_ptr<engine::AudioMixer> (*MainMixer)() = nullptr;
    // Shows or hides the gamepad selection frame (UISelectionFrameManager.IsActive).
    static inline void (*SetSelectionFrameActive)(bool active) = nullptr;

    // `panels` must implement IUIManager; the link reads as empty once it is
    // destroyed.
    static void RegisterPanels(engine::Component& panels);
    // The registered panel switcher, or null.
    [[nodiscard]] static IUIManager* Panels();
    // ModalDialogActive's answer; false while the hook is empty.
    [[nodiscard]] static bool DialogActive();

private:
    static inline engine::Ref<engine::Component> panels_;
};
