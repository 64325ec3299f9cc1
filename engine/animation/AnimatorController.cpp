/*
 * Turns an authored controller definition into one that can be played by index instead of by name.
 * Create hands the definition to ControllerResolver, which moves its parts into the new
 * controller, fills in the indices for clips, parameters and states, and drops with a warning what
 * cannot be resolved. Parameters and clips are taken first because layers look them up by name;
 * within a layer, the list of states is settled before any transition is resolved. The Find
 * methods serve both the resolver and later callers and answer -1 for an unknown name.
 */
#include "engine/animation/AnimatorController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/Format.h"

namespace engine {

// Walks the clip slots of the state machines but asks this object, not c, for each clip, so that
// an override's replacements show up. The result is in slot order, and empty without state
// machines.
std::vector<std::shared_ptr<AnimationClip>> RuntimeAnimatorController::AnimationClips() const {
    std::vector<std::shared_ptr<AnimationClip>> out;
    if (const AnimatorController* c = StateMachines()) {
        for (std::size_t i = 0; i < c->Clips().size(); ++i) {
            out.push_back(ClipAt(i));
        }
    }
    return out;
}

using ParamType = AnimatorControllerParameterType;

// Resolves a definition into a controller, warning about what it drops.
class ControllerResolver {
public:
    // An empty source stands for a controller built in code and appears as "<code>" in the
    // warnings.
    ControllerResolver(AnimatorController& c, std::string_view source)
        : c_(c), source_(source.empty() ? "<code>" : source) {}

    // Consumes the definition: what is kept is moved out of it. The order matters, since resolving
    // a layer looks up names in the parameters and clips already taken.
    void Run(AnimatorControllerDefinition& d) {
        TakeParameters(d.parameters);
        TakeClips(d.clips);
        std::vector<std::string> layerNames;
        for (AnimatorControllerLayer& layer : d.layers) {
            // The first layer of a name wins, so FindLayer has one answer per name. A dropped
            // layer is not resolved and gives no further warnings.
            if (std::find(layerNames.begin(), layerNames.end(), layer.name) != layerNames.end()) {
                Warn(Format("layer '{0}' is defined twice; the second is dropped", layer.name));
                continue;
            }
            layerNames.push_back(layer.name);
            ResolveLayer(layer);
            c_.layers_.push_back(std::move(layer));
        }
    }

private:
    template <class... A>
    void Warn(std::string_view format, const A&... args) {
        Debug::LogWarningFormat("Animator controller '{0}': {1}", source_, Format(format, args...));
    }

    void TakeParameters(std::vector<AnimatorControllerParameter>& parameters) {
        for (AnimatorControllerParameter& p : parameters) {
            if (p.name.empty() || c_.parameterIndex_.count(p.name) != 0) {
                Warn("parameter '{0}' is unnamed or defined twice; it is dropped", p.name);
                continue;
            }
            // The index is the size before the push: names A, A, B give A = 0 and B = 1, with no
            // gap for the dropped one. The name is entered before p is moved from.
            c_.parameterIndex_.emplace(p.name, static_cast<int>(c_.parameters_.size()));
            c_.parameters_.push_back(std::move(p));
        }
    }

    void TakeClips(std::vector<std::shared_ptr<AnimationClip>>& clips) {
        for (auto& clip : clips) {
            // Null clips are skipped without a warning and take no slot, so slots can differ from
            // positions in the definition.
            if (!clip) {
                continue;
            }
            if (c_.clipIndex_.count(clip->Name()) != 0) {
                Warn("clip '{0}' is defined twice; the second is dropped", clip->Name());
                continue;
            }
            c_.clipIndex_.emplace(clip->Name(), static_cast<int>(c_.clips_.size()));
            c_.clips_.push_back(std::move(clip));
        }
    }

    // Returns -1 after a warning when the clip is unknown; the caller decides whether to drop the
    // part that names it.
    int ClipIndex(const std::string& name, std::string_view where) {
        const int index = c_.FindClip(name);
        if (index < 0) {
            Warn("{0}: clip '{1}' does not exist", where, name);
        }
        return index;
    }

    // A float parameter by name; empty names none (-1) without a warning.
    int FloatParameter(const std::string& name, std::string_view where) {
        if (name.empty()) {
            return -1;
        }
        const int index = c_.FindParameter(name);
        // A parameter of another type is treated like a missing one, so an index of 0 or more from
        // here can be read as a float without a further test.
        if (index < 0 || c_.parameters_[index].type != ParamType::Float) {
            Warn("{0}: '{1}' is not a float parameter; it is ignored", where, name);
            return -1;
        }
        return index;
    }

