/*
 * Mirrors the security manager's alert level onto a bar. Start places the threshold mark once,
 * while Update looks the manager up again each frame and sets the group's alpha, the fill amount
 * and the colour from it. Each widget is checked separately, so a missing one leaves the others
 * working.
 */
#include "game/ui/hud/AlertMeter.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/ai/security/SecurityManager.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<AlertMeter>("AlertMeter")
        .Base<engine::Behaviour>()
        .Field("fillImage", &AlertMeter::fillImage)
        .Field("Threshold", &AlertMeter::Threshold)
        .Field("Group", &AlertMeter::Group)
        .Field("NormalColor", &AlertMeter::NormalColor)
        .Field("AlertColor", &AlertMeter::AlertColor);
    return true;
}();

}  // namespace

void AlertMeter::Start() {
    const SecurityManager* security = SecurityManager::Instance();
    engine::RectTransform* mark = Threshold.Get();
    if (security != nullptr && mark != nullptr) {
        // Both anchors share one x, so a threshold of 0.6 puts the mark at 60% of its parent's
        // width, over the full height.
        mark->SetAnchorMin({security->AlertTreshhold, 0.0f});
        mark->SetAnchorMax({security->AlertTreshhold, 1.0f});
    }
    if ((!fillImage.IsAlive() || !Group.IsAlive()) && !warned_) {
        warned_ = true;
        engine::Debug::LogWarning("AlertMeter '" + GetGameObject().Name() +
                                  "': no fillImage or Group; the meter shows less");
    }
}

void AlertMeter::Update() {
    const SecurityManager* security = SecurityManager::Instance();
    // Without a manager the level falls to 0, which also empties the fill and returns it to
    // NormalColor.
    const float level = security != nullptr ? security->AlertLevel : 0.0f;
    shown_ = security != nullptr && level > kShowAbove;
    if (engine::CanvasGroup* group = Group.Get()) {
        group->SetAlpha(shown_ ? 1.0f : 0.0f);
    }
    if (engine::Image* fill = fillImage.Get()) {
        fill->SetFillAmount(level);
        // Strict comparison: with a threshold of 0.6, a level of exactly 0.6 keeps NormalColor.
        const bool red = security != nullptr && level > security->AlertTreshhold;
        fill->SetColor(red ? AlertColor : NormalColor);
    }
}
