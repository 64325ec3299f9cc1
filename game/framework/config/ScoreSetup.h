#pragma once

// The score types (points and labels) and the groups they are shown in:
// the configuration asset "ConfigOstrel.DB.ScoreSetup".

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/framework/core/SingletonScriptableObject.h"

namespace Ostrel::DB {

struct ScoreType {
    std::string Name;        // the score's key
    std::int32_t Value = 0;  // points per counted target
    std::string Label;
    std::int32_t GroupID = 0;  // the group it is shown in; 0 for the top level
};

struct ScoreGroup {
    std::int32_t ID = 0;
    std::int32_t parentID = 0;  // the enclosing group; 0 for the top level
    std::string Label;
};

class ScoreSetup final : public SingletonScriptableObject<ScoreSetup> {
public:
    std::int32_t DefaultValue = 0;  // the points of a type the asset does not list
    std::vector<ScoreType> Items;
    std::vector<ScoreGroup> Groups;

    // Value of the first type with that name, else DefaultValue.
    [[nodiscard]] std::int32_t getValueByName(std::string_view name) const;
    // In list order.
    [[nodiscard]] std::vector<const ScoreGroup*> ListGroups(std::int32_t parentID) const;
    [[nodiscard]] std::vector<const ScoreType*> ListTypes(std::int32_t parentID) const;

    // Authoring: a new type with that name (GroupID -1, Value 0), or null when
    // one exists; a new group with the next free ID (parentID -1).
    ScoreType* AddType(std::string_view key);
    ScoreGroup& AddGroup();
};

}  // namespace Ostrel::DB
