#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Message.h"
#include "engine/core/Object.h"

namespace engine {

class Collider;
class GameObject;
class Transform;
class World;

// Which per-frame calls a component type takes part in. The world keeps one
// list per phase, so a type that only updates costs nothing in the others.
enum class UpdatePhases : std::uint8_t {
    None = 0,
    Fixed = 1,
    Update = 2,
    Late = 4,
    All = 7,
};
[[nodiscard]] constexpr UpdatePhases operator|(UpdatePhases a, UpdatePhases b) {
    return static_cast<UpdatePhases>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
[[nodiscard]] constexpr bool HasPhase(UpdatePhases set, UpdatePhases phase) {
    return (static_cast<std::uint8_t>(set) & static_cast<std::uint8_t>(phase)) != 0;
}

// A part of a scene object. Owned by its object; reach it from elsewhere
// through Ref<T>. The world calls the lifecycle hooks:
// - Awake once, when the object is first active (inside AddComponent or
//   after a scene or template has been built completely);
// - OnEnable / OnDisable each time the component becomes active-and-enabled
//   or stops being so;
// - Start once, before the component's first per-frame call;
// - FixedUpdate, Update, LateUpdate per frame while active-and-enabled;
// - OnDestroy once, when it is destroyed (after OnDisable).
// Within a phase, lower ExecutionOrder runs first. Equal orders run in the
// order the components first woke: creation order for components added at
// run time, the tree depth-first (an object's components in the order added,
// then its children in order) for a tree built by a loader. A component
// keeps its place when it is disabled and enabled again.
// When an object's subtree is deactivated or destroyed, OnDisable runs for
// every component of the subtree first, then (when destroyed) OnDestroy for
// every one; each pass goes parent before children, depth-first, and an
// object's components in the order they were added.
class Component : public Object {
public:
    ~Component() override;

    [[nodiscard]] GameObject& GetGameObject() const { return *owner_; }
    [[nodiscard]] Transform& GetTransform() const;
    [[nodiscard]] const std::string& Name() const;
    [[nodiscard]] const std::string& Tag() const;
    [[nodiscard]] bool CompareTag(std::string_view tag) const;

    template <class T>
    [[nodiscard]] T* GetComponent() const;
    template <class T>
    [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    [[nodiscard]] T* GetComponentInParent() const;

    void SendMessage(std::string_view name, const MessageArg& arg = {},
                     SendMessageOptions options = SendMessageOptions::RequireReceiver) const;

    // Enabled for behaviours that are switched on; always true for the
    // components that cannot be switched off (transforms and the like).
    [[nodiscard]] virtual bool IsEnabledSelf() const { return true; }
    // Enabled, on an object that is active in the hierarchy, and not
    // destroyed.
    [[nodiscard]] bool IsActiveAndEnabled() const { return enabledActive_; }
    // True from the moment Destroy was asked for this component or its
    // object (the object itself goes at the end of the frame).
    [[nodiscard]] bool IsDestroying() const { return destroying_; }
    [[nodiscard]] bool HasStarted() const { return started_; }

    // The type's place in each phase; read once when the component first
    // becomes active.
    [[nodiscard]] virtual int ExecutionOrder() const { return 0; }
    [[nodiscard]] virtual UpdatePhases Phases() const { return UpdatePhases::All; }

    // Answers a message sent by name; true when this component handled it.
    virtual bool ReceiveMessage(std::string_view name, const MessageArg& arg);

protected:
    Component() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

public:
    // Trigger contacts and application events, delivered by the physics
    // layer and the host.
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnApplicationPause(bool) {}
    virtual void OnApplicationQuit() {}

private:
    friend class GameObject;
    friend class World;
    friend class PhaseList;
    friend class Transform;

    GameObject* owner_ = nullptr;  // set before any hook runs; the owner outlives us
    std::uint64_t sequence_ = 0;   // order of first activation, breaks order ties
    int order_ = 0;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool enabledActive_ = false;
    bool inPhases_ = false;
    bool destroying_ = false;
    bool destroyCalled_ = false;
};

}  // namespace engine

// Component's template members are defined at the end of GameObject.h.
