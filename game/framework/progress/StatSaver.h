#pragma once

// Carries the level's counters in checkpoints: its stored property LevelStat
// is the level counters' list.

#include <vector>

#include "engine/core/Behaviour.h"
#include "game/framework/progress/Statistics.h"
#include "game/framework/save/ISaved.h"

class StatSaver : public engine::Behaviour, public Ostrel::GameSave::ISaved {
public:
    [[nodiscard]] std::vector<StatisticsDataElement> LevelStat() const {
        return Statistics::LevelStatisticsData.Data;
    }
    void SetLevelStat(const std::vector<StatisticsDataElement>& value) {
        Statistics::LevelStatisticsData.Data = value;
    }
    void OnLoad() override {}
};
