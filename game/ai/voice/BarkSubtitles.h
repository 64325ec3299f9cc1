#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Vector3.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine
class GuardVoice;

// The subtitles of the guards' barks: while a guard speaks, the localized
// text of its phrase (the key "GuardVoice/<phrase>" of the string tables)
// is shown over its head, placed through the main camera. Put it on an
// object under a canvas (or carrying one); it makes one label child per
// speaking guard, reuses them and hides those it does not need. A guard
// behind the camera, or a level without a main camera, shows no label. A
// phrase the tables lack is warned about once, and its name is shown.
//
// Authored type "BarkSubtitles"; fields "Offset" (metres above the guard's
// origin), "FontSize" (pixels). Main thread only.
class BarkSubtitles final : public engine::Behaviour {
public:
    engine::Vector3 Offset{0.0f, 2.6f, 0.0f};
    int FontSize = 20;

    // The localized subtitle of a phrase ("saw" -> "GuardVoice/saw").
    [[nodiscard]] std::string SubtitleOf(const std::string& phrase);

    // The labels now shown, in the order the guards were made.
    [[nodiscard]] std::vector<const engine::Text*> ShownLabels() const;
    // Brings the labels up to date (done every late update).
    void Refresh();

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::Late;
    }

protected:
    void LateUpdate() override { Refresh(); }

private:
    engine::Text& Label(std::size_t index);

    std::vector<engine::Ref<engine::Text>> labels_;
    std::set<std::string> warned_;
};
