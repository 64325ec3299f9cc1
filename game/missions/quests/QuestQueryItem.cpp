/*
 * Keeps a static list of enabled items for lookup by id, and decides whether an item's quest
 * marker is wanted. OnEnable adds an item, and OnDisable and OnDestroy take it out through Forget,
 * which also drops entries whose item is gone. GetVisibility does not use the list: it walks the
 * current states of the mission graph each time it is asked.
 */
#include "game/missions/quests/QuestQueryItem.h"

#include <algorithm>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "game/missions/quests/QuestConditions.h"
#include "game/missions/quests/QuestManager.h"
#include "game/missions/quests/QuestTree.h"
#include "game/missions/quests/TaskState.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<QuestQueryItem>("QuestQueryItem")
        .Base<engine::Behaviour>()
        .Field("QueryItemID", &QuestQueryItem::QueryItemID, engine::kAuthored | engine::kSaved)
        .Field("MarkerPivot", &QuestQueryItem::MarkerPivot, engine::kAuthored);
    return true;
}();

}  // namespace

IObjectStateProvider* QuestQueryItem::QueryItem() const {
    return GetGameObject().GetComponent<IObjectStateProvider>();
}

engine::Vector3 QuestQueryItem::WorldPosition() const {
    const engine::Transform* pivot = MarkerPivot.Get();
    return pivot != nullptr ? pivot->Position() : GetTransform().Position();
}

bool QuestQueryItem::GetVisibility() const {
    const QuestManager* mission = QuestManager::Instance();
    const Ostrel::Quests::QuestTree* tree = mission != nullptr ? mission->Graph() : nullptr;
    if (tree == nullptr || !IsActiveAndEnabled() || QueryItemID.empty()) {
        return false;
    }
    for (const Ostrel::Quests::QuestTreeState* state : tree->CurrentStates()) {
        // Current states need not be tasks; those that are not give null here and are passed over.
        const auto* task = dynamic_cast<const Ostrel::Quests::TaskState*>(state);
        if (task == nullptr || !task->Task.ShowQuestMarker) {
            continue;
        }
        // Null both when the task has no complete condition and when the condition is of another
        // kind, so one test below covers both.
        const auto* waits =
            dynamic_cast<const ObjectStateCondition*>(task->Task.CompleteCondition.get());
        if (waits != nullptr && waits->QueryObjectID == QueryItemID) {
            return true;
        }
    }
    return false;
}

QuestQueryItem* QuestQueryItem::GetItem(const std::string& id) {
    for (const engine::Ref<QuestQueryItem>& entry : registered_) {
        QuestQueryItem* item = entry.Get();
        // With duplicate ids the item enabled earliest wins; disabling it lets the next one be
        // found.
        if (item != nullptr && item->QueryItemID == id) {
            return item;
        }
    }
    return nullptr;
}

std::vector<QuestQueryItem*> QuestQueryItem::GetItems() {
    std::vector<QuestQueryItem*> items;
    for (const engine::Ref<QuestQueryItem>& entry : registered_) {
        QuestQueryItem* item = entry.Get();
        if (item != nullptr && !item->QueryItemID.empty()) {
            items.push_back(item);
        }
    }
    return items;
}

void QuestQueryItem::OnEnable() {
    // Removing first keeps one entry per item, and an item enabled again moves to the end of the
    // order.
    Forget(*this);
    registered_.emplace_back(this);
}

void QuestQueryItem::OnDisable() {
    Forget(*this);
}

void QuestQueryItem::OnDestroy() {
    Forget(*this);
}

void QuestQueryItem::Forget(const QuestQueryItem& item) {
    std::erase_if(registered_, [&item](const engine::Ref<QuestQueryItem>& entry) {
        return entry.Get() == nullptr || entry.Get() == &item;
    });
}
