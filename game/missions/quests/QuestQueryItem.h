#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/math/Vector3.h"
#include "game/framework/save/ISaved.h"
#include "game/world/environment/IObjectStateProvider.h"

// Names a scene object for the mission: object-state conditions find it by
// its id and ask the state provider on its object. Registered from enable
// to disable, in the order of enabling; the registry outlives scenes but
// never holds a destroyed item.
//
// It is also the source of its object's quest marker (the interface's
// QuestMarkerWidget draws it): the marker is wanted while a current task of the
// level's mission waits for this item's state and shows quest markers.
class QuestQueryItem final : public engine::Behaviour, public Ostrel::GameSave::ISaved {
public:
    // The id conditions and actions use; saved in checkpoints.
    std::string QueryItemID;
    // Where the quest marker points; empty: the item's own object. Authored.
    engine::Ref<engine::Transform> MarkerPivot;

    // The state provider on the item's own object; null when it has none.
    [[nodiscard]] IObjectStateProvider* QueryItem() const;

    // The first enabled item with exactly that id, or null.
    [[nodiscard]] static QuestQueryItem* GetItem(const std::string& id);
    // The enabled items with a non-empty id, in the order they were enabled.
    [[nodiscard]] static std::vector<QuestQueryItem*> GetItems();

    // The marker's point in world space, metres: the pivot's position, or
    // the object's own without a pivot.
    [[nodiscard]] engine::Vector3 WorldPosition() const;
    // Whether the quest marker is wanted now: the item is enabled, a mission
    // runner with a graph exists, and one of the graph's current states is
    // a task that shows quest markers whose complete condition is an
    // object-state condition naming this item's id. False otherwise (also
    // for an empty id).
    [[nodiscard]] bool GetVisibility() const;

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
