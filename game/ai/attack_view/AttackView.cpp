/*
 * Polls a guard once per late update and draws what it finds, so neither the arsenal nor the goals
 * have to call it. Awake builds two hidden lines, which later calls only move, show or hide.
 * LateUpdate compares the bullet count with the one remembered from the last call; a drop places
 * the tracer and writes a log line. The target ring is then placed again whether or not a shot was
 * noticed, from the controller's current goal.
 */
#include "game/ai/attack_view/AttackView.h"

#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Clock.h"
#include "engine/core/Debug.h"
#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/render/LineRenderer.h"
#include "game/ai/controllers/AbstractAIController.h"
#include "game/ai/goals/AttackSupport.h"
#include "game/ai/goals/GoalAttack.h"
#include "game/ai/goals/GoalShieldAttack.h"
#include "game/ai/goals/GoalZombieAttack.h"
#include "game/characters/character/CharacterController.h"
#include "game/characters/character/IArsenal.h"
#include "game/framework/core/Utils.h"

namespace {

using Ostrel::CharacterController;

const bool kRegistered = [] {
    engine::RegisterType<AttackView>("Ostrel.AI.AttackView").Base<engine::Behaviour>();
    return true;
}();

const engine::Color kShotColour{1.0f, 0.85f, 0.3f, 1.0f};
const engine::Color kTargetColour{1.0f, 0.2f, 0.15f, 1.0f};
constexpr float kShotWidth = 0.04f;
constexpr float kRingWidth = 0.05f;
constexpr float kRingHeight = 0.05f;
// The guards' guns start their ray this far behind the muzzle.
constexpr float kRayBehind = 0.3f;

// Starts from all layers and removes three by name, so the drawn ray passes through colliders on
// them. A name without a layer gives a negative number and is skipped, since it cannot be turned
// into a mask.
engine::LayerMask ShotMask() {
    engine::LayerMask mask = engine::LayerMask::Everything();
    for (std::string_view name : {"InteractionAntiSensor", "VoiceTrigger", "Window"}) {
        if (const int layer = engine::Layers::NameToLayer(name); layer >= 0) {
            mask = mask & ~engine::LayerMask::FromLayer(layer);
        }
    }
    return mask;
}

}  // namespace

// The line renderers are kept as refs beside their objects, so the per-frame code needs no
// component lookup. SetLoop joins the last ring point to the first, which is why ShowTarget does
// not repeat the starting point.
void AttackView::Awake() {
    engine::GameObject& tracer = MakeLine("ShotTracer", kShotColour, kShotWidth);
    tracer_ = engine::Ref<engine::GameObject>(tracer);
    tracerLine_ = engine::Ref<engine::LineRenderer>(tracer.GetComponent<engine::LineRenderer>());
    engine::GameObject& ring = MakeLine("AttackTarget", kTargetColour, kRingWidth);
    auto* ringLine = ring.GetComponent<engine::LineRenderer>();
    ringLine->SetLoop(true);
    marker_ = engine::Ref<engine::GameObject>(ring);
    ringLine_ = engine::Ref<engine::LineRenderer>(ringLine);
}

// Looks the component up again only when the kept ref is not alive. While the guard has none, each
// call searches again and returns null, which callers must test for.
CharacterController* AttackView::Character() const {
    if (!character_.IsAlive()) {
        character_ = engine::Ref<CharacterController>(GetComponent<CharacterController>());
    }
    return character_.Get();
}

const Ostrel::AI::Controller::AbstractAIController* AttackView::Controller() const {
    using Ostrel::AI::Controller::AbstractAIController;
    if (!controller_.IsAlive()) {
        controller_ = engine::Ref<AbstractAIController>(GetComponent<AbstractAIController>());
    }
    return controller_.Get();
}

// Positions are given in world space, so a line keeps its place in the world between updates
// although its object is a child of the guard. It starts disabled because it has no points yet.
engine::GameObject& AttackView::MakeLine(const char* name, const engine::Color& colour,
                                         float width) {
    engine::GameObject& object = engine::GameObject::Create(name);
    object.GetTransform().SetParent(&GetTransform(), false);
    auto& line = object.AddComponent<engine::LineRenderer>();
    line.SetShadowCastingMode(engine::ShadowCastingMode::Off);
    line.SetUseWorldSpace(true);
    line.SetStartWidth(width);
    line.SetEndWidth(width);
    line.SetStartColor(colour);
    line.SetEndColor(colour);
    line.SetEnabled(false);
    return object;
}

// Each goal type reaches its target differently, so the goal is tested type by type. A
// dynamic_cast of a null goal gives null, so a guard without a controller or goal falls through to
// the final null. The shield goal is not asked for a target: the local player is taken.
CharacterController* AttackView::Target() const {
    const auto* controller = Controller();
    const AbstractGoal* goal = controller != nullptr ? controller->CurrentGoal.get() : nullptr;
    if (const auto* open = dynamic_cast<const GoalAttack*>(goal)) {
        return Ostrel::AI::Goals::CharacterOf(open->DetectPlayer.Get());
    }
    if (const auto* zombie = dynamic_cast<const GoalZombieAttack*>(goal)) {
        return Ostrel::AI::Goals::CharacterOf(zombie->DetectPlayer.Get());
    }
    if (dynamic_cast<const GoalShieldAttack*>(goal) != nullptr) {
        return CharacterController::LocalPlayer();
    }
    return nullptr;
}

