#pragma once

// The sound manager's operations that scene changes and the level driver
// call. The sound manager (game/framework/audio) fills the hooks from its
// static initialisers, so they are plain function pointers, set before any
// dynamic initialiser runs; while a hook is empty its call is skipped.

#include <string>
#include <utility>

class SoundLink {
public:
    SoundLink() = delete;

    // SoundManager.Cleanup(): resets every sound player and stops the sound
    // manager's routines.
    static inline void (*Cleanup)() = nullptr;
    // SoundManager.Pause(paused): pauses or resumes the level's sounds.
    static inline void (*Pause)(bool paused) = nullptr;
    // SoundManager.StopAlert(): stops the alert music.
    static inline void (*StopAlert)() = nullptr;
    // SoundManager.PlaySound2D(name): plays a named sound without position.
    static inline void (*PlaySound2D)(const std::string& name) = nullptr;
    // SoundConfig.Instance: loads the sound configuration asset.
    static inline void (*LoadSoundConfig)() = nullptr;

    // Calls `hook` when it is set.
    template <class... Params, class... Args>
    static void Call(void (*hook)(Params...), Args&&... args) {
        if (hook != nullptr) {
            hook(std::forward<Args>(args)...);
        }
    }
};
