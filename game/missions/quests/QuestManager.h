#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/serialization/SerialResult.h"
#include "game/framework/app/MissionsLink.h"
#include "game/missions/quests/QuestTree.h"

namespace Ostrel::Quests {
class TaskState;
}

// The level's mission runner: it owns the level's mission graph (read from
// the content file named by QuestTree when it is created), steps it once per
// frame, keeps the level's objective flags, and raises the mission's
// completion at most once per scene and its failure once, and again after
// each completed checkpoint load.
//
// No pass is made while the level waits behind its loading screen or while a
// checkpoint is being restored: the fresh graph would otherwise run its
// start-of-scene states (an intro action, a checkpoint action) before the
// saved state replaces it.
//
// It fills the framework's MissionsLink::QuestRunner seam when it is
// created; its mission state travels in checkpoints and across sub-scenes.
class QuestManager final : public engine::Behaviour, public IQuestRunner {
public:
    // Raised once each, in the every-frame pass after the mission reached
    // its completion or failure; the failure also sends the analytics event
    // "QuestFailed" (in a level scene). Completion first when both come in
    // one pass.
    engine::Event<> OnQuestComplete;
    engine::Event<> OnQuestFailed;
    // Objectives of the level (authored); one flag each.
    int ObjectiveCount = 3;
    // The resource path of the level's mission graph ("Missions/Level_01");
    // empty: the level has no mission graph.
    std::string QuestTree;

    // The last runner created; empty once it is destroyed.
    [[nodiscard]] static QuestManager* Instance() { return instance_.Get(); }

    [[nodiscard]] bool HasQuestTreeChanged() const override { return hasQuestTreeChanged_; }
    void SetQuestTreeChanged() { hasQuestTreeChanged_ = true; }
    [[nodiscard]] std::vector<bool> ObjectiveMask() const override { return objectiveMask_; }
    // The objectives achieved in earlier plays of the selected level, taken
    // from its saved progress when the runner is created (3 clear flags for
    // a level never played); empty without a selected level.
    [[nodiscard]] const std::vector<bool>& InitialObjectiveMask() const {
        return initialObjectiveMask_;
    }
    engine::Event<>& QuestCompleteEvent() override { return OnQuestComplete; }
    engine::Event<>& QuestFailedEvent() override { return OnQuestFailed; }

    // The mission graph; null without one.
    [[nodiscard]] Ostrel::Quests::QuestTree* Graph() const { return graph_.get(); }
    // Gives the runner a graph made elsewhere (tests, tools); before Start.
    void SetGraph(std::unique_ptr<Ostrel::Quests::QuestTree> graph);
    // Every task of the graph; empty without a graph.
    [[nodiscard]] std::vector<Ostrel::Quests::TaskState*> GetTasks() const;
    [[nodiscard]] std::vector<Ostrel::Quests::TaskState*> GetCurrentTasks() const;

    // Marks objective `index` (0-based) achieved; an index outside the
    // level's objectives is a warning.
    void CompleteObjective(int index) { SetObjective(index, true); }
    void SetObjective(int index, bool achieved);
    // A development aid: the mission reaches its completion or failure
    // whatever its graph says; the signal follows in the next pass.
    void ReachCompletion();
    void ReachFailure();

    // The mission state as JSON; "" without a mission graph.
    [[nodiscard]] std::string Serialize() const;
    // Applies a mission state; false without a mission graph or when the
    // text is not a mission state (logged; the graph keeps its state).
    bool Deserialize(std::string_view json);
    [[nodiscard]] engine::SerialStatus DeserializeChecked(std::string_view json);

    // Keeps the runner's mission state for the next scene; nothing without a
    // runner.
    static void SaveState();
    // Applies the kept state to the runner; without one kept, the warning
    // "Attempt to load null quest tree state".
    static void LoadState();

    // Whether passes are held now (the level behind its loading screen, or a
    // checkpoint restore under way).
    [[nodiscard]] static bool PassesHeld();

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::Update;
    }

    static void ResetForTests();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void LoadGraph();
    void ConnectGraph();
    void Signal();

    std::unique_ptr<Ostrel::Quests::QuestTree> graph_;
    std::vector<bool> objectiveMask_;
    std::vector<bool> initialObjectiveMask_;
    bool hasQuestTreeChanged_ = false;
    bool started_ = false;
    bool completionReached_ = false;
    bool failureReached_ = false;
    bool completeRaised_ = false;
    // The failure latch: cleared when a checkpoint load ends, so a restored
    // level can fail again.
    bool failedRaised_ = false;

    static inline engine::Ref<QuestManager> instance_;
    static inline std::optional<std::string> keptState_;
};
