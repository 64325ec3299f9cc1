/*
 * Turns one scan of the characters into candidates, then into detections and events. UpdateSensor
 * clears the previous results, Detect fills the candidates, RunMeter moves the shared Barrel and
 * promotes candidates once NormalizedFill reaches 1, and RaiseEvents reports the outcome; each
 * step reads what the one before it wrote, so their order matters. Barrel and DetectTargets carry
 * over between passes, which is how suspicion builds up and how a character already in sight is
 * told from a new one.
 */
#include "game/ai/sensors/VisionSensor.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/DebugDraw.h"
#include "engine/core/math/Mathf.h"
#include "game/ai/controllers/AbstractAIHumanController.h"
#include "game/ai/sensors/LightSensor.h"
#include "game/characters/character/CharacterController.h"
#include "game/framework/core/GlobalEvents.h"
#include "game/world/environment/BaseContainer.h"
#include "game/world/visibility/VisionManager.h"

namespace Ostrel::AI::Sensor {

namespace {

const bool kRegistered = [] {
    engine::RegisterType<VisionSensor>("Ostrel.AI.Sensor.VisionSensor")
        .Base<AbstractSensor>()
        .Field("angle", &VisionSensor::angle)
        .Field("distance", &VisionSensor::distance)
        .Field("BarrelSpeed", &VisionSensor::BarrelSpeed)
        .Field("FillMap", &VisionSensor::FillMap)
        .Field("debug", &VisionSensor::debug);
    return true;
}();

bool TagHas(const engine::GameObject& object, std::string_view part) {
    return object.Tag().find(part) != std::string::npos;
}

}  // namespace

// Range is tested first, then direction. With a minDot of 0.707, a point 4 m ahead and 3 m aside
// gives 4/5 = 0.8 and passes, while 3 m ahead and 4 m aside gives 0.6 and fails.
bool VisionSensor::IsAvailablePoint(const engine::Transform* from, const engine::Vector3& point,
                                    float minDot, float range) {
    if (from == nullptr) {
        return false;
    }
    const engine::Vector3 offset = point - from->Position();
    if (offset.Magnitude() > range) {
        return false;
    }
    // A point at the eye itself normalises to zero: it is seen only by a
    // cone of 180 degrees or more.
    return engine::Vector3::Dot(from->Forward(), offset.Normalized()) >= minDot;
}

// The factor converts degrees to radians and the 0.5 takes half the opening: 90 degrees gives cos
// 45 = 0.707, 180 gives about 0. A wider cone therefore means a smaller minimum.
float VisionSensor::minDot() const {
    return std::cos(angle * 0.017453292f * 0.5f);
}

CharacterController* VisionSensor::Character() const {
    return character_.Get();
}

// Setting the character also marks the owners as resolved: a later ResolveOwners returns at once
// and leaves CharacterOwner and AIOwner as they are.
void VisionSensor::SetCharacter(CharacterController* character) {
    character_ = engine::Ref<CharacterController>(character);
    ownersResolved_ = true;
}

// AIOwner() is an agent pointer, so the cast finds the component behind it; an absent owner, or
// one that is not a component, gives null.
engine::GameObject* VisionSensor::Owner() const {
    const auto* controller = dynamic_cast<const engine::Component*>(AIOwner());
    return controller != nullptr ? &controller->GetGameObject() : nullptr;
}

// In full darkness this is 0, so a candidate then holds the meter where it is instead of filling
// or draining it. With BarrelSpeed 1 and light 0.5, an empty 10 m meter takes 20 seconds of fill
// time.
float VisionSensor::FillSpeed() const {
    const CharacterController* player = CharacterController::LocalPlayer();
    return player != nullptr ? BarrelSpeed * LightSensor::LightOf(*player) : 0.0f;
}

bool VisionSensor::InSight(const engine::GameObject& object) const {
    return std::any_of(DetectTargets.begin(), DetectTargets.end(),
                       [&object](const Target& t) { return t.object.Get() == &object; });
}

// Objects destroyed since the last pass stay in the list until the next one erases them, hence the
// count by live references rather than by list size.
std::size_t VisionSensor::DetectTargetCount() const {
    return static_cast<std::size_t>(
        std::count_if(DetectTargets.begin(), DetectTargets.end(),
                      [](const Target& t) { return t.object.IsAlive(); }));
}

void VisionSensor::Start() {
    ResolveOwners();
    // Written as a negated comparison so that a NaN distance is caught as well.
    if (!(distance > 0.0f) && !warnedDistance_) {
        warnedDistance_ = true;
        engine::Debug::LogWarning("VisionSensor on '" + GetGameObject().Name() + "': distance " +
                                  std::to_string(distance) +
                                  " is not positive; its meter stays empty");
    }
}

// Runs its search once, from Start or from the first pass with a local player, whichever comes
// first. References that are already set are kept; the parents fill in just the missing ones.
void VisionSensor::ResolveOwners() {
    if (ownersResolved_) {
        return;
    }
    ownersResolved_ = true;
    if (!character_.IsAlive()) {
        character_ = engine::Ref<CharacterController>(GetComponentInParent<CharacterController>());
    }
    if (!CharacterOwner.IsAlive()) {
        CharacterOwner = character_;
    }
    if (AIOwner() == nullptr) {
        SetAIOwner(GetComponentInParent<Controller::AbstractAIHumanController>());
    }
}

// The meter and the other results keep their values; a later Enable resumes with the same Barrel.
void VisionSensor::Disable() {
    DetectTargets.clear();
    FirstDetectedPlayer.Reset();
    SetEnabled(false);
}

void VisionSensor::Enable() {
    SetEnabled(true);
}

// Cone and range alone decide here: no ray is cast, so an obstacle in between does not matter, and
// the reach is `distance`, not MaxSightDistance.
bool VisionSensor::DetectBlood(const engine::GameObject* obj) const {
    return obj != nullptr &&
           IsAvailablePoint(&GetTransform(), obj->GetTransform().Position(), minDot(), distance);
}

// LastDetectedPlayer and the meter are left out on purpose of memory across passes. The -1
// distances would win any "nearer than" comparison, which is why TakeBodyCandidate tests for a
// live candidate before comparing.
void VisionSensor::ResetResults() {
    FirstDetectedPlayer.Reset();
    CandidateDetectedPlayer.Reset();
    DetectedBloodSpotObj.Reset();
    NearbyPlayer.Reset();
    CandidateDetectedStunned.Reset();
    DetectedStunned.Reset();
    CandidateDetectedUnflaggedStunned.Reset();
    DetectedUnflaggedStunned.Reset();
    DetectMurder.Reset();
    DetectedBloodPath = -1;
    DetectedBloodSpot = -1;
    NearbyPlayerDist = -1.0f;
    StunnedDist = -1.0f;
    CandidateUnflaggedStunDist = -1.0f;
}

void VisionSensor::UpdateSensor(const SensorStep& step) {
    // Cleared ahead of the player test: without a local player the pass ends below, and the other
    // results keep their last values.
    SmokePoint = -1;
    const CharacterController* player = CharacterController::LocalPlayer();
    if (player == nullptr) {
        return;
    }
    ResolveOwners();
    const CharacterController* previous =
        FirstDetectedPlayer.IsAlive()
            ? FirstDetectedPlayer.Get()->GetComponent<CharacterController>()
            : nullptr;
    // Must be read before ResetResults, because it starts from the player detected in the previous
    // pass. If that player has since entered a container, the container becomes HidingSpot; a
    // hidden player is no candidate, so the following pass finds no previous detection and sets it
    // back to none.
    HidingSpot = engine::Ref<Environment::BaseContainer>(previous != nullptr ? previous->Container()
                                                                             : nullptr);
    ResetResults();
    std::erase_if(DetectTargets, [](const Target& t) { return !t.object.IsAlive(); });
    // A copy: a scan may not create or destroy characters, but the list
    // must not be walked across anything that could.
    const std::vector<CharacterController*> characters = CharacterController::Instances();
    for (CharacterController* character : characters) {
        if (character != nullptr && character != Character()) {
            Detect(*character);
        }
    }
    RunMeter(step, *player);
    RaiseEvents(step, *player);
    FindSmoke();
}

engine::Vector3 VisionSensor::AimPoint(const CharacterController& character) {
    if (const engine::Transform* target = character.RaycastTarget()) {
        return target->Position();
    }
    // The flag belongs to the sensor, not to the character, so one warning covers all characters
    // that lack the child.
    if (!warnedAim_) {
        warnedAim_ = true;
        engine::Debug::LogWarning("VisionSensor on '" + GetGameObject().Name() + "': character '" +
                                  character.GetGameObject().Name() +
                                  "' has no child \"RaycastTarget\"; aiming at its origin");
    }
    return character.GetTransform().Position();
}

std::vector<VisionSensor::Target>::iterator VisionSensor::FindTarget(
    const engine::GameObject& object) {
    return std::find_if(DetectTargets.begin(), DetectTargets.end(),
                        [&object](const Target& t) { return t.object.Get() == &object; });
}

// Updates the results for one character. Bodies and the player go through the same sight test, and
// a player who is stunned or dead can become both a body and a player candidate.
void VisionSensor::Detect(CharacterController& character) {
    const engine::Vector3 aim = AimPoint(character);
    const float d = engine::Vector3::Distance(GetTransform().Position(), aim);
    if (d > MaxSightDistance) {
        return;
    }
    engine::GameObject& object = character.GetGameObject();
    // Closeness is judged before the sight test, so a player right behind the sensor or behind an
    // obstacle is still reported as nearby; a container or smoke prevents it.
    if (&character == CharacterController::LocalPlayer() && d < NearbyDistance &&
        character.Container() == nullptr && !character.IsInSmoke) {
        NearbyPlayer = engine::Ref<engine::GameObject>(object);
        NearbyPlayerDist = d;
    }
    const auto known = FindTarget(object);
    if (!isPointInZone(character, aim, d)) {
        if (known != DetectTargets.end()) {
            DetectTargets.erase(known);
        }
        return;
    }
    if (known == DetectTargets.end()) {
        // Reached just by a character still listed from an earlier pass. The flag sits on the
        // character and is therefore shared by all sensors: the murder is reported once, and
        // because TakeBodyCandidate runs afterwards, this body is no longer taken as an
        // undiscovered one.
        DetectTargets.push_back(Target{engine::Ref<engine::GameObject>(object), 0.0f});
    } else if (character.Dead && !character.DiscoveredStunned) {
        DetectMurder = engine::Ref<engine::GameObject>(object);
        character.DiscoveredStunned = true;
    }
    TakeBodyCandidate(character, d);
    // Smoke withholds the player candidate alone; the body candidates above are taken regardless
    // of it.
    if (TagHas(object, "Player") && !character.IsInSmoke) {
        CandidateDetectedPlayer = engine::Ref<engine::GameObject>(object);
    }
}

// Keeps the nearest body in two separate contests, one for all bodies and one for undiscovered
// ones. With a discovered body at 2 m and an undiscovered one at 4 m, StunnedDist is 2 and
// CandidateUnflaggedStunDist is 4. At equal distance the first one scanned stays. Bodies whose
// DecompositionDegree has reached 1 are ignored.
void VisionSensor::TakeBodyCandidate(CharacterController& character, float d) {
    if (!(character.Stunned || character.Dead) || character.DecompositionDegree >= 1.0f) {
        return;
    }
    engine::GameObject& object = character.GetGameObject();
    if (!CandidateDetectedStunned.IsAlive() || d < StunnedDist) {
        CandidateDetectedStunned = engine::Ref<engine::GameObject>(object);
        StunnedDist = d;
    }
    if (!character.DiscoveredStunned &&
        (!CandidateDetectedUnflaggedStunned.IsAlive() || d < CandidateUnflaggedStunDist)) {
        CandidateDetectedUnflaggedStunned = engine::Ref<engine::GameObject>(object);
        CandidateUnflaggedStunDist = d;
    }
}

// The cone test comes first, so a character outside it costs no ray. The hits are then walked in
// the order RaycastTo returns them, and the first one that is neither skipped nor the character
// itself ends the search as blocked.
bool VisionSensor::isPointInZone(const CharacterController& character, const engine::Vector3& aim,
                                 float d) const {
    if (!IsAvailablePoint(&GetTransform(), aim, minDot(), distance)) {
        return false;
    }
    const std::vector<engine::RaycastHit> hits = RaycastTo(aim, d);
    if (debug) {
        std::string names = "hits=";
        for (const engine::RaycastHit& hit : hits) {
            const engine::GameObject* hitObject = hit.GetGameObject();
            names += (hitObject != nullptr ? hitObject->Name() : std::string("-")) + " ";
        }
        engine::Debug::Log("===================");
        engine::Debug::Log(names);
    }
    const engine::GameObject* own = &character.GetGameObject();
    for (const engine::RaycastHit& hit : hits) {
        const engine::GameObject* hitObject = hit.GetGameObject();
        if (hitObject == nullptr) {
            continue;
        }
        if (hitObject != own) {
            if (TagHas(*hitObject, "AI")) {
                continue;
            }
            return false;
        }
        // A hidden character's own collider does not count as seen, and no later hit can return
        // true either, since the container applies to each of them.
        if (character.Container() != nullptr) {
            continue;
        }
        if (debug) {
            engine::DebugDraw::Line(GetTransform().Position(), aim, engine::Color(0, 0, 1, 1));
            engine::Debug::Log("найден игрок");
        }
        return true;
    }
    // The ray met nothing decisive, for example just other guards: without a hit on the character
    // itself there is no sight.
    return false;
}

void VisionSensor::RunMeter(const SensorStep& step, const CharacterController& player) {
    const float size = distance > 0.0f ? distance : 0.0f;
    const bool candidate = CandidateDetectedPlayer.IsAlive() ||
                           CandidateDetectedStunned.IsAlive() ||
                           CandidateDetectedUnflaggedStunned.IsAlive();
    // Red alert fills the meter without a candidate, but detection below still requires one.
    if (IsRedAlert.Call()) {
        Barrel = size;
    } else if (candidate) {
        // Filling and draining use different times of the step. With BarrelSpeed 1, light 0.5 and
        // a fill time of 0.2, Barrel gains 0.1 m.
        Barrel = std::min(size, Barrel + FillSpeed() * step.fill);
    } else {
        Barrel = std::max(0.0f, Barrel - BarrelSpeed * step.elapsed);
    }
    // The drain branch has no upper bound of its own; this caps Barrel if `distance` was lowered
    // since the last pass.
    Barrel = engine::Mathf::Clamp(Barrel, 0.0f, size);
    if (!(size > 0.0f)) {
        Fill = 0.0f;
        NormalizedFill = 0.0f;
        return;
    }
    const float f = FillMap.Evaluate(Barrel / size);
    float h =
        engine::Vector3::Distance(GetTransform().Position(), player.GetTransform().Position());
    if (CandidateDetectedStunned.IsAlive()) {
        h = std::min(h, StunnedDist);
    }
    if (CandidateDetectedUnflaggedStunned.IsAlive()) {
        h = std::min(h, CandidateUnflaggedStunDist);
    }
    Fill = f;
    // Nearer targets need less meter. With distance 10, a linear FillMap and Barrel 2, Fill is
    // 0.2: at h = 2 the result is 0.2 x 10 / 2 = 1, a detection, while at h = 5 it is 0.4.
    NormalizedFill = f * size / std::max(std::min(size, h), kMinNearness);
    if (NormalizedFill >= 1.0f) {
        if (CandidateDetectedPlayer.IsAlive()) {
            FirstDetectedPlayer = CandidateDetectedPlayer;
            // A detection tops the meter up, so a candidate who stays in sight remains detected
            // even when stepping back. Fill keeps the value computed before this, and reflects the
            // full meter from the next pass.
            Barrel = size;
        }
        if (CandidateDetectedStunned.IsAlive()) {
            DetectedStunned = CandidateDetectedStunned;
            Barrel = size;
        }
    }
}

// The player and the bodies are reported independently, each as either a red or a blue zone event
// in a pass. Player events carry light times fill time, corpse events the fill time alone.
// LastDetectedPlayer is updated even without a hub.
void VisionSensor::RaiseEvents(const SensorStep& step, const CharacterController& player) {
    Events::GlobalEvents* hub = Events::GlobalEvents::Instance();
    AIAgent* source = AIOwner();
    const float light = LightSensor::LightOf(player);
    if (engine::GameObject* detected = FirstDetectedPlayer.Get()) {
        LastDetectedPlayer = FirstDetectedPlayer;
        if (hub != nullptr) {
            hub->OnVisionSensorRedZoneDetect.Invoke(source, detected, light * step.fill);
        }
    } else if (engine::GameObject* seen = CandidateDetectedPlayer.Get(); seen && hub) {
        hub->OnVisionSensorBlueZoneDetect.Invoke(source, seen, light * step.fill);
    }
    engine::GameObject* body = CandidateDetectedStunned.Get();
    engine::GameObject* detectedBody = DetectedStunned.Get();
    if (hub != nullptr && body != nullptr && detectedBody == nullptr) {
        hub->OnVisionSensorBlueZoneCorpseDetect.Invoke(source, body, step.fill);
    } else if (hub != nullptr && detectedBody != nullptr) {
        hub->OnVisionSensorRedZoneCorpseDetect.Invoke(source, detectedBody, step.fill);
    }
    engine::GameObject* unflagged = CandidateDetectedUnflaggedStunned.Get();
    // This tests Fill, not NormalizedFill, so nearness does not help: with a linear FillMap the
    // meter must be full. Setting DiscoveredStunned removes the body from later undiscovered
    // candidates, which keeps this event from repeating.
    if (unflagged != nullptr && Fill >= 1.0f) {
        DetectedUnflaggedStunned = CandidateDetectedUnflaggedStunned;
        if (auto* character = unflagged->GetComponent<CharacterController>()) {
            character->DiscoveredStunned = true;
            if (hub != nullptr) {
                hub->OnVisionSensorRedZoneFirstCorpseDetect.Invoke(source, unflagged);
            }
        }
    }
}

void VisionSensor::FindSmoke() {
    const VisionManager* smokes = VisionManager::Instance();
    if (smokes == nullptr) {
        return;
    }
    // Takes the first active smoke in list order that lies in the cone, not the nearest; no ray is
    // cast, and the reach is `distance`.
    for (const auto& smoke : smokes->SmokeItems()) {
        if (smoke && smoke->Active &&
            IsAvailablePoint(&GetTransform(), smoke->position, minDot(), distance)) {
            SmokePoint = smoke->Id;
            return;
        }
    }
}

}  // namespace Ostrel::AI::Sensor
