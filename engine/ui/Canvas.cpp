/*
 * Fits a root canvas to the screen and finds the root canvas for any object. Waking adds a
 * RectTransform if there is none, and enabling calls UpdateScreenRect, which takes its scale from
 * ComputeScale. A canvas nested below another returns early there and keeps the rectangle it has.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/math/Mathf.h"
#include "engine/platform/Device.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiService.h"

namespace engine {

bool Canvas::IsRootCanvas() const {
    for (Transform* t = GetTransform().Parent(); t; t = t->Parent()) {
        if (t->GetComponent<Canvas>()) {
            return false;
        }
    }
    return true;
}

Canvas* Canvas::RootCanvasOf(const GameObject& object) {
    Canvas* found = nullptr;
    for (const GameObject* o = &object; o; o = o->Parent()) {
        if (auto* c = o->GetComponent<Canvas>()) {
            // Overwritten on the way up, so the topmost canvas wins over the nearest one.
            found = c;
        }
    }
    return found;
}

float Canvas::ComputeScale() const {
    if (UiScaleMode == ScaleMode::ConstantPixelSize) {
        return ScaleFactor > 0 && std::isfinite(ScaleFactor) ? ScaleFactor : 1.0f;
    }
    const float w = static_cast<float>(Device::ScreenWidth());
    const float h = static_cast<float>(Device::ScreenHeight());
    if (ReferenceResolution.x <= 0 || ReferenceResolution.y <= 0) {
        return 1.0f;
    }
    // Example: a 1600x600 screen against 800x600 gives logs 1 and 0; with a match of 0.5 they
    // blend to 0.5, so the scale is 2^0.5, about 1.41.
    const float logWidth = std::log2(w / ReferenceResolution.x);
    const float logHeight = std::log2(h / ReferenceResolution.y);
    const float blended = Mathf::Lerp(logWidth, logHeight, MatchWidthOrHeight);
    return std::exp2(blended);
}

void Canvas::UpdateScreenRect() {
    RectTransform* rect = GetRectTransform();
    if (rect == nullptr || !IsRootCanvas()) {
        return;
    }
    const float w = static_cast<float>(Device::ScreenWidth());
    const float h = static_cast<float>(Device::ScreenHeight());
    const float scale = ComputeScale();
    GetTransform().SetLocalScale({scale, scale, scale});
    GetTransform().SetLocalRotation(Quaternion::Identity());
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({0, 0});
    rect->SetPivot({0.5f, 0.5f});
    // Dividing by the scale cancels the local scale set above: 1600 pixels at scale 2 become 800
    // units, which still cover 1600 pixels.
    rect->SetSizeDelta({w / scale, h / scale});
    // The rectangle takes this position up as its anchored position.
    GetTransform().SetPosition({w * 0.5f, h * 0.5f, 0});
}

void Canvas::Awake() {
    if (GetRectTransform() == nullptr) {
        GetGameObject().AddComponent<RectTransform>();
    }
    (void)UiService::Of(GetGameObject().GetWorld());
}

void Canvas::OnEnable() {
    UpdateScreenRect();
}

}  // namespace engine
