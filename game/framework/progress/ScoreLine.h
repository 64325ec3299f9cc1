#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "game/framework/config/ScoreSetup.h"
#include "game/framework/progress/AScoreDisplayItem.h"

// The display line of one score type: its label, and the score keeper's
// count and points for it.
class ScoreLine final : public AScoreDisplayItem {
public:
    // Each optional: a line shows what it has texts for.
    engine::Ref<engine::Text> Label;
    engine::Ref<engine::Text> Count;
    engine::Ref<engine::Text> Summ;
    // The score type shown.
    Ostrel::DB::ScoreType DisplayedType;

    // Remembers the type and shows its label.
    void AdoptScore(const Ostrel::DB::ScoreType& type);

    // The keeper's result for the type, shown as decimal numbers; 0 and 0
    // without a score keeper.
    ResultPair RefreshData() override;
};
