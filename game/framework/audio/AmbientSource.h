#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/framework/audio/SoundPlayer.h"
#include "game/framework/core/GlobalEvents.h"

// A named ambient clip repeated at random intervals from a point in the
// level: a random pause in [AmbientMinDealy, AmbientMaxDealy] seconds of
// scaled time, the clip (placed where the source stood when it started),
// the clip's length, and again. On a character (the zombies) it growls
// "Zombie_warn" instead while the level is on alert and ends with the
// character's death, destroying its own object.
//
// Authored type "AmbientSource": AmbientMinDealy, AmbientMaxDealy, AmbientName.
class AmbientSource final : public engine::Behaviour {
public:
    static constexpr std::string_view kAlertName = "Zombie_warn";

    float AmbientMinDealy = 4;
    float AmbientMaxDealy = 8;
    std::string AmbientName;

    // The Distance of AmbientName's record; 0 when the name is missing.
    [[nodiscard]] float radius() const;

    // Handlers of the events hub's alert events (the alert level).
    void OnAlert(float level);
    void OnAlertOff(float level);

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Routine Timer(std::string name);
    void RunTimer(std::string name);
    // Stops at once the clip `name` when this source's last play still sounds.
    void StopOwnClip(std::string_view name);

    engine::Ref<engine::Component> _Character;
    // The hub subscribed to, while it exists.
    engine::Ref<Ostrel::Events::GlobalEvents> hub_;
    engine::RoutineHandle _Routine;
    // The player of this source's last play, and which play it was.
    engine::Ref<SoundPlayer> played_;
    std::uint64_t playedCount_ = 0;
    std::string playedName_;
};
