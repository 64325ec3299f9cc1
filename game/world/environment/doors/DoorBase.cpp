/*
 * Runs a door from two flags, Open and TerminalLock. Interactions, SetOpen, terminal signals and
 * checkpoint restores go through ApplyState, which sets Open, switches the sounds, then updates
 * the leaf, the navigation obstacle, the guards' noise and the marker. Anything that changes
 * either flag has to refresh the obstacle afterwards, since its settings are computed from both.
 */
#include "game/world/environment/doors/DoorBase.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "game/framework/audio/SoundManager.h"
#include "game/world/environment/ActionProgressLink.h"
#include "game/world/environment/ISelectionMarker.h"
#include "game/world/environment/IWearable.h"
#include "game/world/environment/TerminalItem.h"
#include "game/world/environment/doors/DoorNoise.h"

namespace Ostrel::Environment::Doors {

namespace {

const bool kRegistered = [] {
    engine::RegisterType<DoorBase>("Ostrel.Environment.Doors.DoorBase")
        .Base<engine::Behaviour>()
        .Field("Interactable", &DoorBase::Interactable, engine::kAuthored)
        .Field("Open", &DoorBase::Open, engine::kAuthored | engine::kSaved)
        .Field("TerminalLock", &DoorBase::TerminalLock, engine::kSaved)
        .Field("Leaf", &DoorBase::Leaf, engine::kAuthored)
        .Field("AudioStartOpen", &DoorBase::AudioStartOpen, engine::kAuthored)
        .Field("AudioStartClose", &DoorBase::AudioStartClose, engine::kAuthored);
    return true;
}();

}  // namespace

void DoorBase::Awake() {
    if (auto* marker = GetComponent<ISelectionMarker>()) {
        mySelection_ = engine::Ref<engine::Component>(*dynamic_cast<engine::Component*>(marker));
    }
    if (auto* obstacle = GetComponent<engine::NavMeshObstacle>()) {
        obstacle_ = engine::Ref<engine::NavMeshObstacle>(*obstacle);
    }
    ApplyObstacle();
    // Comes last because Subscribe may call the handler at once, and that path already uses the
    // marker and obstacle found above.
    if (TerminalItem* item = GetComponent<TerminalItem>()) {
        item->Subscribe(*this, [this](bool on) { OnTerminalInteracted(on); });
    }
}

void DoorBase::Start() {
    // Calls setState directly instead of ApplyState, so the starting state is shown without sound
    // or noise.
    setState(Open, true, false);
    ApplyObstacle();
}

void DoorBase::OnTerminalInteracted(bool on) {
    // Set before anything else here, because ApplyObstacle reads the lock through Locked().
    TerminalLock = on;
    ApplyObstacle();
    // A terminal that is on wants the door shut, and one that is off wants it open, so Open == on
    // means the door is in the wrong position. For example, on = true with an open door closes it,
    // while on = true with a closed door only updates the lock.
    if (Open == on) {
        ApplyState(!on, false, false);
    }
}

void DoorBase::SetOpen(bool open, bool immediate, bool isAI) {
    if (open != Open) {
        ApplyState(open, immediate, isAI);
    }
}

void DoorBase::ApplyState(bool open, bool immediate, bool isAI) {
    // A restore re-applies the state it found: only a real change is heard.
    const bool moved = open != Open;
    Open = open;
    const int source = GetGameObject().GetInstanceID();
    const engine::Vector3 here = GetTransform().Position();
    // Both sounds are stopped for this door's instance ID, so a door reversed midway does not play
    // opening and closing together.
    for (const std::string* name : {&AudioStartOpen, &AudioStartClose}) {
        if (!name->empty()) {
            SoundManager::Stop3DSound(*name, source, true);
        }
    }
    if (const std::string& start = open ? AudioStartOpen : AudioStartClose; !start.empty()) {
        SoundManager::Play3DSound(start, here, source, 1.0f);
    }
    setState(open, immediate, isAI);
    ApplyObstacle();
    if (moved) {
        DoorNoise::Emit.Call(GetGameObject(), isAI);
    }
    if (ISelectionMarker* marker = MySelection()) {
        marker->SetHasInteractionTime(false);
    }
}

void DoorBase::setState(bool state, bool /*immediate*/, bool /*isAI*/) {
    if (engine::GameObject* leaf = Leaf.Get()) {
        leaf->SetActive(!state);
    }
}

void DoorBase::ApplyObstacle() {
    if (engine::NavMeshObstacle* obstacle = obstacle_.Get()) {
        // A closed, unlocked door is an enabled obstacle that does not carve; a closed one with
        // TerminalLock set also carves. An open door has the obstacle disabled whatever the lock
        // says.
        obstacle->SetCarving(Locked());
        obstacle->SetEnabled(!Open);
    }
}

// ---- interaction ----

void DoorBase::InteractStart(IContainerCharacter* subject) {
    const bool isAI = subject == nullptr || !subject->IsLocalPlayer();
    // The lock is tested only for opening; an open door closes even while TerminalLock is set.
    if (Open) {
        ApplyState(false, false, isAI);
    } else if (!Locked()) {
        ApplyState(true, false, isAI);
    }
}

void DoorBase::InteractEnd(IContainerCharacter* /*subject*/) {
    ActionProgressLink::BreakCountDown.Call();
}

ISelectionMarker* DoorBase::MySelection() const {
    return dynamic_cast<ISelectionMarker*>(mySelection_.Get());
}

void DoorBase::ShowSelection() {
    if (ISelectionMarker* marker = MySelection()) {
        marker->SetHasInteractionTime(false);
        marker->Selected(kSelectionColor);
    }
}

void DoorBase::HideSelection() {
    if (ISelectionMarker* marker = MySelection()) {
        marker->UnSelected();
    }
}

bool DoorBase::GetAvailability() const {
    return Interactable && !TerminalLock;
}

std::vector<std::string> DoorBase::GetObjectStates() const {
    // The order must match DoorState, since CheckState casts the index straight to that enum.
    return {"Open", "Closed", "Unlocked", "TerminalLocked", "TerminalUnlocked"};
}

bool DoorBase::CheckState(int state) const {
    // An index outside the enum matches no case and falls through to the final false.
    switch (static_cast<DoorState>(state)) {
        case DoorState::Open:
            return Open;
        case DoorState::Closed:
            return !Open;
        case DoorState::Unlocked:
            // An open door counts as unlocked even under a terminal's hold, so Unlocked and
            // TerminalLocked can both be true.
            return Open || !TerminalLock;
        case DoorState::TerminalLocked:
            return TerminalLock;
        case DoorState::TerminalUnlocked:
            return !TerminalLock;
    }
    return false;
}

void DoorBase::OnLoad() {
    // Passing Open back to itself leaves it unchanged, so no noise reaches the guards, while the
    // leaf and obstacle are brought into line with the restored flags.
    ApplyState(Open, true, false);
}

}  // namespace Ostrel::Environment::Doors
