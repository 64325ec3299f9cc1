#pragma once

#include <memory>
#include <string_view>

#include "engine/assets/Asset.h"
#include "engine/assets/Template.h"

// Resources that several parts of the game share, each loaded on first use
// and kept for the run. A missing resource is a warning from the loader
// naming its path and a null result; the load is tried again next time.
class ResourceCache {
public:
    ResourceCache() = delete;

    // The material "Materials/Outline". Held as a plain asset: the drawing
    // layer gives it its material type.
    [[nodiscard]] static std::shared_ptr<engine::Asset> OutlineMaterial();

    // The marker-widget template of that object name, from every template
    // under "Prefabs/Markers" (loaded together on first use; names are unique
    // in that folder, the first in path order wins otherwise). Null when none.
    [[nodiscard]] static std::shared_ptr<engine::Template> GetMarkerWidget(std::string_view name);
    [[nodiscard]] static std::shared_ptr<engine::Template> InteractionMarkerWidget() {
        return GetMarkerWidget("InteractionStatusMarker");
    }
    [[nodiscard]] static std::shared_ptr<engine::Template> QuestMarkerWidget() {
        return GetMarkerWidget("QuestMarker");
    }
    [[nodiscard]] static std::shared_ptr<engine::Template> SelectionMarkerWidget() {
        return GetMarkerWidget("SelectionMarker");
    }
    [[nodiscard]] static std::shared_ptr<engine::Template> AIMarkerWidget() {
        return GetMarkerWidget("AIMarker");
    }

    // The template "Prefabs/LevelWidget".
    [[nodiscard]] static std::shared_ptr<engine::Template> LevelWidget();

    // The level's hidden-geometry template "Levels/{0}/Prefabs/{0}_HidenGeometry"
    // with the level's scene name in both places; not kept here. Null when
    // missing.
    [[nodiscard]] static std::shared_ptr<engine::Template> GetVisibilityMesh(
        std::string_view levelName);

    // Forgets what was kept (tests that change the resource folder).
    static void ResetForTests();
};