void AttackView::LateUpdate() {
    // The tracer is set before the expiry test below, so a new shot has already moved tracerUntil_
    // forward and is not hidden in the frame that shows it.
    if (ShotFired()) {
        ++shots_;
        ShowTracer();
        LogShot();
    }
    if (auto* line = tracerLine_.Get();
        line != nullptr && line->Enabled() && engine::Time::CurrentTime() >= tracerUntil_) {
        line->SetEnabled(false);
    }
    ShowTarget();
}

// Has side effects: it stores the slot and count it read, so a second call in the same frame would
// find no drop. Several bullets gone between two calls count as one shot.
bool AttackView::ShotFired() {
    const CharacterController* character = Character();
    Ostrel::Character::IArsenal* arsenal = character != nullptr ? character->Arsenal() : nullptr;
    std::string name;
    int bullets = 0;
    if (arsenal == nullptr || !arsenal->CurrentSlot(name, bullets)) {
        // Forgetting the slot makes the next readable one a new starting point, so a count that
        // fell in between is not taken for a shot.
        lastSlot_ = -1;
        return false;
    }
    const int slot = arsenal->CurrentWeaponIndex();
    // The slot must be unchanged for the counts to be comparable. Slot 1 going from 30 to 29 is a
    // shot; changing from slot 0 with 30 to slot 1 with 7 is not, and neither is a reload from 5
    // to 30.
    const bool fired = slot == lastSlot_ && bullets < lastBullets_;
    lastSlot_ = slot;
    lastBullets_ = bullets;
    return fired;
}

void AttackView::ShowTracer() {
    engine::LineRenderer* line = tracerLine_.Get();
    if (line == nullptr) {
        return;
    }
    // Searched for at each shot rather than kept, so a change of weapon leaves no stale muzzle
    // behind.
    const engine::Transform* muzzle = Tools::Utils::DepthFindChild(GetTransform(), "ShotSlot");
    const CharacterController* character = Character();
    const engine::Transform* chest = character != nullptr ? character->RaycastTarget() : nullptr;
    const engine::Vector3 from = muzzle != nullptr  ? muzzle->Position()
                                 : chest != nullptr ? chest->Position()
                                                    : GetTransform().Position();
    engine::Vector3 heading = muzzle != nullptr ? muzzle->Right() : GetTransform().Forward();
    heading.y = 0.0f;
    // A barrel pointing straight up or down has almost no length left once flattened and gives no
    // direction to normalise. The tracer is then left as it was.
    if (heading.SqrMagnitude() < 1e-8f) {
        return;
    }
    heading = heading.Normalized();
    engine::RaycastHit hit;
    const engine::Ray ray(from - heading * kRayBehind, heading);
    // The ray starts behind the muzzle but the line is drawn from the muzzle itself. On a miss the
    // end is measured from the ray's origin, so it lies 30 - 0.3 = 29.7 metres past the muzzle.
    const engine::Vector3 to = engine::Physics::Raycast(ray, hit, kRange, ShotMask())
                                   ? hit.point
                                   : ray.origin + heading * kRange;
    const std::array<engine::Vector3, 2> points{from, to};
    line->SetPositions(points);
    line->SetEnabled(true);
    tracerUntil_ = engine::Time::CurrentTime() + kTracerTime;
}

void AttackView::ShowTarget() {
    engine::LineRenderer* ring = ringLine_.Get();
    if (ring == nullptr) {
        return;
    }
    const CharacterController* target = Target();
    if (target == nullptr) {
        ring->SetEnabled(false);
        return;
    }
    // The points are rebuilt at every call because they are world positions and the target may
    // have moved.
    const engine::Vector3 at = target->GetTransform().Position();
    std::vector<engine::Vector3> points;
    points.reserve(kRingPoints);
    for (int i = 0; i < kRingPoints; ++i) {
        // Sixteen points stand 22.5 degrees apart. Point 0 is at offset (0, 0.05, 0.5) and point
        // 4, a quarter turn on, at (0.5, 0.05, 0).
        const float angle = 6.2831853f * static_cast<float>(i) / kRingPoints;
        points.push_back(at + engine::Vector3(std::sin(angle) * kRingRadius, kRingHeight,
                                              std::cos(angle) * kRingRadius));
    }
    ring->SetPositions(points);
    ring->SetEnabled(true);
}

// Runs in the same late update that noticed the shot, so health and armour are the values at that
// moment. A shot without a target is still logged, with the guard's name alone.
void AttackView::LogShot() const {
    const CharacterController* target = Target();
    const std::string& guard = GetGameObject().Name();
    if (target == nullptr) {
        engine::Debug::LogDebug("Shot: " + guard + " fires");
        return;
    }
    engine::Debug::LogDebugFormat("Shot: {0} fires at {1}: health {2}, armour {3}", guard,
                                  target->GetGameObject().Name(), target->Health, target->Armor);
}
