#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"
#include "game/framework/progress/AScoreDisplayItem.h"

// An entry of the score display that holds others: refreshing it refreshes
// each sub-item in order, shows their sum (DisplayData) and answers it.
class AScoreDisplayGroup : public AScoreDisplayItem {
public:
    // In display order; entries whose object was destroyed are skipped.
    std::vector<engine::Ref<AScoreDisplayItem>> subItems;
    // The layout rectangle the sub-items are placed in.
    engine::Ref<engine::RectTransform> SubitemBox;

    ResultPair RefreshData() override;
    virtual void DisplayData(ResultPair data) = 0;

    // Adds `item` at the end of subItems and places its object under
    // SubitemBox (under this group's own object when no box is set), keeping
    // its local layout.
    void AppendSubitem(AScoreDisplayItem& item);
};
