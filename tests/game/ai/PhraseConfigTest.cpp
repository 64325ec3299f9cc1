// The phrase sets of the demo content: one per language, English for a
// language without its own (warned about once), names that cannot leave the
// phrase folder, and a set complete with clips and subtitles for every
// phrase the game says.

#include "game/ai/voice/PhraseConfig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/core/Debug.h"
#include "engine/core/LogCapture.h"
#include "engine/platform/Localization.h"
#include "game/ai/voice/GuardVoice.h"
#include "game/framework/audio/PhraseSource.h"
#include "game/framework/audio/SoundPlayer.h"
#include "tests/support/ScopedSetting.h"

namespace {

using engine::Localization;
using engine::LogLevel;

// Runs the phrase lookup against the real demo content and checks which set a language gets, what
// is logged, and whether the content is complete. A request names a bundle and perhaps a language,
// and the set it returns maps a phrase to a clip whose path shows the language that was really
// used. Sets and their warnings are remembered between requests, so the fixture resets that memory
// around each test. The log also folds repeated lines, so the tests that look for repeats first
// move it past that window.
const std::filesystem::path kContent = STEALTH_CONTENT_DIR;

class PhraseSets : public ::testing::Test {
protected:
    // Starts without remembered sets or warnings; otherwise a warning given once in an earlier
    // test would be missing here.
    PhraseSets() { PhraseConfig::ResetForTests(); }
    // The language is global, and tests change it, so English is put back for the next one. This
    // body runs before the members below are destroyed, so the content's tables are still in
    // place.
    ~PhraseSets() override {
        PhraseConfig::ResetForTests();
        (void)Localization::SetLanguage("en");
    }

    // The resource path of the clip the set gives for `phrase`; "" for none.
    static std::string ClipPath(const PhraseConfig& set, const std::string& phrase) {
        // A phrase that is not found and a record without a clip both give "". No folder name is
        // found in that, so the callers' checks fail plainly instead of reading a null pointer.
        const AudioClipConfig* record = set.GetClip(phrase);
        return record != nullptr && record->AudioClip ? record->AudioClip->Path() : "";
    }
    // Moves the log past its window for repeated lines, so that a repeat is
    // logged again rather than folded into the first.
    static void PastRepeatWindow() {
        // The limit is included, so one frame more than the window's length is ended.
        for (std::uint64_t i = 0; i <= engine::Debug::kRepeatWindowFrames; ++i) {
            engine::Debug::EndFrame();
        }
    }

