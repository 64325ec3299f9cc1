#pragma once

#include "engine/ui/UIBehaviour.h"

namespace engine {

class GameObject;

// A group setting for a subtree of widgets. Alpha multiplies down the chain
// of groups above a widget; interactable and blocks-raycasts hold only when
// every group in the chain allows them. A group with IgnoreParentGroups ends
// the chain: groups above it do not count. Disabled groups and groups on
// inactive objects do not count.
class CanvasGroup final : public UIBehaviour {
public:
    float Alpha = 1;  // 0..1
    bool Interactable = true;
    bool BlocksRaycasts = true;
    bool IgnoreParentGroups = false;

    [[nodiscard]] float GetAlpha() const { return Alpha; }
    // Clamped to 0..1.
    void SetAlpha(float alpha);

    // The chain's results for a widget on `object`.
    [[nodiscard]] static float EffectiveAlpha(const GameObject& object);
    [[nodiscard]] static bool AllowsInteraction(const GameObject& object);
    [[nodiscard]] static bool AllowsRaycasts(const GameObject& object);

    [[nodiscard]] UpdatePhases Phases() const override { return UpdatePhases::None; }
};

}  // namespace engine
