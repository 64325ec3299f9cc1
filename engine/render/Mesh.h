#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/assets/Asset.h"
#include "engine/core/math/Bounds.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/math/Vector3.h"
#include "engine/core/math/Vector4.h"

namespace engine {

struct JsonReadContext;

// Up to four bones that move one vertex, with weights that add up to 1.
struct BoneWeight {
    std::array<std::int32_t, 4> boneIndex{};
    std::array<float, 4> weight{};
};

// Triangle geometry kept on the CPU, where tests and tools read it and from
// where a drawing host uploads it. Vertex channels: positions, normals,
// tangents, four texture-coordinate channels, colours, bone weights; every
// channel is either empty or holds one entry per vertex. Indices are 32-bit
// and grouped in sub-meshes (one per material of the renderer), each a list
// of triangles.
//
// Every change is checked: a channel of the wrong length, a triangle list
// whose length is not a multiple of 3, an index outside the vertices, or
// vertices too few for the triangles already set are errors naming the mesh,
// and the change is not made. Bounds follow the positions: setting positions
// or triangles recomputes them (RecalculateBounds does so on demand).
// Version() grows with every change, so a host knows when to upload again.
//
// Resource format (".mesh", JSON; only "vertices" is required):
//   {"vertices": [[x, y, z], ...], "normals": [[x, y, z], ...],
//    "uv": [[u, v], ...], "colors": [[r, g, b, a], ...],
//    "subMeshes": [[0, 1, 2, ...], ...], "dynamic": false}
class Mesh final : public Asset {
public:
    static constexpr int kUvChannels = 4;

    Mesh() = default;
    // A copy of every channel and sub-mesh; no resource path.
    Mesh(const Mesh& source);
    Mesh& operator=(const Mesh&) = delete;

    // Removes every vertex channel and index; one empty sub-mesh remains.
    void Clear();

    [[nodiscard]] int VertexCount() const { return static_cast<int>(vertices_.size()); }
    [[nodiscard]] const std::vector<Vector3>& Vertices() const { return vertices_; }
    void SetVertices(std::vector<Vector3> vertices);
    [[nodiscard]] const std::vector<Vector3>& Normals() const { return normals_; }
    void SetNormals(std::vector<Vector3> normals);
    [[nodiscard]] const std::vector<Vector4>& Tangents() const { return tangents_; }
    void SetTangents(std::vector<Vector4> tangents);
    // Channel 0..3 (channel 0 is "uv"); another channel is an error.
    [[nodiscard]] const std::vector<Vector2>& Uv(int channel = 0) const;
    void SetUVs(int channel, std::vector<Vector2> uvs);
    [[nodiscard]] const std::vector<Color>& Colors() const { return colors_; }
    void SetColors(std::vector<Color> colors);
    // The colours as bytes (each channel clamped to 0..1).
    [[nodiscard]] std::vector<Color32> Colors32() const;
    void SetColors32(std::span<const Color32> colors);
    [[nodiscard]] const std::vector<BoneWeight>& BoneWeights() const { return boneWeights_; }
    void SetBoneWeights(std::vector<BoneWeight> weights);
    // One matrix per bone: the inverse of the bone's local-to-mesh placement
    // in the bind pose.
    [[nodiscard]] const std::vector<Matrix4x4>& Bindposes() const { return bindposes_; }
    void SetBindposes(std::vector<Matrix4x4> bindposes) { bindposes_ = std::move(bindposes); }

    [[nodiscard]] int SubMeshCount() const { return static_cast<int>(subMeshes_.size()); }
    // At least 1; new sub-meshes are empty, dropped ones lose their indices.
    void SetSubMeshCount(int count);
    // Replaces the triangles of one sub-mesh (0..SubMeshCount()-1).
    void SetTriangles(std::vector<std::int32_t> triangles, int subMesh = 0,
                      bool calculateBounds = true);
    // The triangles of one sub-mesh; an invalid sub-mesh gives an empty list.
    [[nodiscard]] const std::vector<std::int32_t>& GetTriangles(int subMesh) const;
    // Every sub-mesh's triangles, in sub-mesh order.
    [[nodiscard]] std::vector<std::int32_t> Triangles() const;

    // Local-space box of all positions; an empty mesh has an empty box at
    // the origin.
    [[nodiscard]] const engine::Bounds& GetBounds() const { return bounds_; }
    void RecalculateBounds();
    // Smooth normals: each vertex gets the normalised sum of the face
    // normals (area weighted) of the triangles that use it.
    void RecalculateNormals();

    // A hint that the mesh is rebuilt often (the host keeps a streaming
    // buffer for it).
    void MarkDynamic() { dynamic_ = true; }
    [[nodiscard]] bool IsDynamic() const { return dynamic_; }
    [[nodiscard]] std::uint64_t Version() const { return version_; }

    // Reads the resource format above; problems are warnings through ctx and
    // give null when the vertices or triangles are unusable.
    [[nodiscard]] static std::shared_ptr<Mesh> FromJson(const nlohmann::json& json,
                                                        JsonReadContext& ctx);

private:
    template <class T>
    bool CheckChannel(const std::vector<T>& channel, const char* what) const;
    [[nodiscard]] std::int32_t LargestIndex() const;

    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Vector4> tangents_;
    std::array<std::vector<Vector2>, kUvChannels> uvs_;
    std::vector<Color> colors_;
    std::vector<BoneWeight> boneWeights_;
    std::vector<Matrix4x4> bindposes_;
    std::vector<std::vector<std::int32_t>> subMeshes_{1};
    engine::Bounds bounds_;
    bool dynamic_ = false;
    std::uint64_t version_ = 0;
};

}  // namespace engine
