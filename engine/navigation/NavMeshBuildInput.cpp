/*
 * Collects the triangles a navigation mesh is built from into one shared vertex list, with three
 * indices and one area per triangle. The Add methods and Append shift incoming indices past the
 * vertices already held, and mark bad ones instead of failing. Sanitize is meant to run after the
 * gathering: it removes the marked triangles and reports them against their source.
 */
#include "engine/navigation/NavMeshBuildInput.h"

#include "engine/core/Debug.h"

namespace engine {

void NavMeshBuildInput::AddTriangles(std::span<const Vector3> verts, std::span<const int> tris,
                                     std::uint8_t area) {
    // Taken before the insert, as it is the offset of the new vertices: with 8 already held,
    // incoming index 2 becomes 10.
    const int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), verts.begin(), verts.end());
    // Triangles added earlier may lack an area entry. Filling the gap first makes each area pushed
    // below line up with its own triangle instead of an older one.
    areas.resize(TriangleCount(), NavMeshAreas::Walkable);
    // One or two indices left at the end are skipped: 7 indices give two triangles.
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
        for (std::size_t k = 0; k < 3; ++k) {
            // Indices outside `verts` become -1, for Sanitize to report.
            const int index = tris[i + k];
            const bool inside = index >= 0 && static_cast<std::size_t>(index) < verts.size();
            indices.push_back(inside ? base + index : -1);
        }
        areas.push_back(area);
    }
}

// Corners 0 to 3 go round the bottom and 4 to 7 stand above them in the same order. Each face is
// wound so that the cross product of its edges points out of the box; for 4, 7, 6 that is +y. Keep
// the winding when editing the table, or the top would face down.
void NavMeshBuildInput::AddBox(const Bounds& box, std::uint8_t area) {
    const Vector3 lo = box.Min();
    const Vector3 hi = box.Max();
    const Vector3 v[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z},
                          {lo.x, lo.y, hi.z}, {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z},
                          {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    static constexpr int kFaces[36] = {
        4, 7, 6, 4, 6, 5,  // top
        0, 1, 2, 0, 2, 3,  // bottom
        0, 4, 5, 0, 5, 1,  // -z
        3, 2, 6, 3, 6, 7,  // +z
        0, 3, 7, 0, 7, 4,  // -x
        1, 5, 6, 1, 6, 2,  // +x
    };
    AddTriangles(v, kFaces, area);
}

void NavMeshBuildInput::Append(const NavMeshBuildInput& other) {
    // Read before adding, so that it is the index of the first appended triangle; the areas
    // AddTriangles filled in are then overwritten one by one.
    const std::size_t first = TriangleCount();
    AddTriangles(other.vertices, other.indices);
    for (std::size_t t = 0; t < other.TriangleCount(); ++t) {
        areas[first + t] = other.AreaOf(t);
    }
}

// Rebuilds the index and area lists side by side so they stay matched, keeping the order of the
// surviving triangles. Vertices are left in place, even those no longer used, so the kept indices
// need no renumbering.
std::size_t NavMeshBuildInput::Sanitize(std::string_view source) {
    const std::size_t count = TriangleCount();
    const auto vertexCount = static_cast<long long>(vertices.size());
    std::vector<int> keptIndices;
    std::vector<std::uint8_t> keptAreas;
    keptIndices.reserve(count * 3);
    keptAreas.reserve(count);
    std::size_t dropped = 0;
    std::size_t badAreas = 0;
    for (std::size_t t = 0; t < count; ++t) {
        bool ok = true;
        for (std::size_t k = 0; k < 3; ++k) {
            const int i = indices[t * 3 + k];
            ok =
                ok && i >= 0 && i < vertexCount && vertices[static_cast<std::size_t>(i)].IsFinite();
        }
        if (!ok) {
            ++dropped;
            continue;
        }
        keptIndices.insert(keptIndices.end(), indices.begin() + static_cast<long>(t * 3),
                           indices.begin() + static_cast<long>(t * 3 + 3));
        // Read through AreaOf because the area list can be shorter than the triangle list. An area
        // that is too high does not drop the triangle: it stays as geometry, but not walkable.
        std::uint8_t area = AreaOf(t);
        if (area > NavMeshAreas::Last) {
            area = NavMeshAreas::NotWalkable;
            ++badAreas;
        }
        keptAreas.push_back(area);
    }
    // Must be counted before the lists are replaced, since only whole triangles were copied: 7
    // indices leave 1 stray.
    const std::size_t leftover = indices.size() % 3;
    if (dropped > 0 || leftover > 0) {
        Debug::LogWarningFormat(
            "Navigation geometry from '{0}': dropped {1} triangles with missing vertices or "
            "coordinates that are not numbers, and {2} stray indices",
            source, dropped, leftover);
    }
    if (badAreas > 0) {
        Debug::LogWarningFormat(
            "Navigation geometry from '{0}': {1} triangles had an area above {2}; they count as "
            "not walkable",
            source, badAreas, static_cast<int>(NavMeshAreas::Last));
    }
    indices = std::move(keptIndices);
    areas = std::move(keptAreas);
    // Counts dropped triangles only; stray indices and corrected areas appear just in the
    // warnings.
    return dropped;
}

}  // namespace engine
