#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/RuntimeAnimatorController.h"
#include "engine/core/math/Vector2.h"

namespace engine {

enum class AnimatorControllerParameterType { Float = 0, Int = 1, Bool = 2, Trigger = 3 };

// A named value the state machines test. Defaults are read by the type.
struct AnimatorControllerParameter {
    std::string name;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

// If: bool true or trigger set. IfNot: bool false. Greater / Less: float or
// int against the threshold. Equals / NotEqual: int against the threshold.
enum class AnimatorConditionMode {
    If = 0,
    IfNot = 1,
    Greater = 2,
    Less = 3,
    Equals = 4,
    NotEqual = 5
};

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    float threshold = 0;
    int parameterIndex = -1;  // resolved by AnimatorController::Create
};

// A way out of a state (or of any state). It is taken when every condition
// holds and, with an exit time, once the state's normalised time has reached
// `exitTime` (for a looping state and an exit time below 1: in each pass,
// from that point to the pass's end, or when the last advance passed such a
// point). Triggers it tests are consumed. Its
// duration in seconds (0: at once) is the cross-fade into `destination`.
// Any-state transitions skip the state they would leave unless
// `canTransitionToSelf`.
struct AnimatorStateTransition {
    std::string destination;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;
    float duration = 0;
    bool canTransitionToSelf = false;
    int destinationIndex = -1;  // resolved
};

// Simple1D: children along one float parameter at their thresholds (linear
// between neighbours, the end child beyond the ends). FreeformCartesian2D:
// children at points of the plane of two float parameters (gradient-band
// weights). Weights sum to 1.
enum class BlendTreeType { Simple1D = 0, FreeformCartesian2D = 1 };

struct BlendTree;

// A child plays a clip, or (when `blendTree` holds one) a nested tree whose
// clips share the child's weight, so that for instance a 1D blend on "Aim"
// can mix two 2D locomotion trees.
struct ChildMotion {
    std::string clip;
    std::vector<BlendTree> blendTree;  // empty, or the one nested tree played instead of `clip`
    float threshold = 0;               // Simple1D
    Vector2 position;                  // FreeformCartesian2D
    int clipIndex = -1;                // resolved; -1 for a nested tree
};

// Trees nest at most kMaxBlendTreeDepth deep (the top tree counts 1); deeper
// children are dropped with a warning.
inline constexpr int kMaxBlendTreeDepth = 4;

struct BlendTree {
    BlendTreeType type = BlendTreeType::Simple1D;
    std::string blendParameter;
    std::string blendParameterY;  // FreeformCartesian2D
    std::vector<ChildMotion> children;
    int parameterIndex = -1;   // resolved
    int parameterYIndex = -1;  // resolved
};

// A state plays one clip, a blend tree, or nothing (then it lasts 1 s). Its
// playback speed is `speed` times the float `speedParameter` (when named);
// it starts its clips `cycleOffset` (or the float `cycleOffsetParameter`, read
// on entry) of a pass in. `loop` unset means the loop flag of its clip (of
// the first child of a blend tree).
struct AnimatorState {
    std::string name;
    std::string clip;
    std::optional<BlendTree> blendTree;
    float speed = 1;
    std::string speedParameter;
    float cycleOffset = 0;
    std::string cycleOffsetParameter;
    std::optional<bool> loop;
    std::vector<AnimatorStateTransition> transitions;
    // resolved
    int clipIndex = -1;
    int speedParameterIndex = -1;
    int cycleOffsetParameterIndex = -1;
    bool loops = false;
};

// A state machine with a weight (0..1). `defaultState` empty: the first.
struct AnimatorControllerLayer {
    std::string name;
    float defaultWeight = 1;
    std::string defaultState;
    std::vector<AnimatorState> states;
    std::vector<AnimatorStateTransition> anyStateTransitions;
    int defaultStateIndex = -1;  // resolved; -1 only without states
};

// What a controller is made from. States and blend trees name clips by
// their Name(); clip names are the slots an override controller replaces.
struct AnimatorControllerDefinition {
    std::vector<AnimatorControllerParameter> parameters;
    std::vector<std::shared_ptr<AnimationClip>> clips;
    std::vector<AnimatorControllerLayer> layers;
};

// Parameters, clips and layers of state machines, checked and resolved once
// and then read-only, so that any number of animators can share one.
class AnimatorController final : public RuntimeAnimatorController {
public:
    // Checks `definition` and resolves its names to indices. Every problem is
    // a warning naming `source` (a file or a name) and the piece, and the
    // faulty piece is left out: duplicate names keep the first, unknown
    // clips leave a state without motion, transitions to unknown states or
    // with bad conditions (unknown parameter, wrong type for the mode) and
    // transitions that could never wait (no condition, no exit time) are
    // dropped. Never null.
    [[nodiscard]] static std::shared_ptr<AnimatorController> Create(
        AnimatorControllerDefinition definition, std::string_view source = "");

    [[nodiscard]] const std::vector<AnimatorControllerParameter>& Parameters() const {
        return parameters_;
    }
    [[nodiscard]] const std::vector<std::shared_ptr<AnimationClip>>& Clips() const {
        return clips_;
    }
    [[nodiscard]] const std::vector<AnimatorControllerLayer>& Layers() const { return layers_; }

    // Indices by name; -1 when none.
    [[nodiscard]] int FindParameter(std::string_view name) const;
    [[nodiscard]] int FindClip(std::string_view name) const;
    [[nodiscard]] int FindLayer(std::string_view name) const;

    [[nodiscard]] const AnimatorController* StateMachines() const override { return this; }
    [[nodiscard]] const std::shared_ptr<AnimationClip>& ClipAt(std::size_t index) const override;

    AnimatorController() = default;  // empty; use Create

private:
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    using NameMap = std::unordered_map<std::string, int, NameHash, std::equal_to<>>;

    friend class ControllerResolver;

    std::vector<AnimatorControllerParameter> parameters_;
    std::vector<std::shared_ptr<AnimationClip>> clips_;
    std::vector<AnimatorControllerLayer> layers_;
    NameMap parameterIndex_;
    NameMap clipIndex_;
};

}  // namespace engine
