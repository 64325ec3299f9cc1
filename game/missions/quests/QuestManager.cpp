#include "game/missions/quests/QuestManager.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "game/framework/app/ApplicationManager.h"
#include "game/framework/progress/AchivementsManager.h"
#include "game/framework/progress/GameAnalytics.h"
#include "game/framework/save/ComponentSerializer.h"
#include "game/framework/save/SaveManager.h"

namespace {

// How checkpoints recognise and carry the mission runner.
const Ostrel::GameSave::QuestStateHandler kQuestStateHandler{
    [](const engine::Component& component) {
        return dynamic_cast<const QuestManager*>(&component) != nullptr;
    },
    [](engine::Component& component) { return static_cast<QuestManager&>(component).Serialize(); },
    [](engine::Component& component, std::string_view text) -> engine::SerialStatus {
        // Without a mission graph there is nothing to apply; that is no
        // error of the file.
        (void)static_cast<QuestManager&>(component).Deserialize(text);
        return {};
    },
};

const bool kRegistered = [] {
    engine::RegisterType<QuestManager>("QuestManager")
        .Base<engine::Behaviour>()
        .Field("ObjectiveCount", &QuestManager::ObjectiveCount)
        // One flag each, stored with the level's progress: a level has a handful.
        .Range(0, 256);
    MissionsLink::SaveQuestState.Fill(&QuestManager::SaveState);
    MissionsLink::LoadQuestState.Fill(&QuestManager::LoadState);
    Ostrel::GameSave::ComponentSerializer::QuestState.Fill(kQuestStateHandler);
    AchivementsManager::ObjectivesSource.Fill(
        []() -> std::optional<AchivementsManager::LevelObjectives> {
            const QuestManager* runner = QuestManager::Instance();
            if (runner == nullptr) {
                return std::nullopt;
            }
            return AchivementsManager::LevelObjectives{ApplicationManager::currentLevel().index(),
                                                       runner->ObjectiveMask()};
        });
    return true;
}();

}  // namespace

void QuestManager::Awake() {
    instance_ = engine::Ref<QuestManager>(this);
    objectiveMask_.assign(static_cast<std::size_t>(ObjectiveCount > 0 ? ObjectiveCount : 0), false);
    MissionsLink::QuestRunner.Fill(*this);
}

void QuestManager::Start() {
    Ostrel::GameSave::SaveManager::OnLoadComplete.Add(*this, [this] {
        failedRaised_ = false;
        failureReached_ = false;
    });
}

void QuestManager::Update() {
    hasQuestTreeChanged_ = false;
    if (completionReached_ && !completeRaised_) {
        completeRaised_ = true;
        hasQuestTreeChanged_ = true;
        engine::Debug::LogDebug("Mission: complete");
        OnQuestComplete.Invoke();
    }
    if (failureReached_ && !failedRaised_) {
        failedRaised_ = true;
        hasQuestTreeChanged_ = true;
        engine::Debug::LogDebug("Mission: failed");
        OnQuestFailed.Invoke();
        GameAnalytics::QuestFailedEvent();
    }
}

void QuestManager::SetObjective(int index, bool achieved) {
    if (index < 0 || static_cast<std::size_t>(index) >= objectiveMask_.size()) {
        engine::Debug::LogWarningFormat("{0}: the level has no objective {1}", Name(), index);
        return;
    }
    objectiveMask_[static_cast<std::size_t>(index)] = achieved;
}

void QuestManager::ReachCompletion() {
    completionReached_ = true;
}

void QuestManager::ReachFailure() {
    failureReached_ = true;
}

std::string QuestManager::Serialize() const {
    return {};
}

bool QuestManager::Deserialize(std::string_view /*json*/) {
    return false;
}

void QuestManager::SaveState() {
    if (const QuestManager* runner = Instance()) {
        keptState_ = runner->Serialize();
    }
}

void QuestManager::LoadState() {
    QuestManager* runner = Instance();
    if (runner == nullptr) {
        return;
    }
    if (!keptState_) {
        engine::Debug::LogWarning("Attempt to load null quest tree state");
        return;
    }
    (void)runner->Deserialize(*keptState_);
}

void QuestManager::ResetForTests() {
    instance_.Reset();
    keptState_.reset();
}
