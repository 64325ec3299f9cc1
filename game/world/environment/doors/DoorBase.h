#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Color.h"
#include "game/framework/save/ISaved.h"
#include "game/world/environment/IInteractable.h"
#include "game/world/environment/IObjectStateProvider.h"
#include "game/world/environment/ITerminalDevice.h"

namespace engine {
class GameObject;
class NavMeshObstacle;
}  // namespace engine

namespace Ostrel::Environment {
class ISelectionMarker;
class TerminalItem;
}  // namespace Ostrel::Environment

namespace Ostrel::Environment::Doors {

// A door of a level: opens and closes for the player (an instant
// interaction), is held shut by the hacking terminal that lists its
// TerminalItem, blocks the guards' navigation while closed (carving while
// locked), shows its state by its leaf (an authored child shown while closed
// and hidden while open, which takes its colliders with it) and keeps Open and
// TerminalLock in checkpoints.
//
// Companions on the same object, found when the door is created (each may be
// missing; what needs it is then skipped): the selection marker, the
// TerminalItem and the navigation obstacle. Key locks, openers that open for
// passing characters and lift doors are not part of this form. Main thread
// only.
class DoorBase : public engine::Behaviour,
                 public Character::Interaction::IInteractionItem,
                 public Character::Interaction::IInteractable,
                 public GameSave::ISaved,
                 public IObjectStateProvider,
                 public ITerminalDevice {
public:
    // The mission states, by index.
    enum class DoorState {
        Open = 0,
        Closed = 1,
        Unlocked = 2,
        TerminalLocked = 3,
        TerminalUnlocked = 4
    };
    static constexpr engine::Color kSelectionColor{1.0f, 0.75f, 0.15f, 1.0f};

    // Authored: the player may select the door.
    bool Interactable = true;
    // Authored, saved: the door is open.
    bool Open = false;
    // Saved: a terminal holds the door shut.
    bool TerminalLock = false;
    // Authored: what shows the closed door; hidden while open.
    engine::Ref<engine::GameObject> Leaf;
    // Sound names of the SoundManager played when the door starts opening or
    // closing; empty for none.
    std::string AudioStartOpen;
    std::string AudioStartClose;

    // Closed and held shut by a terminal.
    [[nodiscard]] bool Locked() const { return !Open && TerminalLock; }

    // Runs the state change when `open` differs from Open. `isAI`: a guard
    // (or nobody) moved it.
    void SetOpen(bool open, bool immediate, bool isAI);

    // IInteractionItem: an open door closes, a closed unlocked one opens, a
    // locked one does nothing. `subject` null is a guard.
    void InteractStart(IContainerCharacter* subject) override;
    void InteractEnd(IContainerCharacter* subject) override;
    [[nodiscard]] float GetDuration() const override { return 0.0f; }

    // IInteractable.
    [[nodiscard]] Character::Interaction::InteractableType InteratableType() const override {
        return Character::Interaction::InteractableType::Door;
    }
    void ShowSelection() override;
    void HideSelection() override;
    // Interactable and not held by a terminal.
    [[nodiscard]] bool GetAvailability() const override;

    // IObjectStateProvider: the names of DoorState.
    [[nodiscard]] std::vector<std::string> GetObjectStates() const override;
    [[nodiscard]] bool CheckState(int state) const override;

    // After a restore: the restored state applied at once.
    void OnLoad() override;

    [[nodiscard]] TerminalDeviceKind DeviceKind() const override {
        return TerminalDeviceKind::Door;
    }

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }

protected:
    void Awake() override;
    void Start() override;
    // How the door shows its state; the least form hides or shows Leaf.
    virtual void setState(bool state, bool immediate, bool isAI);

private:
    void OnTerminalInteracted(bool on);
    void ApplyState(bool open, bool immediate, bool isAI);
    void ApplyObstacle();
    [[nodiscard]] ISelectionMarker* MySelection() const;

    engine::Ref<engine::Component> mySelection_;
    engine::Ref<engine::NavMeshObstacle> obstacle_;
};

}  // namespace Ostrel::Environment::Doors
