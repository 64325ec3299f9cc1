#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {

// A component that can be switched off, and the host of routines.
// Disabling a behaviour leaves its routines running; deactivating or
// destroying its object stops them.
class Behaviour : public Component {
public:
    [[nodiscard]] bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    [[nodiscard]] bool IsEnabledSelf() const override { return enabled_; }

    // Starts a routine and runs it up to its first wait. On an object that is
    // not active in the hierarchy nothing runs: a warning names the object
    // and the returned handle is not running.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& handle);
    void StopAllRoutines();

private:
    friend class RoutineScheduler;
    void TrackRoutine(RoutineHandle handle);
    std::vector<RoutineHandle> TakeRoutines();

    static constexpr std::size_t kMinCompactAt = 16;

    std::vector<RoutineHandle> routines_;
    std::size_t compactAt_ = kMinCompactAt;  // size at which ended handles are dropped
    bool enabled_ = true;
};

}  // namespace engine
