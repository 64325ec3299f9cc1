#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Color.h"
#include "game/framework/save/ISaved.h"
#include "game/world/environment/IInteractable.h"
#include "game/world/environment/IObjectStateProvider.h"
#include "game/world/environment/ITerminal.h"
#include "game/world/environment/TerminalItem.h"

namespace engine {
class GameObject;
class Material;
}  // namespace engine

namespace Ostrel::Environment {
class ISelectionMarker;
}

namespace Ostrel::Character::Interaction {

// A hacking terminal: an interactive object that switches its group of
// security devices (ControlledItems) off, once and for good. Using it is
// instant: it turns off, sends "off" to every device in list order, plays its
// sounds, posts a notification naming the number and kind of devices in its
// colour, and dims the holographic lines drawn from it to its devices. `On`
// travels in checkpoints; a restore re-sends it to the devices and recolours
// the lines.
//
// Scene contract: the terminal and each device have a child "MarkerPivot"
// (the line end points; the object's own position without one). Empty list
// entries are skipped everywhere (warned about once, when the terminal is
// created) but count in the notification's number. Main thread only.
class Terminal final : public engine::Behaviour,
                       public IInteractionItem,
                       public IInteractable,
                       public IObjectStateProvider,
                       public GameSave::ISaved,
                       public Environment::ITerminal {
public:
    // The terminal's colour: selection, lines, notification text.
    engine::Color InteractionColor{1.0f, 1.0f, 1.0f, 1.0f};
    // The devices this terminal switches; entries may be empty.
    std::vector<engine::Ref<Environment::TerminalItem>> ControlledItems;
    // Saved; true until the terminal has been used.
    bool On = true;

    // The live terminals, in order of their first frame. Valid until the
    // next terminal starts or is destroyed.
    [[nodiscard]] static const std::vector<Terminal*>& Instances();

    // IInteractionItem: using the terminal (instant).
    void InteractStart(Environment::IContainerCharacter* subject) override;
    void InteractEnd(Environment::IContainerCharacter* subject) override;
    [[nodiscard]] float GetDuration() const override { return 0.0f; }

    // IInteractable.
    [[nodiscard]] InteractableType InteratableType() const override {
        return InteractableType::Terminal;
    }
    void ShowSelection() override;
    void HideSelection() override;
    [[nodiscard]] bool GetAvailability() const override { return On; }

    // IObjectStateProvider: "Enabled" while On, "Disabled" (any other index)
    // while not.
    [[nodiscard]] std::vector<std::string> GetObjectStates() const override;
    [[nodiscard]] bool CheckState(int state) const override;

    // After a checkpoint restore: the stored state re-sent to every device,
    // the lines recoloured and, when off, the hologram class change applied;
    // no sound or notification.
    void OnLoad() override;

    // ITerminal.
    [[nodiscard]] bool IsOn() const override { return On; }
    [[nodiscard]] engine::Color TerminalColor() const override { return InteractionColor; }

    // Turns the terminal off (nothing when it is off already).
    void ToggleTerminal();

    // The line colour for a state: the terminal's colour when on, dimmed
    // towards a dark translucent grey when off.
    [[nodiscard]] engine::Color LineColor(bool on) const;
    // The "TerminalLines" child, or null before the first frame.
    [[nodiscard]] engine::GameObject* TerminalLines() const { return terminalLinesObject_.Get(); }

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void SendToDevices(bool on);
    void ApplyHologramClassChange();
    void PlayUseFeedback();
    void BuildLines();
    void SetLineColor(const engine::Color& colour);
    [[nodiscard]] Environment::ISelectionMarker* Highlighter() const;

    engine::Ref<engine::Component> _Hightlighter;
    engine::Ref<engine::GameObject> terminalLinesObject_;
    bool listed_ = false;
};

}  // namespace Ostrel::Character::Interaction
