/*
 * Works out the combined effect of the canvas groups on an object and its parents. The static
 * queries share one upward walk, ForEachGroup, and differ in the visitor they pass. Alpha
 * multiplies along the whole chain, while the permission queries end the walk at the first
 * refusal.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"
#include "engine/core/math/Mathf.h"

namespace engine {
namespace {

// Visits the groups that count for `object`, nearest first, until one
// ignores its parents or `visit` returns false.
template <class F>
void ForEachGroup(const GameObject& object, F&& visit) {
    for (const GameObject* o = &object; o; o = o->Parent()) {
        std::vector<CanvasGroup*> groups;
        o->GetComponents(groups);
        bool stop = false;
        for (CanvasGroup* g : groups) {
            if (!g->IsActiveAndEnabled()) {
                continue;
            }
            if (!visit(*g)) {
                return;
            }
            // Only noted here, so further groups on the same object still count before the walk
            // ends.
            stop = stop || g->IgnoreParentGroups;
        }
        if (stop) {
            return;
        }
    }
}

}  // namespace

void CanvasGroup::SetAlpha(float alpha) {
    Alpha = Mathf::Clamp01(alpha);
}

float CanvasGroup::EffectiveAlpha(const GameObject& object) {
    float alpha = 1;
    ForEachGroup(object, [&](const CanvasGroup& g) {
        // Clamped again because Alpha is a public field that can bypass SetAlpha. Two nested
        // groups at 0.5 give 0.25.
        alpha *= Mathf::Clamp01(g.Alpha);
        return true;
    });
    return alpha;
}

bool CanvasGroup::AllowsInteraction(const GameObject& object) {
    bool allowed = true;
    ForEachGroup(object, [&](const CanvasGroup& g) {
        allowed = g.Interactable;
        return allowed;
    });
    return allowed;
}

bool CanvasGroup::AllowsRaycasts(const GameObject& object) {
    bool allowed = true;
    ForEachGroup(object, [&](const CanvasGroup& g) {
        allowed = g.BlocksRaycasts;
        return allowed;
    });
    return allowed;
}

}  // namespace engine
