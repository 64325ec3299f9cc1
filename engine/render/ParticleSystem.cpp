/*
 * Emits, moves and retires particles in steps of time. Update passes the frame time to Simulate,
 * which first ages the live particles, then works out how many are due and adds them through Emit
 * and Spawn. state_ and emitting_ are separate: a system that is playing but no longer emitting is
 * waiting for its last particles to die.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"

namespace engine {

const bool ParticleSystem::kRegistered = [] {
    RegisterEnum<ParticleSystemSimulationSpace>("ParticleSystemSimulationSpace",
                                                {{"Local", 0}, {"World", 1}});
    RegisterType<ParticleSystem>("ParticleSystem")
        .Base<Renderer>()
        .Field("duration", &ParticleSystem::duration_)
        .Field("loop", &ParticleSystem::loop_)
        .Field("playOnAwake", &ParticleSystem::playOnAwake_)
        .Field("startLifetime", &ParticleSystem::startLifetime_)
        .Field("startSpeed", &ParticleSystem::startSpeed_)
        .Field("startSize", &ParticleSystem::startSize_)
        .Field("startColor", &ParticleSystem::startColor_)
        .Field("emissionRate", &ParticleSystem::emissionRate_)
        .Field("maxParticles", &ParticleSystem::maxParticles_)
        .Range(0, 100000)
        .Field("shapeRadius", &ParticleSystem::shapeRadius_)
        .Field("simulationSpace", &ParticleSystem::space_)
        .Field("randomSeed", &ParticleSystem::randomSeed_);
    return true;
}();

void ParticleSystem::Awake() {
    random_.InitState(randomSeed_);
}

void ParticleSystem::SetRandomSeed(int seed) {
    randomSeed_ = seed;
    random_.InitState(seed);
}

void ParticleSystem::OnEnable() {
    // startedOnce_ keeps a re-enabled component from starting over. Play, Stop and Pause set it
    // too, so a call made before the first enable is not overridden by playOnAwake_.
    if (playOnAwake_ && !startedOnce_) {
        PlaySelf();
    }
}

template <class F>
void ParticleSystem::ForSelfAndChildren(bool withChildren, F&& action) {
    if (!withChildren) {
        action(*this);
        return;
    }
    for (ParticleSystem* system : GetGameObject().GetComponentsInChildren<ParticleSystem>(true)) {
        action(*system);
    }
}

void ParticleSystem::PlaySelf() {
    startedOnce_ = true;
    if (state_ == State::Paused) {
        state_ = State::Playing;
        return;
    }
    // A start from stopped resets the clock and the emission fraction, so nothing is carried over
    // from an earlier run.
    if (state_ == State::Stopped) {
        time_ = 0.0f;
        emitDebt_ = 0.0f;
    }
    state_ = State::Playing;
    emitting_ = true;
}

void ParticleSystem::Play(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& s) { s.PlaySelf(); });
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    ForSelfAndChildren(withChildren, [behavior](ParticleSystem& s) {
        s.startedOnce_ = true;
        s.state_ = State::Stopped;
        s.emitting_ = false;
        if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) {
            s.particles_.clear();
        }
    });
}

void ParticleSystem::Pause(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& s) {
        s.startedOnce_ = true;
        s.state_ = State::Paused;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& s) { s.particles_.clear(); });
}

void ParticleSystem::Spawn() {
    // Returning before any random draw means a full system does not advance its generator.
    if (static_cast<std::int32_t>(particles_.size()) >= maxParticles_) {
        return;
    }
    const Vector3 direction = random_.OnUnitSphere();
    // The offset lies along the direction of travel, so particles move away from the centre.
    // Changing the order or number of draws changes what every seed produces.
    const Vector3 offset = direction * (shapeRadius_ * random_.Value());
    Particle p;
    // World particles take the transform once, at birth, and do not follow the object afterwards.
    // Local ones stay in object space, and GetBounds applies the current matrix to them.
    if (space_ == ParticleSystemSimulationSpace::World) {
        const Transform& t = GetTransform();
        p.position = t.TransformPoint(offset);
        p.velocity = t.TransformDirection(direction) * startSpeed_;
    } else {
        p.position = offset;
        p.velocity = direction * startSpeed_;
    }
    p.startLifetime = startLifetime_;
    p.remainingLifetime = startLifetime_;
    p.size = startSize_;
    p.color = startColor_;
    particles_.push_back(p);
}

void ParticleSystem::Emit(int count) {
    const auto room =
        static_cast<std::int64_t>(maxParticles_) - static_cast<std::int64_t>(particles_.size());
    // With 1000 allowed and 995 live, a request for 10 adds 5. A negative count, or negative room
    // after the limit was lowered, adds none.
    const std::int64_t n = std::min<std::int64_t>(count, room);
    for (std::int64_t i = 0; i < n; ++i) {
        Spawn();
    }
}

void ParticleSystem::Update() {
    Simulate(Time::DeltaTime());
}

void ParticleSystem::Simulate(float seconds) {
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // steps.
    if (state_ == State::Paused || !(seconds > 0.0f)) {
        return;
    }
    // Ageing comes before emission, so particles born in this step keep their full lifetime and
    // starting position.
    for (Particle& p : particles_) {
        p.remainingLifetime -= seconds;
        p.position += p.velocity * seconds;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.remainingLifetime <= 0.0f; });
    // A stopped system gets this far so that its remaining particles can live out their time.
    if (state_ != State::Playing) {
        return;
    }
    if (emitting_) {
        const float cycle = duration_ > 0.0f ? duration_ : 0.0f;
        const float before = time_;
        time_ += seconds;
        // A cycle that ends in this step only emits for the part inside it.
        const float active = (!loop_ && time_ >= cycle) ? std::max(cycle - before, 0.0f) : seconds;
        const float rate = emissionRate_ > 0.0f ? emissionRate_ : 0.0f;
        // The fraction is carried between steps so that low rates are not rounded away: at 10 per
        // second, steps of 0.25 s bring the debt to 2.5, emit 2 and keep 0.5, and the next step
        // emits 3.
        emitDebt_ += rate * active;
        const float due = std::floor(emitDebt_);
        emitDebt_ -= due;
        // Emissions that find no room are dropped, not saved up.
        const auto room = static_cast<float>(maxParticles_) - static_cast<float>(particles_.size());
        Emit(static_cast<int>(std::min(due, std::max(room, 0.0f))));
        if (time_ >= cycle) {
            // fmod keeps the overshoot: with a cycle of 5, a time of 12 becomes 2. A cycle of zero
            // length ends emission even when looping, since fmod by zero gives NaN.
            if (loop_ && cycle > 0.0f) {
                time_ = std::fmod(time_, cycle);
            } else {
                emitting_ = false;
                time_ = cycle;
            }
        }
    }
    // Tested after emission, so a last batch released in this step keeps the system playing until
    // it has died.
    if (!emitting_ && particles_.empty()) {
        state_ = State::Stopped;
    }
}

Bounds ParticleSystem::GetBounds() const {
    if (particles_.empty()) {
        return {GetTransform().Position(), Vector3::Zero()};
    }
    const bool local = space_ == ParticleSystemSimulationSpace::Local;
    const Matrix4x4 m = LocalToWorldMatrix();
    auto world = [&](const Vector3& p) { return local ? m.MultiplyPoint3x4(p) : p; };
    // Starts at the first particle, so the object's own position is not pulled into the box.
    Bounds box(world(particles_.front().position), Vector3::Zero());
    float largest = 0.0f;
    for (const Particle& p : particles_) {
        box.Encapsulate(world(p.position));
        largest = std::max(largest, p.size);
    }
    // Positions alone leave out the width of the particles, so the box grows by the largest size.
    box.Expand(largest);
    return box;
}

}  // namespace engine
