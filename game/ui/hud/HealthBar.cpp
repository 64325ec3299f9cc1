/*
 * Shows the local player's health, armour and label, polled every frame. Update fetches the player
 * afresh, turns the values into fractions and text with the static helpers Fraction and LabelText,
 * and passes the results to ShowHealth, ShowArmor and SetLabel. Without a player it only hides the
 * groups and clears the death state.
 */
#include "game/ui/hud/HealthBar.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/characters/character/CharacterController.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<HealthBar>("HealthBar")
        .Base<engine::Behaviour>()
        .Field("healthFill", &HealthBar::healthFill)
        .Field("armorFill", &HealthBar::armorFill)
        .Field("Label", &HealthBar::Label)
        .Field("Group", &HealthBar::Group)
        .Field("ArmorGroup", &HealthBar::ArmorGroup)
        .Field("HealthColor", &HealthBar::HealthColor)
        .Field("LowColor", &HealthBar::LowColor)
        .Field("DeadColor", &HealthBar::DeadColor)
        .Field("LowFraction", &HealthBar::LowFraction);
    return true;
}();

// Writes only when the alpha differs, since Update calls this every frame with mostly unchanged
// values.
void SetAlpha(const engine::Ref<engine::CanvasGroup>& group, float alpha) {
    if (engine::CanvasGroup* g = group.Get(); g != nullptr && g->GetAlpha() != alpha) {
        g->SetAlpha(alpha);
    }
}

}  // namespace

float HealthBar::Fraction(float value, float maximum) {
    // The negated comparison also catches a NaN maximum, which `maximum <= 0` would let through.
    if (!(maximum > 0.0f) || !std::isfinite(value)) {
        return 0.0f;
    }
    // 150 of 100 gives 1 and -5 of 100 gives 0.
    return std::clamp(value / maximum, 0.0f, 1.0f);
}

std::string HealthBar::LabelText(float health, float maxHealth, bool dead) {
    if (dead) {
        return kDeadText;
    }
    // `top` is kept at 0 or more because std::clamp needs its lower bound not to exceed the upper
    // one. A maximum that is not finite counts as 0.
    const float top = std::isfinite(maxHealth) ? std::max(maxHealth, 0.0f) : 0.0f;
    // Health 0.2 of 100 stays 0.2 here and is rounded up below, giving "1 / 100".
    const float points = std::isfinite(health) ? std::clamp(health, 0.0f, top) : 0.0f;
    // A living character never reads 0: a fraction of a point shows as 1.
    const auto shown = static_cast<long>(std::ceil(points));
    return std::to_string(shown) + " / " + std::to_string(static_cast<long>(std::nearbyint(top)));
}

void HealthBar::Start() {
    if ((!healthFill.IsAlive() || !Group.IsAlive()) && !warned_) {
        warned_ = true;
        engine::Debug::LogWarning("HealthBar '" + GetGameObject().Name() +
                                  "': no healthFill or Group; the bar shows less");
    }
}

void HealthBar::Update() {
    const Ostrel::CharacterController* player = Ostrel::CharacterController::LocalPlayer();
    shown_ = player != nullptr;
    SetAlpha(Group, shown_ ? 1.0f : 0.0f);
    if (player == nullptr) {
        // Cleared so that ShowsDeath does not keep reporting a player who is gone.
        dead_ = false;
        SetAlpha(ArmorGroup, 0.0f);
        return;
    }
    dead_ = player->Dead;
    // Death passes a full fraction instead of the real one, so the whole bar takes DeadColor.
    ShowHealth(dead_ ? 1.0f : Fraction(player->Health, player->MaxHealth), dead_);
    ShowArmor(dead_ ? 0.0f : Fraction(player->Armor, player->MaxArmor));
    SetLabel(LabelText(player->Health, player->MaxHealth, dead_));
}

void HealthBar::ShowHealth(float fraction, bool dead) {
    engine::Image* fill = healthFill.Get();
    if (fill == nullptr) {
        return;
    }
    fill->SetFillAmount(fraction);
    if (dead) {
        fill->SetColor(DeadColor);
    } else {
        // With LowFraction 0.3, 25 of 100 points is low. A maximum of 0 gives fraction 0 and so
        // LowColor as well.
        fill->SetColor(fraction <= LowFraction ? LowColor : HealthColor);
    }
}

void HealthBar::ShowArmor(float fraction) {
    SetAlpha(ArmorGroup, fraction > 0.0f ? 1.0f : 0.0f);
    if (engine::Image* fill = armorFill.Get()) {
        fill->SetFillAmount(fraction);
    }
}

void HealthBar::SetLabel(const std::string& text) {
    engine::Text* label = Label.Get();
    // Unchanged text is not set again, although this runs every frame.
    if (label != nullptr && label->GetText() != text) {
        label->SetText(text);
    }
}
