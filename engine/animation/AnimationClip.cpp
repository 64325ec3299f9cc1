/*
 * Keeps a clip's events inside its length and in time order, whether the clip is read from data or
 * built by calls. Clips from data are filled field by field through the type registry and then
 * repaired by CheckClipAfterRead, which warns about each change. Clips built in code go through
 * SetLength and AddEvent, which keep the same two rules one call at a time. Code that walks the
 * events can thus rely on sorted times between 0 and the length.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/Format.h"

namespace engine {

namespace {

// Strictly less, so events at equal times count as equivalent and both the stable sort and the
// insertion keep them in the order they were given.
bool EventBefore(const AnimationEvent& a, const AnimationEvent& b) {
    return a.time < b.time;
}

bool HasUnusedValue(const AnimationEvent& e) {
    return e.argument == AnimationEventArgument::None &&
           (e.intParameter != 0 || e.floatParameter != 0 || !e.stringParameter.empty());
}

}  // namespace

// The order of steps matters: the length is repaired first because event times are clamped to it,
// and nameless events go before the remaining ones are checked. It writes the fields directly,
// which it may do as a friend.
void CheckClipAfterRead(AnimationClip& clip, const std::function<void(std::string_view)>& warn) {
    if (!std::isfinite(clip.length_) || clip.length_ <= 0) {
        warn(Format("clip length {0} is not above 0; 1 s is used", clip.length_));
        clip.length_ = 1;
    }
    std::erase_if(clip.events_, [&](const AnimationEvent& e) {
        if (e.functionName.empty()) {
            warn(Format("clip event at {0} s names no function; it is dropped", e.time));
            return true;
        }
        return false;
    });
    for (AnimationEvent& e : clip.events_) {
        if (!std::isfinite(e.time) || e.time < 0 || e.time > clip.length_) {
            warn(Format("event {0} at {1} s lies outside the clip; it is moved to the nearer end",
                        e.functionName, e.time));
            // With a length of 1.2, a time of 2 becomes 1.2 and -0.5 becomes 0. NaN and both
            // infinities become 0.
            e.time = std::isfinite(e.time) && e.time > 0 ? clip.length_ : 0;
        }
        // Only a warning: the event stays and is still raised, without a value.
        if (HasUnusedValue(e)) {
            warn(Format("event {0} has a value but its argument is None; nothing is passed",
                        e.functionName));
        }
    }
    // Sorted after the clamping, since moving an event can change its place. Events moved to the
    // same end keep their order from the data.
    std::stable_sort(clip.events_.begin(), clip.events_.end(), EventBefore);
    std::erase_if(clip.curves_, [&](const ParameterCurve& c) {
        if (c.parameter.empty()) {
            warn("clip curve names no parameter; it is dropped");
            return true;
        }
        return false;
    });
}

// As a static member's initializer, the lambda can name the private fields. The numbers must match
// the enum values in the header. animatorClipInfo is left out because it is filled in when an
// event fires, not read from data.
const bool AnimationClip::registered_ = [] {
    RegisterEnum<AnimationEventArgument>(
        "AnimationEventArgument",
        {{"None", 0}, {"Int", 1}, {"Float", 2}, {"String", 3}, {"Event", 4}});
    RegisterEnum<SendMessageOptions>("SendMessageOptions",
                                     {{"RequireReceiver", 0}, {"DontRequireReceiver", 1}});
    RegisterType<AnimationEvent>("AnimationEvent")
        .Field("time", &AnimationEvent::time)
        .Field("functionName", &AnimationEvent::functionName)
        .Field("argument", &AnimationEvent::argument)
        .Field("intParameter", &AnimationEvent::intParameter)
        .Field("floatParameter", &AnimationEvent::floatParameter)
        .Field("stringParameter", &AnimationEvent::stringParameter)
        .Field("messageOptions", &AnimationEvent::messageOptions);
    RegisterType<ParameterCurve>("ParameterCurve")
        .Field("parameter", &ParameterCurve::parameter)
        .Field("curve", &ParameterCurve::curve);
    RegisterType<AnimationClip>("AnimationClip")
        .Field("length", &AnimationClip::length_)
        .Field("loop", &AnimationClip::loop_)
        .Field("events", &AnimationClip::events_)
        .Field("curves", &AnimationClip::curves_)
        .AfterRead(&CheckClipAfterRead);
    return true;
}();

// The name is set first because the warning in SetLength prints it.
AnimationClip::AnimationClip(std::string name, float length, bool loop) : loop_(loop) {
    SetName(std::move(name));
    SetLength(length);
}

void AnimationClip::SetLength(float seconds) {
    if (!std::isfinite(seconds) || seconds <= 0) {
        Debug::LogWarningFormat("Clip '{0}': length {1} is not above 0; 1 s is used", Name(),
                                seconds);
        seconds = 1;
    }
    length_ = seconds;
    // Shortening from 1.2 to 0.8 moves an event at 1.0 to 0.8; lengthening again does not move it
    // back. Capping at one limit cannot reverse two times, so no new sort is needed.
    for (AnimationEvent& e : events_) {
        e.time = std::min(e.time, length_);
    }
}

void AnimationClip::AddEvent(AnimationEvent event) {
    // The finite test comes first because clamp would let NaN through, and a NaN time would break
    // the ordering that the search below depends on.
    event.time = std::isfinite(event.time) ? std::clamp(event.time, 0.0f, length_) : 0.0f;
    // An event copied from one that fired may still share ownership of a clip. Stored here, that
    // pointer could keep the clip alive, even this one through itself.
    event.animatorClipInfo = {};
    // Finds the first event later than the new one, so adding 0.5 to 0.3, 0.5, 0.9 puts it just
    // before 0.9.
    const auto at = std::upper_bound(events_.begin(), events_.end(), event, EventBefore);
    events_.insert(at, std::move(event));
}

bool AnimationClip::HasEvent(std::string_view functionName) const {
    return std::any_of(events_.begin(), events_.end(),
                       [&](const AnimationEvent& e) { return e.functionName == functionName; });
}

// Curves keep the order in which they are added, and a second curve for the same parameter becomes
// a further entry rather than replacing the first.
void AnimationClip::AddCurve(std::string parameter, AnimationCurve curve) {
    curves_.push_back({std::move(parameter), std::move(curve)});
}

}  // namespace engine
