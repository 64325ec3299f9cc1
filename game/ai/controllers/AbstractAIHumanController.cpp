/*
 * Finds the sensors of a human AI character, advances them and publishes their results through
 * getters. WireSensors gives the sensors their owner at Awake, Start sets the clock base, and
 * SensorUpdate then measures the time since LastTime and passes it on. The sensor getters store no
 * results of their own: they read the sensor's fields at the moment of the call. Without the
 * sensor they return an empty Ref or -1, except DistanceDetectedPlayer, which returns 0.
 */
#include "game/ai/controllers/AbstractAIHumanController.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Clock.h"
#include "game/ai/sensors/IVisionSensor.h"
#include "game/ai/sensors/SonicSensor.h"
#include "game/ai/sensors/TactileSensor.h"
#include "game/ai/sensors/VisionSensor.h"
#include "game/characters/character/CharacterController.h"

namespace Ostrel::AI::Controller {

namespace {

using Self = AbstractAIHumanController;

// The lambda runs when this constant is initialised, so the type is registered without an explicit
// call. AISensorDisable is the one property here with a setter; the others are given a getter
// alone.
const bool kRegistered = [] {
    engine::RegisterType<Self>("Ostrel.AI.Controller.AbstractAIHumanController")
        .Base<AbstractAIController>()
        .Field("SocketSmokeEffect", &Self::SocketSmokeEffect)
        .Field("SocketBlindlessEffect", &Self::SocketBlindlessEffect)
        .Field("EnemyFindResearchRadius", &Self::EnemyFindResearchRadius)
        .Field("CheckpointResearchRadius", &Self::CheckpointResearchRadius)
        .Property("AISensorDisable", &Self::AISensorDisable, &Self::SetAISensorDisable)
        .Property("IsDead", &Self::IsDead)
        .Property("IsStun", &Self::IsStun)
        .Property("NoiseSource", &Self::NoiseSource)
        .Property("isNoise", &Self::isNoise)
        .Property("SignPush", &Self::SignPush)
        .Property("IsSignPush", &Self::IsSignPush)
        .Property("SignHit", &Self::SignHit)
        .Property("IsSignHit", &Self::IsSignHit)
        .Property("PlayerInSmoke", &Self::PlayerInSmoke)
        .Property("DetectPlayer", &Self::DetectPlayer)
        .Property("IsFirstDetectedPlayer", &Self::IsFirstDetectedPlayer)
        .Property("DistanceDetectedPlayer", &Self::DistanceDetectedPlayer)
        .Property("CandadatePlayer", &Self::CandadatePlayer)
        .Property("IsCandidatePlayer", &Self::IsCandidatePlayer)
        .Property("NearbyPlayer", &Self::NearbyPlayer)
        .Property("HasNearbyPlayer", &Self::HasNearbyPlayer)
        .Property("NearbyPlayerDistance", &Self::NearbyPlayerDistance)
        .Property("getVisibleStunned", &Self::getVisibleStunned)
        .Property("IsSeeStunnedBody", &Self::IsSeeStunnedBody)
        .Property("getDiscoveredStunned", &Self::getDiscoveredStunned)
        .Property("IsDiscoveredStunnedBody", &Self::IsDiscoveredStunnedBody)
        .Property("getMurder", &Self::getMurder)
        .Property("StunnedDist", &Self::StunnedDist)
        .Property("DiscoverDist", &Self::DiscoverDist)
        .Property("DetectedHidingSpot", &Self::DetectedHidingSpot)
        .Property("Smoke", &Self::Smoke)
        .Property("IsDetectedBloodSpoot", &Self::IsDetectedBloodSpoot)
        .Property("DetectedBloodSpot", &Self::DetectedBloodSpot)
        .Property("DetectedBloodPath", &Self::DetectedBloodPath)
        .Property("IsSensorTriggered", &Self::IsSensorTriggered);
    return true;
}();

// Returns the cached component while it lives, otherwise searches the object again and stores the
// outcome. A failed search is not remembered, so a component added later is still found, at the
// price of a new search on each call until then.
template <class T>
T* Cached(engine::Ref<T>& cache, const engine::Component& self) {
    if (T* found = cache.Get()) {
        return found;
    }
    cache = engine::Ref<T>(self.GetComponent<T>());
    return cache.Get();
}

}  // namespace

CharacterController* Self::Character() const {
    return Cached(character_, *this);
}

Sensor::SonicSensor* Self::SonicSensor() const {
    return Cached(sonic_, *this);
}

Sensor::TactileSensor* Self::TactileSensor() const {
    return Cached(tactile_, *this);
}

Sensor::IVisionSensor* Self::VisionSensor() const {
    // An interface cannot be held by Ref: its component is, and the
    // interface is trusted only while that component lives.
    if (visionComponent_.IsAlive()) {
        return vision_;
    }
    vision_ = GetComponentInChildren<Sensor::IVisionSensor>();
    // The cast goes sideways, from the interface to the component base of the same object. It
    // gives null when nothing was found or when the implementation is not a component.
    visionComponent_ = engine::Ref<engine::Component>(dynamic_cast<engine::Component*>(vision_));
    // A sensor whose lifetime cannot be followed is dropped, because the raw pointer alone would
    // not show that its object is gone. The next call searches again.
    if (!visionComponent_.IsAlive()) {
        vision_ = nullptr;
    }
    return vision_;
}

// Null also when the sensor is another kind of IVisionSensor. Such a sensor is still updated
// through the interface, but the sight getters below then return their fallback values.
Sensor::VisionSensor* Self::Sight() const {
    return dynamic_cast<Sensor::VisionSensor*>(VisionSensor());
}

void Self::Awake() {
    WireSensors();
}

// Called from Awake alone, so a sensor must exist by then to receive its owner here; a missing one
// is skipped. Touch and hearing also get the character, sight only the controller.
void Self::WireSensors() {
    CharacterController* character = Character();
    if (Sensor::SonicSensor* sonic = SonicSensor()) {
        sonic->CharacterOwner = engine::Ref<CharacterController>(character);
        sonic->SetAIOwner(this);
    }
    if (Sensor::TactileSensor* tactile = TactileSensor()) {
        tactile->CharacterOwner = engine::Ref<CharacterController>(character);
        tactile->SetAIOwner(this);
    }
    if (Sensor::VisionSensor* sight = Sight()) {
        sight->SetAIOwner(this);
    }
}

void Self::Start() {
    // Without this the first update would measure from 0: a character that begins at 120 s would
    // hand its sensors a step of 120 s.
    LastTime = engine::Time::CurrentTime();
}

namespace {

// A present sensor whose component is not switched off.
template <typename Sensor>
bool SwitchedOn(Sensor* sensor) {
    // A sensor that is not a Behaviour has no switch and counts as on. Casting a null pointer just
    // gives null, so the null test can follow in the next line.
    const auto* behaviour = dynamic_cast<const engine::Behaviour*>(sensor);
    return sensor != nullptr && (behaviour == nullptr || behaviour->Enabled());
}

}  // namespace

void Self::SensorUpdate() {
    // Returning before LastTime moves means that the paused time goes into the next step: with the
    // last update at 10 s and the next one at 15 s, that step covers all 5 s.
    if (IsStun() || IsDead() || AISensorDisable()) {
        return;
    }
    const float now = engine::Time::CurrentTime();
    // Computed once before any sensor runs, so that all three advance by the same step. Touch and
    // hearing receive only its elapsed time, sight the whole SensorStep.
    lastStep_ = Sensor::SensorStep::Of(now - LastTime);
    LastTime = now;
    // A sensor switched off (a guard kept asleep by a wake-up trigger) senses
    // nothing until it is switched on again.
    if (Sensor::TactileSensor* tactile = TactileSensor(); SwitchedOn(tactile)) {
        tactile->UpdateSensor(lastStep_.elapsed);
    }
    if (Sensor::IVisionSensor* vision = VisionSensor(); SwitchedOn(vision)) {
        vision->UpdateSensor(lastStep_);
    }
    if (Sensor::SonicSensor* sonic = SonicSensor(); SwitchedOn(sonic)) {
        sonic->UpdateSensor(lastStep_.elapsed);
    }
}

bool Self::IsDead() const {
    // The flag is read from the character on each call. An object without a CharacterController
    // counts as neither dead nor, in IsStun, stunned, so its sensors keep running.
    const CharacterController* character = Character();
    return character != nullptr && character->Dead;
}

bool Self::IsStun() const {
    const CharacterController* character = Character();
    return character != nullptr && character->Stunned;
}

// The sensor's Ref is passed on as it is and may refer to an object destroyed since; isNoise adds
// the test for a live one. SignPush and SignHit work the same way with IsSignPush and IsSignHit.
engine::Ref<engine::GameObject> Self::NoiseSource() const {
    const Sensor::SonicSensor* sonic = SonicSensor();
    return sonic != nullptr ? sonic->detectTarget : engine::Ref<engine::GameObject>{};
}

engine::Ref<engine::GameObject> Self::SignPush() const {
    const Sensor::TactileSensor* tactile = TactileSensor();
    return tactile != nullptr ? tactile->SignPush : engine::Ref<engine::GameObject>{};
}

engine::Ref<engine::GameObject> Self::SignHit() const {
    const Sensor::TactileSensor* tactile = TactileSensor();
    return tactile != nullptr ? tactile->SignHit : engine::Ref<engine::GameObject>{};
}

// Asks the local player's character directly. No sensor takes part, so the answer does not depend
// on whether this character can see that player.
bool Self::PlayerInSmoke() const {
    const CharacterController* player = CharacterController::LocalPlayer();
    return player != nullptr && player->IsInSmoke;
}

namespace {

// One result of the sight sensor, or `none` without one.
template <class T, class F>
T SightResult(const Sensor::VisionSensor* sight, F read, T none) {
    // T is deduced from `none` alone, so the fallback must have the type of the field. With -1 in
    // place of -1.0f for a distance, T would be int and 2.7 would come back as 2.
    return sight != nullptr ? read(*sight) : none;
}

using ObjectRef = engine::Ref<engine::GameObject>;

}  // namespace

ObjectRef Self::DetectPlayer() const {
    return SightResult(
        Sight(), [](const auto& s) { return s.FirstDetectedPlayer; }, ObjectRef{});
}

// Measured between the two transforms at the time of the call, so it follows movement since the
// last sensor update. 0 is returned when there is no live player; DetectPlayer tells that case
// from a true distance of 0.
float Self::DistanceDetectedPlayer() const {
    const engine::GameObject* player = DetectPlayer().Get();
    return player != nullptr ? engine::Vector3::Distance(GetTransform().Position(),
                                                         player->GetTransform().Position())
                             : 0.0f;
}

ObjectRef Self::CandadatePlayer() const {
    return SightResult(
        Sight(), [](const auto& s) { return s.CandidateDetectedPlayer; }, ObjectRef{});
}

ObjectRef Self::NearbyPlayer() const {
    return SightResult(
        Sight(), [](const auto& s) { return s.NearbyPlayer; }, ObjectRef{});
}

// Unlike DistanceDetectedPlayer, this is the number the sensor stored. The -1 marks a missing
// sight sensor, as no real distance is negative.
float Self::NearbyPlayerDistance() const {
    return SightResult(
        Sight(), [](const auto& s) { return s.NearbyPlayerDist; }, -1.0f);
}

ObjectRef Self::getVisibleStunned() const {
    return SightResult(
        Sight(), [](const auto& s) { return s.DetectedStunned; }, ObjectRef{});
}

ObjectRef Self::getDiscoveredStunned() const {
    return SightResult(
        Sight(), [](const auto& s) { return s.DetectedUnflaggedStunned; }, ObjectRef{});
}

ObjectRef Self::getMurder() const {
    return SightResult(
        Sight(), [](const auto& s) { return s.DetectMurder; }, ObjectRef{});
}

float Self::StunnedDist() const {
    return SightResult(
        Sight(), [](const auto& s) { return s.StunnedDist; }, -1.0f);
}

float Self::DiscoverDist() const {
    return SightResult(
        Sight(), [](const auto& s) { return s.CandidateUnflaggedStunDist; }, -1.0f);
}

engine::Ref<Environment::BaseContainer> Self::DetectedHidingSpot() const {
    return SightResult(
        Sight(), [](const auto& s) { return s.HidingSpot; },
        engine::Ref<Environment::BaseContainer>{});
}

int Self::Smoke() const {
    return SightResult(
        Sight(), [](const auto& s) { return s.SmokePoint; }, -1);
}

int Self::DetectedBloodSpot() const {
    return SightResult(
        Sight(), [](const auto& s) { return s.DetectedBloodSpot; }, -1);
}

int Self::DetectedBloodPath() const {
    return SightResult(
        Sight(), [](const auto& s) { return s.DetectedBloodPath; }, -1);
}

// The tests run from left to right and stop at the first true one. The results for a nearby
// player, a murder, a hiding spot and smoke have no term of their own here.
bool Self::IsSensorTriggered() const {
    return IsDead() || IsStun() || IsSignHit() || IsSignPush() || isNoise() ||
           IsFirstDetectedPlayer() || IsCandidatePlayer() || IsDetectedBloodSpoot() ||
           IsSeeStunnedBody() || IsDiscoveredStunnedBody();
}

}  // namespace Ostrel::AI::Controller
