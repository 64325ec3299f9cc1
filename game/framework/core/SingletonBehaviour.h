#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Debug.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeName.h"
#include "engine/core/World.h"

// Base of the scene components that exist once (managers placed in a
// scene), reached through the static Instance(). The instance is held as a
// Ref, so it reads as empty once its component is destroyed and never
// dangles.
//
// Subclasses that override Awake, OnEnable or OnDestroy call the base.
template <class T>
class SingletonBehaviour : public engine::Behaviour {
public:
    // The registered component; when none is registered, the first active
    // component of type T in the loaded scenes (kept from then on). Null when
    // there is none or no world runs; the next call looks again.
    [[nodiscard]] static T* Instance() {
        if (T* current = Registered().Get()) {
            return current;
        }
        engine::World* world = engine::World::CurrentOrNull();
        if (world == nullptr) {
            return nullptr;
        }
        T* found = world->FindObjectOfType<T>();
        Registered() = engine::Ref<T>(found);
        return found;
    }

    // Creation and enabling register; a second live component of the type is
    // an error in the log and stays unregistered (it keeps running).
    void Awake() override { Register(); }
    void OnEnable() override { Register(); }
    // Destroying any component of the type clears the registration; the
    // next Instance() looks again.
    void OnDestroy() override { Registered().Reset(); }

protected:
    SingletonBehaviour() = default;

private:
    void Register() {
        T* self = static_cast<T*>(this);
        T* current = Instance();
        if (current == self) {
            return;
        }
        if (current == nullptr) {
            Registered() = engine::Ref<T>(self);
            return;
        }
        engine::Debug::LogError("Attempted to register second singleton instance of type " +
                                engine::SimpleTypeName(typeid(*current)));
    }

    static engine::Ref<T>& Registered() {
        static engine::Ref<T> instance;
        return instance;
    }
};
