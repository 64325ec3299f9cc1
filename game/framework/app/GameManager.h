#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/framework/progress/Statistics.h"
#include "game/framework/save/ISaved.h"

namespace Ostrel {

// Drives one level scene from its preparation to its win or loss. Each
// level scene carries one, reached through Instance(). It prepares the level
// behind the loading screen, announces the start, turns the mission's
// completion and failure into the win and lose routines, handles the pause
// key, and offers the static operations behind the in-game buttons.
//
// A level ends once: the first win or loss asked for (the mission's signals,
// the player's death, Win, Lose) runs its routine; later requests are
// ignored, so a death just before a win cannot also show the lose panel.
//
// Its saved member LevelStatisticsData carries the level's statistics in
// checkpoints.
class GameManager final : public engine::Behaviour, public GameSave::ISaved {
public:
    // Time-scale request priority of the pause and end animations.
    static constexpr int TimeScalePriority = 15;
    // Blur of the main camera at full pause.
    static constexpr float PauseBlur = 0.45f;
    // Seconds of scaled time from a mission signal, and from the player's
    // death, to the end routine's first step.
    static constexpr float MissionEndDelay = 2.0f;
    static constexpr float DeathDelay = 1.0f;
    // Seconds of scaled time between the lose sound and the lose panel.
    static constexpr float LosePanelDelay = 1.0f;

    // The last GameManager created; empty once it is destroyed.
    [[nodiscard]] static GameManager* Instance() { return instance_.Get(); }

    // While true, Brief is refused (cutscenes set it).
    [[nodiscard]] bool BlockPause() const { return blockPause_; }
    void SetBlockPause(bool value) { blockPause_ = value; }

    // The brief (pause) panel with the pause animation: blur up, time scale
    // down to 0; sounds pause and the player's interaction and battle mode
    // end. Refused while pausing is blocked, while the level waits behind
    // the loading screen, or while the yes/no dialog's object is active.
    static void Brief();
    // Back to the game panel with the reverse animation; sounds resume.
    static void Resume();
    // The menu panel, with the panel fade only.
    static void Pause();
    // The options panel (once the menu panel is current), with the fade only.
    static void Options();
    // Drops the level's time-scale request and goes to the main menu.
    static void Exit();

    // The player's character died: the lose routine after 1 s.
    void OnUserDead();
    // The win or lose routine after `delay` seconds of scaled time.
    void Win(float delay);
    void Lose(float delay);
    // A win or lose routine has been started.
    [[nodiscard]] bool LevelEnding() const { return levelEnding_; }

    [[nodiscard]] StatisticsData LevelStatisticsData() const {
        return Statistics::LevelStatisticsData;
    }
    void SetLevelStatisticsData(const StatisticsData& value) {
        Statistics::LevelStatisticsData = value;
    }

    void OnLoad() override {}

    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    engine::Routine Opening();
    engine::Routine PrepareLevel();
    engine::Routine WinRoutine(float delay);
    engine::Routine LoseRoutine(float delay);
    // Claims the level's one ending; false when it is already taken.
    bool ClaimEnding(const char* which);
    void HandlePauseKey();
    // The pause animation at progress x: blur 0.45x, time scale 1 - x.
    void PauseAnimation(float x);
    // The reverse: blur 0.45(1 - x), time scale x.
    void ResumeAnimation(float x);
    void ApplyPause(float blur, float timeScale);

    bool blockPause_ = false;
    bool levelEnding_ = false;
    static inline engine::Ref<GameManager> instance_;
};

}  // namespace Ostrel
