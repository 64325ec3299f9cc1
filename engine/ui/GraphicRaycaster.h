#pragma once

#include <vector>

#include "engine/core/LiveList.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

// Finds the graphics of its canvas under a pointer. Put it on a canvas's
// object; a canvas without one takes no pointer events.
class GraphicRaycaster final : public UIBehaviour, public LiveInstance<GraphicRaycaster> {
public:
    // Appends every graphic of this canvas that the point hits (see
    // Graphic::Raycast), in draw order (depth-first, children in sibling
    // order after their parent).
    void Raycast(Vector2 screen, std::vector<RaycastResult>& out);

    [[nodiscard]] UpdatePhases Phases() const override { return UpdatePhases::None; }
};

}  // namespace engine
