#pragma once

#include <memory>

#include "engine/core/math/Rect.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutInterfaces.h"

namespace engine {

// A graphic that shows a sprite (or a plain colour without one).
//   Simple: the sprite stretched over the rectangle.
//   Sliced: the sprite's borders kept at their size, the middle stretched
//           (borders shrink in proportion when the rectangle is smaller).
//   Filled: only a part, FillAmount (0..1), is drawn:
//     Horizontal from the left (FillOrigin 0) or the right (1);
//     Vertical from the bottom (0) or the top (1);
//     Radial360 around the centre, starting at the bottom (0), right (1),
//     top (2) or left (3), clockwise unless FillClockwise is false. The
//     drawn area is the sector of FillAmount x 360 degrees, cut by the
//     rectangle.
// Pointer hits use the whole rectangle whatever the fill.
class Image : public Graphic, public ILayoutElement {
public:
    enum class ImageType { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    std::shared_ptr<engine::Sprite> Sprite;
    ImageType Type = ImageType::Simple;
    FillMethod Method = FillMethod::Radial360;
    int FillOrigin = 0;
    bool FillClockwise = true;

    [[nodiscard]] float FillAmount() const { return fillAmount_; }
    // Clamped to 0..1; NaN reads as 0.
    void SetFillAmount(float amount);

    // The sprite's size in interface units (0, 0 without a sprite).
    [[nodiscard]] Vector2 PreferredSize() const;
    [[nodiscard]] float MinWidth() const override { return 0; }
    [[nodiscard]] float PreferredWidth() const override { return PreferredSize().x; }
    [[nodiscard]] float MinHeight() const override { return 0; }
    [[nodiscard]] float PreferredHeight() const override { return PreferredSize().y; }

    void BuildMesh(std::vector<UiVertex>& out) const override;

private:
    void BuildSliced(std::vector<UiVertex>& out, const engine::Rect& r) const;
    void BuildFilled(std::vector<UiVertex>& out, const engine::Rect& r) const;
    void BuildRadial(std::vector<UiVertex>& out, const engine::Rect& r) const;

    float fillAmount_ = 1;
    friend struct UiReflection;
};

}  // namespace engine
