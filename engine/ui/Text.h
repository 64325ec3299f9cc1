#pragma once

#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/TextGenerator.h"

namespace engine {

// A graphic that shows UTF-8 text in its rectangle, laid out by
// TextGenerator's metrics model (see there: sizes, wrapping, best fit, rich
// text, the visible-character limit). The windowed host draws the glyphs
// with FontName's font at the laid-out places.
class Text : public Graphic, public ILayoutElement {
public:
    std::string FontName;
    int FontSize = 14;
    float LineSpacing = 1;
    TextAnchor Alignment = TextAnchor::UpperLeft;
    bool RichText = true;
    HorizontalWrapMode HorizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode VerticalOverflow = VerticalWrapMode::Truncate;
    bool BestFit = false;
    int MinSize = 10;
    int MaxSize = 40;
    // Characters shown from the start; -1 shows all.
    int MaxVisibleCharacters = -1;

    [[nodiscard]] const std::string& GetText() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }

    // The settings for this text in a rectangle of `extents`.
    [[nodiscard]] TextSettings Settings(Vector2 extents) const;
    // The layout in the current rectangle (glyphs relative to its lower-left
    // corner).
    [[nodiscard]] TextLayoutResult Layout() const;
    // The size best fit would choose for this text in `extents`.
    [[nodiscard]] int BestFitSize(Vector2 extents) const;

    // Layout element: preferred width is the unwrapped width, preferred
    // height the wrapped height at the current width.
    [[nodiscard]] float MinWidth() const override { return 0; }
    [[nodiscard]] float PreferredWidth() const override;
    [[nodiscard]] float MinHeight() const override { return 0; }
    [[nodiscard]] float PreferredHeight() const override;

    // One quad per visible glyph box, in the glyph's colour.
    void BuildMesh(std::vector<UiVertex>& out) const override;

private:
    std::string text_;
    friend struct UiReflection;
};

}  // namespace engine
