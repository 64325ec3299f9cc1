/*
 * Reuses template copies so that a new one is built only when no waiting copy is left alive.
 * Release files a copy under the template recorded in its PoolContent, and GetOrCreate searches by
 * that same template pointer, so the tag added at creation is what makes a copy reusable.
 */
#include "game/framework/core/Pool.h"

#include "engine/core/World.h"
#include "engine/scene/Instantiate.h"

namespace {

engine::Ref<Pool>& Held() {
    static engine::Ref<Pool> instance;
    return instance;
}

}  // namespace

Pool& Pool::Instance() {
    if (Pool* pool = Held().Get()) {
        return *pool;
    }
    engine::GameObject& object = engine::World::Current().CreateGameObject("Pool");
    // Being inactive takes every copy parented here out of play, without touching the copy's own
    // active flag.
    object.SetActive(false);
    Pool& pool = object.AddComponent<Pool>();
    Held() = engine::Ref<Pool>(pool);
    return pool;
}

engine::GameObject& Pool::GetOrCreate(const std::shared_ptr<const engine::Template>& prefab) {
    if (auto list = content.find(prefab); list != content.end()) {
        auto& copies = list->second;
        while (!copies.empty()) {
            engine::Ref<engine::GameObject> copy = copies.back();
            copies.pop_back();
            // The entry is already popped, so a destroyed copy is dropped for good and the next
            // older one is tried.
            if (engine::GameObject* live = copy.Get(); live && !live->IsDestroying()) {
                live->GetTransform().SetParent(nullptr);
                return *live;
            }
        }
    }
    engine::GameObject& copy = engine::Instantiate(*prefab);
    copy.AddComponent<PoolContent>().prefab = prefab;
    return copy;
}

void Pool::Release(engine::GameObject& copy) {
    auto* tag = copy.GetComponent<PoolContent>();
    if (tag == nullptr || !tag->prefab) {
        engine::World::Current().Destroy(&copy);
        return;
    }
    content[tag->prefab].emplace_back(copy);
    copy.GetTransform().SetParent(&GetTransform(), false);
}
