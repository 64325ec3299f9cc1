/*
 * Answers what a score is worth and how scores and groups nest, and lets authoring code extend
 * both lists. The hierarchy is stored flat: each group names its parent by number and each type
 * names its group, so a tree is walked by calling ListGroups and ListTypes again with each group's
 * ID. The list and add methods return pointers or references into the vectors, which stop being
 * valid when the vector concerned grows.
 */
#include "game/framework/config/ScoreSetup.h"

#include <algorithm>

#include "engine/assets/TypeRegistry.h"

namespace Ostrel::DB {

namespace {

const bool kRegistered = [] {
    engine::RegisterType<ScoreType>("Ostrel.DB.ScoreType")
        .Field("Name", &ScoreType::Name)
        .Field("Value", &ScoreType::Value)
        .Field("Label", &ScoreType::Label)
        .Field("GroupID", &ScoreType::GroupID);
    engine::RegisterType<ScoreGroup>("Ostrel.DB.ScoreGroup")
        .Field("ID", &ScoreGroup::ID)
        .Field("parentID", &ScoreGroup::parentID)
        .Field("Label", &ScoreGroup::Label);
    engine::RegisterType<ScoreSetup>("Ostrel.DB.ScoreSetup")
        .Base<engine::Asset>()
        .Field("DefaultValue", &ScoreSetup::DefaultValue)
        .Field("Items", &ScoreSetup::Items)
        .Field("Groups", &ScoreSetup::Groups);
    return true;
}();

}  // namespace

std::int32_t ScoreSetup::getValueByName(std::string_view name) const {
    for (const ScoreType& type : Items) {
        if (type.Name == name) {
            return type.Value;
        }
    }
    return DefaultValue;
}

// Gives direct children only. Passing 0 lists the top level, and passing a returned group's ID
// lists the level below it.
std::vector<const ScoreGroup*> ScoreSetup::ListGroups(std::int32_t parentID) const {
    std::vector<const ScoreGroup*> out;
    for (const ScoreGroup& group : Groups) {
        if (group.parentID == parentID) {
            out.push_back(&group);
        }
    }
    return out;
}

std::vector<const ScoreType*> ScoreSetup::ListTypes(std::int32_t parentID) const {
    std::vector<const ScoreType*> out;
    for (const ScoreType& type : Items) {
        if (type.GroupID == parentID) {
            out.push_back(&type);
        }
    }
    return out;
}

// Names are kept unique here because getValueByName stops at the first match and would not reach a
// second type of that name.
ScoreType* ScoreSetup::AddType(std::string_view key) {
    for (const ScoreType& type : Items) {
        if (type.Name == key) {
            return nullptr;
        }
    }
    // With group -1 the new type is absent from ListTypes(0) until its GroupID is set.
    Items.push_back(ScoreType{std::string(key), 0, {}, -1});
    return &Items.back();
}

ScoreGroup& ScoreSetup::AddGroup() {
    // Starting at 0 makes the first ID 1, which keeps 0 free to mean the top level. IDs 1 and 4
    // give 5; the gap is not filled.
    std::int32_t largest = 0;
    for (const ScoreGroup& group : Groups) {
        largest = std::max(largest, group.ID);
    }
    Groups.push_back(ScoreGroup{largest + 1, -1, {}});
    return Groups.back();
}

}  // namespace Ostrel::DB
