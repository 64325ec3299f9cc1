#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Routine.h"
#include "game/ai/updater/GuardDescriptor.h"
#include "game/framework/core/SingletonBehaviour.h"

// Decides which guard's graph is stepped in which frame, once per level
// scene. When first enabled it starts its initialisation: three frames pass
// (the routine yields when started and twice more), then each registered
// guard whose runner has begun and whose controller is enabled is
// initialised (AIInit), one guard per frame; a guard that is not ready still
// takes its frame. Then GuardsInitialized is set and two endless loops
// start, both resumed once per frame after the frame's updates:
//
// - near loop: one guard per frame among those within FAR_DISTANCE of the
//   local player or with a pending command, ticked with sensors; the walk
//   loses one frame at the end of the list;
// - far loop: one guard every two frames among those farther away and not
//   ticked for more than 1 s, ticked without sensors; one frame lost at the
//   end of the list.
//
// Both loops walk the list by index and re-read its length at every step:
// a guard registered mid-walk is reached in the same walk, a destroyed
// guard is passed over, and neither stops a loop. Distances are straight
// 3D distances to the local player; without one every guard is far.
//
// Authored type "AIUpdater"; no authored fields.
class AIUpdater final : public SingletonBehaviour<AIUpdater> {
public:
    static constexpr float FAR_DISTANCE = 6.0f;
    static constexpr float FarInterval = 1.0f;

    // Appends a descriptor for the guard to the level's updater; a warning
    // naming the guard when the level has none or a part is missing.
    static void Register(engine::GraphOwner* tree, AIGuardController* controller);
    // True while the level has no updater or its guards are not yet
    // initialised: the loading screen's start button waits for it.
    [[nodiscard]] static bool IsLoading();

    [[nodiscard]] bool GuardsInitialized() const { return guardsInitialized_; }
    [[nodiscard]] const std::vector<GuardDescriptor>& Guards() const { return guards_; }

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }

protected:
    void OnEnable() override;

private:
    engine::Routine Initialize();
    engine::Routine NearLoop();
    engine::Routine FarLoop();

    // Whether the descriptor at `index` may be ticked: its runner has begun
    // and its controller is active and enabled.
    [[nodiscard]] static bool Ready(const GuardDescriptor& guard);
    [[nodiscard]] static float DistanceToPlayer(const AIGuardController& guard);
    [[nodiscard]] bool NearQualifies(std::size_t index) const;
    [[nodiscard]] bool FarQualifies(std::size_t index, float now) const;
    void Tick(std::size_t index, bool sensors);

    std::vector<GuardDescriptor> guards_;
    bool guardsInitialized_ = false;
    bool started_ = false;
};
