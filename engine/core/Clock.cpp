/*
 * Advances a world's scaled, unscaled and fixed time, and serves the current world's clock to game
 * code as static calls. BeginFrame moves the frame's time on; NextFixedStep is then called
 * repeatedly to bring fixed time up to it. During a step the delta and the time read as fixed
 * values, until NextFixedStep returns false or EndFixedSteps is called.
 */
#include "engine/core/Clock.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"

namespace engine {

void Clock::BeginFrame(float unscaledDelta) {
    if (!std::isfinite(unscaledDelta) || unscaledDelta < 0) {
        unscaledDelta = 0;
    }
    ++frameCount_;
    unscaledDeltaTime_ = unscaledDelta;
    unscaledTime_ += unscaledDelta;
    // The cap comes before the scale and leaves unscaled time alone: a 1 s frame at scale 2 with a
    // cap of 1/3 s adds about 0.667 s.
    deltaTime_ = std::min(unscaledDelta, maximumDeltaTime_) * timeScale_;
    time_ += deltaTime_;
}

bool Clock::NextFixedStep() {
    // A small tolerance keeps float frame deltas that sum to exactly one
    // fixed step from missing it by a rounding error.
    constexpr double kTolerance = 1e-7;
    // From zero, a 0.05 s frame with 0.02 s steps runs two steps; the remaining 0.01 s counts
    // towards the next frame.
    if (timeScale_ <= 0 || fixedTime_ + fixedDeltaTime_ > time_ + kTolerance) {
        inFixedStep_ = false;
        return false;
    }
    fixedTime_ += fixedDeltaTime_;
    inFixedStep_ = true;
    return true;
}

void Clock::SetTimeScale(float scale) {
    timeScale_ = std::isfinite(scale) && scale > 0 ? scale : 0.0f;
}

void Clock::SetFixedDeltaTime(float seconds) {
    // The lower limit keeps every step moving fixed time forward, so the catch-up loop can end.
    fixedDeltaTime_ = std::isfinite(seconds) ? std::max(seconds, 0.0001f) : 0.02f;
}

void Clock::SetMaximumDeltaTime(float seconds) {
    maximumDeltaTime_ = std::isfinite(seconds) ? std::max(seconds, fixedDeltaTime_) : 1.0f / 3.0f;
}

namespace {

const Clock& CurrentClock() {
    // No frame ever begins on this clock, so reads without a world give the initial values.
    static const Clock idle;
    World* world = World::CurrentOrNull();
    return world ? world->GetClock() : idle;
}

}  // namespace

float Time::DeltaTime() {
    return CurrentClock().DeltaTime();
}
float Time::UnscaledDeltaTime() {
    return CurrentClock().UnscaledDeltaTime();
}
float Time::CurrentTime() {
    return static_cast<float>(CurrentClock().Time());
}
double Time::CurrentTimeAsDouble() {
    return CurrentClock().Time();
}
float Time::UnscaledTime() {
    return static_cast<float>(CurrentClock().UnscaledTime());
}
float Time::RealtimeSinceStartup() {
    return static_cast<float>(CurrentClock().UnscaledTime());
}
std::int64_t Time::FrameCount() {
    return CurrentClock().FrameCount();
}
float Time::TimeScale() {
    return CurrentClock().TimeScale();
}
float Time::FixedDeltaTime() {
    return CurrentClock().FixedDeltaTime();
}
float Time::FixedTime() {
    return static_cast<float>(CurrentClock().FixedTime());
}
float Time::TimeSinceLevelLoad() {
    return static_cast<float>(CurrentClock().TimeSinceLevelLoad());
}
bool Time::InFixedTimeStep() {
    return CurrentClock().InFixedStep();
}
int Time::TargetFrameRate() {
    return CurrentClock().TargetFrameRate();
}

void Time::SetTimeScale(float scale) {
    // Without a world the new value is dropped, not kept for a later one.
    if (World* world = World::CurrentOrNull()) {
        world->GetClock().SetTimeScale(scale);
    }
}
void Time::SetFixedDeltaTime(float seconds) {
    if (World* world = World::CurrentOrNull()) {
        world->GetClock().SetFixedDeltaTime(seconds);
    }
}
void Time::SetTargetFrameRate(int fps) {
    if (World* world = World::CurrentOrNull()) {
        world->GetClock().SetTargetFrameRate(fps);
    }
}

}  // namespace engine
