/*
 * Gives the tests short builders for controller definitions and a ready-made scene to play them
 * in. The builders nest: conditions go into transitions, transitions into states, states into
 * layers, and everything is linked by name, so a clip or destination must be spelled as it was
 * declared. A Rig turns the finished definition into a controller on one object, where the
 * EventLog receives what the Animator sends.
 */
#pragma once

// Small controllers and a receiver of animation events, shared by the
// animation tests.

#include <any>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/AnimatorService.h"
#include "engine/core/Behaviour.h"
#include "engine/core/World.h"

namespace engine::animtest {

using PT = AnimatorControllerParameterType;
using Mode = AnimatorConditionMode;

// The clip is returned shared and mutable, so tests can add curves to it and later compare
// pointers to see which clip plays.
inline std::shared_ptr<AnimationClip> Clip(std::string name, float length, bool loop,
                                           std::vector<AnimationEvent> events = {}) {
    auto clip = std::make_shared<AnimationClip>(std::move(name), length, loop);
    for (AnimationEvent& e : events) {
        clip->AddEvent(std::move(e));
    }
    return clip;
}

// The time is in seconds from the start of the clip, not a fraction: 1 in a 2 s clip is its
// middle.
inline AnimationEvent Event(float time, std::string function,
                            AnimationEventArgument argument = AnimationEventArgument::None) {
    AnimationEvent e;
    e.time = time;
    e.functionName = std::move(function);
    e.argument = argument;
    return e;
}

// Default values keep what the struct gives them; tests that need others set them on the result.
inline AnimatorControllerParameter Param(std::string name, PT type) {
    AnimatorControllerParameter p;
    p.name = std::move(name);
    p.type = type;
    return p;
}

inline AnimatorCondition When(std::string parameter, Mode mode, float threshold = 0) {
    AnimatorCondition c;
    c.parameter = std::move(parameter);
    c.mode = mode;
    c.threshold = threshold;
    return c;
}

// With a duration of 0 the switch is immediate; a longer one, in seconds, gives a cross-fade.
inline AnimatorStateTransition To(std::string destination,
                                  std::vector<AnimatorCondition> conditions = {},
                                  float duration = 0) {
    AnimatorStateTransition t;
    t.destination = std::move(destination);
    t.conditions = std::move(conditions);
    t.duration = duration;
    return t;
}

// The exit time counts passes of the clip: 0.5 is halfway and 1 is the end of the first pass. The
// duration stays 0.
inline AnimatorStateTransition AtExit(std::string destination, float exitTime,
                                      std::vector<AnimatorCondition> conditions = {}) {
    AnimatorStateTransition t = To(std::move(destination), std::move(conditions));
    t.hasExitTime = true;
    t.exitTime = exitTime;
    return t;
}

inline AnimatorState State(std::string name, std::string clip,
                           std::vector<AnimatorStateTransition> transitions = {}) {
    AnimatorState s;
    s.name = std::move(name);
    s.clip = std::move(clip);
    s.transitions = std::move(transitions);
    return s;
}

inline AnimatorControllerLayer Layer(std::string name, std::vector<AnimatorState> states,
                                     std::vector<AnimatorStateTransition> anyState = {}) {
    // No default state is set here; tests that leave it so expect play to begin in the first state
    // listed.
    AnimatorControllerLayer l;
    l.name = std::move(name);
    l.states = std::move(states);
    l.anyStateTransitions = std::move(anyState);
    return l;
}

// Records every message it gets as "Name" or "Name(value)"; answers all.
class EventLog final : public Behaviour {
public:
    std::vector<std::string> calls;
    std::vector<AnimationEvent> events;  // arguments of kind Event

    bool ReceiveMessage(std::string_view name, const MessageArg& arg) override {
        std::string entry(name);
        // The pointer form of any_cast yields null unless the stored type matches exactly, so the
        // branches can be tried in turn. An empty argument matches none and leaves the bare name.
        if (const auto* i = std::any_cast<std::int32_t>(&arg)) {
            entry += "(" + std::to_string(*i) + ")";
        } else if (const auto* f = std::any_cast<float>(&arg)) {
            // to_string writes six decimals and the first four characters are kept: 0.5 becomes
            // "0.500000" and is logged as "(f0.50)".
            entry += "(f" + std::to_string(*f).substr(0, 4) + ")";
        } else if (const auto* s = std::any_cast<std::string>(&arg)) {
            entry += "('" + *s + "')";
        } else if (const auto* e = std::any_cast<AnimationEvent>(&arg)) {
            entry += "(event)";
            events.push_back(*e);
        }
        calls.push_back(std::move(entry));
        return true;
    }
};

// A world with the animation service and one animated object.
struct Rig {
    explicit Rig(AnimatorControllerDefinition definition)
        : controller(AnimatorController::Create(std::move(definition), "test")) {
        // Comes before the Animator, which warns that it will not advance if its world has no
        // service when it is added.
        AnimatorService::Of(world);
        object = &world.CreateGameObject("Actor");
        log = &object->AddComponent<EventLog>();
        animator = &object->AddComponent<Animator>();
        animator->SetController(controller);
    }

    [[nodiscard]] std::string StateName(int layer = 0) const {
        return animator->GetCurrentAnimatorStateInfo(layer).Name();
    }
    [[nodiscard]] float Time(int layer = 0) const {
        return animator->GetCurrentAnimatorStateInfo(layer).NormalizedTime();
    }

    // Declared first, so it is destroyed last. The raw pointers below refer to things that live in
    // this world and must not outlive it.
    World world;
    std::shared_ptr<AnimatorController> controller;
    GameObject* object = nullptr;
    EventLog* log = nullptr;
    Animator* animator = nullptr;
};

}  // namespace engine::animtest
