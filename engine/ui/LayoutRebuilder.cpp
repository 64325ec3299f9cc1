/*
 * Lays out a canvas's tree in a fixed order. For one axis at a time, elements are measured from
 * the leaves up and controllers then set sizes from the root down, so vertical measuring can rely
 * on widths that are already set. A later walk writes positions and records which rectangles
 * changed size or parent, and callbacks run only once that walk is complete. Canvases, objects and
 * listeners are held by Ref across callbacks and checked again before use.
 */
#include "engine/ui/LayoutRebuilder.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/TypeCast.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// Fills a separate vector, so callers loop over that list and not over the object's own component
// list.
template <class T>
std::vector<T*> Active(const GameObject& object) {
    std::vector<T*> out;
    for (const auto& c : object.Components()) {
        if (auto* typed = TypeCast<T>(c.get()); typed && c->IsActiveAndEnabled()) {
            out.push_back(typed);
        }
    }
    return out;
}

// Children go first because a group adds up the sizes its children have just computed. An inactive
// object cuts off its whole subtree.
void CalculateInputs(GameObject& object, int axis) {
    if (!object.ActiveInHierarchy()) {
        return;
    }
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        CalculateInputs(object.Child(i), axis);
    }
    for (ILayoutElement* e : Active<ILayoutElement>(object)) {
        axis == 0 ? e->CalculateLayoutInputHorizontal() : e->CalculateLayoutInputVertical();
    }
}

void SetLayout(GameObject& object, int axis) {
    // An object without a RectTransform ends the descent here, so controllers below it do not run.
    if (!object.ActiveInHierarchy() || object.GetComponent<RectTransform>() == nullptr) {
        return;
    }
    const auto controllers = Active<ILayoutController>(object);
    for (ILayoutController* c : controllers) {
        if (TypeCast<ILayoutSelfController>(c)) {
            axis == 0 ? c->SetLayoutHorizontal() : c->SetLayoutVertical();
        }
    }
    for (ILayoutController* c : controllers) {
        if (!TypeCast<ILayoutSelfController>(c)) {
            axis == 0 ? c->SetLayoutHorizontal() : c->SetLayoutVertical();
        }
    }
    // Children come last: their controllers work from the sizes this object's controllers have
    // just given them.
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        SetLayout(object.Child(i), axis);
    }
}

struct Change {
    Ref<GameObject> object;
    bool size;
    bool parent;
};

void PlaceAndCollect(GameObject& object, std::vector<Change>& changes) {
    if (!object.ActiveInHierarchy()) {
        return;
    }
    if (auto* rect = object.GetComponent<RectTransform>()) {
        rect->ApplyPosition();
        // Both Take calls must run, since each also stores the current value. Joined by a
        // short-circuiting test, the second could be skipped and its change reported a frame late.
        const bool parent = rect->TakeParentChange();
        const bool size = rect->TakeSizeChange();
        if (size || parent) {
            changes.push_back({Ref<GameObject>(object), size, parent});
        }
    }
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        PlaceAndCollect(object.Child(i), changes);
    }
}

void Notify(const std::vector<Change>& changes) {
    for (const Change& c : changes) {
        GameObject* object = c.object.Get();
        if (object == nullptr) {
            continue;
        }
        std::vector<Ref<UIBehaviour>> listeners;
        for (UIBehaviour* b : Active<UIBehaviour>(*object)) {
            listeners.emplace_back(b);
        }
        // A callback may destroy or disable a later listener, so each is checked again just before
        // its turn.
        for (const Ref<UIBehaviour>& ref : listeners) {
            if (UIBehaviour* b = ref.Get(); b && b->IsActiveAndEnabled()) {
                if (c.parent) {
                    b->OnTransformParentChanged();
                }
                if (c.size) {
                    b->OnRectTransformDimensionsChange();
                }
            }
        }
    }
}

}  // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& root) {
    GameObject& object = root.GetGameObject();
    for (int axis = 0; axis < 2; ++axis) {
        CalculateInputs(object, axis);
        SetLayout(object, axis);
    }
}

void LayoutRebuilder::Rebuild(Canvas& canvas) {
    canvas.UpdateScreenRect();
    RectTransform* root = canvas.GetRectTransform();
    if (root == nullptr) {
        return;
    }
    ForceRebuildLayoutImmediate(*root);
    std::vector<Change> changes;
    PlaceAndCollect(canvas.GetGameObject(), changes);
    Notify(changes);
}

void LayoutRebuilder::RebuildAll(World& world) {
    // Collected before any rebuild, because callbacks run by Rebuild may create or destroy
    // canvases.
    std::vector<Ref<Canvas>> canvases;
    for (Canvas* c : Canvas::Instances()) {
        if (&c->GetGameObject().GetWorld() == &world && c->IsActiveAndEnabled() &&
            c->IsRootCanvas()) {
            canvases.emplace_back(c);
        }
    }
    for (const Ref<Canvas>& ref : canvases) {
        if (Canvas* c = ref.Get()) {
            Rebuild(*c);
        }
    }
}

}  // namespace engine
