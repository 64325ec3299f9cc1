/*
 * Merges the sizes reported by an object's active layout components into one minimum, preferred or
 * flexible size per axis.
 */
#include "engine/ui/LayoutElement.h"

#include <algorithm>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

float Combine(const RectTransform& rect, float fallback,
              const std::function<float(const ILayoutElement&)>& read) {
    float value = fallback;
    int best = -1000000;
    for (const auto& c : rect.GetGameObject().Components()) {
        const auto* e = dynamic_cast<const ILayoutElement*>(c.get());
        if (e == nullptr || !c->IsActiveAndEnabled()) {
            continue;
        }
        const float v = read(*e);
        // A negative size means no opinion, and it must not raise the best priority either. If
        // priority 1 says -1 and priority 0 says 80, the result is 80; if priority 1 says 120, it
        // is 120. Equal priorities take the larger value.
        if (v < 0) {
            continue;
        }
        const int priority = e->LayoutPriority();
        if (priority > best) {
            best = priority;
            value = v;
        } else if (priority == best) {
            value = std::max(value, v);
        }
    }
    return value;
}

}  // namespace

float LayoutUtility::GetMinSize(const RectTransform& rect, int axis) {
    return Combine(rect, 0, [axis](const ILayoutElement& e) {
        return axis == 0 ? e.MinWidth() : e.MinHeight();
    });
}

float LayoutUtility::GetPreferredSize(const RectTransform& rect, int axis) {
    const float preferred = Combine(rect, 0, [axis](const ILayoutElement& e) {
        return axis == 0 ? std::max(e.MinWidth(), e.PreferredWidth())
                         : std::max(e.MinHeight(), e.PreferredHeight());
    });
    // The two sizes can come from different components. If priority 1 gives only a preferred 40
    // and priority 0 a minimum of 60, the first pass yields 40 and this raises it to 60.
    return std::max(preferred, GetMinSize(rect, axis));
}

float LayoutUtility::GetFlexibleSize(const RectTransform& rect, int axis) {
    return Combine(rect, 0, [axis](const ILayoutElement& e) {
        return axis == 0 ? e.FlexibleWidth() : e.FlexibleHeight();
    });
}

bool LayoutUtility::IgnoresLayout(const RectTransform& rect) {
    const auto* element = rect.GetComponent<LayoutElement>();
    return element && element->IsActiveAndEnabled() && element->IgnoreLayout;
}

}  // namespace engine
