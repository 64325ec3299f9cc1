#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeName.h"
#include "engine/core/World.h"

// Base of a component that is made on demand: Instance() makes a new scene
// object named after T's simple type name, carrying a new T, whenever none
// is held. There is no look-up among the scenes and no duplicate check.
// Needs a running world (World::Current()).
//
// Subclasses that override OnDestroy call the base.
template <class T>
class InstancedBehaviour : public engine::Behaviour {
public:
    [[nodiscard]] static T& Instance() {
        if (T* current = Held().Get()) {
            return *current;
        }
        engine::GameObject& object =
            engine::World::Current().CreateGameObject(engine::SimpleTypeName(typeid(T)));
        T& made = object.AddComponent<T>();
        Held() = engine::Ref<T>(made);
        return made;
    }

    void OnDestroy() override { Held().Reset(); }

protected:
    InstancedBehaviour() = default;

private:
    static engine::Ref<T>& Held() {
        static engine::Ref<T> instance;
        return instance;
    }
};