    // Members are built in this order: the resource root and the table folder point at the demo
    // content before the log capture starts, so what is logged while they are set up is not
    // counted.
    const test_support::ScopedResourcesRoot resources_{kContent / "resources"};
    const test_support::ScopedValue<std::filesystem::path> tables_{
        [] { return Localization::Folder(); },
        [](const std::filesystem::path& folder) { Localization::SetFolder(folder); }, kContent};
    engine::LogCapture log_;
};

TEST_F(PhraseSets, EachLanguageHasItsSetAndOneWithoutIsWarnedAboutOnceAndSpeaksEnglish) {
    struct Case {
        const char* lang;
        const char* folder;   // of the clips given
        const char* warning;  // "" for none
    };
    // A regional name is cut to its language: "ru-RU" finds the Russian set, and "pt-BR" is looked
    // for as "pt". The two languages without a set differ, because the memory of given warnings
    // lasts through the whole loop.
    const std::vector<Case> cases = {
        {"en", "/en/", ""},
        {"ru", "/ru/", ""},
        {"ru-RU", "/ru/", ""},
        {"de", "/en/", "Missing: Audio/Phrases/GuardVoice/de/config fallback to en"},
        {"pt-BR", "/en/", "Missing: Audio/Phrases/GuardVoice/pt/config fallback to en"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        log_.Clear();
        // The second request is what proves "once". The window is passed in between, so a second
        // warning would show up as a count of 2 and not be folded into the first.
        for (int request = 0; request < 2; ++request) {
            const auto set = PhraseConfig::GetBundle("GuardVoice", c.lang);
            ASSERT_NE(set, nullptr);
            EXPECT_NE(ClipPath(*set, "saw").find(c.folder), std::string::npos);
            PastRepeatWindow();
        }
        EXPECT_EQ(log_.Count(LogLevel::Warning), std::string(c.warning).empty() ? 0u : 1u);
        if (*c.warning != '\0') {
            EXPECT_TRUE(log_.Contains(LogLevel::Warning, c.warning));
        }
        EXPECT_EQ(log_.Count(LogLevel::Error), 0u);
    }
}

TEST_F(PhraseSets, WithoutALanguageTheCurrentOneIsUsedAsTheSoundManagerAsks) {
    ASSERT_TRUE(Localization::SetLanguage("ru"));
    // No language is given here, so the set has to follow the one chosen above.
    EXPECT_NE(ClipPath(*PhraseConfig::GetBundle("GuardVoice"), "saw").find("/ru/"),
              std::string::npos);
    // The finder is filled by the phrase configuration and not by this test. A known phrase gives
    // a record; an unknown one gives an empty result and an error in the log.
    const std::optional<AudioClipConfig> found = PhraseSource::Find("GuardVoice", "saw");
    ASSERT_TRUE(found.has_value()) << "the phrase configuration fills the sound manager's finder";
    EXPECT_EQ(found->AudioClip->Path(), "Audio/Phrases/GuardVoice/ru/saw");
    EXPECT_FALSE(PhraseSource::Find("GuardVoice", "no_such_phrase").has_value());
    EXPECT_TRUE(log_.Contains(LogLevel::Error, "No AudioClip available with name no_such_phrase"));
}

TEST_F(PhraseSets, NamesThatWouldLeaveThePhraseFolderOrNameNoSetGetNoPhrases) {
    struct Case {
        const char* bundle;
        const char* lang;
        const char* error;
        bool phrases;  // the English set of the guards
    };
    // The two kinds of bad name end differently. A bad language still leaves a valid bundle, so
    // its English set is used; a bad or unknown bundle has nothing to fall back on and gives a set
    // without phrases.
    const std::vector<Case> cases = {
        {"GuardVoice", "../../Prefabs", "the language '../../Prefabs' is not a plain name", true},
        {"GuardVoice", "en/../../Sounds", "the language 'en/../../Sounds' is not a plain name",
         true},
        {"../Sounds", "en", "the bundle '../Sounds' is not a plain name", false},
        {"NoSuchBundle", "en", "Missing: Audio/Phrases/NoSuchBundle/en/config", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.bundle) + " in " + c.lang);
        log_.Clear();
        const auto set = PhraseConfig::GetBundle(c.bundle, c.lang);
        // Even a refused name yields a set and not null, so the caller can ask it for a clip and
        // simply get none.
        ASSERT_NE(set, nullptr);
        EXPECT_TRUE(log_.Contains(LogLevel::Error, c.error));
        EXPECT_EQ(set->GetClip("saw") != nullptr, c.phrases);
        if (c.phrases) {
            EXPECT_NE(ClipPath(*set, "saw").find("/en/"), std::string::npos);
        }
    }
    // The last case has already reported this bundle. With the log emptied and its window passed,
    // silence now can only come from the configuration remembering the miss.
    log_.Clear();
    PastRepeatWindow();
    (void)PhraseConfig::GetBundle("NoSuchBundle", "en");
    EXPECT_FALSE(log_.Contains(LogLevel::Error, "Missing:")) << "a missing set is told once";
}

// The danger phrases the guard template gives its voice.
std::vector<std::string> TemplateDangerPhrases() {
    std::ifstream file(kContent / "resources" / "Prefabs" / "Guard.prefab.json");
    // A file that is missing or malformed makes the parser throw, which fails the test instead of
    // giving an empty list.
    const nlohmann::json guard = nlohmann::json::parse(file);
    std::vector<std::string> phrases;
    for (const auto& component : guard.at("components")) {
        // A component without a type is passed over, while a voice component without its fields or
        // phrases throws, because those are required here.
        if (component.value("type", "") == "GuardVoice") {
            for (const auto& entry : component.at("fields").at("dangerPhrases")) {
                phrases.push_back(entry.at("phrase").get<std::string>());
            }
        }
    }
    return phrases;
}

TEST_F(PhraseSets, EveryPhraseTheGameSaysHasAShortClipAndASubtitleInEachLanguage) {
    std::vector<std::string> phrases = {GuardVoice::DEATH_PHRASE,
                                        GuardVoice::PEPPY_IDLE_PHRASE,
                                        GuardVoice::TIRED_IDLE_PHRASE,
                                        GuardVoice::TROUBLE_PHRASE,
                                        GuardVoice::DIALOG_PHRASE,
                                        GuardVoice::ATTACK_PHRASE,
                                        GuardVoice::NOISE_PHRASE,
                                        GuardVoice::SAW_PHRASE,
                                        GuardVoice::ENEMY_LOST_PHRASE,
                                        GuardVoice::CHECK_BODY_PHRASE,
                                        GuardVoice::CHECK_COMMAND_PHRASE,
                                        "cambody_check",
                                        "laser_check"};
    const std::vector<std::string> danger = TemplateDangerPhrases();
    // Guards against a silent pass: if the template held no voice component, the list would be
    // empty and its phrases would go unchecked.
    ASSERT_EQ(danger.size(), 3u);
    phrases.insert(phrases.end(), danger.begin(), danger.end());
    for (const char* lang : {"en", "ru"}) {
        // Subtitles are looked up in the current language, while the set is asked for by name, so
        // both have to be switched together.
        ASSERT_TRUE(Localization::SetLanguage(lang));
        const auto set = PhraseConfig::GetBundle("GuardVoice", lang);
        for (const std::string& phrase : phrases) {
            SCOPED_TRACE(std::string(lang) + " " + phrase);
            const AudioClipConfig* record = set->GetClip(phrase);
            ASSERT_NE(record, nullptr);
            ASSERT_NE(record->AudioClip, nullptr);
            // The lower bound catches empty or clipped recordings; the upper one is the sound
            // player's own limit, so a change there is tested against the content too.
            EXPECT_GT(record->AudioClip->Length(), 0.3f);
            EXPECT_LE(record->AudioClip->Length(), SoundPlayer::kFadeMinLength)
                << "a bark is cut at once, never faded";
            EXPECT_NE(record->Mixer, nullptr);
            std::string subtitle;
            EXPECT_TRUE(Localization::TryGet("GuardVoice/" + phrase, subtitle));
            EXPECT_FALSE(subtitle.empty());
        }
    }
    // A language that fell back to English would still pass the clip checks, but not without a
    // warning, so a quiet log shows that each language has its own set.
    EXPECT_EQ(log_.Count(LogLevel::Warning), 0u);
    EXPECT_EQ(log_.Count(LogLevel::Error), 0u);
}

}  // namespace
