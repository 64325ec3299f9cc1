#pragma once

// What the framework needs of the user interface, which is built on top of
// it: the level scene's panel switcher, the yes/no dialog, the settings'
// audio mixer and the gamepad selection frame.
//
// The function seams are filled from the interface subsystem's static
// initialisers (game/ui/menus/ModalDialog.cpp,
// game/ui/settings/SettingsController.cpp,
// game/ui/navigation/UISelectionFrameManager.cpp); the level's UIManager
// fills the panel switcher's seam when it is created. InitializeSettings,
// which every build of the game fills, warns once when a call finds it
// unfilled: the player's settings would otherwise be ignored without a word.

#include <functional>
#include <memory>
#include <optional>

#include "engine/audio/AudioMixer.h"
#include "game/framework/core/Seam.h"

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
    // fading out. Filled with `ModalDialog::ObjectActive`. Unfilled, no
    // dialog is ever shown: pausing is never held back by one.
    static constinit inline Seam<bool()> ModalDialogActive{"InterfaceLink::ModalDialogActive",
                                                           "no dialog is shown"};
    // Applies the player's settings to the mixer once per run. Filled with
    // `SettingsController::Initialize`. Unfilled, the settings are not
    // applied to the mixer.
    static constinit inline Seam<void()> InitializeSettings{
        "InterfaceLink::InitializeSettings", "the settings are not applied to the mixer",
        SeamNotice::WarnOnce};
    // The mixer the settings drive; null until it is loaded. Filled with
    // `SettingsController::MainMixer`. Unfilled, there is no mixer: scene
    // changes skip their move to the silent snapshot.
    static constinit inline Seam<std::shared_ptr<engine::AudioMixer>()> MainMixer{
        "InterfaceLink::MainMixer", "no mixer: scene changes do not fade the sound out"};
    // Shows or hides the gamepad selection frame. Filled with
    // `UISelectionFrameManager::SetIsActive`. Unfilled, nothing is shown or
    // hidden.
    static constinit inline Seam<void(bool active)> SetSelectionFrameActive{
        "InterfaceLink::SetSelectionFrameActive", "no selection frame is shown or hidden"};

    // The level scene's panel switcher. Filled by `UIManager::Awake`; the seam
    // reads as unfilled once that component is destroyed. Unfilled, the level
    // has no panels: the pause key, the brief and the win and loss panels do
    // nothing (a won last level still returns to the main menu).
    static constinit inline Seam<IUIManager> PanelSwitcher{
        "InterfaceLink::PanelSwitcher", "no panels: pause, brief, win and loss panels do nothing"};

    // The panel switcher, or null while its seam is unfilled.
    [[nodiscard]] static IUIManager* Panels() { return PanelSwitcher.Get(); }
};
