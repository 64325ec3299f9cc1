/*
 * Each frame two segments are built from the transforms p1 and p2 and handed to
 * LineIntersectionLink, and its answer is logged. Both references are fetched anew every frame, so
 * setting them later starts the probe. A missing input ends the frame early through WarnOnce.
 */
#include "game/framework/core/killme.h"

#include <optional>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "game/framework/core/LineIntersectionLink.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<killme>("killme")
        .Base<engine::Behaviour>()
        .Field("p1", &killme::p1)
        .Field("p2", &killme::p2);
    return true;
}();

}  // namespace

// Both problems share one flag, so after the first warning the other is not logged either.
void killme::WarnOnce(const char* problem) {
    if (!warned_) {
        warned_ = true;
        engine::Debug::LogWarningFormat("killme on {0}: {1}", GetGameObject().Name(), problem);
    }
}

void killme::Update() {
    const engine::Transform* first = p1.Get();
    const engine::Transform* second = p2.Get();
    if (first == nullptr || second == nullptr) {
        WarnOnce("p1 and p2 must both be set");
        return;
    }
    const engine::Vector3 start1 = first->Position();
    const engine::Vector3 end1 = start1 + first->Forward() * kLength;
    // With p2 at the origin and right (1, 0, 0) this segment runs from x = -10 to x = 10.
    const engine::Vector3 start2 = second->Position() - second->Right() * kLength;
    const engine::Vector3 end2 = second->Position() + second->Right() * kLength;
    const std::optional<bool> crossing =
        LineIntersectionLink::IsLineIntersection(start1, end1, start2, end2);
    if (!crossing) {
        WarnOnce("no line-intersection test is registered");
        return;
    }
    engine::Debug::Log(*crossing ? "True" : "False");
}
