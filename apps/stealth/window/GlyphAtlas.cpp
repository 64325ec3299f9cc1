/*
 * Rasterises glyphs on demand and packs them into a single coverage image. Find answers from the
 * glyph map or renders through FreeType, asks Place for room, and copies the bitmap in; the dirty
 * flag then tells the owner to upload the image again. Space is handed out in shelves from the
 * bottom up and is reclaimed only by Reset. Pointers from Find stay valid as the map grows, but
 * not past a Reset.
 */
#include "apps/stealth/window/GlyphAtlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/core/Debug.h"

namespace stealth {

namespace {

// The empty texel to the right of and above each glyph keeps linear filtering from picking up its
// neighbour.
constexpr int kPadding = 1;

// Where Debian's fonts-dejavu-core puts its files.
constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu/";

std::filesystem::path FontFile(const char* variable, const char* name) {
    // A variable that is set but empty counts as unset.
    if (const char* chosen = std::getenv(variable); chosen != nullptr && *chosen != '\0') {
        return chosen;
    }
    return std::filesystem::path(kFontFolder) / name;
}

}  // namespace

// A FreeType library and one face of it; FreeType's handles are C
// pointers owned here.
struct GlyphAtlas::Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    int pixelSize = 0;

    // The face belongs to the library, so it is released first.
    ~Face() {
        if (face != nullptr) {
            FT_Done_Face(face);
        }
        if (library != nullptr) {
            FT_Done_FreeType(library);
        }
    }

    static std::unique_ptr<Face> Open(const std::filesystem::path& file) {
        auto self = std::make_unique<Face>();
        // On failure the destructor of self releases whatever was already opened.
        if (FT_Init_FreeType(&self->library) != 0 ||
            FT_New_Face(self->library, file.c_str(), 0, &self->face) != 0) {
            return nullptr;
        }
        return self;
    }

    bool SetSize(int pixels) {
        // Skips FreeType when the size is unchanged, as for a run of text in one size.
        if (pixels == pixelSize) {
            return true;
        }
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels)) != 0) {
            return false;
        }
        pixelSize = pixels;
        return true;
    }
};

GlyphAtlas::GlyphAtlas() : pixels_(static_cast<std::size_t>(kSize) * kSize, 0) {
    const std::filesystem::path regular = FontFile("STEALTH_FONT", "DejaVuSansMono.ttf");
    const std::filesystem::path bold = FontFile("STEALTH_FONT_BOLD", "DejaVuSansMono-Bold.ttf");
    regular_ = Face::Open(regular);
    bold_ = Face::Open(bold);
    // Only the regular face is required; without the bold one, Find uses regular for bold text.
    if (!regular_) {
        engine::Debug::LogErrorFormat(
            "No font for the interface's text: '{0}' cannot be opened; text is not drawn",
            regular.string());
    }
}

// Defined here because unique_ptr needs the complete Face to destroy it.
GlyphAtlas::~GlyphAtlas() = default;

bool GlyphAtlas::Usable() const {
    return regular_ != nullptr;
}

bool GlyphAtlas::TakeDirty() {
    const bool was = dirty_;
    dirty_ = false;
    return was;
}

void GlyphAtlas::Reset() {
    glyphs_.clear();
    std::fill(pixels_.begin(), pixels_.end(), 0);
    shelfX_ = 0;
    shelfY_ = 0;
    shelfHeight_ = 0;
    dirty_ = true;
    full_ = false;
}

bool GlyphAtlas::Place(int width, int height, int& x, int& y) {
    // A glyph larger than the whole atlas fails without marking it full, since a reset would not
    // make it fit.
    if (width + kPadding > kSize || height + kPadding > kSize) {
        return false;
    }
    // Starts a new shelf above the tallest glyph of this one. At shelfX_ 1020, a glyph 10 wide
    // needs 1020 + 10 + 1 = 1031 texels, more than 1024, so it moves up.
    if (shelfX_ + width + kPadding > kSize) {
        shelfY_ += shelfHeight_;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    if (shelfY_ + height + kPadding > kSize) {
        full_ = true;
        return false;
    }
    x = shelfX_;
    y = shelfY_;
    shelfX_ += width + kPadding;
    shelfHeight_ = std::max(shelfHeight_, height + kPadding);
    return true;
}

const AtlasGlyph* GlyphAtlas::Find(char32_t codePoint, int pixelSize, bool bold) {
    Face* face = bold && bold_ ? bold_.get() : regular_.get();
    if (face == nullptr || pixelSize < 1 || pixelSize > kMaxPixelSize) {
        return nullptr;
    }
    // The size is at most 256, so shifted by one it stays below the code point's bits. 'A' (65) at
    // 16 pixels gives 65 * 65536 + 32 = 4259872, and 4259873 in bold. Bold text drawn with the
    // regular face shares the regular entry.
    const std::uint64_t key = (static_cast<std::uint64_t>(codePoint) << 16) |
                              (static_cast<std::uint64_t>(pixelSize) << 1) |
                              (face == bold_.get() ? 1u : 0u);
    if (const auto it = glyphs_.find(key); it != glyphs_.end()) {
        return &it->second;
    }
    // Checked after the lookup, so glyphs already stored are still found in a full atlas.
    if (full_ || !face->SetSize(pixelSize) ||
        FT_Load_Char(face->face, codePoint, FT_LOAD_RENDER) != 0) {
        return nullptr;
    }
    const FT_GlyphSlot slot = face->face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    AtlasGlyph glyph;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.height = static_cast<int>(bitmap.rows);
    glyph.bearingX = slot->bitmap_left;
    glyph.bearingY = slot->bitmap_top;
    // FreeType gives the advance in 64ths of a pixel: 640 means 10 pixels.
    glyph.advance = static_cast<float>(slot->advance.x) / 64.0f;
    // A blank glyph such as a space takes no room but is still stored for its advance.
    if (glyph.width > 0 && glyph.height > 0) {
        if (!Place(glyph.width, glyph.height, glyph.x, glyph.y)) {
            return nullptr;
        }
        // FreeType's rows run downwards; the atlas's run upwards.
        for (int row = 0; row < glyph.height; ++row) {
            const std::uint8_t* source =
                bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
            // A glyph 3 rows high at y 5 puts its top row at 5 + 2 = 7 and its last at 5.
            const int atlasRow = glyph.y + (glyph.height - 1 - row);
            std::copy_n(source, glyph.width,
                        pixels_.begin() + static_cast<std::ptrdiff_t>(atlasRow) * kSize + glyph.x);
        }
        dirty_ = true;
    }
    return &glyphs_.emplace(key, glyph).first->second;
}

float GlyphAtlas::Ascender(int pixelSize) const {
    // Without usable font units, 0.8 and Descender's 0.2 share out the pixel size as the line's
    // height.
    if (!regular_ || regular_->face->units_per_EM == 0) {
        return static_cast<float>(pixelSize) * 0.8f;
    }
    return static_cast<float>(regular_->face->ascender) * static_cast<float>(pixelSize) /
           static_cast<float>(regular_->face->units_per_EM);
}

float GlyphAtlas::Descender(int pixelSize) const {
    if (!regular_ || regular_->face->units_per_EM == 0) {
        return static_cast<float>(pixelSize) * 0.2f;
    }
    // FreeType's descender is negative below the baseline, so the sign is turned.
    return -static_cast<float>(regular_->face->descender) * static_cast<float>(pixelSize) /
           static_cast<float>(regular_->face->units_per_EM);
}

}  // namespace stealth
