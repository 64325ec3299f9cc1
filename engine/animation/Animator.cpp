/*
 * Binds a controller's state machines to a scene object, advances them and sends out the events
 * their clips pass. SyncController decides whether a changed controller means starting over
 * through Bind or only other clips. Indices into the bound controller's parameters and layers also
 * index parameters_, layers_ and layerWeights_, so Bind rebuilds these together. Update runs each
 * layer in order, folds that layer's curve samples into the float parameters, and calls
 * DispatchEvents only after the last layer. Receivers can re-enter, deactivate or destroy the
 * animator, so the steps around dispatch check for that.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/animation/AnimatorController.h"
#include "engine/animation/AnimatorOverrideController.h"
#include "engine/animation/AnimatorService.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

using ParamType = AnimatorControllerParameterType;

// The initializer exists for its side effect: it registers the component type during static
// initialization. The field is bound straight to controller_, so a value written through it does
// not pass SetController; the SyncController calls in Awake and Update pick it up.
const bool Animator::registered_ = [] {
    RegisterType<Animator>("Animator")
        .Base<Behaviour>()
        .Field("controller", &Animator::controller_);
    return true;
}();

namespace {

// Carries its article so that it fits the mismatch warning in Parameter, as in "parameter 'Run' is
// a bool, not a float".
const char* TypeName(ParamType type) {
    switch (type) {
        case ParamType::Float:
            return "a float";
        case ParamType::Int:
            return "an int";
        case ParamType::Bool:
            return "a bool";
        case ParamType::Trigger:
            return "a trigger";
    }
    return "?";
}

// Picks the one payload that the event's argument kind selects; None gives an empty argument.
MessageArg ArgumentOf(const PassedAnimationEvent& passed) {
    const AnimationEvent& e = *passed.event;
    switch (e.argument) {
        case AnimationEventArgument::None:
            return {};
        case AnimationEventArgument::Int:
            return e.intParameter;
        case AnimationEventArgument::Float:
            return e.floatParameter;
        case AnimationEventArgument::String:
            return e.stringParameter;
        case AnimationEventArgument::Event: {
            // The event is reached through a pointer to const, so the info of the clip that passed
            // it is filled in on a copy, which becomes the argument.
            AnimationEvent copy = e;
            copy.animatorClipInfo = passed.info;
            return copy;
        }
    }
    return {};
}

}  // namespace

Animator::~Animator() = default;

void Animator::Awake() {
    SyncController();
}

void Animator::OnEnable() {
    // Without a service the animator stays enabled and can still be advanced by calling Update by
    // hand.
    service_ = GetGameObject().GetWorld().GetService<AnimatorService>();
    if (service_ == nullptr) {
        Debug::LogWarningFormat(
            "Animator on '{0}' will not advance: its world has no AnimatorService", Name());
        return;
    }
    service_->Add(*this);
}

void Animator::OnDisable() {
    // Null when OnEnable found no service, so there is nothing to leave. Clearing the pointer
    // makes a second call do nothing.
    if (service_ != nullptr) {
        service_->Remove(*this);
        service_ = nullptr;
    }
}

// ---- controller ----

void Animator::SetController(std::shared_ptr<RuntimeAnimatorController> controller) {
    controller_ = std::move(controller);
    SyncController();
}

// Compares identities, so it is cheap enough to run on every Update. Both the runtime controller
// and its state machines are compared, because an override can stay the same object while the
// controller behind it changes.
void Animator::SyncController() {
    const AnimatorController* machines = controller_ ? controller_->StateMachines() : nullptr;
    if (controller_.get() == boundRuntime_ && machines == bound_.get()) {
        return;
    }
    boundRuntime_ = controller_.get();
    // Example: going from controller A to an override of A changes boundRuntime_ but not the
    // machines, so states, parameters and weights are left alone and later reads go through the
    // new *controller_.
    if (machines != nullptr && machines == bound_.get()) {
        return;  // the same state machines with other clips
    }
    std::shared_ptr<const AnimatorController> shared;
    // StateMachines gives a plain pointer, but bound_ must share ownership, so the owning pointer
    // is fetched by type: from inside an override, or from controller_ itself.
    if (auto* override = dynamic_cast<AnimatorOverrideController*>(controller_.get())) {
        shared = override->Controller();
    } else {
        shared = std::dynamic_pointer_cast<AnimatorController>(controller_);
    }
    Bind(std::move(shared));
}

// Starts everything over; null leaves the animator unbound with no layers. Clearing reported_ lets
// the same name be warned about again under the new controller.
void Animator::Bind(std::shared_ptr<const AnimatorController> machines) {
    bound_ = std::move(machines);
    // Must come before the layers are reset, since they are given parameters_ and would otherwise
    // work from the previous controller's values.
    parameters_.Reset(bound_.get());
    layers_.clear();
    layerWeights_.clear();
    reported_.clear();
    if (!bound_) {
        return;
    }
    layers_.resize(bound_->Layers().size());
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        layers_[i].Reset(bound_->Layers()[i], parameters_);
        layerWeights_.push_back(bound_->Layers()[i].defaultWeight);
    }
}

void Animator::Rebind() {
    SyncController();
    // Only the playbacks are reset here. If SyncController has just bound another controller,
    // parameters and weights are at their defaults; otherwise they keep what was set.
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        layers_[i].Reset(bound_->Layers()[i], parameters_);
    }
}

// ---- parameters ----

void Animator::WarnOnce(const std::string& key, std::string_view message) const {
    if (std::find(reported_.begin(), reported_.end(), key) != reported_.end()) {
        return;
    }
    reported_.push_back(key);
    Debug::LogWarningFormat("Animator on '{0}': {1}", Name(), message);
}

// Common gate of the setters and getters: an index of 0 or more is valid both in the controller's
// list and in parameters_. Callers that accept a single type pass it twice.
int Animator::Parameter(std::string_view name, ParamType type, ParamType alsoAllowed) const {
    if (!bound_) {
        WarnOnce(std::string(name), Format("no controller; parameter '{0}' is ignored", name));
        return -1;
    }
    const int index = bound_->FindParameter(name);
    if (index < 0) {
        WarnOnce(std::string(name), Format("parameter '{0}' does not exist", name));
        return -1;
    }
    const ParamType actual = bound_->Parameters()[index].type;
    if (actual != type && actual != alsoAllowed) {
        WarnOnce(std::string(name),
                 Format("parameter '{0}' is {1}, not {2}", name, TypeName(actual), TypeName(type)));
        return -1;
    }
    return index;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (const int i = Parameter(name, ParamType::Float, ParamType::Float); i >= 0) {
        parameters_.SetFloat(i, value);
    }
}

float Animator::GetFloat(std::string_view name) const {
    const int i = Parameter(name, ParamType::Float, ParamType::Float);
    return i >= 0 ? parameters_.Float(i) : 0.0f;
}

void Animator::SetInteger(std::string_view name, int value) {
    if (const int i = Parameter(name, ParamType::Int, ParamType::Int); i >= 0) {
        parameters_.SetInt(i, value);
    }
}

int Animator::GetInteger(std::string_view name) const {
    const int i = Parameter(name, ParamType::Int, ParamType::Int);
    return i >= 0 ? parameters_.Int(i) : 0;
}

void Animator::SetBool(std::string_view name, bool value) {
    // Triggers share the bool storage, so SetBool and GetBool accept both types, while SetTrigger
    // and ResetTrigger refuse a plain bool.
    if (const int i = Parameter(name, ParamType::Bool, ParamType::Trigger); i >= 0) {
        parameters_.SetBool(i, value);
    }
}

bool Animator::GetBool(std::string_view name) const {
    const int i = Parameter(name, ParamType::Bool, ParamType::Trigger);
    return i >= 0 && parameters_.Bool(i);
}

void Animator::SetTrigger(std::string_view name) {
    if (const int i = Parameter(name, ParamType::Trigger, ParamType::Trigger); i >= 0) {
        parameters_.SetBool(i, true);
    }
}

void Animator::ResetTrigger(std::string_view name) {
    if (const int i = Parameter(name, ParamType::Trigger, ParamType::Trigger); i >= 0) {
        parameters_.SetBool(i, false);
    }
}

int Animator::ParameterCount() const {
    return bound_ ? static_cast<int>(bound_->Parameters().size()) : 0;
}

// ---- layers ----

int Animator::LayerCount() const {
    return static_cast<int>(layers_.size());
}

int Animator::GetLayerIndex(std::string_view name) const {
    return bound_ ? bound_->FindLayer(name) : -1;
}

// A true result also means that a controller is bound, because layers_ is empty without one.
// Callers rely on this when they use bound_ and controller_ without a null test.
bool Animator::CheckLayer(int layer) const {
    if (layer >= 0 && layer < LayerCount()) {
        return true;
    }
    WarnOnce("layer#" + std::to_string(layer), Format("there is no layer {0}", layer));
    return false;
}

std::string Animator::GetLayerName(int layer) const {
    return CheckLayer(layer) ? bound_->Layers()[layer].name : std::string();
}

float Animator::GetLayerWeight(int layer) const {
    return CheckLayer(layer) ? layerWeights_[layer] : 0.0f;
}

void Animator::SetLayerWeight(int layer, float weight) {
    if (CheckLayer(layer)) {
        // The finite test comes first because std::clamp would let NaN through. 1.5 becomes 1 and
        // -2 becomes 0, but infinity becomes 0, not 1.
        layerWeights_[layer] = std::isfinite(weight) ? std::clamp(weight, 0.0f, 1.0f) : 0.0f;
    }
}

// ---- states ----

AnimatorStateInfo Animator::MakeInfo(int layer, bool next) const {
    if (!CheckLayer(layer)) {
        return {};
    }
    const AnimatorLayerPlayback& playback = layers_[layer];
    if (next && !playback.InTransition()) {
        return {};
    }
    const AnimatorLayerPlayback::StatePlay& play = next ? playback.Next() : playback.Current();
    if (play.state < 0) {
        return {};
    }
    const AnimatorControllerLayer& def = bound_->Layers()[layer];
    const AnimatorState& state = def.states[play.state];
    float length = play.length;
    float speed = play.speed;
    // While the play is marked fresh, its stored length and speed are not used; both are worked
    // out from the parameters as they are now. The weights vector is only scratch space for that.
    if (play.fresh) {
        std::vector<float> weights;
        length = AnimatorLayerPlayback::MotionLength(state, *controller_, parameters_, weights);
        speed = AnimatorLayerPlayback::StateSpeed(state, parameters_);
    }
    return AnimatorStateInfo(state.name, static_cast<float>(play.time), length, speed, state.loops);
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    return MakeInfo(layer, false);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    return MakeInfo(layer, true);
}

bool Animator::IsInTransition(int layer) const {
    return CheckLayer(layer) && layers_[layer].InTransition();
}

std::vector<AnimatorClipInfo> Animator::GetCurrentAnimatorClipInfo(int layer) const {
    std::vector<AnimatorClipInfo> out;
    GetCurrentAnimatorClipInfo(layer, out);
    return out;
}

void Animator::GetCurrentAnimatorClipInfo(int layer, std::vector<AnimatorClipInfo>& out) const {
    out.clear();
    if (CheckLayer(layer)) {
        layers_[layer].ClipInfo(bound_->Layers()[layer], *controller_, false, out);
    }
}

// ---- advancing ----

void Animator::Update(float deltaTime) {
    // A nested call would clear and refill events_ and curves_ and advance the layers again in the
    // middle of a dispatch.
    if (updating_) {
        WarnOnce("#reentry", "Update was called from one of its own events; ignored");
        return;
    }
    SyncController();
    if (!bound_) {
        return;
    }
    // NaN or infinity would spoil the accumulated state times; the layers are still advanced, by a
    // step of zero.
    if (!std::isfinite(deltaTime)) {
        deltaTime = 0;
    }
    updating_ = true;
    events_.clear();
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        // Samples are gathered and applied per layer, so a later layer advances with the
        // parameters that earlier layers' curves have already changed. Events, in contrast,
        // collect over all layers.
        curves_.clear();
        LayerContext context{bound_->Layers()[i], *controller_, parameters_, events_, curves_};
        layers_[i].Advance(deltaTime, context);
        ApplyCurves(static_cast<int>(i));
    }
    // The samples point at parameter names, and a receiver may swap the controller, so they are
    // dropped before any event goes out.
    curves_.clear();
    const Ref<Animator> self(this);
    DispatchEvents();
    // A receiver may have destroyed this animator, and then its members must not be touched.
    if (self) {
        updating_ = false;
    }
}

// Blends the samples of each parameter into one value, then moves the parameter towards it by the
// layer's weight. Example: values 2 and 6 with weights 0.75 and 0.25 give 3; with the parameter at
// 1 and a layer weight of 0.5, the result is 1 + (3 - 1) * 0.5 = 2.
void Animator::ApplyCurves(int layer) {
    for (std::size_t i = 0; i < curves_.size(); ++i) {
        const std::string& name = *curves_[i].parameter;
        bool seen = false;
        // A name is handled at its first sample, which sums up the later ones too; without this
        // check the layer weight would be applied once more for each repeat.
        for (std::size_t j = 0; j < i && !seen; ++j) {
            seen = *curves_[j].parameter == name;
        }
        if (seen) {
            continue;
        }
        double sum = 0;
        double weights = 0;
        for (std::size_t j = i; j < curves_.size(); ++j) {
            if (*curves_[j].parameter == name) {
                sum += static_cast<double>(curves_[j].value) * curves_[j].weight;
                // Only clips that have this curve count towards the divisor, so a clip without it
                // does not pull the value towards 0.
                weights += curves_[j].weight;
            }
        }
        const int index = Parameter(name, ParamType::Float, ParamType::Float);
        // No such float parameter, or no weight to divide by: the parameter keeps its value.
        if (index < 0 || weights <= 0) {
            continue;
        }
        const float value = static_cast<float>(sum / weights);
        const float current = parameters_.Float(index);
        parameters_.SetFloat(index, current + (value - current) * layerWeights_[layer]);
    }
}

void Animator::DispatchEvents() {
    if (events_.empty()) {
        return;
    }
    // Receivers may change this animator (or destroy it); send from a copy.
    std::vector<PassedAnimationEvent> passed;
    passed.swap(events_);
    const Ref<Animator> self(this);
    // Copied up front because the handlers below may run after a receiver has destroyed the
    // animator, when Name() can no longer be called.
    const std::string objectName = Name();
    for (const PassedAnimationEvent& p : passed) {
        // Tested before each event, as any receiver can change the answer. The events left over
        // are dropped, not kept for the next update.
        if (!self || !GetGameObject().ActiveInHierarchy()) {
            return;
        }
        try {
            GetGameObject().SendMessage(p.event->functionName, ArgumentOf(p),
                                        p.event->messageOptions);
        } catch (const std::exception& e) {
            Debug::LogErrorFormat("Animation event {0} on '{1}' failed: {2}", p.event->functionName,
                                  objectName, e.what());
        } catch (...) {
            Debug::LogErrorFormat("Animation event {0} on '{1}' failed", p.event->functionName,
                                  objectName);
        }
    }
    if (self) {
        passed.clear();
        events_.swap(passed);  // keeps the buffer's capacity for the next frame
    }
}

}  // namespace engine
