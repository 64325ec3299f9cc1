#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Color.h"
#include "game/characters/character/IDLEStates.h"

namespace engine {
class Random;
class Transform;
}  // namespace engine

namespace Ostrel {

// One authored point of a patrol route: where to stand (the transform's
// forward is the direction to face while waiting), how long to wait
// (seconds; 0 walks on without stopping) and the idles to play meanwhile.
// An entry whose Point is empty (or destroyed) is a null entry: it gives a
// walker no destination. Authored type "Ostrel.DescriptorPatrolPoint".
struct DescriptorPatrolPoint {
    engine::Ref<engine::Transform> Point;
    float Duration = 0.0f;
    // Authored with the point; no walker consults it.
    bool LookAround = false;
    std::vector<Character::IDLEStates> Animations;
};

// Base of the route components; usePoint does nothing.
class AbstractPatrolRoute : public engine::Behaviour {
public:
    virtual void usePoint() {}

protected:
    AbstractPatrolRoute() = default;
};

// An authored patrol route on a scene object of the level: points in
// walking order and the way the next point is chosen. Read-only at run
// time. With DrawDebug set it draws its points and legs every frame through
// the debug drawing (a development aid of the window).
//
// Authored type "Ostrel.PatrolRoute"; fields "Points", "Mode", "Count",
// "DrawDebug".
class PatrolRoute final : public AbstractPatrolRoute {
public:
    enum class ModeRoute : int { rouddtrip = 0, round = 1, random = 2 };

    // The text of the warning of a walker that cannot advance.
    static constexpr std::string_view kBadPointsWarning = "Какая-то ботва с точками охранника ";

    std::vector<DescriptorPatrolPoint> Points;
    ModeRoute Mode = ModeRoute::rouddtrip;
    int Count = 0;
    bool DrawDebug = false;

    // The next-point rule of every route walker: advances `countPoint` (and,
    // there and back, the direction `nap`, true forwards) on `route`. With no
    // route, or `countPoint` outside [-1, number of points), it logs the
    // warning kBadPointsWarning followed by `guardName` and changes nothing.
    // -1 (a walker that has not begun) gives 0, or a random index for
    // random routes. Random draws come from `random`.
    static void NextPoint(const PatrolRoute* route, int& countPoint, bool& nap,
                          std::string_view guardName, engine::Random& random);

    // Authoring (the level editor's; the game does not call them).
    // addPoint: Count += 1, a new child object "Point <Count>" at the
    // route's position, and an entry for it with Duration 0 (returned).
    DescriptorPatrolPoint addPoint();
    // Appends an entry without a point.
    void addNull();
    // Removes the entry at `index`; its point's object is destroyed at once
    // unless it carries an interaction item. An index out of range is
    // warned about, naming the route, and changes nothing.
    void RemovePoint(int index);

    // The entry at `index`, or null when the index is out of range.
    [[nodiscard]] const DescriptorPatrolPoint* PointAt(int index) const;

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::Update;
    }

protected:
    void Update() override;
};

}  // namespace Ostrel
