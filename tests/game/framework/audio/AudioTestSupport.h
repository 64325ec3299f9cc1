#pragma once

// A small sound world for the audio tests: a world with its audio service,
// a resource folder holding length-only clips and a sound configuration
// written by the test, and the sound manager's run-wide state reset around
// each test. Frames are 1/32 s, so fade clocks (4 x the frame time per
// frame) step exactly.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/core/math/Random.h"
#include "game/framework/audio/SoundConfig.h"
#include "game/framework/audio/SoundManager.h"
#include "game/framework/audio/SoundPlayer.h"
#include "tests/game/framework/FrameworkTestSupport.h"

namespace audio_test {

inline constexpr float kFrame = 1.0f / 32.0f;

// One record of the test sound configuration, with a clip of its own.
struct Sound {
    std::string name;
    float length = 1;  // seconds
    bool looped = false;
    float volume = 1;
    float startOffset = 0;
    float distance = 3;
};

class SoundFixture : public ::testing::Test {
protected:
    SoundFixture() {
        SoundManager::ResetForTests();
        SoundConfig::ResetForTests();
        engine::AudioListener::SetPause(false);
        engine::AudioListener::SetVolume(1);
        engine::Random::Shared().InitState(0);
        world_.AddService<engine::AudioService>(world_);
        scene_ = &world_.CreateScene("Level_01");
        // Calls made between frames see the frame time of the last one, as
        // calls from a frame's updates do.
        world_.Step(kFrame);
    }
    ~SoundFixture() override {
        SoundConfig::ResetForTests();
        engine::AudioListener::SetPause(false);
        engine::AudioListener::SetVolume(1);
    }

    // Writes the clips and the configuration "ConfigSoundConfig" and points
    // the resources at them.
    void UseSounds(const std::vector<Sound>& sounds) {
        std::ostringstream records;
        for (std::size_t i = 0; i < sounds.size(); ++i) {
            const Sound& s = sounds[i];
            resources_.Write("Clips/" + s.name + ".clip.json",
                             "{\"length\": " + std::to_string(s.length) + "}");
            records << (i ? ",\n" : "") << "{\"Name\": \"" << s.name
                    << "\", \"AudioClip\": \"Clips/" << s.name
                    << "\", \"Looped\": " << (s.looped ? "true" : "false")
                    << ", \"Volume\": " << s.volume << ", \"StartOffset\": " << s.startOffset
                    << ", \"Distance\": " << s.distance << "}";
        }
        resources_.Write(
            "ConfigSoundConfig.json",
            "{\"type\": \"SoundConfig\", \"fields\": {\"Sounds\": [" + records.str() + "]}}");
        engine::Resources::SetRoot(resources_.Path());
        SoundConfig::ResetForTests();
    }

    void Frames(int count) { world_.RunFrames(count, kFrame); }

    [[nodiscard]] static SoundManager& Manager() {
        SoundManager* manager = SoundManager::Instance();
        EXPECT_NE(manager, nullptr);
        return *manager;
    }
    // The pooled player that last prepared `name` and still plays it; null when none.
    [[nodiscard]] static SoundPlayer* Playing(const std::string& name) {
        SoundManager* manager = SoundManager::Instance();
        if (manager == nullptr) {
            return nullptr;
        }
        for (const auto& pooled : manager->PlayerPool()) {
            SoundPlayer* player = pooled.Get();
            if (player != nullptr && player->isPlaying() && player->ClipConfig() &&
                player->ClipConfig()->Name == name) {
                return player;
            }
        }
        return nullptr;
    }
    [[nodiscard]] static float VolumeOf(const SoundPlayer& player) {
        return player.AudioSource()->Volume();
    }

    framework_test::ResourceFolder resources_;
    engine::World world_;
    engine::Scene* scene_ = nullptr;
};

}  // namespace audio_test
