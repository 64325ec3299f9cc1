#pragma once

#include <memory>
#include <string>

#include "engine/core/math/Vector4.h"
#include "engine/ui/Graphic.h"

namespace engine {

// The render target a raw image shows: a texture the windowed host knows by
// name (a render texture of the render layer). Held shared by the image.
class UiTexture {
public:
    virtual ~UiTexture() = default;
    [[nodiscard]] virtual const std::string& TextureName() const = 0;
    [[nodiscard]] virtual int Width() const = 0;
    [[nodiscard]] virtual int Height() const = 0;
};

// A graphic that shows a texture as it is, typically a render texture of a
// camera. Authored by TextureName; code may set the texture object instead.
// UvRect (x, y, width, height, 0..1) is the part of the texture shown.
class RawImage : public Graphic {
public:
    std::string TextureName;
    Vector4 UvRect{0, 0, 1, 1};

    [[nodiscard]] const std::shared_ptr<UiTexture>& Texture() const { return texture_; }
    // Also sets TextureName from the texture (null keeps it).
    void SetTexture(std::shared_ptr<UiTexture> texture);
    void BuildMesh(std::vector<UiVertex>& out) const override;

private:
    std::shared_ptr<UiTexture> texture_;
};

}  // namespace engine
