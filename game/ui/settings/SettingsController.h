#pragma once

#include <memory>

#include "engine/audio/AudioMixer.h"

// The settings' hold on the audio mixer: the first level or main menu that
// starts loads "Audio/Main_mixer" once for the run.
class SettingsController {
public:
    SettingsController() = delete;

    static constexpr const char* MixerPath = "Audio/Main_mixer";

    // The mixer; null until Initialize ran, or when the resource is missing.
    [[nodiscard]] static std::shared_ptr<engine::AudioMixer> MainMixer();
    // Once per run (later calls do nothing): loads the mixer and binds the
    // player's settings to it, applying their current values: the four
    // volumes drive the exposed "MasterVolume", "SurroundsVolume",
    // "MusicVolume" and "DialoguesVolume" on every change, the language sets
    // the texts' language. A missing mixer is a warning naming it; scene
    // changes then skip their mixer moves.
    static void Initialize();

    static void ResetForTests();
};
