#pragma once

#include <vector>

#include "engine/core/math/Color.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/math/Vector3.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class Canvas;

// One corner of a triangle of a widget's picture: position in the widget's
// local units (relative to its pivot), texture coordinates 0..1 across the
// sprite or texture, and the vertex colour (the graphic's colour; the host
// multiplies in the canvas groups' alpha).
struct UiVertex {
    Vector3 position;
    Vector2 uv;
    engine::Color color;
};

// A widget that draws something and can take pointer hits. Hits are tested
// against its rectangle; RaycastTarget false lets pointers pass through.
class Graphic : public UIBehaviour {
public:
    bool RaycastTarget = true;

    [[nodiscard]] const engine::Color& GetColor() const { return color_; }
    void SetColor(const engine::Color& color) { color_ = color; }
    // The colour with the alpha of the canvas groups above multiplied in.
    [[nodiscard]] engine::Color EffectiveColor() const;
    // The root canvas the graphic belongs to, or null.
    [[nodiscard]] Canvas* GetCanvas() const;

    // True when a pointer at `screen` hits this graphic: it is active and
    // enabled, a raycast target, under a canvas, its groups let pointers in,
    // and the point is inside its rectangle (edges included).
    [[nodiscard]] virtual bool Raycast(Vector2 screen) const;
    // Triangles (three vertices each) of the picture; a plain quad here.
    virtual void BuildMesh(std::vector<UiVertex>& out) const;

    [[nodiscard]] UpdatePhases Phases() const override { return UpdatePhases::None; }

protected:
    // Two triangles covering the local rectangle [x0,x1] x [y0,y1] with the
    // texture area [u0,u1] x [v0,v1], in the graphic's colour.
    void AddQuad(std::vector<UiVertex>& out, Vector2 min, Vector2 max, Vector2 uvMin,
                 Vector2 uvMax) const;
    // The same in `color`.
    static void AddQuad(std::vector<UiVertex>& out, Vector2 min, Vector2 max, Vector2 uvMin,
                        Vector2 uvMax, const engine::Color& color);

private:
    engine::Color color_ = engine::Color::White();
    friend struct UiReflection;
};

}  // namespace engine
