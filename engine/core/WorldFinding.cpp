// World: finding objects by name, path and tag.

#include "engine/core/World.h"

#include "engine/core/Transform.h"
#include "engine/core/WorldDetail.h"

namespace engine {

using world_detail::CollectSubtree;
using world_detail::ForEachService;
using world_detail::Guarded;

// ---- finding ----

bool World::VisitTree(GameObject& object, bool includeInactive,
                      const std::function<bool(GameObject&)>& visit) {
    // An inactive object hides its whole subtree, since its children are not looked at. The true
    // returned here means "carry on", so the walk still goes to the object's siblings.
    if (!includeInactive && !object.ActiveInHierarchy()) {
        return true;
    }
    if (!visit(object)) {
        return false;
    }
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        // A false from any depth is passed up through each caller, so one visit that returns false
        // ends the entire walk.
        if (!VisitTree(object.Child(i), includeInactive, visit)) {
            return false;
        }
    }
    return true;
}

GameObject* World::Find(std::string_view nameOrPath) const {
    if (nameOrPath.find('/') != std::string_view::npos) {
        std::string_view path = nameOrPath;
        if (path.front() == '/') {
            path.remove_prefix(1);
        }
        const auto slash = path.find('/');
        const std::string_view rootName = path.substr(0, slash);
        // A trailing slash leaves this empty: "/A" and "A/" both give rootName "A" and no rest,
        // which selects the root itself, while "A/B/C" leaves "B/C" for the Transform lookup.
        const std::string_view rest =
            slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        GameObject* found = nullptr;
        VisitObjects(false, [&](GameObject& o) {
            if (o.Parent() != nullptr) {
                return true;
            }
            if (o.Name() == rootName) {
                if (rest.empty()) {
                    // A root of the right name that lacks the rest of the path leaves found null,
                    // so a later root of the same name still gets its chance. The target's own
                    // activity is tested because it is reached through Transform, not through the
                    // walk.
                    found = &o;
                } else if (Transform* t = o.GetTransform().Find(rest);
                           t && t->GetGameObject().ActiveInHierarchy()) {
                    found = &t->GetGameObject();
                }
            }
            return found == nullptr;
        });
        return found;
    }
    GameObject* found = nullptr;
    VisitObjects(false, [&](GameObject& o) {
        if (o.Name() == nameOrPath) {
            found = &o;
        }
        return found == nullptr;
    });
    return found;
}

GameObject* World::FindWithTag(std::string_view tag) const {
    GameObject* found = nullptr;
    VisitObjects(false, [&](GameObject& o) {
        if (o.CompareTag(tag)) {
            found = &o;
        }
        return found == nullptr;
    });
    return found;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    VisitObjects(false, [&](GameObject& o) {
        if (o.CompareTag(tag)) {
            out.push_back(&o);
        }
        return true;
    });
    return out;
}

}  // namespace engine
