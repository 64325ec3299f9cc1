#pragma once

// The flow and terminal states of the mission graph (the task state is in
// TaskState.h). Each is a few lines of behaviour over QuestTreeState.

#include <memory>
#include <string>
#include <vector>

#include "game/missions/quests/QuestAction.h"
#include "game/missions/quests/QuestTreeState.h"

namespace Ostrel::Quests {

// Where the mission begins: passes control on at its first step; with no
// out-connections it stays current.
class StartState final : public QuestTreeState {
public:
    [[nodiscard]] std::string_view Kind() const override { return "StartState"; }
    [[nodiscard]] int MaxInConnections() const override { return 0; }
    [[nodiscard]] bool MayBeFirst() const override { return true; }

protected:
    void OnUpdate() override;
};

// Runs its actions once (until the graph is reset), then passes control on.
class ActionState final : public QuestTreeState {
public:
    enum class PlatformKind { All = 0, Mobile = 1, Desktop = 2 };
    enum class ForceTouchKind { All = 0, RequireForceTouch = 1, RequireNoForceTouch = 2 };

    PlatformKind Platform = PlatformKind::All;
    ForceTouchKind ForceTouch = ForceTouchKind::All;
    std::vector<std::unique_ptr<QuestAction>> Actions;

    // This build is the desktop one without pressure-sensitive touch: a
    // state for the other platform, or one that requires such touch, stays
    // current and never runs.
    static constexpr PlatformKind kBuildPlatform = PlatformKind::Desktop;
    static constexpr bool kHas3DTouch = false;

    [[nodiscard]] std::string_view Kind() const override { return "ActionState"; }
    [[nodiscard]] bool Expired() const { return expired_; }
    void ResetState() override;

protected:
    void OnUpdate() override;

private:
    bool expired_ = false;
};

// Waits until every in-connection has fired at least once, then passes on.
class AndState final : public QuestTreeState {
public:
    [[nodiscard]] std::string_view Kind() const override { return "AndState"; }

protected:
    void OnUpdate() override;
};

// Forces the outcomes written on its connections onto their target tasks
// that have not ended yet; only tasks may be its targets.
class ChangeState final : public QuestTreeState {
public:
    [[nodiscard]] std::string_view Kind() const override { return "ChangeState"; }

protected:
    void OnUpdate() override;
};

// Asks the application, once, to go on with the level's next sub-scene.
class ContinueState final : public QuestTreeState {
public:
    [[nodiscard]] std::string_view Kind() const override { return "ContinueState"; }
    void OnEnterState() override;

protected:
    void OnUpdate() override;

private:
    bool asked_ = false;
};

// Waits for the cutscene registered under `cutsceneID` to finish. No
// cutscene kind is registered in this build, so it passes on once its
// in-connection has fired.
class WaitForCutsceneState final : public QuestTreeState {
public:
    std::string cutsceneID;
    [[nodiscard]] std::string_view Kind() const override { return "WaitForCutsceneState"; }
    [[nodiscard]] int MaxInConnections() const override { return 1; }

protected:
    void OnUpdate() override;
};

// Achieves objective ObjectiveIndex when entered; stays current for good.
class CompleteObjectiveState final : public QuestTreeState {
public:
    int ObjectiveIndex = -1;
    [[nodiscard]] std::string_view Kind() const override { return "CompleteObjectiveState"; }
    [[nodiscard]] int MaxOutConnections() const override { return 0; }
    void OnEnterState() override;
};

// The mission's completion when entered (and objective 0); stays current.
class FinishState final : public QuestTreeState {
public:
    [[nodiscard]] std::string_view Kind() const override { return "FinishState"; }
    [[nodiscard]] int MaxOutConnections() const override { return 0; }
    void OnEnterState() override;
};

}  // namespace Ostrel::Quests
