/*
 * Supplies what widgets that draw have in common: colour, hit testing and a default quad mesh.
 * Raycast and EffectiveColor depend on the canvas groups above the object, and GetCanvas finds its
 * root canvas. BuildMesh appends triangles to the caller's list through AddQuad.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

Color Graphic::EffectiveColor() const {
    Color c = color_;
    c.a *= CanvasGroup::EffectiveAlpha(GetGameObject());
    return c;
}

Canvas* Graphic::GetCanvas() const {
    return Canvas::RootCanvasOf(GetGameObject());
}

bool Graphic::Raycast(Vector2 screen) const {
    // Without a canvas above it a graphic takes no hits, even when the point lies inside its
    // rectangle.
    if (!IsActiveAndEnabled() || !RaycastTarget || GetCanvas() == nullptr) {
        return false;
    }
    const RectTransform* rect = GetRectTransform();
    if (rect == nullptr || !CanvasGroup::AllowsRaycasts(GetGameObject())) {
        return false;
    }
    return rect->ContainsScreenPoint(screen);
}

void Graphic::AddQuad(std::vector<UiVertex>& out, Vector2 min, Vector2 max, Vector2 uvMin,
                      Vector2 uvMax) const {
    // Passes the plain colour, not EffectiveColor: the host multiplies in the group alpha, which
    // would otherwise count twice.
    AddQuad(out, min, max, uvMin, uvMax, color_);
}

void Graphic::AddQuad(std::vector<UiVertex>& out, Vector2 min, Vector2 max, Vector2 uvMin,
                      Vector2 uvMax, const engine::Color& color) {
    const UiVertex a{{min.x, min.y, 0}, {uvMin.x, uvMin.y}, color};
    const UiVertex b{{min.x, max.y, 0}, {uvMin.x, uvMax.y}, color};
    const UiVertex c{{max.x, max.y, 0}, {uvMax.x, uvMax.y}, color};
    const UiVertex d{{max.x, min.y, 0}, {uvMax.x, uvMin.y}, color};
    // Corners run from the minimum up, across and down, so both triangles share the diagonal a-c
    // and wind the same way.
    out.insert(out.end(), {a, b, c, a, c, d});
}

void Graphic::BuildMesh(std::vector<UiVertex>& out) const {
    const RectTransform* rect = GetRectTransform();
    if (rect == nullptr) {
        return;
    }
    const Rect r = rect->GetRect();
    AddQuad(out, {r.XMin(), r.YMin()}, {r.XMax(), r.YMax()}, {0, 0}, {1, 1});
}

}  // namespace engine
