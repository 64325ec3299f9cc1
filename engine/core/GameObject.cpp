/*
 * Builds a game object around its Transform, switches its subtree on and off, and delivers named
 * messages to its components. Activation and attaching are handed to the World, with only the
 * checks made here. Both message calls end in Deliver, SendMessage for this object alone and
 * BroadcastMessage down the tree through BroadcastInto. Handlers may destroy what is being walked,
 * so those walks go over copied refs and test each one before use.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Debug.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

GameObject::GameObject(World& world, Scene& scene, std::string name, bool deferActivation)
    : world_(&world), scene_(&scene), name_(std::move(name)), constructing_(deferActivation) {
    // The transform is placed straight into components_ without going through Attach, so it is the
    // first component and its owner and lifecycle flags must be set by hand.
    auto transform = std::make_unique<Transform>();
    transform->owner_ = this;
    // A transform has no lifecycle of its own; it never waits for Start.
    transform->awoken_ = true;
    transform->started_ = true;
    transform_ = transform.get();
    components_.push_back(std::move(transform));
}

GameObject::~GameObject() {
    // Children first, then components from the last added to the transform,
    // so a component never outlives the objects below it.
    children_.clear();
    // Popping one at a time fixes the order, which clear() and the vector's destructor do not
    // promise. The transform, added first, goes last.
    while (!components_.empty()) {
        components_.pop_back();
    }
}

GameObject& GameObject::Create(std::string name) {
    return World::Current().CreateGameObject(std::move(name));
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Debug::LogErrorFormat("Layer {0} for '{1}' is outside 0..31", layer, name_);
        return;
    }
    layer_ = layer;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) {
        return;
    }
    activeSelf_ = active;
    // A root counts as having an active parent. Under an inactive parent, SetActive(true) changes
    // only activeSelf_: the wanted state is still false, equal to activeInHierarchy_, so the world
    // is not called.
    const bool parentActive = parent_ == nullptr || parent_->activeInHierarchy_;
    if ((parentActive && active) == activeInHierarchy_) {
        return;
    }
    if (active) {
        world_->ActivateSubtree(*this);
    } else {
        world_->DeactivateSubtree(*this);
    }
}

Component& GameObject::AddComponent(std::unique_ptr<Component> component) {
    // Taken before the move, which leaves `component` null; the argument must therefore not be
    // null.
    Component& ref = *component;
    Attach(std::move(component));
    return ref;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    world_->AttachComponent(*this, std::move(component));
}

bool GameObject::Deliver(std::string_view name, const MessageArg& arg) {
    // Handlers may add or destroy components; walk a snapshot of refs.
    std::vector<Ref<Component>> targets;
    targets.reserve(components_.size());
    for (const auto& c : components_) {
        targets.emplace_back(c.get());
    }
    bool handled = false;
    for (const auto& ref : targets) {
        if (Component* c = ref.Get()) {
            // The call stands left of the ||, so every surviving component gets the message even
            // after one has handled it.
            handled = c->ReceiveMessage(name, arg) || handled;
        }
    }
    return handled;
}

void GameObject::SendMessage(std::string_view name, const MessageArg& arg,
                             SendMessageOptions options) {
    // An inactive object delivers nothing and so counts as having no receiver, which is an error
    // under RequireReceiver.
    const bool handled = activeInHierarchy_ && Deliver(name, arg);
    if (!handled && options == SendMessageOptions::RequireReceiver) {
        Debug::LogErrorFormat("SendMessage {0} has no receiver on '{1}'", name, name_);
    }
}

void GameObject::BroadcastInto(std::string_view name, const MessageArg& arg, bool& handled) {
    if (!activeInHierarchy_) {
        return;
    }
    // A handler may destroy this object during Deliver, so the ref is tested before children_ is
    // read. `handled` belongs to the caller and can still be written.
    Ref<GameObject> self(this);
    handled = Deliver(name, arg) || handled;
    if (!self) {
        return;
    }
    // Copied after Deliver, so children that this object's own handlers added are included.
    std::vector<Ref<GameObject>> children;
    children.reserve(children_.size());
    for (const auto& c : children_) {
        children.emplace_back(c.get());
    }
    for (const auto& child : children) {
        if (GameObject* c = child.Get()) {
            c->BroadcastInto(name, arg, handled);
        }
    }
}

void GameObject::BroadcastMessage(std::string_view name, const MessageArg& arg,
                                  SendMessageOptions options) {
    bool handled = false;
    BroadcastInto(name, arg, handled);
    if (!handled && options == SendMessageOptions::RequireReceiver) {
        Debug::LogErrorFormat("BroadcastMessage {0} has no receiver on '{1}'", name, name_);
    }
}

}  // namespace engine
