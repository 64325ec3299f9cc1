#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Message.h"
#include "engine/core/Object.h"
#include "engine/core/TypeCast.h"

namespace engine {

class Scene;
class Transform;
class World;

// A scene object: a name, a tag, a layer, an active flag, a transform and an
// ordered list of components, in a parent/child tree that belongs to one
// scene. Objects are made by the world (World::CreateGameObject or
// GameObject::Create) and owned by their parent or scene; hold them with
// Ref<GameObject>.
//
// Raw pointers and references this class returns (components, the parent,
// children, the transform, the scene) are valid for use at once: deferred
// destruction waits for the end of the frame. They stay valid until the
// object or component is destroyed (the end of the frame of a Destroy, at
// once for DestroyImmediate or the unloading of its scene); a component also
// leaves when it is destroyed alone. Keep a Ref<T> to hold one longer, and do
// not hold a Components() span across a call that may add or remove one.
class GameObject final : public Object {
public:
    ~GameObject() override;

    // A new, active object at the root of the current world's active scene.
    static GameObject& Create(std::string name = "GameObject");

    [[nodiscard]] const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    [[nodiscard]] const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    [[nodiscard]] bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    // 0..31; other values are an error in the log and are ignored.
    [[nodiscard]] int Layer() const { return layer_; }
    void SetLayer(int layer);

    [[nodiscard]] bool ActiveSelf() const { return activeSelf_; }
    [[nodiscard]] bool ActiveInHierarchy() const { return activeInHierarchy_; }
    // Activating runs Awake (first time) and OnEnable of the components of
    // the subtree that become active, in execution order; deactivating runs
    // OnDisable and stops their routines.
    void SetActive(bool active);

    [[nodiscard]] Transform& GetTransform() const { return *transform_; }
    [[nodiscard]] Scene* GetScene() const { return scene_; }
    [[nodiscard]] World& GetWorld() const { return *world_; }
    // True from the moment Destroy was asked for this object or an ancestor.
    [[nodiscard]] bool IsDestroying() const { return destroying_; }

    // Components. AddComponent on an active object runs Awake and OnEnable
    // before it returns.
    template <class T, class... A>
    T& AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a component type");
        auto component = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }
    // Takes a component made elsewhere (by a factory that knows the type by
    // name); same lifecycle as AddComponent.
    Component& AddComponent(std::unique_ptr<Component> component);

    [[nodiscard]] std::span<const std::unique_ptr<Component>> Components() const {
        return components_;
    }

    template <class T>
    [[nodiscard]] T* GetComponent() const {
        for (const auto& c : components_) {
            if (auto* typed = TypeCast<T>(c.get()); typed && !c->IsDestroying()) {
                return typed;
            }
        }
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : components_) {
            if (auto* typed = TypeCast<T>(c.get()); typed && !c->IsDestroying()) {
                out.push_back(typed);
            }
        }
    }
    template <class T>
    [[nodiscard]] std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        GetComponents(out);
        return out;
    }
    // This object first, then the subtree depth-first; inactive objects are
    // skipped unless asked for.
    template <class T>
    [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) {
            return nullptr;
        }
        if (T* own = GetComponent<T>()) {
            return own;
        }
        for (const auto& child : children_) {
            if (T* found = child->GetComponentInChildren<T>(includeInactive)) {
                return found;
            }
        }
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) {
            return;
        }
        GetComponents(out);
        for (const auto& child : children_) {
            child->GetComponentsInChildren(out, includeInactive);
        }
    }
    template <class T>
    [[nodiscard]] std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren(out, includeInactive);
        return out;
    }
    // This object first, then its ancestors.
    template <class T>
    [[nodiscard]] T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_) {
            if (T* found = o->GetComponent<T>()) {
                return found;
            }
        }
        return nullptr;
    }

    // Messages by name to every component of this object (SendMessage) or of
    // this object and its active descendants (BroadcastMessage). An inactive
    // object receives nothing; on an active one every component receives
    // them, disabled ones too (the enabled flag gates the per-frame calls,
    // not messages). With RequireReceiver, no component answering the name
    // is an error naming the message and the object.
    void SendMessage(std::string_view name, const MessageArg& arg = {},
                     SendMessageOptions options = SendMessageOptions::RequireReceiver);
    void BroadcastMessage(std::string_view name, const MessageArg& arg = {},
                          SendMessageOptions options = SendMessageOptions::RequireReceiver);

    // The tree; Transform offers the usual view of it.
    [[nodiscard]] GameObject* Parent() const { return parent_; }
    [[nodiscard]] std::size_t ChildCount() const { return children_.size(); }
    [[nodiscard]] GameObject& Child(std::size_t index) const { return *children_.at(index); }

private:
    friend class World;
    friend class Transform;
    friend class Scene;

    GameObject(World& world, Scene& scene, std::string name, bool deferActivation);

    void Attach(std::unique_ptr<Component> component);
    bool Deliver(std::string_view name, const MessageArg& arg);
    void BroadcastInto(std::string_view name, const MessageArg& arg, bool& handled);

    World* world_;
    Scene* scene_;
    GameObject* parent_ = nullptr;    // non-owning; the parent owns us
    Transform* transform_ = nullptr;  // components_[0]
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    // Objects built by a loader wait for the whole tree before any Awake.
    bool constructing_ = false;
    bool destroying_ = false;
};

template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return owner_->GetComponentInParent<T>();
}

}  // namespace engine

// Every object has a transform; users of GameObject expect its full type.
#include "engine/core/Transform.h"
