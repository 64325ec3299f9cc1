#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Color.h"

namespace engine {
class CanvasGroup;
class Image;
class Text;
}  // namespace engine

// The least health display of the game: it reads the local player's
// character (CharacterController::LocalPlayer) once every frame, so it never
// holds a character that could be gone.
//
// - healthFill: fill amount = Health / MaxHealth, clamped to 0..1; coloured
//   HealthColor, LowColor at or below LowFraction; once dead it is full and
//   DeadColor, so that death reads at a glance.
// - armorFill: fill amount = Armor / MaxArmor, clamped to 0..1; ArmorGroup
//   is shown (alpha 1) only while the living character has armour left.
// - Label: "HEALTH / MAX" in whole points (a living character below one
//   point still shows 1), "Dead" once dead.
// - Group: shown (alpha 1) while there is a local player, hidden (alpha 0)
//   without one (none made yet, or destroyed).
// A character whose MaxHealth or MaxArmor is 0 or less reads as empty in
// that bar, without dividing by it. Missing parts are a warning naming the
// bar's object, once, and the rest still works. Main thread only.
//
// Authored type "HealthBar"; fields "healthFill", "armorFill" (Image),
// "Label" (Text), "Group", "ArmorGroup" (CanvasGroup), "HealthColor",
// "LowColor", "DeadColor", "LowFraction".
class HealthBar final : public engine::Behaviour {
public:
    static constexpr const char* kDeadText = "Dead";

    engine::Ref<engine::Image> healthFill;
    engine::Ref<engine::Image> armorFill;
    engine::Ref<engine::Text> Label;
    engine::Ref<engine::CanvasGroup> Group;
    engine::Ref<engine::CanvasGroup> ArmorGroup;
    engine::Color HealthColor = engine::Color(0.3f, 0.8f, 0.3f, 1.0f);
    engine::Color LowColor = engine::Color(0.9f, 0.35f, 0.1f, 1.0f);
    engine::Color DeadColor = engine::Color(0.45f, 0.05f, 0.05f, 1.0f);
    // The share of MaxHealth at or below which the bar turns LowColor, 0..1.
    float LowFraction = 0.3f;

    // As of the last frame: a local player was shown, and whether it was dead.
    [[nodiscard]] bool Shown() const { return shown_; }
    [[nodiscard]] bool ShowsDeath() const { return dead_; }

    // The label for `health` of `maxHealth` points; kDeadText when `dead`.
    [[nodiscard]] static std::string LabelText(float health, float maxHealth, bool dead);
    // `value` / `maximum` clamped to 0..1; 0 when `maximum` is 0 or less.
    [[nodiscard]] static float Fraction(float value, float maximum);

    void Start() override;
    void Update() override;
    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::Update;
    }

private:
    void ShowHealth(float fraction, bool dead);
    void ShowArmor(float fraction);
    void SetLabel(const std::string& text);

    bool shown_ = false;
    bool dead_ = false;
    bool warned_ = false;
};
