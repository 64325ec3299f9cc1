#pragma once

#include <memory>
#include <vector>

#include "engine/core/math/Vector3.h"
#include "game/framework/core/SingletonBehaviour.h"
#include "game/world/visibility/SmokeDescriptor.h"

// The level's smoke registry, placed once in each level scene and reached
// through Instance(): thrown smoke registers its cloud when it lands and
// unregisters it when the smoke ends; sight and the smoke attack ask it
// whether a point lies in smoke. Main thread only.
class VisionManager final : public SingletonBehaviour<VisionManager> {
public:
    // Registers a cloud centred at `position` with `damageRadius` metres and
    // returns it, active, with the next id of this level (0 for the first).
    // The returned descriptor is shared with the registry.
    std::shared_ptr<SmokeDescriptor> RegisterSmoke(const engine::Vector3& position,
                                                   float damageRadius);
    // Ends the cloud `id`: it is no longer active nor registered. An id that
    // is not registered (never was, or ended already) is a warning naming it
    // and changes nothing.
    void UnregisterSmoke(int id);

    // The registered clouds that are active, in registration order.
    [[nodiscard]] std::vector<std::shared_ptr<SmokeDescriptor>> SmokeItems() const;
    // The first registered cloud whose Id is `id`, active or not; null when
    // none is.
    [[nodiscard]] std::shared_ptr<SmokeDescriptor> GetSmoke(int id) const;
    // Whether `position` lies closer to the centre of any active registered
    // cloud than that cloud's damageRadius. `additive` is accepted for the
    // callers' sake and does not change the result.
    [[nodiscard]] bool CheckInSmoke(const engine::Vector3& position, float additive) const;

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }

private:
    std::vector<std::shared_ptr<SmokeDescriptor>> smokes_;
    int nextId_ = 0;
};
