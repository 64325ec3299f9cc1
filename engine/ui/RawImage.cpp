/*
 * Keeps a texture with its name and draws it as a single quad over the object's rectangle.
 */
#include "engine/ui/RawImage.h"

#include "engine/ui/RectTransform.h"

namespace engine {

void RawImage::SetTexture(std::shared_ptr<engine::Texture> texture) {
    texture_ = std::move(texture);
    if (texture_) {
        TextureName = texture_->Name();
    }
}

void RawImage::BuildMesh(std::vector<UiVertex>& out) const {
    const RectTransform* rect = GetRectTransform();
    if (rect == nullptr) {
        return;
    }
    const Rect r = rect->GetRect();
    // A UvRect of (0.25, 0, 0.5, 1) shows u from 0.25 to 0.75.
    AddQuad(out, {r.XMin(), r.YMin()}, {r.XMax(), r.YMax()}, {UvRect.x, UvRect.y},
            {UvRect.x + UvRect.z, UvRect.y + UvRect.w});
}

}  // namespace engine
