/*
 * Turns a rectangle, a fill setting and an optional sprite into interface vertices. BuildMesh
 * picks the path by Type: one quad, a grid of up to nine quads, or a partial fill that is either a
 * cut quad or a fan of triangles. Positions and texture coordinates are always cut together, so a
 * partial fill reveals part of the sprite instead of squeezing it. The mesh is appended to the
 * caller's vector, and nothing is added without a RectTransform.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/math/Mathf.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// A side of zero length gives coordinate 0 instead of a division by zero.
Vector2 UvOf(const Rect& r, Vector2 p) {
    return {r.width != 0 ? (p.x - r.x) / r.width : 0, r.height != 0 ? (p.y - r.y) / r.height : 0};
}

// Where a ray from the rectangle's centre at `degrees` (counter-clockwise
// from +x) leaves the rectangle.
Vector2 BoundaryPoint(const Rect& r, float degrees) {
    const float a = degrees * Mathf::Deg2Rad;
    const float dx = std::cos(a);
    const float dy = std::sin(a);
    const float hx = r.width * 0.5f;
    const float hy = r.height * 0.5f;
    // The ray meets a vertical side at one distance and a horizontal side at another, and the
    // nearer one is where it leaves. In a 100 x 50 rectangle at 45 degrees these are about 70.7
    // and 35.4, so it leaves through the top. A direction component close to zero never reaches
    // its side and is left out.
    float t = std::numeric_limits<float>::infinity();
    if (std::fabs(dx) > 1e-7f) {
        t = std::min(t, hx / std::fabs(dx));
    }
    if (std::fabs(dy) > 1e-7f) {
        t = std::min(t, hy / std::fabs(dy));
    }
    const Vector2 c = r.Center();
    return {c.x + dx * t, c.y + dy * t};
}

}  // namespace

void Image::SetFillAmount(float amount) {
    fillAmount_ = std::isnan(amount) ? 0.0f : Mathf::Clamp01(amount);
}

Vector2 Image::PreferredSize() const {
    return Sprite ? Sprite->Size() : Vector2::Zero();
}

void Image::BuildMesh(std::vector<UiVertex>& out) const {
    const RectTransform* rect = GetRectTransform();
    if (rect == nullptr) {
        return;
    }
    const Rect r = rect->GetRect();
    switch (Type) {
        case ImageType::Simple:
            AddQuad(out, {r.XMin(), r.YMin()}, {r.XMax(), r.YMax()}, {0, 0}, {1, 1});
            return;
        case ImageType::Sliced:
            BuildSliced(out, r);
            return;
        case ImageType::Filled:
            BuildFilled(out, r);
            return;
    }
}

void Image::BuildSliced(std::vector<UiVertex>& out, const Rect& r) const {
    Vector4 border = Sprite ? Sprite->BorderUnits() : Vector4{};
    // Borders that do not fit shrink in proportion.
    const float sx = border.x + border.z > r.width && border.x + border.z > 0
                         ? r.width / (border.x + border.z)
                         : 1.0f;
    const float sy = border.y + border.w > r.height && border.y + border.w > 0
                         ? r.height / (border.y + border.w)
                         : 1.0f;
    // With side borders of 30 and 30 in a width of 40 the factor is 2/3, so each becomes 20 and
    // the middle column has no width left.
    border = {border.x * sx, border.y * sy, border.z * sx, border.w * sy};
    // Texture borders come from the unshrunk sizes, so a border squeezed on screen still shows its
    // full strip of the sprite.
    Vector4 uvBorder{};
    if (Sprite) {
        const Vector2 size = Sprite->Size();
        const Vector4 b = Sprite->BorderUnits();
        uvBorder = {size.x > 0 ? b.x / size.x : 0, size.y > 0 ? b.y / size.y : 0,
                    size.x > 0 ? b.z / size.x : 0, size.y > 0 ? b.w / size.y : 0};
    }
    const std::array<float, 4> xs{r.XMin(), r.XMin() + border.x, r.XMax() - border.z, r.XMax()};
    const std::array<float, 4> ys{r.YMin(), r.YMin() + border.y, r.YMax() - border.w, r.YMax()};
    const std::array<float, 4> us{0, uvBorder.x, 1 - uvBorder.z, 1};
    const std::array<float, 4> vs{0, uvBorder.y, 1 - uvBorder.w, 1};
    for (std::size_t i = 0; i < 3; ++i) {
        for (std::size_t j = 0; j < 3; ++j) {
            // A zero border leaves empty cells, which add no quad. Without a sprite only the
            // middle cell remains, covering the whole rectangle.
            if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) {
                continue;
            }
            AddQuad(out, {xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]},
                    {us[i + 1], vs[j + 1]});
        }
    }
}

void Image::BuildFilled(std::vector<UiVertex>& out, const Rect& r) const {
    if (fillAmount_ <= 0) {
        return;
    }
    if (Method == FillMethod::Radial360) {
        BuildRadial(out, r);
        return;
    }
    Vector2 min{r.XMin(), r.YMin()};
    Vector2 max{r.XMax(), r.YMax()};
    Vector2 uvMin{0, 0};
    Vector2 uvMax{1, 1};
    const int axis = Method == FillMethod::Horizontal ? 0 : 1;
    const float length = (max[axis] - min[axis]) * fillAmount_;
    // At amount 0.25 and width 100, origin 1 keeps the last 25 units with u from 0.75 to 1. Any
    // other origin value fills from the low end.
    if (FillOrigin == 1) {
        min[axis] = max[axis] - length;
        uvMin[axis] = 1 - fillAmount_;
    } else {
        max[axis] = min[axis] + length;
        uvMax[axis] = fillAmount_;
    }
    AddQuad(out, min, max, uvMin, uvMax);
}

void Image::BuildRadial(std::vector<UiVertex>& out, const Rect& r) const {
    static constexpr std::array<float, 4> kOriginDegrees{270, 0, 90, 180};
    // The clamp keeps an origin outside 0..3 from indexing past the table.
    const float start = kOriginDegrees[static_cast<std::size_t>(std::clamp(FillOrigin, 0, 3))];
    const float sweep = fillAmount_ * 360.0f * (FillClockwise ? -1.0f : 1.0f);
    // The sector's edge runs straight between the rectangle's corners, so
    // triangles from the centre through every corner inside the sweep cover
    // it exactly.
    std::vector<float> angles{start};
    const Vector2 c = r.Center();
    std::vector<float> corners;
    for (const Vector2 p : {Vector2{r.XMax(), r.YMax()}, Vector2{r.XMin(), r.YMax()},
                            Vector2{r.XMin(), r.YMin()}, Vector2{r.XMax(), r.YMin()}}) {
        corners.push_back(std::atan2(p.y - c.y, p.x - c.x) * Mathf::Rad2Deg);
    }
    for (float corner : corners) {
        // The corner's angle measured from the start along the sweep.
        float along = FillClockwise ? start - corner : corner - start;
        // fmod keeps the sign of its input, so adding 360 and reducing again brings the result
        // into 0..360. Clockwise from 270, a corner at -135 gives 405 and then 45;
        // counter-clockwise, a corner at 45 gives -225 and then 135.
        along = std::fmod(std::fmod(along, 360.0f) + 360.0f, 360.0f);
        // Corners exactly on either edge of the sweep are left out, because the start and end
        // angles already supply those points.
        if (along > 0 && along < std::fabs(sweep)) {
            angles.push_back(start + (FillClockwise ? -along : along));
        }
    }
    // Neighbouring angles become triangles, so the corners must follow the sweep; the start stays
    // first. A square filled 0.25 clockwise from the bottom gives 270, 225, 180, which makes two
    // triangles.
    std::sort(angles.begin() + 1, angles.end(),
              [&](float a, float b) { return FillClockwise ? a > b : a < b; });
    angles.push_back(start + sweep);
    const UiVertex centre{{c.x, c.y, 0}, UvOf(r, c), GetColor()};
    for (std::size_t i = 0; i + 1 < angles.size(); ++i) {
        const Vector2 a = BoundaryPoint(r, angles[i]);
        const Vector2 b = BoundaryPoint(r, angles[i + 1]);
        out.push_back(centre);
        out.push_back({{a.x, a.y, 0}, UvOf(r, a), GetColor()});
        out.push_back({{b.x, b.y, 0}, UvOf(r, b), GetColor()});
    }
}

}  // namespace engine
