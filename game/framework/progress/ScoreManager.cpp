/*
 * Keeps, per score name, the points of one target and the tokens already counted, beside a running
 * total. Firing updates both; the GetResult calls work from the entries alone, so their sums can
 * differ from the total.
 */
#include "game/framework/progress/ScoreManager.h"

#include <algorithm>

#include "engine/assets/TypeRegistry.h"
#include "game/framework/config/ScoreSetup.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<ScoreManager>("ScoreManager").Base<engine::Behaviour>();
    return true;
}();

// Without a setup asset a score is worth 0 points, though its targets are still counted.
std::int32_t PointsOf(std::string_view scoreName) {
    auto setup = Ostrel::DB::ScoreSetup::Instance();
    return setup ? setup->getValueByName(scoreName) : 0;
}

}  // namespace

void ScoreManager::Awake() {
    main_ = engine::Ref<ScoreManager>(this);
}

void ScoreManager::FireCustomScore(std::string_view scoreName, const IRecognizable& target) {
    auto it = Scores.find(scoreName);
    if (it == Scores.end()) {
        // The points are looked up only on the first firing of a name and then stay fixed in the
        // entry.
        it = Scores.emplace(std::string(scoreName), scoreType{PointsOf(scoreName), {}}).first;
    }
    scoreType& entry = it->second;
    const std::int32_t token = target.RecognitionToken();
    std::int32_t result = 0;
    // With a type worth 50, tokens 7, 7 and 9 add 50, 0 and 50: the count is 2 and the total 100.
    if (std::find(entry.TriggeredTokens.begin(), entry.TriggeredTokens.end(), token) ==
        entry.TriggeredTokens.end()) {
        entry.TriggeredTokens.push_back(token);
        result = entry.value;
    }
    // A negative value cannot push the total below zero: 30 with -50 gives 0, while the entry's
    // Summ is -50.
    totalScore_ = std::max(0, totalScore_ + result);
}

ScoreManager::ScoreResult ScoreManager::GetResult(std::string_view scoreName) const {
    ScoreResult result{0, std::string(scoreName), 0};
    if (auto it = Scores.find(scoreName); it != Scores.end()) {
        result.Count = it->second.Count();
        result.Summ = result.Count * it->second.value;
    }
    return result;
}

ScoreManager::ScoreGroupResult ScoreManager::GetResult(
    const std::vector<std::string>& scoreNames) const {
    ScoreGroupResult group;
    for (const std::string& name : scoreNames) {
        ScoreResult item = GetResult(name);
        group.TotCount += item.Count;
        group.TotSumm += item.Summ;
        group.Items.push_back(std::move(item));
    }
    return group;
}

std::int32_t ScoreManager::GetCount(std::string_view scoreName) const {
    auto it = Scores.find(scoreName);
    return it == Scores.end() ? 0 : it->second.Count();
}
