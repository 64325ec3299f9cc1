/*
 * Plays a controller's states as timed tweens on objects found from the animator's transform.
 * EnsureController loads the parameters and enters the first state; the setters, Play and Advance
 * call it first, so a replaced Controller takes effect at the next such call. Advance then moves
 * the time, lets TakeTransition change state, and has ApplyTweens compute values that Write puts
 * on the components. state_ points into the active controller's States, so that list must not be
 * resized while playing.
 */
#include "engine/ui/WidgetAnimator.h"

#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/math/Mathf.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// ApplyTweens has already clamped t to 0..1.
float Ease(WidgetEase ease, float t) {
    return ease == WidgetEase::SmoothStep ? Mathf::SmoothStep(0.0f, 1.0f, t) : t;
}

// Writes one tweened value; false when the target lacks what it needs.
bool Write(GameObject& target, WidgetTweenProperty property, const Vector4& v) {
    switch (property) {
        case WidgetTweenProperty::Alpha:
            // A CanvasGroup takes precedence: when the object also has a Graphic, the graphic's
            // own alpha is left alone.
            if (auto* group = target.GetComponent<CanvasGroup>()) {
                group->SetAlpha(v.x);
                return true;
            }
            if (auto* graphic = target.GetComponent<Graphic>()) {
                Color c = graphic->GetColor();
                c.a = v.x;
                graphic->SetColor(c);
                return true;
            }
            return false;
        case WidgetTweenProperty::Scale:
            target.GetTransform().SetLocalScale({v.x, v.y, v.z});
            return true;
        case WidgetTweenProperty::AnchoredPosition:
            if (auto* rect = target.GetComponent<RectTransform>()) {
                rect->SetAnchoredPosition({v.x, v.y});
                return true;
            }
            return false;
        case WidgetTweenProperty::Color:
            if (auto* graphic = target.GetComponent<Graphic>()) {
                graphic->SetColor({v.x, v.y, v.z, v.w});
                return true;
            }
            return false;
        case WidgetTweenProperty::RotationZ: {
            // The angles are read back first so that x and y keep their current values.
            Vector3 e = target.GetTransform().LocalEulerAngles();
            e.z = v.x;
            target.GetTransform().SetLocalEulerAngles(e);
            return true;
        }
        case WidgetTweenProperty::FillAmount:
            if (auto* image = target.GetComponent<Image>()) {
                image->SetFillAmount(v.x);
                return true;
            }
            return false;
        case WidgetTweenProperty::Active:
            // A linear tween from 0 to 1 switches the object on halfway. An animator that turns
            // its own object off is no longer advanced by UiService, so it cannot turn it on again
            // by a later tween.
            target.SetActive(v.x >= 0.5f);
            return true;
    }
    return false;
}

}  // namespace

const WidgetState* WidgetAnimatorController::FindState(std::string_view name) const {
    for (const WidgetState& s : States) {
        if (s.Name == name) {
            return &s;
        }
    }
    return nullptr;
}

void WidgetAnimator::Awake() {
    EnsureController();
}

void WidgetAnimator::OnEnable() {
    EnsureController();
    ApplyTweens();
}

void WidgetAnimator::EnsureController() {
    // The flag makes the first call go through even when Controller is null and equals active_, so
    // the missing controller is reported once.
    if (initialised_ && active_ == Controller) {
        return;
    }
    initialised_ = true;
    active_ = Controller;
    parameters_.clear();
    // The old pointer leads into the previous controller's states and must not outlive the switch.
    state_ = nullptr;
    if (!active_) {
        Debug::LogWarningFormat("Widget animator on \"{0}\" has no controller",
                                GetGameObject().Name());
        return;
    }
    for (const WidgetAnimatorParameter& p : active_->Parameters) {
        // Assignment means that of two parameters with one name the last counts.
        parameters_[p.Name] = Parameter{p.Type, p.DefaultValue};
    }
    const WidgetState* first = active_->DefaultState.empty()
                                   ? (active_->States.empty() ? nullptr : &active_->States[0])
                                   : active_->FindState(active_->DefaultState);
    if (first == nullptr && !active_->States.empty()) {
        Debug::LogWarningFormat("Widget animator on \"{0}\": no state \"{1}\"; using \"{2}\"",
                                GetGameObject().Name(), active_->DefaultState,
                                active_->States[0].Name);
        first = &active_->States[0];
    }
    // With no states at all this enters null, which leaves the animator idle.
    Enter(first);
}

