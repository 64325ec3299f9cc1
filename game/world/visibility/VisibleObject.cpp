/*
 * Fades an object's renderers through the alpha of their material colour and runs the callers'
 * actions once it is hidden. Show and Hide set the wanted state and collect the renderers, Update
 * moves level_ towards the target, ApplyLevel writes the alphas, and Finish ends the fade. Each
 * material's full alpha is noted before it is first lowered, and every fade scales from that note.
 * A request during a fade starts from the current level_, so the direction turns without a jump.
 */
#include "game/world/visibility/VisibleObject.h"

#include <algorithm>
#include <utility>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<VisibleObject>("VisibleObject")
        .Base<engine::Behaviour>()
        .Field("FadeTime", &VisibleObject::FadeTime)
        .Property("ForceHide", &VisibleObject::ForceHide, &VisibleObject::SetForceHide,
                  engine::kAuthored | engine::kSaved);
    return true;
}();

constexpr const char* kColor = "_Color";

// Smooths the linear level so that a fade starts and ends gently: 0, 0.5 and 1 stay as they are,
// while 0.25 becomes 0.0625 * 2.5 = 0.156.
float Eased(float level) {
    return level * level * (3.0f - 2.0f * level);
}

}  // namespace

void VisibleObject::Show() {
    // Showing cancels the hide, so its waiting actions are dropped without being run.
    pending_.clear();
    if (visible_ && !Fading()) {
        return;
    }
    visible_ = true;
    if (FadeTime <= 0.0f) {
        ShowImmediate();
        return;
    }
    CollectFaded();
}

void VisibleObject::ShowImmediate() {
    pending_.clear();
    visible_ = true;
    level_ = 1.0f;
    Finish();
}

void VisibleObject::Hide(bool immidiate, Action action) {
    if (action) {
        // Actions add up: a second Hide during a fade keeps the first one's action, and both run
        // in order at the end.
        pending_.push_back(std::move(action));
    }
    // Must be read before visible_ changes. An object already hidden skips Finish, as its
    // renderers are done, but still runs the new action at once.
    const bool wasHidden = !visible_ && !Fading();
    visible_ = false;
    if (immidiate || FadeTime <= 0.0f || wasHidden || level_ <= 0.0f) {
        level_ = 0.0f;
        if (!wasHidden) {
            Finish();
        }
        RunPendingActions();
        return;
    }
    CollectFaded();
}

void VisibleObject::SetForceHide(bool value) {
    forceHide_ = value;
    if (!visible_) {
        return;
    }
    if (value) {
        Hide(false, {});
    } else {
        Show();
    }
}

void VisibleObject::Update() {
    if (!Fading()) {
        return;
    }
    const float target = Target();
    // FadeTime can change while a fade runs; this keeps the division below from a zero.
    if (FadeTime <= 0.0f) {
        level_ = target;
    } else {
        const float step = engine::Time::DeltaTime() / FadeTime;
        level_ =
            target > level_ ? std::min(target, level_ + step) : std::max(target, level_ - step);
    }
    if (Fading()) {
        ApplyLevel();
        return;
    }
    Finish();
    if (!visible_) {
        RunPendingActions();
    }
}

void VisibleObject::OnDestroy() {
    pending_.clear();
    faded_.clear();
}

std::vector<engine::Renderer*> VisibleObject::Renderers() const {
    return GetGameObject().GetComponentsInChildren<engine::Renderer>(true);
}

void VisibleObject::CollectFaded() {
    // Forgets materials that no longer exist, so the list does not grow with each replaced
    // material.
    std::erase_if(fullAlphas_, [](const FullAlpha& entry) { return entry.material.expired(); });
    faded_.clear();
    for (engine::Renderer* renderer : Renderers()) {
        // Needed for a fade in, since a finished hide left the renderers off and the fade would
        // not be seen.
        renderer->SetEnabled(true);
        for (const auto& material : renderer->GetMaterials()) {
            if (material && material->HasProperty(kColor)) {
                (void)FullAlphaOf(material);
            }
        }
        faded_.emplace_back(renderer);
    }
    ApplyLevel();
}

void VisibleObject::ApplyLevel() {
    const float eased = Eased(level_);
    for (const auto& ref : faded_) {
        engine::Renderer* renderer = ref.Get();
        if (renderer == nullptr) {
            continue;
        }
        for (const auto& material : renderer->SharedMaterials()) {
            if (material && material->HasProperty(kColor)) {
                engine::Color color = material->GetColor(kColor);
                // Scales the noted alpha, not the current one, which would shrink further with
                // each frame. A full alpha of 0.8 at level 0.5 gives 0.4.
                color.a = FullAlphaOf(material) * eased;
                material->SetColor(kColor, color);
            }
        }
    }
}

// At an end of a fade: renderers switched to the state asked for and every
// faded material back at its full alpha.
void VisibleObject::Finish() {
    // Level 1 restores the full alphas even after a hide, where the disabled renderers do the
    // hiding. This has to come before faded_ is cleared, because ApplyLevel walks that list;
    // level_ then takes its real end value.
    level_ = 1.0f;
    ApplyLevel();
    level_ = Target();
    faded_.clear();
    for (engine::Renderer* renderer : Renderers()) {
        renderer->SetEnabled(visible_);
    }
}

void VisibleObject::RunPendingActions() {
    // Taken out first, so that an action which calls Hide adds to a fresh list and not to the one
    // being walked.
    std::vector<Action> actions = std::move(pending_);
    pending_.clear();
    // An action may destroy this object; the reference is checked before each further action, and
    // the rest are then dropped.
    const engine::Ref<VisibleObject> self(this);
    for (auto& action : actions) {
        if (!self.IsAlive()) {
            return;
        }
        action();
    }
}

float VisibleObject::FullAlphaOf(const std::shared_ptr<engine::Material>& material) {
    for (const FullAlpha& entry : fullAlphas_) {
        if (entry.material.lock() == material) {
            return entry.alpha;
        }
    }
    // First meeting with this material: its present alpha counts as the full one, so this must
    // happen before a fade has lowered it.
    const float alpha = material->GetColor(kColor).a;
    fullAlphas_.push_back(FullAlpha{material, alpha});
    return alpha;
}
