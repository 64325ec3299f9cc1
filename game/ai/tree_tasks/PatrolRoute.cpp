/*
 * Registers patrol routes as authored types, picks a walker's next point, edits the point list and
 * draws it for debugging. NextPoint is static and keeps nothing on the route: index and direction
 * belong to the caller, so several walkers can share one route. An entry may hold no live
 * transform, so removal and drawing test the reference before using it.
 */
#include "game/ai/tree_tasks/PatrolRoute.h"

#include <string>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/DebugDraw.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/core/math/Random.h"
#include "game/world/environment/IInteractable.h"

namespace Ostrel {

namespace {

// The lambda runs once, when this file's static objects are initialised; the bool only gives it a
// place to run.
const bool kRegistered = [] {
    engine::RegisterEnum<Character::IDLEStates>("Ostrel.Character.IDLEStates", {{"Default", 0},
                                                                                {"IdleLong", 1},
                                                                                {"Clean", 2},
                                                                                {"Looks", 3},
                                                                                {"Talk", 4},
                                                                                {"Cought1", 5},
                                                                                {"Cought2", 6},
                                                                                {"Cought3", 7},
                                                                                {"BlowHead", 8}});
    // These numbers repeat the enumerators' values and the names keep the code's spelling, so a
    // change to ModeRoute has to be made here too.
    engine::RegisterEnum<PatrolRoute::ModeRoute>("Ostrel.PatrolRoute.ModeRoute",
                                                 {{"rouddtrip", 0}, {"round", 1}, {"random", 2}});
    engine::RegisterType<DescriptorPatrolPoint>("Ostrel.DescriptorPatrolPoint")
        .Field("Point", &DescriptorPatrolPoint::Point)
        .Field("Duration", &DescriptorPatrolPoint::Duration)
        .Field("LookAround", &DescriptorPatrolPoint::LookAround)
        .Field("Animations", &DescriptorPatrolPoint::Animations);
    engine::RegisterType<AbstractPatrolRoute>("Ostrel.AbstractPatrolRoute")
        .Base<engine::Behaviour>();
    engine::RegisterType<PatrolRoute>("Ostrel.PatrolRoute")
        .Base<AbstractPatrolRoute>()
        .Field("Points", &PatrolRoute::Points)
        .Field("Mode", &PatrolRoute::Mode)
        .Field("Count", &PatrolRoute::Count)
        .Field("DrawDebug", &PatrolRoute::DrawDebug);
    return true;
}();

const engine::Color kRouteColor{0.2f, 0.8f, 1.0f, 1.0f};
constexpr float kPointRadius = 0.2f;
constexpr float kLift = 0.05f;

}  // namespace

void PatrolRoute::NextPoint(const PatrolRoute* route, int& countPoint, bool& nap,
                            std::string_view guardName, engine::Random& random) {
    // The size becomes a signed int so that -1 passes the range test; compared with a size_t it
    // would turn into a huge number and be refused.
    const int n = route != nullptr ? static_cast<int>(route->Points.size()) : 0;
    if (route == nullptr || countPoint >= n || countPoint < -1) {
        engine::Debug::LogWarning(std::string(kBadPointsWarning) + std::string(guardName));
        return;
    }
    switch (route->Mode) {
        case ModeRoute::rouddtrip:
            // With one point the steps below would move index 0 to 1, past the end.
            if (n < 2) {
                countPoint = 0;
                return;
            }
            // With three points the walk is -1, 0, 1, 2, 1, 0, 1: index 2 exceeds n - 2 = 1 and
            // turns it back, index 0 turns it forward. Between the ends nap keeps the direction
            // the caller passed in.
            if (countPoint > n - 2) {
                nap = false;
            }
            if (countPoint <= 0) {
                nap = true;
            }
            countPoint += nap ? 1 : -1;
            return;
        case ModeRoute::round:
            countPoint += 1;
            if (countPoint > n - 1) {
                countPoint = 0;
            }
            return;
        case ModeRoute::random:
            // The draw ignores the present index, so the same point can come up twice running.
            countPoint = random.Range(0, n);
            return;
    }
}

DescriptorPatrolPoint PatrolRoute::addPoint() {
    // Count numbers the names and is not lowered by RemovePoint: after points 1 and 2, removing 2
    // makes the next one "Point 3".
    Count += 1;
    engine::World& world = GetGameObject().GetWorld();
    engine::GameObject& point =
        world.CreateGameObject("Point " + std::to_string(Count), GetGameObject().GetScene());
    point.GetTransform().SetParent(&GetTransform(), false);
    point.GetTransform().SetPosition(GetTransform().Position());
    DescriptorPatrolPoint entry;
    entry.Point = engine::Ref<engine::Transform>(point.GetTransform());
    Points.push_back(entry);
    // The caller gets a copy; changing it leaves the entry in Points as it is.
    return entry;
}

void PatrolRoute::addNull() {
    Points.emplace_back();
}

void PatrolRoute::RemovePoint(int index) {
    if (index < 0 || index >= static_cast<int>(Points.size())) {
        engine::Debug::LogWarning("PatrolRoute '" + GetGameObject().Name() + "': no point " +
                                  std::to_string(index) + " to remove");
        return;
    }
    // Copied before the erase, since a reference into the vector would afterwards denote the
    // following entry or the end.
    const DescriptorPatrolPoint entry = Points[static_cast<std::size_t>(index)];
    Points.erase(Points.begin() + index);
    engine::Transform* point = entry.Point.Get();
    if (point == nullptr) {
        return;
    }
    engine::GameObject& object = point->GetGameObject();
    if (object.GetComponent<Character::Interaction::IInteractionItem>() == nullptr) {
        object.GetWorld().DestroyImmediate(&object);
    }
}

const DescriptorPatrolPoint* PatrolRoute::PointAt(int index) const {
    if (index < 0 || index >= static_cast<int>(Points.size())) {
        return nullptr;
    }
    return &Points[static_cast<std::size_t>(index)];
}

void PatrolRoute::Update() {
    if (!DrawDebug) {
        return;
    }
    const engine::Vector3 lift{0.0f, kLift, 0.0f};
    const engine::Transform* previous = nullptr;
    const engine::Transform* first = nullptr;
    for (const DescriptorPatrolPoint& point : Points) {
        const engine::Transform* at = point.Point.Get();
        // A null entry is skipped without breaking the line, so the live points on either side of
        // it are joined.
        if (at == nullptr) {
            continue;
        }
        engine::DebugDraw::WireSphere(at->Position() + lift, kPointRadius, kRouteColor);
        engine::DebugDraw::Line(at->Position() + lift, at->Position() + lift + at->Forward() * 0.5f,
                                kRouteColor);
        if (previous != nullptr) {
            engine::DebugDraw::Line(previous->Position() + lift, at->Position() + lift,
                                    kRouteColor);
        }
        if (first == nullptr) {
            first = at;
        }
        previous = at;
    }
    // Only a round route has a leg from the last point back to the first; the inequality drops it
    // when just one point is live.
    if (Mode == ModeRoute::round && first != nullptr && previous != first) {
        engine::DebugDraw::Line(previous->Position() + lift, first->Position() + lift, kRouteColor);
    }
}

}  // namespace Ostrel
