#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Template.h"
#include "game/framework/core/SingletonScriptableObject.h"

// One guard appearance: its name and the template of its model.
struct GuardData {
    std::string Name;
    std::shared_ptr<engine::Template> Mesh;
};

// The guard appearances, resource "ConfigGuardConfig". Type number k >= 1
// means Guards[k - 1]; 0 is none.
//
// Authored type "GuardConfig"; field "Guards" (records "GuardData" with
// "Name" and "Mesh").
class GuardConfig final : public SingletonScriptableObject<GuardConfig> {
public:
    static constexpr const char* kNoneName = "None";

    std::vector<GuardData> Guards;

    // Guards[index - 1]; null for index 0 or less, beyond the list, or
    // without the configuration (the loader's warning names the resource).
    [[nodiscard]] static const GuardData* GetData(int index);
    // "None", then every entry's Name in order: a name's position is its
    // type number. Only "None" without the configuration.
    [[nodiscard]] static std::vector<std::string> GetNames();
    // The name at position `type` of GetNames(); empty when there is none.
    [[nodiscard]] static std::string NameOf(int type);
};
