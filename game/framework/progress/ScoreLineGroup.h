#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "game/framework/config/ScoreSetup.h"
#include "game/framework/progress/AScoreDisplayGroup.h"

// The display line of a score group: its label, and the summed counts and
// points of the lines under it.
class ScoreLineGroup final : public AScoreDisplayGroup {
public:
    // Each optional: a line shows what it has texts for.
    engine::Ref<engine::Text> Label;
    engine::Ref<engine::Text> Count;
    engine::Ref<engine::Text> Summ;

    // Shows the group's label.
    void AdoptScore(const Ostrel::DB::ScoreGroup& group);

    // Shows the sums as decimal numbers.
    void DisplayData(ResultPair data) override;
};
