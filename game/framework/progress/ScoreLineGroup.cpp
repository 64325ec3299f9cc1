/*
 * Shows a score group's label once, when the group is adopted, and its sums whenever DisplayData
 * is handed new ones.
 */
#include "game/framework/progress/ScoreLineGroup.h"

#include <string>

#include "engine/assets/TypeRegistry.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<ScoreLineGroup>("ScoreLineGroup")
        .Base<AScoreDisplayGroup>()
        .Field("Label", &ScoreLineGroup::Label)
        .Field("Count", &ScoreLineGroup::Count)
        .Field("Summ", &ScoreLineGroup::Summ);
    return true;
}();

}  // namespace

// Nothing of the group is kept beyond the text, since the sums arrive ready made through
// DisplayData.
void ScoreLineGroup::AdoptScore(const Ostrel::DB::ScoreGroup& group) {
    if (engine::Text* label = Label.Get()) {
        label->SetText(group.Label);
    }
}

void ScoreLineGroup::DisplayData(ResultPair data) {
    if (engine::Text* count = Count.Get()) {
        count->SetText(std::to_string(data.Count));
    }
    if (engine::Text* summ = Summ.Get()) {
        summ->SetText(std::to_string(data.Summ));
    }
}
