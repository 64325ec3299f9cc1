/*
 * Start looks up the head and the visible part once and keeps references; Sync then copies the
 * head's yaw to this object. Before Start both references are empty, so an early Sync changes
 * nothing.
 */
#include "game/ai/sensors/VisionSensorSyncRotate.h"

#include <string>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "game/framework/core/Utils.h"
#include "game/world/visibility/VisibleObject.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<VisionSensorSyncRotate>("VisionSensorSyncRotate")
        .Base<engine::Behaviour>();
    return true;
}();

}  // namespace

void VisionSensorSyncRotate::Start() {
    const engine::Transform* parent = GetTransform().Parent();
    engine::Transform* head =
        parent != nullptr ? Tools::Utils::DepthFindChild(*parent, HeadBoneName) : nullptr;
    head_ = engine::Ref<engine::Transform>(head);
    visible_ = engine::Ref<VisibleObject>(GetComponentInParent<VisibleObject>());
    if (head == nullptr) {
        engine::Debug::LogWarning("VisionSensorSyncRotate on '" + GetGameObject().Name() +
                                  "': no \"" + std::string(HeadBoneName) +
                                  "\" under its parent; the sensor keeps its rotation");
    }
}

void VisionSensorSyncRotate::Sync() {
    const engine::Transform* head = head_.Get();
    const VisibleObject* visible = visible_.Get();
    // A reference whose object has been destroyed is handled like one that was not found.
    if (head == nullptr || visible == nullptr || !visible->Visible()) {
        return;
    }
    const engine::Vector3 own = GetTransform().EulerAngles();
    // Just the yaw follows the head, so its nodding and tilting do not move the sight cone. A head
    // at y = 30 gives 120 here.
    GetTransform().SetEulerAngles({own.x, head->EulerAngles().y + 90.0f, own.z});
}
