// Frame cost of animators: 500 characters, each with a ten-state
// controller (a 2D locomotion blend tree, clips with footstep events,
// transitions on parameters, exit times and an any-state trigger).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/AnimatorService.h"
#include "engine/core/Behaviour.h"
#include "engine/core/World.h"

namespace {

using namespace engine;
using PT = AnimatorControllerParameterType;

// Times animators at three depths: the animator service's own pass over the crowd, a whole world
// step with the same crowd, and a single parameter write by name. TenStates builds one controller,
// which every animator in a Crowd shares. The Crowd constructor gives each object a StepCounter to
// receive the clips' events, sets differing parameters and then steps the world 60 times, so that
// this set-up and warm-up stay outside the timed loops.
constexpr int kAnimators = 500;
constexpr int kStates = 10;

// Answers the footstep events, as a character's step detector would.
class StepCounter final : public Behaviour {
public:
    int steps = 0;
    UpdatePhases Phases() const override { return UpdatePhases::None; }
    // The table is static, so it is built on the first message and shared by all instances. Names
    // it does not handle fall through to the base class.
    bool ReceiveMessage(std::string_view name, const MessageArg& arg) override {
        static const MessageTable<StepCounter> table{{"FootStep", &StepCounter::FootStep}};
        return table.Dispatch(*this, name, arg) || Behaviour::ReceiveMessage(name, arg);
    }

private:
    void FootStep(const AnimationEvent&) { ++steps; }
};

AnimatorControllerParameter Param(std::string name, PT type) {
    AnimatorControllerParameter p;
    p.name = std::move(name);
    p.type = type;
    return p;
}

AnimatorCondition When(std::string parameter, AnimatorConditionMode mode, float threshold) {
    AnimatorCondition c;
    c.parameter = std::move(parameter);
    c.mode = mode;
    c.threshold = threshold;
    return c;
}

// Puts two events in the clip, at its start and at half its length: a clip of length 0.8 gets them
// at 0 and 0.4.
std::shared_ptr<AnimationClip> StepClip(std::string name, float length) {
    auto clip = std::make_shared<AnimationClip>(std::move(name), length, true);
    for (float at : {0.0f, 0.5f}) {
        AnimationEvent e;
        e.time = at * length;
        e.functionName = "FootStep";
        // Selects the event itself as the argument, matching the parameter that
        // StepCounter::FootStep takes.
        e.argument = AnimationEventArgument::Event;
        clip->AddEvent(e);
    }
    return clip;
}

std::shared_ptr<AnimatorController> TenStates() {
    AnimatorControllerDefinition d;
    d.parameters = {Param("Speed", PT::Float), Param("Strafe", PT::Float), Param("State", PT::Int),
                    Param("Hit", PT::Trigger)};
    const char* directions[] = {"Idle", "Walk_F", "Walk_B", "Walk_L", "Walk_R"};
    // Runs parallel to directions: entry i is the blend position of clip i. As the tree is set up
    // below, x is compared with Strafe and y with Speed, so Walk_F sits at Speed 1. The loop's
    // bound of 5 must follow both arrays.
    const Vector2 points[] = {{0, 0}, {0, 1}, {0, -1}, {-1, 0}, {1, 0}};
    AnimatorControllerLayer layer;
    layer.name = "Base";
    AnimatorState move;
    move.name = "S0";
    BlendTree tree;
    tree.type = BlendTreeType::FreeformCartesian2D;
    tree.blendParameter = "Strafe";
    tree.blendParameterY = "Speed";
    for (int i = 0; i < 5; ++i) {
        d.clips.push_back(StepClip(directions[i], 0.8f + 0.1f * i));
        ChildMotion child;
        // Children and states refer to clips by name, so the name must match that of a clip in
        // d.clips.
        child.clip = directions[i];
        child.position = points[i];
        tree.children.push_back(child);
    }
    move.blendTree = tree;
    layer.states.push_back(move);
    for (int i = 1; i < kStates; ++i) {
        const std::string clip = "Clip" + std::to_string(i);
        // Lengths run from 0.6 for Clip1 to 1.4 for Clip9, so the states do not all loop or exit
        // in step.
        d.clips.push_back(StepClip(clip, 0.5f + 0.1f * static_cast<float>(i)));
        AnimatorState s;
        s.name = "S" + std::to_string(i);
        s.clip = clip;
        layer.states.push_back(s);
    }
    for (int i = 0; i < kStates; ++i) {
        // On to the next state when "State" says so, back to S0 after two passes.
        AnimatorStateTransition next;
        // The modulo closes the ring: S3 leads to S4 when State is 4, and S9 leads to S0 when
        // State is 0.
        next.destination = "S" + std::to_string((i + 1) % kStates);
        next.conditions = {When("State", AnimatorConditionMode::Equals, float((i + 1) % kStates))};
        next.duration = 0.2f;
        AnimatorStateTransition back;
        back.destination = "S0";
        back.hasExitTime = true;
        back.exitTime = 2;
        back.duration = 0.1f;
        layer.states[i].transitions = {next};
        // S0 gets no timed return, since that would lead to itself. It is left through State 1 or
        // the Hit trigger.
        if (i != 0) {
            layer.states[i].transitions.push_back(back);
        }
    }
    AnimatorStateTransition hit;
    hit.destination = "S5";
    hit.conditions = {When("Hit", AnimatorConditionMode::If, 0)};
    layer.anyStateTransitions = {hit};
    d.layers = {layer};
    return AnimatorController::Create(std::move(d), "bench");
}

struct Crowd {
    World world;
    // Initialised from world, so it must stay declared after it.
    AnimatorService& service = AnimatorService::Of(world);
    std::vector<Animator*> animators;

