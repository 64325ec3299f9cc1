#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <unordered_map>
#include <vector>

namespace stealth {

// One rasterised glyph: where it lies in the atlas (texels, origin at the
// atlas's bottom-left) and how it sits on the baseline (pixels, y up).
struct AtlasGlyph {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int bearingX = 0;  // from the pen to the bitmap's left edge
    int bearingY = 0;  // from the baseline up to the bitmap's top edge
    float advance = 0;
};

// Glyphs of the interface's font rasterised with FreeType into one coverage
// atlas (one byte per texel, rows from the bottom), by code point, pixel
// size and weight. The font is DejaVu Sans Mono (regular and bold) from the
// system's font folder, or the files named by STEALTH_FONT and
// STEALTH_FONT_BOLD. A missing font is an error naming the files tried,
// once, and then no text is drawn. When the atlas is full, glyphs not yet in
// it are skipped until Reset() (the drawer resets it when that happened).
class GlyphAtlas {
public:
    static constexpr int kSize = 1024;
    static constexpr int kMaxPixelSize = 256;

    GlyphAtlas();
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // Whether a font loaded.
    [[nodiscard]] bool Usable() const;
    // The glyph, rasterised now when new; null when it cannot be had (no
    // font, a size outside 1..kMaxPixelSize, a full atlas). A glyph the font
    // lacks is the font's replacement glyph.
    [[nodiscard]] const AtlasGlyph* Find(char32_t codePoint, int pixelSize, bool bold);
    // The font's ascender and descender (positive below) at a pixel size.
    [[nodiscard]] float Ascender(int pixelSize) const;
    [[nodiscard]] float Descender(int pixelSize) const;

    [[nodiscard]] const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
    // True after a change not yet taken (TakeDirty clears it).
    [[nodiscard]] bool TakeDirty();
    [[nodiscard]] bool Full() const { return full_; }
    // Forgets every glyph and clears the atlas.
    void Reset();

private:
    struct Face;

    bool Place(int width, int height, int& x, int& y);

    std::unique_ptr<Face> regular_;
    std::unique_ptr<Face> bold_;
    std::unordered_map<std::uint64_t, AtlasGlyph> glyphs_;
    std::vector<std::uint8_t> pixels_;
    int shelfX_ = 0;
    int shelfY_ = 0;
    int shelfHeight_ = 0;
    bool dirty_ = true;
    bool full_ = false;
};

}  // namespace stealth
