#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "game/world/environment/IObjectStateProvider.h"

namespace engine {
class GameObject;
}

namespace Ostrel {

// An invisible volume (a trigger collider on the same object) that watches
// one object, by default the local player: it keeps whether that object is
// inside and offers it as the mission states "Inside" (0) and "Outside" (1).
// Only a collider on the watched object itself counts, not one on its
// children or on any other object. Subclasses add their work after the
// base's in the two hooks.
class TriggerVolume : public engine::Behaviour, public IObjectStateProvider {
public:
    enum class TriggerVolumeState { Inside = 0, Outside = 1 };

    // The watched object; empty: the local player.
    engine::Ref<engine::GameObject> _ExpectedItem;

    [[nodiscard]] bool InTrigger() const { return inTrigger_; }
    // _ExpectedItem, or the local player's object; null when neither exists.
    [[nodiscard]] engine::GameObject* ExpectedItem() const;

    [[nodiscard]] std::vector<std::string> GetObjectStates() const override;
    [[nodiscard]] bool CheckState(int state) const override;

    // The local player's object, or null without a player.
    [[nodiscard]] static engine::GameObject* LocalPlayerObject();

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }

protected:
    virtual void OnTriggerEntered() {}
    virtual void OnTriggerLeft() {}

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    bool inTrigger_ = false;
};

}  // namespace Ostrel
