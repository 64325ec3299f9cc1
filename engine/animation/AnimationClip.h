#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationCurve.h"
#include "engine/assets/Asset.h"
#include "engine/core/Message.h"

namespace engine {

class AnimationClip;

// What an animation event hands to the function it calls: nothing, one of
// its three values, or the whole event (with the clip it came from and that
// clip's weight).
enum class AnimationEventArgument { None = 0, Int = 1, Float = 2, String = 3, Event = 4 };

// A clip playing in an animator, and how much it counts (0..1): its blend
// weight within its state times the state's share of a transition.
struct AnimatorClipInfo {
    std::shared_ptr<const AnimationClip> clip;
    float weight = 0;
};

// A named function called on the components of the animator's object when
// the clip's play position passes `time` (seconds from the clip's start).
// The argument is an int, float or std::string message argument, or the
// AnimationEvent itself, as `argument` says. With DontRequireReceiver an
// object without a component answering the name is fine (for instance a
// footstep on a model that makes no step sounds); otherwise it is an error
// in the log.
struct AnimationEvent {
    float time = 0;
    std::string functionName;
    AnimationEventArgument argument = AnimationEventArgument::None;
    std::int32_t intParameter = 0;
    float floatParameter = 0;
    std::string stringParameter;
    SendMessageOptions messageOptions = SendMessageOptions::RequireReceiver;
    // Filled in when the event fires: the clip that raised it, with its weight.
    AnimatorClipInfo animatorClipInfo;
};

// A curve over the clip's time (seconds) whose value the animator writes to
// the float parameter of that name while the clip plays.
struct ParameterCurve {
    std::string parameter;
    AnimationCurve curve;
};

// A clip: a length, whether it loops, its events and its parameter curves.
// The engine keeps no poses; a clip times states and events.
//
// A clip of its own is a resource file NAME.json
//   {"type": "AnimationClip", "fields": {
//      "length": 1.2, "loop": true,
//      "events": [{"time": 0.3, "functionName": "FootStep", "argument": "String",
//                  "stringParameter": "L", "messageOptions": "DontRequireReceiver"}],
//      "curves": [{"parameter": "Redress", "curve": {AnimationCurve}}]}}
// whose name is the file's; controllers may also hold clips inline (see
// AnimatorControllerJson.h). A length that is not above 0 becomes 1 s, event
// times are clamped to the clip and sorted, and events without a function
// name are dropped, each with a warning.
class AnimationClip final : public Asset {
public:
    AnimationClip() = default;
    AnimationClip(std::string name, float length, bool loop = false);

    // Seconds, above 0 (other values are a warning and become 1 s).
    [[nodiscard]] float Length() const { return length_; }
    void SetLength(float seconds);
    [[nodiscard]] bool IsLooping() const { return loop_; }
    void SetLooping(bool loop) { loop_ = loop; }

    // In time order.
    [[nodiscard]] const std::vector<AnimationEvent>& Events() const { return events_; }
    // Inserted after the events at or before its time (clamped to the clip).
    void AddEvent(AnimationEvent event);
    [[nodiscard]] bool HasEvent(std::string_view functionName) const;

    [[nodiscard]] const std::vector<ParameterCurve>& Curves() const { return curves_; }
    void AddCurve(std::string parameter, AnimationCurve curve);

private:
    static const bool registered_;
    friend void CheckClipAfterRead(AnimationClip& clip,
                                   const std::function<void(std::string_view)>& warn);

    float length_ = 1;
    bool loop_ = false;
    std::vector<AnimationEvent> events_;
    std::vector<ParameterCurve> curves_;
};

}  // namespace engine
