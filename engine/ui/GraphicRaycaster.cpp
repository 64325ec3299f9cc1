/*
 * Answers a pointer hit test for one canvas tree: Raycast finds the root canvas, and Walk descends
 * from its object, numbers the graphics in visiting order and appends those that report a hit.
 */
#include "engine/ui/GraphicRaycaster.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace engine {
namespace {

void Walk(GameObject& object, Vector2 screen, int sortingOrder, GraphicRaycaster& module,
          int& depth, std::vector<RaycastResult>& out) {
    if (!object.ActiveInHierarchy()) {
        return;
    }
    std::vector<Graphic*> graphics;
    object.GetComponents(graphics);
    for (Graphic* g : graphics) {
        // The number advances for a graphic that misses too, so it gives the place in the whole
        // walk and not among the hits: if only the third graphic is hit, its depth is 2.
        const int mine = depth++;
        if (g->Raycast(screen)) {
            out.push_back(RaycastResult{Ref<GameObject>(object), Ref<GraphicRaycaster>(module),
                                        sortingOrder, mine, screen});
        }
    }
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        Walk(object.Child(i), screen, sortingOrder, module, depth, out);
    }
}

}  // namespace

void GraphicRaycaster::Raycast(Vector2 screen, std::vector<RaycastResult>& out) {
    if (!IsActiveAndEnabled()) {
        return;
    }
    Canvas* canvas = Canvas::RootCanvasOf(GetGameObject());
    if (canvas == nullptr) {
        return;
    }
    int depth = 0;
    Walk(canvas->GetGameObject(), screen, canvas->SortingOrder, *this, depth, out);
}

}  // namespace engine
