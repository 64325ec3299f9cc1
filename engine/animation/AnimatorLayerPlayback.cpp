/*
 * Plays the state machine of one layer. Reset enters the default state; each Advance then looks
 * for a transition, starts it if one is ready, and moves the current state and, during a
 * cross-fade, the next one through time. Time is counted in passes of the blended motion, not in
 * seconds. Passed events and curve values are appended to the context with their weights. Clip
 * weights are stored by leaf position, so the code that fills them and the code that visits clips
 * must walk the tree in the same order.
 */
#include "engine/animation/AnimatorLayerPlayback.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/BlendTreeWeights.h"

namespace engine {

namespace {

// The clip slots of a tree's leaves, depth first, counted on from `next`.
template <class F>
void ForEachLeafSlot(const BlendTree& tree, std::size_t& next, F& visit) {
    // `next` is shared through the recursion, so numbering runs on across nested trees: a clip, a
    // tree of two clips and another clip get 0, 1 and 2, and 3. Every leaf takes a number, which
    // keeps it in line with LeafWeights.
    for (const ChildMotion& child : tree.children) {
        if (child.blendTree.empty()) {
            visit(next++, child.clipIndex);
        } else {
            ForEachLeafSlot(child.blendTree.front(), next, visit);
        }
    }
}

// The slot of each clip of a state, in the order of its weights.
template <class F>
void ForEachClipSlot(const AnimatorState& s, F&& visit) {
    // A state without tree and clip gives no visit at all.
    if (s.blendTree) {
        std::size_t next = 0;
        ForEachLeafSlot(*s.blendTree, next, visit);
    } else if (s.clipIndex >= 0) {
        visit(std::size_t{0}, s.clipIndex);
    }
}

// The weights of a tree's leaves (depth first), each scaled by `scale`,
// appended to `out`.
void LeafWeights(const BlendTree& tree, const AnimatorParameters& parameters, float scale,
                 std::vector<float>& out) {
    // Each level needs its own buffer, since the recursion runs while this one is still being
    // read. A nested tree with share 0.5 whose leaves weigh 0.4 and 0.6 adds 0.2 and 0.3, so the
    // total over all leaves stays equal to `scale`.
    std::vector<float> own;
    BlendTreeWeights(tree, parameters.Float(tree.parameterIndex),
                     tree.parameterYIndex >= 0 ? parameters.Float(tree.parameterYIndex) : 0, own);
    for (std::size_t i = 0; i < tree.children.size(); ++i) {
        const ChildMotion& child = tree.children[i];
        if (child.blendTree.empty()) {
            out.push_back(own[i] * scale);
        } else {
            LeafWeights(child.blendTree.front(), parameters, own[i] * scale, out);
        }
    }
}

// Looking at direct children is enough, because a deeper tree can only hang below one of them.
bool HasNestedTree(const BlendTree& tree) {
    return std::any_of(tree.children.begin(), tree.children.end(),
                       [](const ChildMotion& c) { return !c.blendTree.empty(); });
}

double Wrap01(double x) {
    return x - std::floor(x);
}

bool ExitTimeReached(double exitTime, const AnimatorLayerPlayback::StatePlay& play, bool loops) {
    const double n = play.time;
    // From 1 up, the exit time counts whole passes since entry, so 2.5 means two and a half passes
    // even when looping.
    if (!loops || exitTime >= 1) {
        return n >= exitTime;
    }
    // Looping: from the exit point of each pass to the pass's end, or an exit
    // point crossed during the last advance.
    return Wrap01(n) >= exitTime ||
           (n >= exitTime && std::floor(n - exitTime) > std::floor(play.previousTime - exitTime));
}

// Events of `clip` whose positions (passes + time / length) lie in
// (from, to], or [from, to] when `closed`.
void CollectEvents(const std::shared_ptr<AnimationClip>& clip, double from, double to, bool closed,
                   bool loops, float weight, std::vector<PassedAnimationEvent>& out) {
    const auto& events = clip->Events();
    // A step backwards reports no events.
    if (events.empty() || to < from) {
        return;
    }
    const double length = clip->Length();
    // The open start keeps an event on a step boundary from being reported twice: one at 0.5
    // belongs to the step 0.4 to 0.5 and not to the one from 0.5 to 0.6.
    const auto inside = [&](double position) {
        return (position > from || (closed && position == from)) && position <= to;
    };
    double firstPass = 0;
    double lastPass = 0;
    if (loops) {
        // An event at the clip's end sits at the start of the next pass.
        firstPass = std::max(0.0, std::floor(from) - 1);
        lastPass = std::floor(to);
        // Limits the work of a huge step by keeping the latest passes; events of earlier passes
        // are dropped.
        firstPass = std::max(firstPass, lastPass - AnimatorLayerPlayback::kMaxPassesPerAdvance);
    }
    for (double pass = firstPass; pass <= lastPass; ++pass) {
        for (const AnimationEvent& e : events) {
            if (inside(pass + e.time / length)) {
                // The entry holds a pointer to the event, not a copy.
                out.push_back({&e, {clip, weight}});
            }
        }
    }
}

double EntryOffset(const AnimatorState& s, const AnimatorParameters& parameters) {
    double offset = s.cycleOffsetParameterIndex >= 0 ? parameters.Float(s.cycleOffsetParameterIndex)
                                                     : s.cycleOffset;
    // A NaN or infinite parameter would spread into every position computed from the offset.
    if (!std::isfinite(offset)) {
        return 0;
    }
    // An offset of 1.25 starts a looping state at 0.25, but a state that does not loop at its end.
    return s.loops ? Wrap01(offset) : std::clamp(offset, 0.0, 1.0);
}

// `fresh` makes the first advance include events exactly at the starting point. The empty weights
// tell ClipInfo that no blend has been computed yet, and length and speed are placeholders until
// AdvanceState sets them. State -1 marks an unused play.
void Enter(AnimatorLayerPlayback::StatePlay& play, int state, const AnimatorControllerLayer& layer,
           const AnimatorParameters& parameters) {
    play.state = state;
    play.time = 0;
    play.previousTime = 0;
    play.fresh = true;
    play.cycleOffset = state >= 0 ? EntryOffset(layer.states[state], parameters) : 0;
    play.length = 1;
    play.speed = 1;
    play.weights.clear();
}

}  // namespace

void AnimatorLayerPlayback::Reset(const AnimatorControllerLayer& layer,
                                  const AnimatorParameters& parameters) {
    Enter(current_, layer.defaultStateIndex, layer, parameters);
    Enter(next_, -1, layer, parameters);
    inTransition_ = false;
    transitionElapsed_ = 0;
    transitionDuration_ = 0;
}

// Capped at 1 because the last step usually overshoots the duration. With 0.1 s of 0.25 s elapsed
// it is 0.4.
float AnimatorLayerPlayback::TransitionProgress() const {
    if (!inTransition_ || transitionDuration_ <= 0) {
        return 0;
    }
    return std::min(1.0f, transitionElapsed_ / transitionDuration_);
}

void AnimatorLayerPlayback::Advance(float deltaTime, LayerContext& context) {
    if (current_.state < 0) {
        return;
    }
    // No transition is looked for during a cross-fade, so a running one cannot be interrupted, and
    // at most one begins per call.
    if (!inTransition_) {
        if (const AnimatorStateTransition* t = FindTransition(context)) {
            Begin(*t, context);
        }
    }
    // Tested again because Begin may have started a fade. A transition without duration has
    // replaced the current state instead, and that state then gets the whole step at full weight.
    if (!inTransition_) {
        AdvanceState(current_, deltaTime, 1, context);
        return;
    }
    // Added before the progress is taken, so a fade already shows in the call that starts it.
    transitionElapsed_ += deltaTime;
    const float progress = TransitionProgress();
    AdvanceState(current_, deltaTime, 1 - progress, context);
    AdvanceState(next_, deltaTime, progress, context);
    if (transitionElapsed_ >= transitionDuration_) {
        // The swap carries the target's time along, so it plays on from where the fade left it
        // instead of starting over.
        std::swap(current_, next_);
        next_.state = -1;
        inTransition_ = false;
        transitionElapsed_ = 0;
        transitionDuration_ = 0;
    }
}

// The first ready transition in list order wins, with any-state transitions ahead of the state's
// own. Needs a valid current state, which Advance checks beforehand.
const AnimatorStateTransition* AnimatorLayerPlayback::FindTransition(
    const LayerContext& context) const {
    for (const AnimatorStateTransition& t : context.layer.anyStateTransitions) {
        if ((t.canTransitionToSelf || t.destinationIndex != current_.state) && Ready(t, context)) {
            return &t;
        }
    }
    for (const AnimatorStateTransition& t : context.layer.states[current_.state].transitions) {
        if (Ready(t, context)) {
            return &t;
        }
    }
    return nullptr;
}

bool AnimatorLayerPlayback::Ready(const AnimatorStateTransition& t,
                                  const LayerContext& context) const {
    const bool loops = context.layer.states[current_.state].loops;
    if (t.hasExitTime && !ExitTimeReached(t.exitTime, current_, loops)) {
        return false;
    }
    // True for an empty list, so a transition with an exit time alone fires on time. This only
    // tests triggers; Begin consumes them, so transitions that are not taken use up nothing.
    return std::all_of(t.conditions.begin(), t.conditions.end(),
                       [&](const AnimatorCondition& c) { return context.parameters.Test(c); });
}

void AnimatorLayerPlayback::Begin(const AnimatorStateTransition& t, LayerContext& context) {
    context.parameters.ConsumeTriggers(t);
    if (t.duration <= 0) {
        Enter(current_, t.destinationIndex, context.layer, context.parameters);
        return;
    }
    Enter(next_, t.destinationIndex, context.layer, context.parameters);
    inTransition_ = true;
    transitionElapsed_ = 0;
    transitionDuration_ = t.duration;
}

float AnimatorLayerPlayback::MotionLength(const AnimatorState& s,
                                          const RuntimeAnimatorController& clips,
                                          const AnimatorParameters& parameters,
                                          std::vector<float>& weights) {
    if (s.blendTree && HasNestedTree(*s.blendTree)) {
        // LeafWeights appends, so weights of the previous step must go first.
        weights.clear();
        LeafWeights(*s.blendTree, parameters, 1, weights);
    } else if (s.blendTree) {
        const BlendTree& tree = *s.blendTree;
        BlendTreeWeights(tree, parameters.Float(tree.parameterIndex),
                         tree.parameterYIndex >= 0 ? parameters.Float(tree.parameterYIndex) : 0,
                         weights);
    } else {
        weights.assign(s.clipIndex >= 0 ? 1 : 0, 1.0f);
    }
    double length = 0;
    ForEachClipSlot(s, [&](std::size_t i, int slot) {
        if (const auto& clip = clips.ClipAt(slot)) {
            length += weights[i] * clip->Length();
        }
    });
    // The fallback of 1 covers states without motion and keeps AdvanceState from dividing by zero.
    return length > 0 ? static_cast<float>(length) : 1.0f;
}

float AnimatorLayerPlayback::StateSpeed(const AnimatorState& s,
                                        const AnimatorParameters& parameters) {
    return s.speed * (s.speedParameterIndex >= 0 ? parameters.Float(s.speedParameterIndex) : 1);
}

// The length has to be known before time can move, since it turns seconds into passes: 0.1 s at
// speed 2 with a length of 0.8 s is 0.25 of a pass.
void AnimatorLayerPlayback::AdvanceState(StatePlay& play, float deltaTime, float stateWeight,
                                         LayerContext& context) {
    const AnimatorState& s = context.layer.states[play.state];
    AnimatorParameters& parameters = context.parameters;
    play.length = MotionLength(s, context.clips, parameters, play.weights);
    float speed = StateSpeed(s, parameters);
    // Holds the state still; a NaN added to its time would stay there for good.
    if (!std::isfinite(speed)) {
        speed = 0;
    }
    play.speed = speed;
    const double from = play.time;
    const double to = from + static_cast<double>(deltaTime) * speed / play.length;
    // Has to be read before `fresh` is cleared below.
    const bool closed = play.fresh;
    play.previousTime = from;
    play.time = to;
    play.fresh = false;

    const double offset = play.cycleOffset;
    ForEachClipSlot(s, [&](std::size_t i, int slot) {
        const auto& clip = context.clips.ClipAt(slot);
        const float weight = play.weights[i] * stateWeight;
        // Tests the clip's own weight, not the faded one, so a state whose fade share is 0 still
        // reports its events, with weight 0.
        if (!clip || play.weights[i] <= 0) {
            return;
        }
        CollectEvents(clip, from + offset, to + offset, closed, s.loops, weight, context.events);
        if (clip->Curves().empty()) {
            return;
        }
        const double position = to + offset;
        // A state that does not loop holds its curves at the last value once it is past the end,
        // or at the first when played back before the start.
        const double inPass = s.loops ? Wrap01(position) : std::clamp(position, 0.0, 1.0);
        const float clipTime = static_cast<float>(inPass * clip->Length());
        for (const ParameterCurve& c : clip->Curves()) {
            context.curves.push_back({&c.parameter, clip, c.curve.Evaluate(clipTime), weight});
        }
    });
}

// Replaces the contents of `out`. Asking for the next state outside a transition gives an empty
// list.
void AnimatorLayerPlayback::ClipInfo(const AnimatorControllerLayer& layer,
                                     const RuntimeAnimatorController& clips, bool next,
                                     std::vector<AnimatorClipInfo>& out) const {
    out.clear();
    const StatePlay& play = next ? next_ : current_;
    if (play.state < 0 || (next && !inTransition_)) {
        return;
    }
    const float progress = TransitionProgress();
    // The shares of both states add up to 1: at progress 0.4 the current state has 0.6 and the
    // next 0.4.
    const float share = inTransition_ ? (next ? progress : 1 - progress) : 1;
    ForEachClipSlot(layer.states[play.state], [&](std::size_t i, int slot) {
        const auto& clip = clips.ClipAt(slot);
        // Before the first advance the weights are not known yet; the first clip leads.
        const float w = i < play.weights.size() ? play.weights[i] : (i == 0 ? 1.0f : 0.0f);
        if (clip) {
            out.push_back({clip, w * share});
        }
    });
}

}  // namespace engine
