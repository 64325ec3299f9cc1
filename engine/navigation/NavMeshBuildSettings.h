#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/navigation/NavMeshBuildConfig.h"

namespace engine {

// A scene's navigation build settings, authored on any object of the scene (the first one
// found is used). Its presence makes the navigation service build a mesh for the scene when
// the scene has loaded. The fields are the authored values of NavMeshBuildConfig (see there
// for units and ranges; values out of range fall back to the defaults with a warning).
// `includedLayers` is a layer bit mask (-1: every layer).
class NavMeshBuildSettings final : public Component {
public:
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentMaxClimb = 0.4f;
    float agentMaxSlope = 45.0f;
    float cellSize = 0.1f;
    float cellHeight = 0.05f;
    int tileSize = 48;
    std::int32_t includedLayers = -1;
    std::string cacheFile;
    std::string cacheFolder;

    [[nodiscard]] NavMeshBuildConfig Config() const;

    [[nodiscard]] UpdatePhases Phases() const override { return UpdatePhases::None; }

protected:
    // Makes sure the world's navigation service exists before the scene finishes loading.
    void Awake() override;

private:
    static const bool described_;
};

}  // namespace engine
