/*
 * Finds the dot and the line renderers once, then on each draw casts the laser's ray and stretches
 * them along it. Draw calls FindParts itself, so it also works before Start has run. The ray
 * starts from the beam's own transform, so it matches the sensor's ray only while the two
 * transforms line up.
 */
#include "game/ai/devices/LaserBeam.h"

#include <array>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/render/LineRenderer.h"
#include "game/ai/devices/LaserRay.h"

namespace Ostrel::AI::Controller {

namespace {

const bool kRegistered = [] {
    engine::RegisterType<LaserBeam>("Ostrel.AI.Controller.LaserBeam").Base<engine::Behaviour>();
    return true;
}();

}  // namespace

void LaserBeam::FindParts() {
    if (partsFound_) {
        return;
    }
    partsFound_ = true;
    engine::Transform& self = GetTransform();
    if (self.ChildCount() > 0) {
        _LaserDot = engine::Ref<engine::Transform>(&self.GetChild(0));
    }
    for (engine::LineRenderer* line :
         GetGameObject().GetComponentsInChildren<engine::LineRenderer>(true)) {
        // Draw passes world positions, which a renderer in local space would transform once more.
        line->SetUseWorldSpace(true);
        _LaserLines.emplace_back(line);
    }
}

void LaserBeam::Start() {
    FindParts();
}

void LaserBeam::Draw() {
    FindParts();
    const engine::Transform& self = GetTransform();
    const engine::Vector3 origin = self.Position();
    const engine::Vector3 forward = self.Forward();
    engine::RaycastHit hit;
    end_ = Sensor::LaserRay::Cast(self, hit) ? hit.point
                                             : origin + forward * Sensor::LaserRay::kLength;
    if (engine::Transform* dot = _LaserDot.Get()) {
        // For a hit 5 m away the dot sits at 4.99 m, just off the struck surface.
        dot->SetPosition(end_ - forward * 0.01f);
    }
    const std::array<engine::Vector3, 2> points{origin, end_};
    for (const engine::Ref<engine::LineRenderer>& ref : _LaserLines) {
        if (engine::LineRenderer* line = ref.Get()) {
            line->SetPositions(points);
        }
    }
}

}  // namespace Ostrel::AI::Controller
