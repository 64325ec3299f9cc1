#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/assets/Template.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

// A general pool of template copies. Released copies wait, out of play,
// under the pool's inactive object "Pool" and are handed out again, the most
// recently released first. The pool lives in the scene that was active when
// it was made and goes with it (its copies waiting in it too).
class Pool final : public engine::Behaviour {
public:
    // Put on every copy the pool makes: the template it was made from.
    class PoolContent final : public engine::Behaviour {
    public:
        std::shared_ptr<const engine::Template> prefab;
    };

    // The pool; made (an inactive object "Pool" in the active scene) when
    // none exists. Needs a running world.
    [[nodiscard]] static Pool& Instance();

    // A released copy of `prefab` (the one released last), taken out of the
    // pool object, or a new copy carrying a PoolContent. Either way the copy
    // is an active root object, placed where it was (or as authored).
    engine::GameObject& GetOrCreate(const std::shared_ptr<const engine::Template>& prefab);
    // The same, giving the copy's T (null when the copy has none).
    template <class T>
    T* GetOrCreate(const std::shared_ptr<const engine::Template>& prefab) {
        return GetOrCreate(prefab).GetComponent<T>();
    }

    // Takes a copy out of play for later reuse. A copy that the pool did not
    // make (no PoolContent) is destroyed instead.
    void Release(engine::GameObject& copy);

    // The released copies per template, in release order. Copies destroyed
    // while waiting read as empty and are skipped.
    std::map<std::shared_ptr<const engine::Template>, std::vector<engine::Ref<engine::GameObject>>>
        content;

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }
};
