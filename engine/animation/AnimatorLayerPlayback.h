#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/AnimatorParameters.h"
#include "engine/animation/RuntimeAnimatorController.h"

namespace engine {

// An event that a layer's advance passed, to be called once the animator
// has advanced all its layers. The clip in `info` keeps the event alive.
struct PassedAnimationEvent {
    const AnimationEvent* event = nullptr;
    AnimatorClipInfo info;
};

// A value of a clip's parameter curve at the clip's current time, with the
// weight the clip plays with.
struct CurveSample {
    const std::string* parameter = nullptr;  // in the clip, kept alive like events
    std::shared_ptr<const AnimationClip> clip;
    float value = 0;
    float weight = 0;
};

// What a layer reads and writes while it advances.
struct LayerContext {
    const AnimatorControllerLayer& layer;
    const RuntimeAnimatorController& clips;
    AnimatorParameters& parameters;
    std::vector<PassedAnimationEvent>& events;
    std::vector<CurveSample>& curves;
};

// The playback of one layer's state machine: the current state, the state
// a transition leads to, and how far that transition has come.
//
// Each advance first looks for a transition (when none is running): the
// layer's any-state transitions, then the current state's, in order; the
// first whose conditions hold (and whose exit time has come) is taken and
// consumes its triggers. A duration of 0 enters the destination at once.
// Then the playing states move on by deltaTime x speed / length in
// normalised time (a pass per 1.0; the time keeps growing past 1, also for
// states that do not loop) and report the events they passed: each event
// once per pass at its time, those at the very start of a state included;
// a state that does not loop passes its events once. Time running backwards
// (a negative speed) passes no events. During a transition both states play
// and no other transition starts.
class AnimatorLayerPlayback {
public:
    // At most this many passes of a looping clip report events in one advance.
    static constexpr int kMaxPassesPerAdvance = 64;

    struct StatePlay {
        int state = -1;
        double time = 0;             // normalised, since the state was entered
        double previousTime = 0;     // before the last advance
        double cycleOffset = 0;      // of a pass, added to the time when clips are sampled
        bool fresh = true;           // not advanced since it was entered
        float length = 1;            // seconds, at the last advance
        float speed = 1;             // at the last advance
        std::vector<float> weights;  // of the state's clips, at the last advance
    };

    // Back to the default state at time 0, no transition.
    void Reset(const AnimatorControllerLayer& layer, const AnimatorParameters& parameters);
    void Advance(float deltaTime, LayerContext& context);

    [[nodiscard]] const StatePlay& Current() const { return current_; }
    [[nodiscard]] const StatePlay& Next() const { return next_; }
    [[nodiscard]] bool InTransition() const { return inTransition_; }
    // 0..1 of the running transition; 0 without one.
    [[nodiscard]] float TransitionProgress() const;
    // The clips of the current (or, with `next`, the next) state, with their
    // weights including the transition's share.
    void ClipInfo(const AnimatorControllerLayer& layer, const RuntimeAnimatorController& clips,
                  bool next, std::vector<AnimatorClipInfo>& out) const;

    // The length in seconds of a state's motion at the current parameters
    // (the weighted lengths of a blend tree's clips; 1 without motion), with
    // the clips' weights in `weights`.
    [[nodiscard]] static float MotionLength(const AnimatorState& state,
                                            const RuntimeAnimatorController& clips,
                                            const AnimatorParameters& parameters,
                                            std::vector<float>& weights);
    // A state's speed at the current parameters (its speed times its speed
    // parameter, when it has one), before any check for a finite value.
    [[nodiscard]] static float StateSpeed(const AnimatorState& state,
                                          const AnimatorParameters& parameters);

private:
    [[nodiscard]] const AnimatorStateTransition* FindTransition(const LayerContext& context) const;
    [[nodiscard]] bool Ready(const AnimatorStateTransition& t, const LayerContext& context) const;
    void Begin(const AnimatorStateTransition& t, LayerContext& context);
    void AdvanceState(StatePlay& play, float deltaTime, float stateWeight, LayerContext& context);

    StatePlay current_;
    StatePlay next_;
    bool inTransition_ = false;
    float transitionElapsed_ = 0;
    float transitionDuration_ = 0;
};

}  // namespace engine
