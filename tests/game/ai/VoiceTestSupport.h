#pragma once

// What the voice tests share: the AI world with a security manager whose
// shown alert level the test sets, guards carrying a voice, phrases of
// chosen lengths (made in code, found through the sound manager's phrase
// seam), and the phrases each guard said, read from the voice's log lines.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/LogCapture.h"
#include "engine/core/math/Random.h"
#include "game/ai/security/SecurityManager.h"
#include "game/ai/voice/AudioSystem.h"
#include "game/ai/voice/GuardVoice.h"
#include "game/ai/voice/PhraseConfig.h"
#include "game/framework/audio/PhraseSource.h"
#include "tests/game/ai/AITestSupport.h"

namespace voice_test {

// Phrase lengths (s) for the test phrases; a phrase not listed lasts 1 s.
inline std::map<std::string, float, std::less<>>& PhraseLengths() {
    static std::map<std::string, float, std::less<>> lengths;
    return lengths;
}

inline std::optional<AudioClipConfig> TestPhrase(std::string_view bundle, std::string_view phrase) {
    if (bundle != GuardVoice::BUNDLE) {
        return std::nullopt;
    }
    const auto it = PhraseLengths().find(phrase);
    AudioClipConfig record;
    record.Name = std::string(phrase);
    record.AudioClip = engine::AudioClip::CreateLengthOnly(
        record.Name, it != PhraseLengths().end() ? it->second : 1.0f);
    record.Distance = 15;
    return record;
}

// One phrase as the log told it.
struct Said {
    std::string guard;
    std::string phrase;
    friend bool operator==(const Said&, const Said&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const Said& said) {
    return out << said.guard << ": " << said.phrase;
}

class VoiceFixture : public ai_test::AIFixture {
protected:
    VoiceFixture() {
        AudioSystem::ResetForTests();
        PhraseConfig::ResetForTests();
        PhraseLengths().clear();
        engine::Random::Shared().InitState(0);
        security = &Make("Security").AddComponent<SecurityManager>();
        security->EnableOutflow = false;
    }
    ~VoiceFixture() override {
        AudioSystem::ResetForTests();
        PhraseConfig::ResetForTests();
    }

    // A guard of the template standing at `at`, with a voice of `type`.
    GuardVoice& MakeVoice(const engine::Vector3& at, const std::string& name,
                          VoiceType type = VoiceType::TIRED) {
        ai_test::GuardBuild build;
        build.at = at;
        build.name = name;
        AIGuardController& guard = MakeGuard(build);
        auto& voice = guard.GetGameObject().AddComponent<GuardVoice>();
        voice.voiceType = type;
        return voice;
    }

    // The shown alert level, held there (no drain, no climb).
    void SetAlert(float level) {
        security->PreAlertLevel = level;
        security->AlertLevel = level;
    }

    // The phrases said since the capture began (or was cleared), in order.
    [[nodiscard]] std::vector<Said> SaidSoFar() const {
        static const std::regex line(R"re(Voice: (.+) says "(.*)" \(phrase \d+\))re");
        std::vector<Said> said;
        for (const engine::LogEntry& entry : log.Entries()) {
            std::smatch m;
            if (entry.level == engine::LogLevel::Debug &&
                std::regex_match(entry.message, m, line)) {
                said.push_back({m[1].str(), m[2].str()});
            }
        }
        return said;
    }
    // The phrases said, then forgets them.
    std::vector<Said> TakeSaid() {
        std::vector<Said> said = SaidSoFar();
        log.Clear();
        return said;
    }
    // The names of the phrases playing under the voice's source now.
    [[nodiscard]] static std::vector<std::string> Playing(const GuardVoice& voice) {
        std::vector<std::string> names;
        if (const engine::GameObject* src = voice.VoiceSrc()) {
            for (const SoundPlayer* player : src->GetComponentsInChildren<SoundPlayer>(true)) {
                if (player->isPlaying() && player->ClipConfig()) {
                    names.push_back(player->ClipConfig()->Name);
                }
            }
        }
        return names;
    }

    SecurityManager* security = nullptr;
    const decltype(PhraseSource::Finder)::Scoped finder{PhraseSource::Finder, &TestPhrase};
    engine::LogCapture log;
};

}  // namespace voice_test
