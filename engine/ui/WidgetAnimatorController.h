#pragma once

#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/core/math/Vector4.h"

namespace engine {

enum class WidgetParameterType { Bool, Float, Int, Trigger };

struct WidgetAnimatorParameter {
    std::string Name;
    WidgetParameterType Type = WidgetParameterType::Bool;
    float DefaultValue = 0;  // bools and triggers: non-zero is set
};

enum class WidgetTweenProperty {
    Alpha,
    Scale,
    AnchoredPosition,
    Color,
    RotationZ,
    FillAmount,
    Active
};
enum class WidgetEase { Linear, SmoothStep };

// One property of the widget (or of a child at the path Target, "" for the
// animator's own object) moved from From to To while a state plays, from
// Start seconds into the state over Duration seconds (0: to the state's
// end). Values by property: Alpha x (the canvas group's alpha, else the
// graphic's); Scale x, y, z; AnchoredPosition x, y; Color r, g, b, a as
// x, y, z, w; RotationZ x degrees; FillAmount x (an image); Active x (the
// object is active while x >= 0.5).
struct WidgetTween {
    std::string Target;
    WidgetTweenProperty Property = WidgetTweenProperty::Alpha;
    Vector4 From;
    Vector4 To;
    float Start = 0;
    float Duration = 0;
    WidgetEase Ease = WidgetEase::Linear;
};

// A state: it lasts Length seconds at Speed (looping or holding its last
// values) and drives its tweens.
struct WidgetState {
    std::string Name;
    float Length = 1;
    float Speed = 1;
    bool Loop = false;
    std::vector<WidgetTween> Tweens;
};

enum class WidgetConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct WidgetCondition {
    std::string Parameter;
    WidgetConditionMode Mode = WidgetConditionMode::If;
    float Threshold = 0;
};

// A move from state From ("" or "Any": from every other state) to To when
// all conditions hold and, with ExitTime >= 0, once the current state's
// normalised time has reached ExitTime. Transitions are instant; the first
// that applies (in list order) is taken, at most one per frame; the
// triggers its conditions use are consumed.
struct WidgetTransition {
    std::string From;
    std::string To;
    std::vector<WidgetCondition> Conditions;
    float ExitTime = -1;
};

// The states, parameters and transitions of a widget animator, authored as
// a configuration asset of type "Engine.UI.WidgetAnimatorController".
// DefaultState (the first state when empty) plays when the animator starts.
class WidgetAnimatorController : public Asset {
public:
    std::vector<WidgetAnimatorParameter> Parameters;
    std::vector<WidgetState> States;
    std::vector<WidgetTransition> Transitions;
    std::string DefaultState;

    [[nodiscard]] const WidgetState* FindState(std::string_view name) const;
};

}  // namespace engine
