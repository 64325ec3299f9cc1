#pragma once

namespace Ostrel::GameSave {

// A component that takes part in level checkpoints. Its members registered
// with the kSaved flag (fields and properties) are written and restored by
// name; OnLoad runs once per restore, after every gate's members have been
// restored.
class ISaved {
public:
    virtual ~ISaved() = default;
    virtual void OnLoad() = 0;
};

}  // namespace Ostrel::GameSave
