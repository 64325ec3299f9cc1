#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

class VisibleObject;

// Turns a sight sensor's object with its character's head: before the first
// frame it finds the head bone HeadBoneName by a depth-first search under
// the parent of its object, and the visible-object part among its parents.
// Every late update, only while that part is shown, the object's world
// rotation becomes the Euler angles (its own x, the head's y + 90, its own
// z) in degrees. Without a head or a visible part it does nothing (the
// missing head is warned about once, naming the object).
//
// Authored type "VisionSensorSyncRotate"; no authored fields.
class VisionSensorSyncRotate final : public engine::Behaviour {
public:
    static constexpr const char* HeadBoneName = "Bip001 Head";

    [[nodiscard]] engine::Transform* Head() const { return head_.Get(); }
    // One turn, as every late update makes it.
    void Sync();

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::Late;
    }

protected:
    void Start() override;
    void LateUpdate() override { Sync(); }

private:
    engine::Ref<engine::Transform> head_;
    engine::Ref<VisibleObject> visible_;
};
