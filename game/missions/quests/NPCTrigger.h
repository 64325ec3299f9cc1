#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/graph/GraphOwner.h"
#include "game/framework/save/ISaved.h"
#include "game/world/rooms/TriggerVolume.h"

// A trigger volume that keeps chosen guards asleep until the watched object
// (by default the local player) first walks into it: while asleep, each
// target's behaviour-tree runner, its hearing sensor (on the runner's
// object) and its sight sensor (on that object or a child) are switched off.
//
// Before its first frame (at execution order 100, after the guards' own
// starts) it gathers those components and applies _Expired: asleep in a
// fresh level, awake when a checkpoint restored it as expired before it
// started. The first entry wakes the targets for good and sets _Expired;
// entries while a checkpoint is being restored wake nobody; leaving does
// nothing. After a checkpoint restore (OnLoad) the targets follow _Expired.
//
// A target that is missing (an empty or dangling reference) is warned about
// with the volume's name and its place in Targets, and skipped; components
// destroyed later are skipped silently.
//
// Authored type "NPCTrigger": fields "Targets" (the guards' runners) and
// "_Expired" (checkpoint-saved), and the trigger volume's.
class NPCTrigger final : public Ostrel::TriggerVolume, public Ostrel::GameSave::ISaved {
public:
    static constexpr int kExecutionOrder = 100;

    std::vector<engine::Ref<engine::GraphOwner>> Targets;
    // The watched object has entered once; saved in checkpoints.
    bool _Expired = false;

    // Switches every gathered component of every target on or off; gathers
    // them first when that has not been done yet.
    void SetActive(bool value);

    void OnLoad() override;

    // For each target in Targets order: the runner, then the hearing sensor
    // and the sight sensor when present. Empty until gathered.
    [[nodiscard]] const std::vector<std::vector<engine::Ref<engine::Behaviour>>>& ComponentsCache()
        const {
        return _ComponentsCache;
    }

    [[nodiscard]] int ExecutionOrder() const override { return kExecutionOrder; }

protected:
    void Start() override;
    void OnTriggerEntered() override;

private:
    void BuildCache();

    std::vector<std::vector<engine::Ref<engine::Behaviour>>> _ComponentsCache;
    bool cached_ = false;
};
