/*
 * Looks up guard appearances by type number. GetData returns a pointer into the loaded
 * configuration, while GetNames builds a new list on each call and NameOf picks from such a list.
 */
#include "game/ai/controllers/GuardConfig.h"

#include "engine/assets/TypeRegistry.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<GuardData>("GuardData")
        .Field("Name", &GuardData::Name)
        .Field("Mesh", &GuardData::Mesh);
    engine::RegisterType<GuardConfig>("GuardConfig").Field("Guards", &GuardConfig::Guards);
    return true;
}();

}  // namespace

const GuardData* GuardConfig::GetData(int index) {
    // Numbers start at 1: with three entries, index 3 gives Guards[2], while 0 and 4 give null.
    if (index - 1 < 0) {
        return nullptr;
    }
    const std::shared_ptr<GuardConfig> config = GetResource();
    if (!config || static_cast<std::size_t>(index - 1) >= config->Guards.size()) {
        return nullptr;
    }
    // Points into the Guards vector itself, so it holds only while the configuration lives and the
    // vector is not resized.
    return &config->Guards[static_cast<std::size_t>(index - 1)];
}

std::vector<std::string> GuardConfig::GetNames() {
    std::vector<std::string> names{kNoneName};
    if (const std::shared_ptr<GuardConfig> config = GetResource()) {
        for (const GuardData& data : config->Guards) {
            names.push_back(data.Name);
        }
    }
    return names;
}

std::string GuardConfig::NameOf(int type) {
    const std::vector<std::string> names = GetNames();
    if (type < 0 || static_cast<std::size_t>(type) >= names.size()) {
        return {};
    }
    return names[static_cast<std::size_t>(type)];
}
