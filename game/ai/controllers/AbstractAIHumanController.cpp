#include "game/ai/controllers/AbstractAIHumanController.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Clock.h"
#include "game/ai/sensors/IVisionSensor.h"
#include "game/ai/sensors/SonicSensor.h"
#include "game/ai/sensors/TactileSensor.h"
#include "game/characters/character/CharacterController.h"

namespace Ostrel::AI::Controller {

namespace {

using Self = AbstractAIHumanController;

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
        .Property("IsSensorTriggered", &Self::IsSensorTriggered);
    return true;
}();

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
    visionComponent_ = engine::Ref<engine::Component>(dynamic_cast<engine::Component*>(vision_));
    if (!visionComponent_.IsAlive()) {
        vision_ = nullptr;
    }
    return vision_;
}

void Self::Awake() {
    WireSensors();
}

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
}

void Self::Start() {
    LastTime = engine::Time::CurrentTime();
}

void Self::SensorUpdate() {
    if (IsStun() || IsDead() || AISensorDisable()) {
        return;
    }
    const float now = engine::Time::CurrentTime();
    lastStep_ = Sensor::SensorStep::Of(now - LastTime);
    LastTime = now;
    if (Sensor::TactileSensor* tactile = TactileSensor()) {
        tactile->UpdateSensor(lastStep_.elapsed);
    }
    if (Sensor::IVisionSensor* vision = VisionSensor()) {
        vision->UpdateSensor(lastStep_);
    }
    if (Sensor::SonicSensor* sonic = SonicSensor()) {
        sonic->UpdateSensor(lastStep_.elapsed);
    }
}

bool Self::IsDead() const {
    const CharacterController* character = Character();
    return character != nullptr && character->Dead;
}

bool Self::IsStun() const {
    const CharacterController* character = Character();
    return character != nullptr && character->Stunned;
}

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

bool Self::PlayerInSmoke() const {
    const CharacterController* player = CharacterController::LocalPlayer();
    return player != nullptr && player->IsInSmoke;
}

bool Self::IsSensorTriggered() const {
    return IsDead() || IsStun() || IsSignHit() || IsSignPush() || isNoise();
}

}  // namespace Ostrel::AI::Controller
