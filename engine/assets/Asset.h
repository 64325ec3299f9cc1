#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace engine {

// Base of every loaded resource (configuration assets, templates, text,
// clips, controllers, graphs, materials). Assets are shared: fields that hold
// one hold a std::shared_ptr to it. The path is the resource path it was
// loaded from ("Audio/Main_mixer"), empty for assets made in code.
class Asset {
public:
    virtual ~Asset() = default;
    [[nodiscard]] const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    [[nodiscard]] const std::string& Path() const { return path_; }
    void SetPath(std::string path) { path_ = std::move(path); }

    // A named part of this asset that authored data can refer to by the
    // path "<this asset's path>/<name>" (a mixer's group or snapshot); null
    // when there is none. Names are matched ignoring letter case, as paths are.
    [[nodiscard]] virtual std::shared_ptr<Asset> FindSubAsset(std::string_view name) {
        (void)name;
        return nullptr;
    }

private:
    std::string name_;
    std::string path_;
};

}  // namespace engine
