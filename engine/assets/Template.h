#pragma once

#include <nlohmann/json.hpp>

#include "engine/assets/Asset.h"

namespace engine {

// An object template: the root object of a ".prefab.json" file, in the
// engine's object format, kept parsed and instantiated on demand.
class Template final : public Asset {
public:
    Template() = default;
    explicit Template(nlohmann::json root) : root_(std::move(root)) {}
    [[nodiscard]] const nlohmann::json& Root() const { return root_; }

private:
    nlohmann::json root_;
};

}  // namespace engine