WidgetAnimator::Parameter* WidgetAnimator::Find(std::string_view name,
                                                WidgetParameterType type) const {
    auto it = parameters_.find(name);
    if (it == parameters_.end() || it->second.type != type) {
        // Warns once per name, so a call made every frame does not flood the log. A later request
        // for the same name with another wrong type stays silent too.
        if (warned_.insert(std::string(name)).second) {
            Debug::LogWarningFormat(
                "Widget animator on \"{0}\" has no parameter \"{1}\" of that type",
                GetGameObject().Name(), std::string(name));
        }
        return nullptr;
    }
    return &it->second;
}

void WidgetAnimator::SetBool(std::string_view name, bool value) {
    EnsureController();
    if (Parameter* p = Find(name, WidgetParameterType::Bool)) {
        p->value = value ? 1.0f : 0.0f;
    }
}
// The getters are const and do not call EnsureController, so after Controller is replaced they
// answer from the old parameters until another call loads the new ones.
bool WidgetAnimator::GetBool(std::string_view name) const {
    const Parameter* p = Find(name, WidgetParameterType::Bool);
    return p && p->value != 0;
}
void WidgetAnimator::SetFloat(std::string_view name, float value) {
    EnsureController();
    if (Parameter* p = Find(name, WidgetParameterType::Float)) {
        p->value = value;
    }
}
float WidgetAnimator::GetFloat(std::string_view name) const {
    const Parameter* p = Find(name, WidgetParameterType::Float);
    return p ? p->value : 0.0f;
}
void WidgetAnimator::SetInteger(std::string_view name, int value) {
    EnsureController();
    if (Parameter* p = Find(name, WidgetParameterType::Int)) {
        // Values share one float store, so integers beyond 16777216 in magnitude may be rounded.
        p->value = static_cast<float>(value);
    }
}
int WidgetAnimator::GetInteger(std::string_view name) const {
    const Parameter* p = Find(name, WidgetParameterType::Int);
    return p ? static_cast<int>(p->value) : 0;
}
void WidgetAnimator::SetTrigger(std::string_view name) {
    EnsureController();
    if (Parameter* p = Find(name, WidgetParameterType::Trigger)) {
        // Stays set until a transition that tests it is taken, ResetTrigger is called or the
        // controller is reloaded; Play does not clear it.
        p->value = 1;
    }
}
void WidgetAnimator::ResetTrigger(std::string_view name) {
    EnsureController();
    if (Parameter* p = Find(name, WidgetParameterType::Trigger)) {
        p->value = 0;
    }
}

WidgetStateInfo WidgetAnimator::GetCurrentAnimatorStateInfo(int layer) const {
    if (layer != 0) {
        Debug::LogWarningFormat("Widget animator on \"{0}\" has only layer 0, not {1}",
                                GetGameObject().Name(), layer);
        return {};
    }
    if (state_ == nullptr) {
        return {};
    }
    const float length = Mathf::Max(state_->Length, 0.0f);
    // The ratio is not wrapped for looping states: 2.5 seconds into a 1-second loop gives 2.5. A
    // state without length counts as complete at 1.
    return {state_->Name, length > 0 ? static_cast<float>(time_ / length) : 1.0f, length};
}

void WidgetAnimator::Play(std::string_view stateName) {
    EnsureController();
    const WidgetState* s = active_ ? active_->FindState(stateName) : nullptr;
    if (s == nullptr) {
        Debug::LogWarningFormat("Widget animator on \"{0}\" has no state \"{1}\"",
                                GetGameObject().Name(), std::string(stateName));
        return;
    }
    Enter(s);
}

// Restarts even when the state is already current. Applying the tweens at time 0 shows the
// starting values at once instead of on the next Advance.
void WidgetAnimator::Enter(const WidgetState* state) {
    state_ = state;
    time_ = 0;
    ApplyTweens();
}

