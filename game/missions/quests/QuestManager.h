#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/framework/app/MissionsLink.h"

// The level's mission runner: it keeps the level's objective flags and
// raises the mission's completion and failure, once each, in its
// every-frame pass. The mission graph that decides them is not part of this
// runner yet: its completion and failure are reached through
// ReachCompletion and ReachFailure, and its mission-state text is empty.
//
// It fills the framework's MissionsLink::QuestRunner seam when it is
// created; its mission state travels in checkpoints and across sub-scenes.
class QuestManager final : public engine::Behaviour, public IQuestRunner {
public:
    // Raised once each, in the every-frame pass after the mission reached
    // its completion or failure; the failure also sends the analytics event
    // "QuestFailed" (in a level scene).
    engine::Event<> OnQuestComplete;
    engine::Event<> OnQuestFailed;
    // Objectives of the level (authored); one flag each.
    int ObjectiveCount = 3;

    // The last runner created; empty once it is destroyed.
    [[nodiscard]] static QuestManager* Instance() { return instance_.Get(); }

    // A mission state was entered or left in this frame; cleared at the start
    // of each every-frame pass.
    [[nodiscard]] bool HasQuestTreeChanged() const override { return hasQuestTreeChanged_; }
    [[nodiscard]] std::vector<bool> ObjectiveMask() const override { return objectiveMask_; }
    engine::Event<>& QuestCompleteEvent() override { return OnQuestComplete; }
    engine::Event<>& QuestFailedEvent() override { return OnQuestFailed; }

    // Marks objective `index` (0-based) achieved or not; an index outside
    // the level's objectives is a warning.
    void SetObjective(int index, bool achieved);
    // The mission reaches its completion or failure; the signal follows in
    // the next every-frame pass.
    void ReachCompletion();
    void ReachFailure();

    // The mission state as JSON; "" without a mission graph.
    [[nodiscard]] std::string Serialize() const;
    // Applies a mission state; false without a mission graph.
    bool Deserialize(std::string_view json);

    // Keeps the runner's mission state for the next scene; nothing without a
    // runner.
    static void SaveState();
    // Applies the kept state to the runner; without one kept, the warning
    // "Attempt to load null quest tree state".
    static void LoadState();

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::Update;
    }

    static void ResetForTests();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    std::vector<bool> objectiveMask_;
    bool hasQuestTreeChanged_ = false;
    bool completionReached_ = false;
    bool failureReached_ = false;
    bool completeRaised_ = false;
    // The failure latch: cleared when a checkpoint load ends, so a restored
    // level can fail again.
    bool failedRaised_ = false;

    static inline engine::Ref<QuestManager> instance_;
    static inline std::optional<std::string> keptState_;
};
