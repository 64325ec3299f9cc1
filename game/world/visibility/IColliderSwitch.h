#pragma once

namespace Ostrel::Environment {

// A character's capsule switch as the distance disabler sees it (the
// character layer is built after the world; its collider controller
// implements this). Both calls do nothing while the switch's own component
// is disabled.
class IColliderSwitch {
public:
    virtual ~IColliderSwitch() = default;
    virtual void DisableColliders() = 0;
    virtual void EnableColliders() = 0;
};

}  // namespace Ostrel::Environment
