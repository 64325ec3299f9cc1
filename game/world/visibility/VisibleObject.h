#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "game/framework/save/ISaved.h"

namespace engine {
class Material;
class Renderer;
}  // namespace engine

// The part of an object that the player's line of sight shows and hides:
// every renderer on this object and its children (inactive ones included).
//
// A fade moves a level from 0 (hidden) to 1 (shown) at 1 / FadeTime per
// second of scaled frame time, so replays fade alike. While a level lies
// between the ends, the renderers are enabled and the alpha of each of their
// materials' "_Color" is its full alpha times the eased level; a material
// without "_Color" is only switched at the ends. A fade to hidden disables
// the renderers when it ends; at either end every alpha is back at full, so
// an enabled renderer always draws as authored. Faded materials are the
// renderers' own copies (Renderer::GetMaterials); immediate changes only
// switch renderers.
//
// Visible is the state last asked for: it turns false when a hide is asked
// and true when a show is asked, before any fade ends. A show asked while a
// hide fades (or the reverse) continues from the current level.
//
// Hide actions: each action given to Hide is called exactly once, when the
// object has become hidden: at once for an immediate hide or when already
// hidden, else when the fade ends (several hides during one fade are called
// in the order given). A show that overtakes the fade drops the pending
// actions uncalled, since the object never became hidden; so does the
// object's destruction. An action may destroy this object.
//
// Checkpoints carry ForceHide. Main thread only.
class VisibleObject final : public engine::Behaviour, public Ostrel::GameSave::ISaved {
public:
    using Action = std::function<void()>;

    // Seconds of a full fade, > 0; 0 or less makes every fade immediate.
    float FadeTime = 0.5f;

    [[nodiscard]] bool Visible() const { return visible_; }
    // Fades the renderers in from the current level.
    void Show();
    void ShowImmediate();
    // Hides with a fade then calls `action`, or at once when `immidiate`
    // (then `action` is called before returning). An empty action is none.
    void Hide(bool immidiate, Action action);
    void HideImmediate() { Hide(true, {}); }

    [[nodiscard]] bool ForceHide() const { return forceHide_; }
    // Stored; while the object is Visible, true hides it with a fade and
    // false shows it. Hidden, only the value changes.
    void SetForceHide(bool value);

    // The fade level: 0 hidden, 1 shown.
    [[nodiscard]] float Level() const { return level_; }
    [[nodiscard]] bool Fading() const { return level_ != Target(); }

    void OnLoad() override {}
    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::Update;
    }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    struct FullAlpha {
        std::weak_ptr<engine::Material> material;
        float alpha = 1.0f;
    };

    [[nodiscard]] float Target() const { return visible_ ? 1.0f : 0.0f; }
    [[nodiscard]] std::vector<engine::Renderer*> Renderers() const;
    void CollectFaded();
    void ApplyLevel();
    void Finish();
    void RunPendingActions();
    [[nodiscard]] float FullAlphaOf(const std::shared_ptr<engine::Material>& material);

    bool visible_ = true;
    bool forceHide_ = false;
    float level_ = 1.0f;
    // Renderers taking part in the current fade, by reference: one destroyed
    // during the fade is skipped.
    std::vector<engine::Ref<engine::Renderer>> faded_;
    std::vector<FullAlpha> fullAlphas_;
    std::vector<Action> pending_;
};