    void ResolveLayer(AnimatorControllerLayer& layer) {
        // A weight that is not finite becomes 1, not 0, so the layer stays in effect. Finite ones
        // are clamped: 3 becomes 1.
        if (!std::isfinite(layer.defaultWeight)) {
            layer.defaultWeight = 1;
        }
        layer.defaultWeight = std::clamp(layer.defaultWeight, 0.0f, 1.0f);
        // Duplicate states are removed before anything stores a state index; removing one later
        // would shift the indices already written into transitions.
        std::vector<AnimatorState> states;
        for (AnimatorState& s : layer.states) {
            const bool taken =
                std::any_of(states.begin(), states.end(),
                            [&](const AnimatorState& o) { return o.name == s.name; });
            if (taken) {
                Warn("layer '{0}': state '{1}' is defined twice; the second is dropped", layer.name,
                     s.name);
                continue;
            }
            states.push_back(std::move(s));
        }
        layer.states = std::move(states);
        // Needs the complete list in layer.states, because a transition may lead to a state
        // defined further down.
        for (AnimatorState& s : layer.states) {
            ResolveState(layer, s);
        }
        ResolveTransitions(layer, layer.anyStateTransitions,
                           Format("layer '{0}' any state", layer.name));
        // The fallback is the first state that was kept, or -1 for a layer without states; a
        // default state that is named and found replaces it.
        layer.defaultStateIndex = layer.states.empty() ? -1 : 0;
        if (!layer.defaultState.empty()) {
            const int index = StateIndex(layer, layer.defaultState);
            if (index < 0) {
                Warn("layer '{0}': default state '{1}' does not exist; the first state is used",
                     layer.name, layer.defaultState);
            } else {
                layer.defaultStateIndex = index;
            }
        }
    }

