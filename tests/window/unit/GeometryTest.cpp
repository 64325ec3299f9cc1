/*
 * Checks how the window host turns render components into flat vertex and index lists, with no
 * window or GL context needed. The tests build a small input, append it for a fixed camera looking
 * straight down, and compare positions, widths, colours and index ranges with values that can be
 * worked out by hand. Strips and quads are tried directly first, then through a line renderer and
 * a particle system that live in a world, and last a mesh is flattened for the GL mesh cache. The
 * append functions add to the vectors they are given, so a test that draws twice has to account
 * for what is already there.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "apps/stealth/window/BillboardGeometry.h"
#include "apps/stealth/window/EffectGeometry.h"
#include "apps/stealth/window/GlMeshCache.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"

namespace stealth {
namespace {

using engine::Color;
using engine::Vector3;

// A camera straight above the origin looking down, +x to its right and +z
// up its picture.
BillboardView TopDown(bool orthographic) {
    // The three directions are unit length and at right angles, so a width in the picture is the
    // same width in the world: a sideways offset shows up in x, an upward one in z, and y stays
    // the object's own height.
    BillboardView view;
    view.eye = {0, 10, 0};
    view.forward = {0, -1, 0};
    view.right = {1, 0, 0};
    view.up = {0, 0, 1};
    view.orthographic = orthographic;
    return view;
}

// Lets the vertex's plain float array be used with vector arithmetic and named components.
Vector3 At(const GlVertex& v) {
    return {v.position[0], v.position[1], v.position[2]};
}

// The strip runs along z, and the eye lies with it in the plane x = 0. The sideways direction is
// therefore the x axis even for the slanting sight line to the far point in perspective, and both
// projections must give the same offsets.
TEST(BillboardGeometry, AStripKeepsItsWidthAcrossTheViewFromEitherProjection) {
    for (const bool orthographic : {true, false}) {
        std::vector<GlVertex> vertices;
        std::vector<std::uint32_t> indices;
        const StripPoint points[] = {{{0, 0, 0}, 0.5f, Color::Red()},
                                     {{0, 0, 4}, 0.5f, Color::Blue()}};
        AppendStrip(points, false, TopDown(orthographic), vertices, indices);
        ASSERT_EQ(vertices.size(), 4u);
        ASSERT_EQ(indices.size(), 6u);
        for (const GlVertex& v : vertices) {
            // Half of the width 0.5 lies on either side of the centre line, so x is 0.25 or -0.25.
            EXPECT_NEAR(std::abs(v.position[0]), 0.25f, 1e-5f);
            EXPECT_NEAR(v.position[1], 0.0f, 1e-5f);
        }
        EXPECT_EQ(vertices[0].color[0], 1.0f);
        // Each point gives two vertices in order, so 3 belongs to the second point: it is blue,
        // and its u has reached the strip's end.
        EXPECT_EQ(vertices[3].color[2], 1.0f);
        EXPECT_EQ(vertices[3].uv[0], 1.0f);
    }
}

TEST(BillboardGeometry, ALoopClosesAndFewerThanTwoPointsDrawNothing) {
    std::vector<GlVertex> vertices;
    std::vector<std::uint32_t> indices;
    const StripPoint one[] = {{{0, 0, 0}, 1, Color::White()}};
    AppendStrip(one, true, TopDown(true), vertices, indices);
    EXPECT_TRUE(vertices.empty());

    const StripPoint triangle[] = {{{0, 0, 0}, 1, Color::White()},
                                   {{2, 0, 0}, 1, Color::White()},
                                   {{0, 0, 2}, 1, Color::White()}};
    // The single point left the vectors empty, so these counts belong to the triangle alone: four
    // points of two vertices, and three segments of six indices.
    AppendStrip(triangle, true, TopDown(true), vertices, indices);
    EXPECT_EQ(vertices.size(), 8u);  // the first point again at the end
    EXPECT_EQ(indices.size(), 18u);  // three segments
    // Vertices 6 and 7 are the two sides of the repeated first point, so their x values must
    // cancel around 0.
    EXPECT_NEAR(At(vertices[6]).x + At(vertices[7]).x, 0.0f, 1e-5f);
    for (const std::uint32_t i : indices) {
        EXPECT_LT(i, vertices.size());
    }
}

TEST(BillboardGeometry, AQuadFacesTheViewer) {
    std::vector<GlVertex> vertices;
    std::vector<std::uint32_t> indices;
    // With a size of 2 each corner lies 1 from the centre in x and in z.
    AppendQuad({1, 2, 3}, 2, Color::White(), TopDown(false), vertices, indices);
    ASSERT_EQ(vertices.size(), 4u);
    for (const GlVertex& v : vertices) {
        EXPECT_FLOAT_EQ(v.position[1], 2.0f);  // flat in the picture's plane
        EXPECT_NEAR(std::abs(v.position[0] - 1), 1.0f, 1e-5f);
        EXPECT_NEAR(std::abs(v.position[2] - 3), 1.0f, 1e-5f);
    }
}

class EffectGeometryTest : public ::testing::Test {
protected:
    engine::World world;
    engine::Scene& scene = world.CreateScene("Effects");
    std::vector<GlVertex> vertices;
    std::vector<std::uint32_t> indices;
};

TEST_F(EffectGeometryTest, ALineRunsItsWidthAndColourByLength) {
    auto& line = world.CreateGameObject("Line").AddComponent<engine::LineRenderer>();
    // The points are unevenly spaced on purpose. The middle one is halfway by number but only 1 of
    // 4 units along, so width and colour must be taken from the distance, not from the index.
    const Vector3 points[] = {{0, 0, 0}, {0, 0, 1}, {0, 0, 4}};
    line.SetPositions(points);
    line.SetStartWidth(1);
    line.SetEndWidth(0);
    line.SetStartColor(Color(0, 0, 0, 1));
    line.SetEndColor(Color(1, 1, 1, 1));
    AppendLine(line, TopDown(true), vertices, indices);
    ASSERT_EQ(vertices.size(), 6u);
    // A quarter of the length in: three quarters of the width.
    EXPECT_NEAR(std::abs(At(vertices[3]).x - At(vertices[2]).x), 0.75f, 1e-5f);
    EXPECT_NEAR(vertices[2].color[0], 0.25f, 1e-5f);
    EXPECT_NEAR(std::abs(At(vertices[5]).x - At(vertices[4]).x), 0.0f, 1e-5f);
}

TEST_F(EffectGeometryTest, ParticlesInLocalSpaceFollowTheirObject) {
    engine::GameObject& object = world.CreateGameObject("Sparks");
    object.GetTransform().SetPosition({10, 0, 0});
    auto& system = object.AddComponent<engine::ParticleSystem>();
    // Keeps the system from starting by itself, so that the particles come from the explicit Emit.
    system.SetPlayOnAwake(false);
    system.SetSimulationSpace(engine::ParticleSystemSimulationSpace::Local);
    system.Emit(3);
    const int count = system.ParticleCount();
    ASSERT_GE(count, 3);
    AppendParticles(system, TopDown(true), vertices, indices);
    ASSERT_EQ(vertices.size(), static_cast<std::size_t>(count) * 4);
    for (int p = 0; p < count; ++p) {
        Vector3 centre;
        for (int k = 0; k < 4; ++k) {
            // The mean of a quad's four corners is its centre, which can be compared with the
            // particle's position whichever way the quad is turned.
            centre = centre + At(vertices[static_cast<std::size_t>(p * 4 + k)]) * 0.25f;
        }
        const Vector3 expected = object.GetTransform().LocalToWorldMatrix().MultiplyPoint3x4(
            system.Particles()[static_cast<std::size_t>(p)].position);
        EXPECT_NEAR(centre.x, expected.x, 1e-4f);
        EXPECT_NEAR(centre.z, expected.z, 1e-4f);
    }

    // Only the vertices are cleared, since the indices are not read again. The same stored
    // positions are now taken as world positions, without the object's offset of 10, so x stays
    // near the origin.
    vertices.clear();
    system.SetSimulationSpace(engine::ParticleSystemSimulationSpace::World);
    AppendParticles(system, TopDown(true), vertices, indices);
    EXPECT_LT(std::abs(vertices[0].position[0]), 5.0f) << "world-space particles stay put";
}

TEST(MeshFlattening, MissingChannelsTakeDefaultsAndSubMeshesKeepTheirRanges) {
    engine::Mesh mesh;
    mesh.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
    mesh.SetSubMeshCount(2);
    mesh.SetTriangles({0, 1, 2}, 0);
    mesh.SetTriangles({1, 3, 2}, 1);
    mesh.SetColors({Color::Red(), Color::Red(), Color::Red(), Color::Green()});
    std::vector<GlVertex> flat;
    std::vector<std::uint32_t> flatIndices;
    std::vector<GlSubMesh> ranges;
    GlMeshCache::Flatten(mesh, flat, flatIndices, ranges);
    ASSERT_EQ(flat.size(), 4u);
    // The mesh has no normals, so the default one points up y.
    EXPECT_EQ(flat[3].normal[1], 1.0f);
    EXPECT_EQ(flat[3].color[1], 1.0f);
    EXPECT_EQ(flat[3].color[0], 0.0f);
    ASSERT_EQ(ranges.size(), 2u);
    // The second range starts after the first three indices. The indices themselves still count
    // from the mesh's first vertex and are not shifted per sub-mesh.
    EXPECT_EQ(ranges[1].firstIndex, 3u);
    EXPECT_EQ(ranges[1].count, 3u);
    EXPECT_EQ(flatIndices, (std::vector<std::uint32_t>{0, 1, 2, 1, 3, 2}));
}

}  // namespace
}  // namespace stealth
