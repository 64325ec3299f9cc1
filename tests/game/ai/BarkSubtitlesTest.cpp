// The barks' subtitles: the localized text of a speaking guard's phrase over
// its head, in the language of the string tables, while it speaks.

#include "game/ai/voice/BarkSubtitles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/Localization.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/game/ai/VoiceTestSupport.h"
#include "tests/support/ScopedSetting.h"

namespace voice_test {
namespace {

using engine::Localization;

class Subtitles : public VoiceFixture {
protected:
    Subtitles() {
        // The eye keeps its default rotation and so looks along +z from z = -8; the tests place
        // guards before and behind it by that.
        engine::GameObject& eye = Make("Main Camera");
        eye.SetTag("MainCamera");
        eye.GetTransform().SetPosition({0, 3, -8});
        camera = &eye.AddComponent<engine::Camera>();
        engine::GameObject& canvas = Make("Bark subtitles");
        canvas.AddComponent<engine::RectTransform>();
        canvas.AddComponent<engine::Canvas>();
        subtitles = &canvas.AddComponent<BarkSubtitles>();
        (void)Localization::SetLanguage("en");
    }
    // The language is shared by the whole process, so it goes back to English for the tests that
    // follow. This body runs before the members are destroyed, while the tables' folder is still
    // the content one.
    ~Subtitles() override { (void)Localization::SetLanguage("en"); }

    // Copies the texts of the labels now shown, so that one comparison checks their number, order
    // and wording.
    [[nodiscard]] std::vector<std::string> Shown() const {
        std::vector<std::string> texts;
        for (const engine::Text* text : subtitles->ShownLabels()) {
            texts.push_back(text->GetText());
        }
        return texts;
    }

    // A member is initialized before the constructor's body runs, so the folder already points at
    // the content when the body picks English. The getter and setter let the helper read the old
    // folder and put it back.
    const test_support::ScopedValue<std::filesystem::path> tables_{
        [] { return Localization::Folder(); },
        [](const std::filesystem::path& folder) { Localization::SetFolder(folder); },
        std::filesystem::path(STEALTH_CONTENT_DIR)};
    engine::Camera* camera = nullptr;
    BarkSubtitles* subtitles = nullptr;
};

TEST_F(Subtitles, ASpeakingGuardShowsItsPhrasesTextOverItsHeadInTheCurrentLanguage) {
    struct Case {
        const char* lang;
        const char* phrase;
        const char* shown;
    };
    // The language changes between rounds while the same guard goes on speaking, so the text must
    // be looked up anew for each phrase. A phrase the tables lack is shown as its own key.
    const std::vector<Case> cases = {
        {"en", "saw", "There! Intruder!"},
        {"ru", "saw", "Вон он! Посторонний!"},
        {"en", "check_body", "Man down! Man down!"},
        {"en", "no_such_phrase", "no_such_phrase"},
    };
    GuardVoice& voice = MakeVoice({1, 0, 4}, "Guard");
    // Long enough that no idle phrase starts during the test and adds a label of its own.
    voice.idleDuration = 1000;
    Frames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lang) + " " + c.phrase);
        ASSERT_TRUE(Localization::SetLanguage(c.lang));
        voice.PlayVoice(c.phrase, true);
        Frames(1);
        EXPECT_EQ(Shown(), std::vector<std::string>{c.shown});
        ASSERT_EQ(subtitles->ShownLabels().size(), 1u);
        const auto* rect = subtitles->ShownLabels()[0]->GetComponent<engine::RectTransform>();
        // The expected place is worked out as the label's should be: the point over the head in
        // viewport coordinates, used directly as the anchor.
        const engine::Vector3 head =
            camera->WorldToViewportPoint(voice.GetTransform().Position() + subtitles->Offset);
        EXPECT_FLOAT_EQ(rect->AnchorMin().x, head.x);
        EXPECT_FLOAT_EQ(rect->AnchorMin().y, head.y);
        // Each round waits for its phrase to end, so the next one starts with no label left over.
        Seconds(1.5f);
        EXPECT_TRUE(Shown().empty()) << "the phrase has ended";
    }
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "'GuardVoice/no_such_phrase'"));
}

TEST_F(Subtitles, OnlyGuardsInFrontOfTheCameraShowALabel) {
    GuardVoice& front = MakeVoice({-2, 0, 4}, "Front");
    // At z = -14 this guard is 6 m behind the camera, while the other is 12 m in front of it. Both
    // speak, so only their place tells them apart.
    GuardVoice& behind = MakeVoice({2, 0, -14}, "Behind");
    for (GuardVoice* voice : {&front, &behind}) {
        voice->idleDuration = 1000;
    }
    Frames(1);
    front.PlayVoice("saw", true);
    behind.PlayVoice("attack", true);
    Frames(1);
    EXPECT_EQ(Shown(), std::vector<std::string>{"There! Intruder!"});
    // The camera pointer of the fixture must not be used after this.
    world.Destroy(&camera->GetGameObject());
    Frames(2);  // destroyed at the end of the first
    EXPECT_TRUE(Shown().empty()) << "no main camera, no labels";
}

}  // namespace
}  // namespace voice_test
