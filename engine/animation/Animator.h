#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimatorLayerPlayback.h"
#include "engine/animation/AnimatorParameters.h"
#include "engine/animation/AnimatorStateInfo.h"
#include "engine/animation/RuntimeAnimatorController.h"
#include "engine/core/Behaviour.h"

namespace engine {

class AnimatorService;

// Plays a controller's state machines on a scene object: parameters set by
// name, one state machine per layer, animation events called on the
// object's components.
//
// The world's AnimatorService advances every active and enabled animator
// once per frame by the frame's scaled time, after the routines and before
// LateUpdate (Update(deltaTime) does the same by hand). An animator keeps
// its states while it is disabled or its object inactive, and advances
// whether or not anything shows it. The engine keeps no poses, so an
// animator never writes transforms: bones (named child transforms) keep
// what code writes to them.
//
// Events: when a state's clips pass an event, the event's function is sent
// by name (GameObject::SendMessage) to the components of the animator's
// object with the event's argument, after all layers have advanced; no
// receiver is an error in the log unless the event says it needs none. An exception thrown by a
// receiver is logged and the remaining events still go out, unless a receiver made the object
// inactive or destroyed the animator.
//
// Parameters: a name that is not a parameter of the controller, or is one of
// another type, is a warning (once per name) and the call does nothing
// (getters return 0 or false). Floats read back exactly what was set, except
// those driven by a playing clip's curve, which take the curve's value at
// each advance (blended by clip weights, then by layer weight in layer order).
// Triggers stay set until a transition consumes them or ResetTrigger.
//
// Authored field (registered as component type "Animator"): "controller",
// the resource path of an AnimatorController or AnimatorOverrideController.
class Animator final : public Behaviour {
public:
    Animator() = default;
    ~Animator() override;

    // ---- controller ----
    [[nodiscard]] const std::shared_ptr<RuntimeAnimatorController>& Controller() const {
        return controller_;
    }
    // Another controller starts over: parameters at their defaults, layers at
    // their default weights and states. An override controller of the
    // state machines already playing (or their controller itself) only swaps
    // the clips: states, times, parameters and layer weights stay.
    void SetController(std::shared_ptr<RuntimeAnimatorController> controller);
    // True once a controller with state machines is bound.
    [[nodiscard]] bool IsInitialized() const { return bound_ != nullptr; }
    // Every layer back to its default state at time 0, without a transition;
    // parameters and layer weights keep their values.
    void Rebind();

    // ---- parameters ----
    void SetFloat(std::string_view name, float value);
    [[nodiscard]] float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    [[nodiscard]] int GetInteger(std::string_view name) const;
    // Bools and triggers.
    void SetBool(std::string_view name, bool value);
    [[nodiscard]] bool GetBool(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    [[nodiscard]] int ParameterCount() const;

    // ---- layers (index 0 is the base layer) ----
    [[nodiscard]] int LayerCount() const;
    // -1 when no layer bears the name.
    [[nodiscard]] int GetLayerIndex(std::string_view name) const;
    [[nodiscard]] std::string GetLayerName(int layer) const;
    // 0..1; an index out of range is a warning (getter: 0).
    [[nodiscard]] float GetLayerWeight(int layer) const;
    // Clamped to 0..1.
    void SetLayerWeight(int layer, float weight);

    // ---- states ----
    // The state a layer plays (during a transition: the one it leaves).
    [[nodiscard]] AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    // The state a running transition leads to; empty without one.
    [[nodiscard]] AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    [[nodiscard]] bool IsInTransition(int layer) const;
    // The clips of the layer's current state with their weights (a blend
    // tree's clips, nested trees' depth first, times the state's share of a
    // running transition).
    [[nodiscard]] std::vector<AnimatorClipInfo> GetCurrentAnimatorClipInfo(int layer) const;
    void GetCurrentAnimatorClipInfo(int layer, std::vector<AnimatorClipInfo>& out) const;

    // Advances every layer by `deltaTime` seconds and calls the events
    // passed. A call from inside one of its own events is a warning and
    // does nothing.
    void Update(float deltaTime);

    [[nodiscard]] UpdatePhases Phases() const override { return UpdatePhases::None; }

protected:
    using Behaviour::Update;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    static const bool registered_;

    // Binds anew when the controller (or an override's controller) changed.
    void SyncController();
    void Bind(std::shared_ptr<const AnimatorController> machines);
    // The parameter's index when it exists with one of the two types (a
    // warning once per name otherwise); -1 when not.
    [[nodiscard]] int Parameter(std::string_view name, AnimatorControllerParameterType type,
                                AnimatorControllerParameterType alsoAllowed) const;
    [[nodiscard]] bool CheckLayer(int layer) const;
    void WarnOnce(const std::string& key, std::string_view message) const;
    void ApplyCurves(int layer);
    void DispatchEvents();
    [[nodiscard]] AnimatorStateInfo MakeInfo(int layer, bool next) const;

    std::shared_ptr<RuntimeAnimatorController> controller_;
    // What the layers are bound to; kept alive while bound.
    std::shared_ptr<const AnimatorController> bound_;
    const RuntimeAnimatorController* boundRuntime_ = nullptr;  // identity only, never read through
    AnimatorParameters parameters_;
    std::vector<AnimatorLayerPlayback> layers_;
    std::vector<float> layerWeights_;
    std::vector<PassedAnimationEvent> events_;
    std::vector<CurveSample> curves_;
    mutable std::vector<std::string> reported_;
    AnimatorService* service_ = nullptr;  // the world's, while registered; outlives us
    bool updating_ = false;
};

}  // namespace engine
