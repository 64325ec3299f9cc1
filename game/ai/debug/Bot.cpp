/*
 * Registers the bot with the type registry and does its whole flight in Update. Each frame counts
 * down to the next draw, eases the turn rate, turns towards the player and then steps forward, so
 * the step follows the heading just set. The generator is looked up at each draw, so a change
 * through UseRandom counts from the next one.
 */
#include "game/ai/debug/Bot.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Clock.h"
#include "engine/core/Transform.h"
#include "engine/core/math/Mathf.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Random.h"
#include "game/characters/character/CharacterController.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<Bot>("Bot")
        .Base<engine::Behaviour>()
        .Field("RotateSpeed", &Bot::RotateSpeed)
        .Field("NewRotateSpeed", &Bot::NewRotateSpeed)
        .Field("SpeedTime", &Bot::SpeedTime);
    return true;
}();

constexpr int kMinTurnRate = -2;
constexpr int kMaxTurnRate = 4;  // included
constexpr float kMinDrawWait = 0.1f;
constexpr float kMaxDrawWait = 3.0f;
const engine::Vector3 kAbovePlayer{0.0f, 1.0f, 0.0f};

}  // namespace

void Bot::Update() {
    const float dt = engine::Time::DeltaTime();
    SpeedTime -= dt;
    if (SpeedTime < 0) {
        engine::Random& random = random_ != nullptr ? *random_ : engine::Random::Shared();
        // The integer Range leaves out its upper bound, so the + 1 lets 4 be drawn.
        NewRotateSpeed = static_cast<float>(random.Range(kMinTurnRate, kMaxTurnRate + 1));
        SpeedTime = random.Range(kMinDrawWait, kMaxDrawWait);
    }
    // The frame time serves as the share of the gap to close: from 1 towards 4 with dt 0.02 the
    // rate becomes 1.06.
    RotateSpeed = engine::Mathf::Lerp(RotateSpeed, NewRotateSpeed, dt);
    engine::Transform& transform = GetTransform();
    if (const Ostrel::CharacterController* player = Ostrel::CharacterController::LocalPlayer()) {
        const engine::Vector3 look =
            player->GetTransform().Position() + kAbovePlayer - transform.Position();
        // At the aim point itself there is no direction to look along, so the heading stays.
        if (look.Magnitude() > 1e-4f) {
            // The clamp turns a negative rate into a share of 0; a rate of 3 with dt 0.02 turns
            // 0.06 of the way.
            transform.SetRotation(engine::Quaternion::Lerp(
                transform.Rotation(), engine::Quaternion::LookRotation(look),
                engine::Mathf::Clamp01(dt * RotateSpeed)));
        }
    }
    transform.SetPosition(transform.Position() + transform.Forward() * (kFlightSpeed * dt));
}
