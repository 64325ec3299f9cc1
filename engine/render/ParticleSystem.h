#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math/Color.h"
#include "engine/core/math/Random.h"
#include "engine/core/math/Vector3.h"
#include "engine/render/Renderer.h"

namespace engine {

enum class ParticleSystemSimulationSpace : std::uint8_t { Local = 0, World = 1 };
enum class ParticleSystemStopBehavior : std::uint8_t { StopEmittingAndClear = 0, StopEmitting = 1 };

// One live particle: where it is (in the system's simulation space), how
// fast it moves, how long it has left.
struct Particle {
    Vector3 position;
    Vector3 velocity;
    float startLifetime = 0.0f;
    float remainingLifetime = 0.0f;
    float size = 1.0f;
    Color color = Color::White();
};

// A simple particle emitter that draws itself as camera-facing quads with
// its material. While playing it emits EmissionRate particles per second of
// scaled time from a sphere of ShapeRadius around the object, each moving
// outwards at StartSpeed for StartLifetime seconds. One cycle lasts
// Duration seconds; a looping system starts the next cycle, another stops
// emitting at its end and stops once its last particle dies. At most
// MaxParticles live at once.
//
// States: stopped (nothing emits; particles still out finish their life),
// playing, paused (everything frozen in place). Play, Stop, Pause and Clear
// act on the systems of child objects too when withChildren is set. Emit
// adds particles at once in any state. Random draws come from the system's
// own generator (seed "randomSeed"), so a run repeats exactly. Disabling
// the component freezes it like a pause.
//
// Authored fields: "duration" (5 s), "loop" (true), "playOnAwake" (true),
// "startLifetime" (5 s), "startSpeed" (5 m/s), "startSize" (1 m),
// "startColor" (white), "emissionRate" (10 per s), "maxParticles" (1000),
// "shapeRadius" (1 m), "simulationSpace" (Local), "randomSeed" (0).
class ParticleSystem final : public Renderer {
public:
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true,
              ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    // Removes every live particle.
    void Clear(bool withChildren = true);
    // Adds `count` particles now (within MaxParticles).
    void Emit(int count);

    [[nodiscard]] bool IsPlaying() const { return state_ == State::Playing; }
    [[nodiscard]] bool IsPaused() const { return state_ == State::Paused; }
    // Stopped with no particle left.
    [[nodiscard]] bool IsStopped() const { return state_ == State::Stopped && particles_.empty(); }
    [[nodiscard]] bool IsEmitting() const { return state_ == State::Playing && emitting_; }
    [[nodiscard]] int ParticleCount() const { return static_cast<int>(particles_.size()); }
    [[nodiscard]] const std::vector<Particle>& Particles() const { return particles_; }
    // Seconds into the current cycle.
    [[nodiscard]] float PlaybackTime() const { return time_; }

    [[nodiscard]] float Duration() const { return duration_; }
    void SetDuration(float seconds) { duration_ = seconds; }
    [[nodiscard]] bool Loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    [[nodiscard]] bool PlayOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool play) { playOnAwake_ = play; }
    [[nodiscard]] float StartLifetime() const { return startLifetime_; }
    void SetStartLifetime(float seconds) { startLifetime_ = seconds; }
    [[nodiscard]] float StartSpeed() const { return startSpeed_; }
    void SetStartSpeed(float speed) { startSpeed_ = speed; }
    [[nodiscard]] float StartSize() const { return startSize_; }
    void SetStartSize(float size) { startSize_ = size; }
    [[nodiscard]] Color StartColor() const { return startColor_; }
    void SetStartColor(const Color& c) { startColor_ = c; }
    [[nodiscard]] float EmissionRate() const { return emissionRate_; }
    void SetEmissionRate(float perSecond) { emissionRate_ = perSecond; }
    [[nodiscard]] int MaxParticles() const { return maxParticles_; }
    void SetMaxParticles(int count) { maxParticles_ = count < 0 ? 0 : count; }
    [[nodiscard]] float ShapeRadius() const { return shapeRadius_; }
    void SetShapeRadius(float radius) { shapeRadius_ = radius; }
    [[nodiscard]] int RandomSeed() const { return randomSeed_; }
    // Restarts the system's random sequence from the seed.
    void SetRandomSeed(int seed);
    [[nodiscard]] ParticleSystemSimulationSpace SimulationSpace() const { return space_; }
    void SetSimulationSpace(ParticleSystemSimulationSpace space) { space_ = space; }

    // Advances the simulation by `seconds` (the frame does so with the
    // scaled frame time).
    void Simulate(float seconds);

    [[nodiscard]] engine::Bounds GetBounds() const override;
    [[nodiscard]] bool HasGeometry() const override { return !particles_.empty(); }
    [[nodiscard]] UpdatePhases Phases() const override { return UpdatePhases::Update; }

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    enum class State : std::uint8_t { Stopped, Playing, Paused };
    static const bool kRegistered;

    template <class F>
    void ForSelfAndChildren(bool withChildren, F&& action);
    void PlaySelf();
    void Spawn();

    float duration_ = 5.0f;
    bool loop_ = true;
    bool playOnAwake_ = true;
    float startLifetime_ = 5.0f;
    float startSpeed_ = 5.0f;
    float startSize_ = 1.0f;
    Color startColor_ = Color::White();
    float emissionRate_ = 10.0f;
    std::int32_t maxParticles_ = 1000;
    float shapeRadius_ = 1.0f;
    ParticleSystemSimulationSpace space_ = ParticleSystemSimulationSpace::Local;
    std::int32_t randomSeed_ = 0;

    State state_ = State::Stopped;
    bool emitting_ = false;
    bool startedOnce_ = false;
    float time_ = 0.0f;
    float emitDebt_ = 0.0f;
    Random random_;
    std::vector<Particle> particles_;
};

}  // namespace engine
