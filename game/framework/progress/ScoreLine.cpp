/*
 * Shows one score type: AdoptScore ties the line to the type, and each RefreshData then asks the
 * current score keeper for that type's result by name.
 */
#include "game/framework/progress/ScoreLine.h"

#include <string>

#include "engine/assets/TypeRegistry.h"
#include "game/framework/progress/ScoreManager.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<ScoreLine>("ScoreLine")
        .Base<AScoreDisplayItem>()
        .Field("Label", &ScoreLine::Label)
        .Field("Count", &ScoreLine::Count)
        .Field("Summ", &ScoreLine::Summ)
        .Field("DisplayedType", &ScoreLine::DisplayedType);
    return true;
}();

}  // namespace

void ScoreLine::AdoptScore(const Ostrel::DB::ScoreType& type) {
    // A copy is kept, so the line needs nothing from the asset's entry afterwards. Name is the key
    // for the keeper, Label only the text shown.
    DisplayedType = type;
    if (engine::Text* label = Label.Get()) {
        label->SetText(type.Label);
    }
}

AScoreDisplayItem::ResultPair ScoreLine::RefreshData() {
    ResultPair result;
    if (const ScoreManager* keeper = ScoreManager::Main()) {
        const ScoreManager::ScoreResult score = keeper->GetResult(DisplayedType.Name);
        result = {score.Count, score.Summ};
    }
    if (engine::Text* count = Count.Get()) {
        count->SetText(std::to_string(result.Count));
    }
    if (engine::Text* summ = Summ.Get()) {
        summ->SetText(std::to_string(result.Summ));
    }
    // Returned even when the line has no texts, so the caller gets the numbers either way.
    return result;
}
