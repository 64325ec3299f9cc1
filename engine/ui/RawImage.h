#pragma once

#include <memory>
#include <string>

#include "engine/core/math/Vector4.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

namespace engine {

// A graphic that shows a texture as it is, typically a render texture of a
// camera. Authored by TextureName (the texture's name, which the windowed
// host draws from); code may set the texture object instead.
// UvRect (x, y, width, height, 0..1) is the part of the texture shown.
class RawImage : public Graphic {
public:
    std::string TextureName;
    Vector4 UvRect{0, 0, 1, 1};

    [[nodiscard]] const std::shared_ptr<engine::Texture>& Texture() const { return texture_; }
    // Also sets TextureName from the texture (null keeps it).
    void SetTexture(std::shared_ptr<engine::Texture> texture);
    void BuildMesh(std::vector<UiVertex>& out) const override;

private:
    std::shared_ptr<engine::Texture> texture_;
};

}  // namespace engine
