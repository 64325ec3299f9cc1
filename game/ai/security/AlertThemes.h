#pragma once

#include <string>

#include "engine/core/Behaviour.h"

// Plays the level's alert music: when the alert level crosses its
// threshold (the hub's OnAlertLevelTriggered) it starts ActionClip on the
// sound manager's alert player, once until it stops; every frame, once the
// security manager's shown level has fallen below Point, it stops the alert
// music. Without a security manager the music is never stopped by it.
//
// Authored type "AlertThemes"; fields "Point" (alert level, 0..1) and
// "ActionClip" (a sound name of the sound manager).
class AlertThemes final : public engine::Behaviour {
public:
    float Point = 0.0f;
    std::string ActionClip;

    // The alert music was started and not stopped since.
    [[nodiscard]] bool DidChangeTheme() const { return _DidChangeTheme; }

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::Update;
    }

private:
    void OnAlertLevelTriggered(float level);

    bool _DidChangeTheme = false;
    bool subscribed_ = false;
};
