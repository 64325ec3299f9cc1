#pragma once

#include <cstdint>

namespace engine {

// The frame clock of one world: scaled and unscaled time, the time scale and
// the fixed step. Seconds throughout; kept in double internally so long
// runs do not lose precision, read as float where the game keeps floats.
class Clock {
public:
    // Starts a frame that took `unscaledDelta` seconds of real time. The
    // scaled delta is unscaledDelta * TimeScale, capped at MaximumDeltaTime
    // so one long frame cannot run an unbounded number of fixed steps.
    void BeginFrame(float unscaledDelta);
    // Advances to the next fixed step of this frame; false when the fixed
    // clock has caught up with the scaled clock (always false at scale 0).
    [[nodiscard]] bool NextFixedStep();
    void EndFixedSteps() { inFixedStep_ = false; }

    // Inside a fixed step this is the fixed step, as the game expects.
    [[nodiscard]] float DeltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    [[nodiscard]] float UnscaledDeltaTime() const { return unscaledDeltaTime_; }
    [[nodiscard]] double Time() const { return inFixedStep_ ? fixedTime_ : time_; }
    [[nodiscard]] double UnscaledTime() const { return unscaledTime_; }
    [[nodiscard]] double FixedTime() const { return fixedTime_; }
    [[nodiscard]] std::int64_t FrameCount() const { return frameCount_; }
    [[nodiscard]] bool InFixedStep() const { return inFixedStep_; }
    // Scaled seconds since the last scene loaded as the only scene finished
    // loading (the start of the clock until one has).
    [[nodiscard]] double TimeSinceLevelLoad() const { return time_ - levelLoadTime_; }
    void MarkLevelLoaded() { levelLoadTime_ = time_; }

    [[nodiscard]] float TimeScale() const { return timeScale_; }
    // Negative and non-finite scales are clamped to 0.
    void SetTimeScale(float scale);
    [[nodiscard]] float FixedDeltaTime() const { return fixedDeltaTime_; }
    // At least 0.0001 s.
    void SetFixedDeltaTime(float seconds);
    [[nodiscard]] float MaximumDeltaTime() const { return maximumDeltaTime_; }
    void SetMaximumDeltaTime(float seconds);
    // Frames per second the host should aim for; -1 means as the host likes.
    [[nodiscard]] int TargetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

private:
    double time_ = 0;
    double unscaledTime_ = 0;
    double fixedTime_ = 0;
    double levelLoadTime_ = 0;
    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    float timeScale_ = 1;
    float fixedDeltaTime_ = 0.02f;
    float maximumDeltaTime_ = 1.0f / 3.0f;
    std::int64_t frameCount_ = 0;
    int targetFrameRate_ = -1;
    bool inFixedStep_ = false;
};

// The current world's clock, as static reads for game code. Without a
// world every value reads as at start-up.
struct Time {
    [[nodiscard]] static float DeltaTime();
    [[nodiscard]] static float UnscaledDeltaTime();
    // Scaled seconds since the world started (fixed time inside a fixed step).
    [[nodiscard]] static float CurrentTime();
    [[nodiscard]] static double CurrentTimeAsDouble();
    [[nodiscard]] static float UnscaledTime();
    [[nodiscard]] static float RealtimeSinceStartup();
    [[nodiscard]] static std::int64_t FrameCount();
    [[nodiscard]] static float TimeScale();
    static void SetTimeScale(float scale);
    [[nodiscard]] static float FixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    [[nodiscard]] static float FixedTime();
    [[nodiscard]] static float TimeSinceLevelLoad();
    [[nodiscard]] static bool InFixedTimeStep();
    [[nodiscard]] static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);
};

}  // namespace engine
