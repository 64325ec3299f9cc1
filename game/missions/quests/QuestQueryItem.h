#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "game/framework/save/ISaved.h"
#include "game/world/environment/IObjectStateProvider.h"

// Names a scene object for the mission: object-state conditions find it by
// its id and ask the state provider on its object. Registered from enable
// to disable, in the order of enabling; the registry outlives scenes but
// never holds a destroyed item.
class QuestQueryItem final : public engine::Behaviour, public Ostrel::GameSave::ISaved {
public:
    // The id conditions and actions use; saved in checkpoints.
    std::string QueryItemID;

    // The state provider on the item's own object; null when it has none.
    [[nodiscard]] IObjectStateProvider* QueryItem() const;

    // The first enabled item with exactly that id, or null.
    [[nodiscard]] static QuestQueryItem* GetItem(const std::string& id);
    // The enabled items with a non-empty id, in the order they were enabled.
    [[nodiscard]] static std::vector<QuestQueryItem*> GetItems();

    void OnLoad() override {}

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    static void Forget(const QuestQueryItem& item);
    static inline std::vector<engine::Ref<QuestQueryItem>> registered_;
};