    Crowd() {
        auto controller = TenStates();
        for (int i = 0; i < kAnimators; ++i) {
            GameObject& o = world.CreateGameObject("Guard");
            o.AddComponent<StepCounter>();
            auto& a = o.AddComponent<Animator>();
            a.SetController(controller);
            // Speed takes seven values from 0 to 1 and Strafe five from -1 to 1. Animator 9 gets
            // 2/6 and 4/2 - 1 = 1. As 7 and 5 share no factor, the pairs repeat only after 35
            // animators.
            a.SetFloat("Speed", static_cast<float>(i % 7) / 6.0f);
            a.SetFloat("Strafe", static_cast<float>(i % 5) / 2.0f - 1.0f);
            animators.push_back(&a);
        }
        // Spread the crowd over the states and over time.
        for (int frame = 0; frame < 60; ++frame) {
            // 37 shares no factor with 500, so the 60 frames reach 60 different animators: 0, 37,
            // 74 and, at frame 14, 518 % 500 = 18.
            const int i = (frame * 37) % kAnimators;
            animators[i]->SetInteger("State", frame % kStates);
            if (frame % 11 == 0) {
                animators[i]->SetTrigger("Hit");
            }
            world.Step(1.0f / 30);
        }
    }
};

void BM_500AnimatorsAdvanceOneFrame(benchmark::State& state) {
    Crowd crowd;
    int frame = 0;
    for (auto _ : state) {
        // A few parameter changes per frame, as game code makes them.
        Animator& a = *crowd.animators[(frame * 13) % kAnimators];
        a.SetInteger("State", frame % kStates);
        // Calls the service directly instead of stepping the world, which keeps the rest of the
        // frame out of the figure.
        crowd.service.Animate();
        ++frame;
    }
    // Counts one item per animator and frame, so 10 iterations report 5000 items.
    state.SetItemsProcessed(state.iterations() * kAnimators);
}
BENCHMARK(BM_500AnimatorsAdvanceOneFrame)->Unit(benchmark::kMicrosecond);

void BM_500AnimatorsWorldFrame(benchmark::State& state) {
    Crowd crowd;
    for (auto _ : state) {
        crowd.world.Step(1.0f / 30);
    }
    state.SetItemsProcessed(state.iterations() * kAnimators);
}
BENCHMARK(BM_500AnimatorsWorldFrame)->Unit(benchmark::kMicrosecond);

void BM_SetFloatByName(benchmark::State& state) {
    Crowd crowd;
    Animator& a = *crowd.animators[0];
    float v = 0;
    for (auto _ : state) {
        a.SetFloat("Strafe", v);
        // Changes the value between calls, so the setter is not handed one constant. No frame runs
        // in this loop.
        v += 0.001f;
    }
}
BENCHMARK(BM_SetFloatByName);

}  // namespace
