/*
 * Adds up the results of the sub-items, passes the total to the derived class's DisplayData and
 * returns it, so nested groups build their totals from the innermost up.
 */
#include "game/framework/progress/AScoreDisplayGroup.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<AScoreDisplayGroup>("AScoreDisplayGroup")
        .Base<AScoreDisplayItem>()
        .Field("subItems", &AScoreDisplayGroup::subItems)
        .Field("SubitemBox", &AScoreDisplayGroup::SubitemBox);
    return true;
}();

}  // namespace

AScoreDisplayItem::ResultPair AScoreDisplayGroup::RefreshData() {
    ResultPair sum;
    // By index: a sub-item may append to this list while it refreshes.
    for (std::size_t i = 0; i < subItems.size(); ++i) {
        if (AScoreDisplayItem* item = subItems[i].Get()) {
            // Results of {2, 100} and {1, 50} give {3, 150}; with no live sub-item the sum stays
            // {0, 0}.
            sum = sum + item->RefreshData();
        }
    }
    DisplayData(sum);
    return sum;
}

void AScoreDisplayGroup::AppendSubitem(AScoreDisplayItem& item) {
    // An item appended during RefreshData is still reached in that pass, since the loop reads the
    // size again each turn.
    subItems.emplace_back(&item);
    engine::Transform& box =
        SubitemBox ? SubitemBox->GetTransform() : GetGameObject().GetTransform();
    item.GetTransform().SetParent(&box, false);
}
