/*
 * Shows what guards are saying as text labels over their heads. Each late update Refresh walks the
 * guard voices, projects each speaker's head through the main camera, and takes the next label
 * from a pool that Label grows on demand. SubtitleOf supplies the text, and labels left over are
 * hidden rather than destroyed.
 */
#include "game/ai/voice/BarkSubtitles.h"

#include <optional>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ai/voice/GuardVoice.h"
#include "game/framework/localization/LocalizedString.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<BarkSubtitles>("BarkSubtitles")
        .Base<engine::Behaviour>()
        .Field("Offset", &BarkSubtitles::Offset)
        .Field("FontSize", &BarkSubtitles::FontSize);
    return true;
}();

// The anchors meet in one point, so these are the label's full width and height rather than a
// margin around its parent.
constexpr float kLabelWidth = 360.0f;
constexpr float kLabelHeight = 32.0f;

}  // namespace

std::string BarkSubtitles::SubtitleOf(const std::string& phrase) {
    const std::string key = std::string(GuardVoice::BUNDLE) + "/" + phrase;
    // An entry that exists but is empty is treated like a missing one, so a speaking guard does
    // not get a blank label.
    if (std::optional<std::string> text = LookUpLocalizedText(key); text && !text->empty()) {
        return *text;
    }
    // The insert reports whether the key is new, which limits the warning to one per key although
    // this runs in every refresh while the guard speaks.
    if (warned_.insert(key).second) {
        engine::Debug::LogWarningFormat(
            "BarkSubtitles '{0}': the string tables have no text for '{1}'; the phrase name is "
            "shown",
            GetGameObject().Name(), key);
    }
    return phrase;
}

engine::Text& BarkSubtitles::Label(std::size_t index) {
    // The index must not exceed the pool's size. Refresh counts up from 0 by one, so a request
    // names either an existing slot or the one just past the end.
    if (index < labels_.size()) {
        if (engine::Text* kept = labels_[index].Get()) {
            return *kept;
        }
    }
    engine::GameObject& self = GetGameObject();
    engine::GameObject& made =
        self.GetWorld().CreateGameObject("Bark " + std::to_string(index), self.GetScene());
    made.GetTransform().SetParent(&self.GetTransform(), false);
    auto& rect = made.AddComponent<engine::RectTransform>();
    rect.SetSizeDelta({kLabelWidth, kLabelHeight});
    auto& text = made.AddComponent<engine::Text>();
    text.Alignment = engine::TextAnchor::MiddleCenter;
    text.RaycastTarget = false;
    // A label destroyed from outside is replaced in its own slot, which keeps the other indices
    // valid; otherwise the pool grows by one.
    if (index < labels_.size()) {
        labels_[index] = engine::Ref<engine::Text>(&text);
    } else {
        labels_.emplace_back(&text);
    }
    return text;
}

void BarkSubtitles::Refresh() {
    const engine::Camera* camera = engine::Camera::Main();
    // Counts the labels in use. Without a camera it stays 0 and the loop at the end hides the
    // whole pool.
    std::size_t used = 0;
    if (camera != nullptr) {
        for (GuardVoice* voice : GuardVoice::Instances()) {
            if (voice->LastPhrase().empty() || !voice->IsActiveAndEnabled() || !voice->Speaking()) {
                continue;
            }
            const engine::Vector3 at =
                camera->WorldToViewportPoint(voice->GetTransform().Position() + Offset);
            // Points behind the camera also project to x and y values, so depth has to rule them
            // out.
            if (at.z <= 0.0f) {
                continue;
            }
            // The slot is taken only after the tests above, so visible labels fill 0 to used - 1.
            // A slot is not bound to a guard, which is why text, size and position are all written
            // again.
            engine::Text& text = Label(used++);
            text.FontSize = FontSize;
            text.SetText(SubtitleOf(voice->LastPhrase()));
            auto* rect = text.GetComponent<engine::RectTransform>();
            // Viewport coordinates serve directly as anchors: (0.5, 0.75) puts the label halfway
            // across and three quarters up the parent's rectangle, whatever its size.
            rect->SetAnchorMin({at.x, at.y});
            rect->SetAnchorMax({at.x, at.y});
            rect->SetAnchoredPosition({0.0f, 0.0f});
            text.GetGameObject().SetActive(true);
        }
    }
    // With three labels pooled and one guard speaking, used is 1 and labels 1 and 2 are hidden.
    for (std::size_t i = used; i < labels_.size(); ++i) {
        if (engine::Text* text = labels_[i].Get()) {
            text->GetGameObject().SetActive(false);
        }
    }
}

std::vector<const engine::Text*> BarkSubtitles::ShownLabels() const {
    std::vector<const engine::Text*> shown;
    for (const engine::Ref<engine::Text>& label : labels_) {
        if (const engine::Text* text = label.Get();
            text != nullptr && text->GetGameObject().ActiveSelf()) {
            shown.push_back(text);
        }
    }
    return shown;
}
