#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/Template.h"
#include "game/framework/core/SingletonScriptableObject.h"

namespace Ostrel::DB {

// One boost item. The icon is held as a plain asset: the drawing layer
// gives it its image type.
struct BoostClass {
    std::string UId;
    std::string Name;
    std::shared_ptr<engine::Template> Prefab;
    std::shared_ptr<engine::Asset> Icon;
};

// The boost items, resource "ConfigOstrel.DB.ConfigBoostClass".
class ConfigBoostClass final : public SingletonScriptableObject<ConfigBoostClass> {
public:
    std::vector<BoostClass> Items;

    [[nodiscard]] static std::shared_ptr<ConfigBoostClass> Get() { return GetResource(); }
    // None for an empty id (without loading) or a missing asset; else the
    // first boost whose UId equals `ids`.
    [[nodiscard]] static std::optional<BoostClass> GetItem(std::string_view ids);
};

}  // namespace Ostrel::DB