bool WidgetAnimator::Holds(const WidgetCondition& c) const {
    const auto it = parameters_.find(c.Parameter);
    if (it == parameters_.end()) {
        return false;
    }
    const float v = it->second.value;
    switch (c.Mode) {
        case WidgetConditionMode::If:
            return v != 0;
        case WidgetConditionMode::IfNot:
            return v == 0;
        case WidgetConditionMode::Greater:
            return v > c.Threshold;
        case WidgetConditionMode::Less:
            return v < c.Threshold;
        case WidgetConditionMode::Equals:
            // This is an exact float comparison, which suits Int parameters better than computed
            // Float ones.
            return v == c.Threshold;
        case WidgetConditionMode::NotEqual:
            return v != c.Threshold;
    }
    return false;
}

// Takes at most one transition per call.
void WidgetAnimator::TakeTransition() {
    if (!active_ || state_ == nullptr) {
        return;
    }
    const float normalized = GetCurrentAnimatorStateInfo(0).normalizedTime;
    for (const WidgetTransition& t : active_->Transitions) {
        const bool fromAny = t.From.empty() || t.From == "Any";
        // A wildcard source skips transitions into the current state, which would otherwise keep
        // restarting it; an explicit From equal to To is allowed.
        if (!(fromAny ? t.To != state_->Name : t.From == state_->Name)) {
            continue;
        }
        if (t.Conditions.empty() && t.ExitTime < 0) {
            continue;  // never taken: it would fire every frame
        }
        if (t.ExitTime >= 0 && normalized < t.ExitTime) {
            continue;
        }
        bool all = true;
        for (const WidgetCondition& c : t.Conditions) {
            all = all && Holds(c);
        }
        if (!all) {
            continue;
        }
        const WidgetState* next = active_->FindState(t.To);
        if (next == nullptr) {
            continue;
        }
        // Triggers are used up only once the transition is certain, so a failed attempt leaves
        // them pending. The iterator needs no check because Holds has already rejected unknown
        // parameters.
        for (const WidgetCondition& c : t.Conditions) {
            auto it = parameters_.find(c.Parameter);
            if (it->second.type == WidgetParameterType::Trigger) {
                it->second.value = 0;
            }
        }
        Enter(next);
        return;
    }
}

void WidgetAnimator::Advance(float seconds) {
    EnsureController();
    if (state_ == nullptr || !std::isfinite(seconds) || seconds < 0) {
        return;
    }
    // Zero seconds still gets this far, so a trigger can cause a transition while time stands
    // still.
    time_ += static_cast<double>(seconds) * state_->Speed;
    TakeTransition();
    ApplyTweens();
}

void WidgetAnimator::ApplyTweens() {
    if (state_ == nullptr) {
        return;
    }
    const float length = state_->Length;
    float t = static_cast<float>(time_);
    if (state_->Loop && length > 0) {
        // Wraps the time into one pass: 2.5 seconds in a 1-second loop becomes 0.5, and exactly 1
        // becomes 0.
        t = static_cast<float>(std::fmod(time_, static_cast<double>(length)));
    }
    for (const WidgetTween& tween : state_->Tweens) {
        Transform* target =
            tween.Target.empty() ? &GetTransform() : GetTransform().Find(tween.Target);
        // A Duration of 0 or less means the rest of the state: Length 2 and Start 0.5 give 1.5, so
        // at t = 1.25 the fraction is 0.5. If nothing remains, the tween jumps from From to To at
        // Start.
        const float duration = tween.Duration > 0 ? tween.Duration : length - tween.Start;
        const float local = duration > 0 ? Mathf::Clamp01((t - tween.Start) / duration)
                                         : (t >= tween.Start ? 1.0f : 0.0f);
        // From is written even before Start and To after the end, so when two tweens drive one
        // property of the same target, the later in the list wins.
        const Vector4 value = Vector4::LerpUnclamped(tween.From, tween.To, Ease(tween.Ease, local));
        if (target == nullptr || !Write(target->GetGameObject(), tween.Property, value)) {
            // The prefix keeps these keys apart from the parameter names that share the set. The
            // key omits the property, so one state and target pair warns once.
            const std::string key = "tween:" + state_->Name + "/" + tween.Target;
            if (warned_.insert(key).second) {
                Debug::LogWarningFormat(
                    "Widget animator on \"{0}\", state \"{1}\": tween target \"{2}\" is missing "
                    "or cannot take the property",
                    GetGameObject().Name(), state_->Name, tween.Target);
            }
        }
    }
}

}  // namespace engine