    static int StateIndex(const AnimatorControllerLayer& layer, std::string_view name) {
        for (std::size_t i = 0; i < layer.states.size(); ++i) {
            if (layer.states[i].name == name) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    void ResolveState(AnimatorControllerLayer& layer, AnimatorState& s) {
        const std::string where = Format("layer '{0}' state '{1}'", layer.name, s.name);
        // A state may name no clip at all, which is no fault and gives -1 without a warning.
        s.clipIndex = s.clip.empty() ? -1 : ClipIndex(s.clip, where);
        if (s.blendTree) {
            ResolveBlendTree(*s.blendTree, where);
            // After this, a state that still has a blend tree has at least one child in it, which
            // FirstClip depends on.
            if (s.blendTree->children.empty()) {
                s.blendTree.reset();
            }
        }
        if (!std::isfinite(s.speed)) {
            Warn("{0}: speed is not a number; 1 is used", where);
            s.speed = 1;
        }
        // -1 means that no parameter drives the value; an empty name gets there silently, a wrong
        // one with a warning.
        s.speedParameterIndex = FloatParameter(s.speedParameter, where);
        s.cycleOffsetParameterIndex = FloatParameter(s.cycleOffsetParameter, where);
        // A blend tree takes precedence over the state's own clip when looping is decided.
        int firstClip = s.clipIndex;
        if (s.blendTree) {
            firstClip = FirstClip(*s.blendTree);
        }
        // An authored loop setting wins, even when it is false. Otherwise the first clip decides,
        // and a state without a clip does not loop.
        s.loops = s.loop ? *s.loop : (firstClip >= 0 && c_.clips_[firstClip]->IsLooping());
        ResolveTransitions(layer, s.transitions, where);
    }

    // The clip slot of a resolved tree's first clip, depth first.
    static int FirstClip(const BlendTree& tree) {
        const ChildMotion& first = tree.children.front();
        return first.blendTree.empty() ? first.clipIndex : FirstClip(first.blendTree.front());
    }

    // Leaves `tree` without children when it cannot play; children that
    // cannot play (unknown clips, nested trees that end empty or lie too
    // deep) are dropped.
    void ResolveBlendTree(BlendTree& tree, const std::string& where, int depth = 1) {
        const bool twoD = tree.type == BlendTreeType::FreeformCartesian2D;
        tree.parameterIndex = FloatParameter(tree.blendParameter, where);
        tree.parameterYIndex = twoD ? FloatParameter(tree.blendParameterY, where) : -1;
        // Checked before the children, so a tree without its parameters does not also warn about
        // each clip. The emptied list tells the caller to discard the tree.
        if (tree.parameterIndex < 0 || (twoD && tree.parameterYIndex < 0)) {
            Warn("{0}: the blend tree lacks its float parameters; the state has no motion", where);
            tree.children.clear();
            return;
        }
        // Works from the leaves up: a nested tree is resolved first and its child removed if
        // nothing remains, which can in turn empty this tree and the ones above it.
        std::erase_if(tree.children, [&](ChildMotion& child) {
            child.clipIndex = -1;
            if (child.blendTree.empty()) {
                child.clipIndex = ClipIndex(child.clip, where);
                return child.clipIndex < 0;
            }
            // The state's own tree is at depth 1 and its nested trees at depth 2. A tree at the
            // greatest depth can hold clips but no further trees. The vector is meant to hold one
            // tree at most, so a child with more is dropped whole.
            if (child.blendTree.size() > 1 || depth >= kMaxBlendTreeDepth) {
                Warn(
                    "{0}: a nested blend tree deeper than {1} levels, or a child with more than "
                    "one, is dropped",
                    where, kMaxBlendTreeDepth);
                return true;
            }
            ResolveBlendTree(child.blendTree.front(), where, depth + 1);
            return child.blendTree.front().children.empty();
        });
        if (!twoD) {
            // Puts thresholds such as 1, 0, 0.5 into the order 0, 0.5, 1. Children with equal
            // thresholds keep their authored order; 2D trees keep it throughout.
            std::stable_sort(tree.children.begin(), tree.children.end(),
                             [](const ChildMotion& a, const ChildMotion& b) {
                                 return a.threshold < b.threshold;
                             });
        }
    }

    void ResolveTransitions(const AnimatorControllerLayer& layer,
                            std::vector<AnimatorStateTransition>& transitions,
                            const std::string& where) {
        // The transitions that remain keep their authored order.
        std::erase_if(transitions, [&](AnimatorStateTransition& t) {
            return !ResolveTransition(layer, t, where);
        });
    }

    // Fills in the destination and condition indices and returns false when the transition must
    // go. Bad timing values are mended, not a reason to drop it.
    bool ResolveTransition(const AnimatorControllerLayer& layer, AnimatorStateTransition& t,
                           const std::string& where) {
        t.destinationIndex = StateIndex(layer, t.destination);
        if (t.destinationIndex < 0) {
            Warn("{0}: transition to unknown state '{1}' is dropped", where, t.destination);
            return false;
        }
        // With nothing to wait for, such a transition would have no rule saying when to start.
        if (t.conditions.empty() && !t.hasExitTime) {
            Warn("{0}: transition to '{1}' has neither conditions nor an exit time; it is dropped",
                 where, t.destination);
            return false;
        }
        // Negative or non-finite times become 0 without a warning.
        if (!std::isfinite(t.duration) || t.duration < 0) {
            t.duration = 0;
        }
        if (!std::isfinite(t.exitTime) || t.exitTime < 0) {
            t.exitTime = 0;
        }
        for (AnimatorCondition& condition : t.conditions) {
            // One bad condition drops the whole transition; leaving out just that test would let
            // the transition start in cases its author had excluded.
            if (!ResolveCondition(condition)) {
                Warn(
                    "{0}: transition to '{1}' tests '{2}', which is no parameter of a fitting "
                    "type; it is dropped",
                    where, t.destination, condition.parameter);
                return false;
            }
        }
        return true;
    }

    // Stores the parameter's index and checks that the test suits its type. Exact comparison is
    // for ints only: Equals 3 on an int passes, on a float it is refused, while Greater and Less
    // take either.
    bool ResolveCondition(AnimatorCondition& condition) {
        condition.parameterIndex = c_.FindParameter(condition.parameter);
        // The threshold must be finite in every mode, including If and IfNot.
        if (condition.parameterIndex < 0 || !std::isfinite(condition.threshold)) {
            return false;
        }
        const ParamType type = c_.parameters_[condition.parameterIndex].type;
        switch (condition.mode) {
            case AnimatorConditionMode::If:
            case AnimatorConditionMode::IfNot:
                return type == ParamType::Bool || type == ParamType::Trigger;
            case AnimatorConditionMode::Greater:
            case AnimatorConditionMode::Less:
                return type == ParamType::Float || type == ParamType::Int;
            case AnimatorConditionMode::Equals:
            case AnimatorConditionMode::NotEqual:
                return type == ParamType::Int;
        }
        // Reached only by a mode value outside the enum, which counts as a condition that does not
        // fit.
        return false;
    }

    AnimatorController& c_;
    std::string source_;
};

// Takes the definition by value because the resolver moves its contents out; a caller that passes
// a named object keeps its own copy of the definition. Problems only lead to warnings, so a
// controller is returned even when every layer was dropped.
std::shared_ptr<AnimatorController> AnimatorController::Create(
    AnimatorControllerDefinition definition, std::string_view source) {
    auto controller = std::make_shared<AnimatorController>();
    ControllerResolver(*controller, source).Run(definition);
    return controller;
}

int AnimatorController::FindParameter(std::string_view name) const {
    const auto it = parameterIndex_.find(name);
    return it == parameterIndex_.end() ? -1 : it->second;
}

int AnimatorController::FindClip(std::string_view name) const {
    const auto it = clipIndex_.find(name);
    return it == clipIndex_.end() ? -1 : it->second;
}

// Compares names exactly, one layer after another, and gives the index in the kept layers, not in
// the definition.
int AnimatorController::FindLayer(std::string_view name) const {
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        if (layers_[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

const std::shared_ptr<AnimationClip>& AnimatorController::ClipAt(std::size_t index) const {
    // A reference has to be returned even for a bad index, so one empty pointer lives for the
    // whole run. An index of -1 converted to size_t becomes the largest value and ends up here
    // too.
    static const std::shared_ptr<AnimationClip> none;
    return index < clips_.size() ? clips_[index] : none;
}

}  // namespace engine
