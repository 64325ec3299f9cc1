#include "game/missions/quests/QuestQueryItem.h"

#include <algorithm>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<QuestQueryItem>("QuestQueryItem")
        .Base<engine::Behaviour>()
        .Field("QueryItemID", &QuestQueryItem::QueryItemID, engine::kAuthored | engine::kSaved);
    return true;
}();

}  // namespace

IObjectStateProvider* QuestQueryItem::QueryItem() const {
    return GetGameObject().GetComponent<IObjectStateProvider>();
}

QuestQueryItem* QuestQueryItem::GetItem(const std::string& id) {
    for (const engine::Ref<QuestQueryItem>& entry : registered_) {
        QuestQueryItem* item = entry.Get();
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
