/*
 * Feeds a component's string and settings to TextGenerator and turns the resulting layout into
 * quads. Settings gathers the fields for layout, best fit and preferred sizes alike, so they all
 * measure with the same options. The layout is computed afresh on each call.
 */
#include "engine/ui/Text.h"

#include "engine/ui/RectTransform.h"

namespace engine {

TextSettings Text::Settings(Vector2 extents) const {
    TextSettings s;
    s.fontSize = FontSize;
    s.lineSpacing = LineSpacing;
    s.alignment = Alignment;
    s.richText = RichText;
    s.horizontalOverflow = HorizontalOverflow;
    s.verticalOverflow = VerticalOverflow;
    // This is the base colour; rich-text colour tags override it for the characters they enclose.
    s.color = GetColor();
    s.extents = extents;
    s.bestFit = BestFit;
    s.minSize = MinSize;
    s.maxSize = MaxSize;
    s.maxVisibleCharacters = MaxVisibleCharacters;
    return s;
}

TextLayoutResult Text::Layout() const {
    const RectTransform* rect = GetRectTransform();
    return TextGenerator::Generate(text_, Settings(rect ? rect->Size() : Vector2::Zero()));
}

int Text::BestFitSize(Vector2 extents) const {
    return TextGenerator::BestFitSize(text_, Settings(extents));
}

float Text::PreferredWidth() const {
    return TextGenerator::PreferredWidth(text_, Settings(Vector2::Zero()));
}

float Text::PreferredHeight() const {
    const RectTransform* rect = GetRectTransform();
    return TextGenerator::PreferredHeight(text_, Settings(rect ? rect->Size() : Vector2::Zero()));
}

void Text::BuildMesh(std::vector<UiVertex>& out) const {
    const RectTransform* rect = GetRectTransform();
    if (rect == nullptr) {
        return;
    }
    const Rect r = rect->GetRect();
    for (const TextGlyph& g : Layout().glyphs) {
        if (!g.visible || g.codePoint == U' ') {
            continue;
        }
        // Glyph positions count from the rectangle's lower-left corner, so its minimum is added.
        // The box is as wide as the advance and as tall as the glyph's size.
        const Vector2 min{r.XMin() + g.position.x, r.YMin() + g.position.y};
        const Vector2 max{min.x + g.advance, min.y + g.size};
        AddQuad(out, min, max, {0, 0}, {1, 1}, g.color);
    }
}

}  // namespace engine
