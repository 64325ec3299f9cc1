#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/LiveList.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/WidgetAnimatorController.h"

namespace engine {

// The current state of a widget animator, as the character animator's
// state info reads: its name, its length in seconds and its normalised time
// (0 at the start, 1 at the end of one play; it goes on growing while the
// state holds or loops).
struct WidgetStateInfo {
    std::string name;
    float normalizedTime = 0;
    float length = 0;

    [[nodiscard]] bool IsName(std::string_view stateName) const { return name == stateName; }
};

// A small state machine of tweens for interface widgets, with the parameter
// API of the character animator. It advances in the world's Animate phase
// (after routines, before LateUpdate) on scaled time, or on unscaled time
// with UpdateMode UnscaledTime, so menus animate while the game is paused.
// Unknown parameter names are a warning (once per name and animator) and are
// ignored or read as false / 0. Only layer 0 exists.
class WidgetAnimator final : public UIBehaviour, public LiveInstance<WidgetAnimator> {
public:
    enum class AnimatorUpdateMode { Normal, UnscaledTime };

    std::shared_ptr<WidgetAnimatorController> Controller;
    AnimatorUpdateMode UpdateMode = AnimatorUpdateMode::Normal;

    void SetBool(std::string_view name, bool value);
    [[nodiscard]] bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    [[nodiscard]] float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    [[nodiscard]] int GetInteger(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    [[nodiscard]] WidgetStateInfo GetCurrentAnimatorStateInfo(int layer) const;

    // Jumps to a state now (a warning for an unknown name).
    void Play(std::string_view stateName);
    // One step of `seconds` (the Animate phase calls it with the frame's
    // scaled or unscaled time): time advances, then at most one transition.
    void Advance(float seconds);

    [[nodiscard]] UpdatePhases Phases() const override { return UpdatePhases::None; }

protected:
    void Awake() override;
    void OnEnable() override;

private:
    struct Parameter {
        WidgetParameterType type;
        float value;
    };
    Parameter* Find(std::string_view name, WidgetParameterType type) const;
    void Enter(const WidgetState* state);
    void ApplyTweens();
    [[nodiscard]] bool Holds(const WidgetCondition& c) const;
    void TakeTransition();

    mutable std::map<std::string, Parameter, std::less<>> parameters_;
    mutable std::set<std::string, std::less<>> warned_;
    void EnsureController();

    // The controller the state belongs to: state_ points into it, so a new
    // Controller starts over from its default state.
    std::shared_ptr<WidgetAnimatorController> active_;
    const WidgetState* state_ = nullptr;
    double time_ = 0;  // seconds in the state; double so long plays keep their exact ends
    bool initialised_ = false;
};

}  // namespace engine
