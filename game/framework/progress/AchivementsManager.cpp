/*
 * Marks an achievement when every objective flag of a level is set. CheckAllObjectives without
 * arguments pulls the running mission's state from ObjectivesSource and hands it to the overload
 * that decides; CompleteAchivement records the name and tells listeners. Enabling also makes the
 * component the one instance() answers and subscribes it to the statistics.
 */
#include "game/framework/progress/AchivementsManager.h"

#include <algorithm>

#include "engine/assets/TypeRegistry.h"
#include "game/framework/progress/Statistics.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<AchivementsManager>("AchivementsManager").Base<engine::Behaviour>();
    return true;
}();

}  // namespace

void AchivementsManager::OnEnable() {
    instance_ = engine::Ref<AchivementsManager>(this);
    // Tied to this component, and dropped when it is disabled, so the
    // statistics never call into a component that is gone.
    statisticsSubscription_ = Statistics::OnCustomEvent.Add(
        *this, [this](const std::string& name) { OnGameStatisticsChanged(name); });
}

void AchivementsManager::OnDisable() {
    Statistics::OnCustomEvent.Remove(statisticsSubscription_);
}

void AchivementsManager::OnGameStatisticsChanged(const std::string&) {}

void AchivementsManager::CheckAllObjectives() {
    if (const std::optional<LevelObjectives> objectives = ObjectivesSource.Call()) {
        CheckAllObjectives(objectives->levelIndex, objectives->objectiveMask);
    }
}

void AchivementsManager::CheckAllObjectives(std::int32_t levelIndex,
                                            const std::vector<bool>& objectiveMask) {
    if (levelIndex == LastObjectivesFinal) {
        return;
    }
    if (std::all_of(objectiveMask.begin(), objectiveMask.end(), [](bool b) { return b; })) {
        // Set before the completion is announced, so a listener that runs the check again for this
        // level returns at once.
        LastObjectivesFinal = levelIndex;
        // Level 3 gives "COMPLETEALLOBJECTIVESONMISSION3".
        CompleteAchivement("COMPLETEALLOBJECTIVESONMISSION" + std::to_string(levelIndex));
    }
}

void AchivementsManager::CompleteAchivement(const std::string& name) {
    Achivements[name] = true;
    OnChangeAchivements.Invoke();
}
