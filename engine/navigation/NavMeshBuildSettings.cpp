/*
 * Publishes the component's authored values to the type registry during static initialisation and
 * copies them into the plain config the mesh builder works from. Waking the component fetches the
 * world's navigation service.
 */
#include "engine/navigation/NavMeshBuildSettings.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/navigation/NavigationService.h"

namespace engine {

// Runs once, before main, as the initialiser of a static member; the bool exists only to give the
// lambda something to initialise.
const bool NavMeshBuildSettings::described_ = [] {
    RegisterType<NavMeshBuildSettings>("engine.NavMeshBuildSettings")
        .Base<Component>()
        .Field("AgentRadius", &NavMeshBuildSettings::agentRadius)
        .Field("AgentHeight", &NavMeshBuildSettings::agentHeight)
        .Field("AgentMaxClimb", &NavMeshBuildSettings::agentMaxClimb)
        .Field("AgentMaxSlope", &NavMeshBuildSettings::agentMaxSlope)
        .Field("CellSize", &NavMeshBuildSettings::cellSize)
        .Field("CellHeight", &NavMeshBuildSettings::cellHeight)
        .Field("TileSize", &NavMeshBuildSettings::tileSize)
        .Field("IncludedLayers", &NavMeshBuildSettings::includedLayers)
        .Field("CacheFile", &NavMeshBuildSettings::cacheFile)
        .Field("CacheFolder", &NavMeshBuildSettings::cacheFolder);
    return true;
}();

// Copies the values as authored, with no range check, so the result must be validated before it
// reaches the builder.
NavMeshBuildConfig NavMeshBuildSettings::Config() const {
    NavMeshBuildConfig c;
    c.agentRadius = agentRadius;
    c.agentHeight = agentHeight;
    c.agentMaxClimb = agentMaxClimb;
    c.agentMaxSlope = agentMaxSlope;
    c.cellSize = cellSize;
    c.cellHeight = cellHeight;
    c.tileSize = tileSize;
    // The mask is stored signed; the cast turns -1 into 0xFFFFFFFF, every layer bit set.
    c.includedLayers = LayerMask{static_cast<std::uint32_t>(includedLayers)};
    c.cacheFile = cacheFile;
    c.cacheFolder = cacheFolder;
    return c;
}

void NavMeshBuildSettings::Awake() {
    (void)NavigationService::Of(GetGameObject().GetWorld());
}

}  // namespace engine
