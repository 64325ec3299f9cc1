#pragma once

// The achievements reached in a level, kept in memory with the level.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/framework/core/Seam.h"

class AchivementsManager final : public engine::Behaviour {
public:
    // The level index and objective flags of the running mission.
    struct LevelObjectives {
        std::int32_t levelIndex = 0;
        std::vector<bool> objectiveMask;
    };
    // Filled by the static initialiser of game/missions/quests/QuestManager.cpp
    // with the objectives of `QuestManager::Instance()`; none while no mission
    // runs. Unfilled (or none), the check does nothing.
    static constinit inline Seam<std::optional<LevelObjectives>()> ObjectivesSource{
        "AchivementsManager::ObjectivesSource", "no objectives: the check does nothing"};

    [[nodiscard]] static AchivementsManager* instance() { return instance_.Get(); }

    std::map<std::string, bool> Achivements;
    engine::Event<> OnChangeAchivements;
    // The last level whose all-objectives achievement was completed; 0 at first.
    std::int32_t LastObjectivesFinal = 0;

    // Completes "COMPLETEALLOBJECTIVESONMISSION" + the level index once per
    // level, when every objective flag is set (an empty mask counts as all set).
    void CheckAllObjectives();
    void CheckAllObjectives(std::int32_t levelIndex, const std::vector<bool>& objectiveMask);
    void CompleteAchivement(const std::string& name);
    void SetAchivement(const std::string& name, bool flag) { Achivements[name] = flag; }
    void OnGameStatisticsChanged(const std::string& name);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::uint64_t statisticsSubscription_ = 0;
    static inline engine::Ref<AchivementsManager> instance_;
};
