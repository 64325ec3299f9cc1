/*
 * Stores and edits triangle geometry so that channels and indices keep fitting the vertex count.
 * Setters check new data against vertices_ and either move it in or log an error and leave the
 * mesh as it was. Positions therefore come first: the other channels and the triangles are
 * measured against them, and FromJson loads in that order. Geometry edits raise version_, some of
 * them through RecalculateBounds.
 */
#include "engine/render/Mesh.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/assets/JsonFields.h"
#include "engine/core/Debug.h"

namespace engine {

// The Asset base is built fresh and only the name is carried over by hand. version_ is not copied
// either: the copy counts from 0, so the versions of two meshes cannot be compared with each
// other.
Mesh::Mesh(const Mesh& source)
    : Asset(),
      vertices_(source.vertices_),
      normals_(source.normals_),
      tangents_(source.tangents_),
      uvs_(source.uvs_),
      colors_(source.colors_),
      boneWeights_(source.boneWeights_),
      bindposes_(source.bindposes_),
      subMeshes_(source.subMeshes_),
      bounds_(source.bounds_),
      dynamic_(source.dynamic_) {
    SetName(source.Name());
}

// Indices go together with the vertices, since an index left behind would point at nothing. Bind
// poses, the dynamic flag and the name are kept.
void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    tangents_.clear();
    for (auto& uv : uvs_) {
        uv.clear();
    }
    colors_.clear();
    boneWeights_.clear();
    subMeshes_.assign(1, {});
    bounds_ = {};
    ++version_;
}

// An empty channel passes, which is how a caller removes one. The length is compared with the
// current vertices_, so channels for a new vertex count must be set after SetVertices.
template <class T>
bool Mesh::CheckChannel(const std::vector<T>& channel, const char* what) const {
    if (!channel.empty() && channel.size() != vertices_.size()) {
        Debug::LogErrorFormat("Mesh '{0}': {1} {2} given for {3} vertices; not set", Name(),
                              channel.size(), what, vertices_.size());
        return false;
    }
    return true;
}

// Gives -1 when there are no indices, so that SetVertices then accepts a list of any length, even
// an empty one.
std::int32_t Mesh::LargestIndex() const {
    std::int32_t largest = -1;
    for (const auto& sub : subMeshes_) {
        for (std::int32_t i : sub) {
            largest = std::max(largest, i);
        }
    }
    return largest;
}

void Mesh::SetVertices(std::vector<Vector3> vertices) {
    // With a largest index of 5, five vertices are refused and six accepted. The size is cast to a
    // signed type because -1 compared with an unsigned size would become a huge number and refuse
    // every list.
    if (LargestIndex() >= static_cast<std::int64_t>(vertices.size())) {
        Debug::LogErrorFormat("Mesh '{0}': {1} vertices are fewer than the triangles use; not set",
                              Name(), vertices.size());
        return;
    }
    vertices_ = std::move(vertices);
    // Channels that no longer match the vertex count would be read out of
    // range by anyone walking them beside the positions.
    auto fit = [this](auto& channel) {
        if (!channel.empty() && channel.size() != vertices_.size()) {
            channel.clear();
        }
    };
    // fit compares with the new count, so it has to run after vertices_ is replaced. Channels of
    // the same length survive, so merely moving vertices keeps normals, colours and weights.
    fit(normals_);
    fit(tangents_);
    for (auto& uv : uvs_) {
        fit(uv);
    }
    fit(colors_);
    fit(boneWeights_);
    // Also raises version_, which is why this method does not do so itself.
    RecalculateBounds();
}

void Mesh::SetNormals(std::vector<Vector3> normals) {
    if (CheckChannel(normals, "normals")) {
        normals_ = std::move(normals);
        ++version_;
    }
}

void Mesh::SetTangents(std::vector<Vector4> tangents) {
    if (CheckChannel(tangents, "tangents")) {
        tangents_ = std::move(tangents);
        ++version_;
    }
}

const std::vector<Vector2>& Mesh::Uv(int channel) const {
    // Static, so the reference returned for an invalid channel stays valid after the call.
    static const std::vector<Vector2> kNone;
    return channel >= 0 && channel < kUvChannels ? uvs_[static_cast<std::size_t>(channel)] : kNone;
}

void Mesh::SetUVs(int channel, std::vector<Vector2> uvs) {
    if (channel < 0 || channel >= kUvChannels) {
        Debug::LogErrorFormat("Mesh '{0}': texture coordinate channel {1} is outside 0..3", Name(),
                              channel);
        return;
    }
    if (CheckChannel(uvs, "texture coordinates")) {
        uvs_[static_cast<std::size_t>(channel)] = std::move(uvs);
        ++version_;
    }
}

void Mesh::SetColors(std::vector<Color> colors) {
    if (CheckChannel(colors, "colours")) {
        colors_ = std::move(colors);
        ++version_;
    }
}

std::vector<Color32> Mesh::Colors32() const {
    std::vector<Color32> out;
    out.reserve(colors_.size());
    for (const Color& c : colors_) {
        out.emplace_back(c);
    }
    return out;
}

void Mesh::SetColors32(std::span<const Color32> colors) {
    std::vector<Color> converted;
    converted.reserve(colors.size());
    for (const Color32& c : colors) {
        converted.emplace_back(c);
    }
    // Going through SetColors applies its length check and version step to byte colours too.
    SetColors(std::move(converted));
}

void Mesh::SetBoneWeights(std::vector<BoneWeight> weights) {
    if (CheckChannel(weights, "bone weights")) {
        boneWeights_ = std::move(weights);
        ++version_;
    }
}

void Mesh::SetSubMeshCount(int count) {
    // A count of 0 or less still leaves one sub-mesh, so sub-mesh 0, the default target of
    // SetTriangles, exists.
    subMeshes_.resize(static_cast<std::size_t>(std::max(count, 1)));
    ++version_;
}

void Mesh::SetTriangles(std::vector<std::int32_t> triangles, int subMesh, bool calculateBounds) {
    if (subMesh < 0 || subMesh >= SubMeshCount()) {
        Debug::LogErrorFormat("Mesh '{0}': sub-mesh {1} does not exist ({2} sub-meshes)", Name(),
                              subMesh, SubMeshCount());
        return;
    }
    if (triangles.size() % 3 != 0) {
        Debug::LogErrorFormat("Mesh '{0}': {1} indices are not whole triangles; not set", Name(),
                              triangles.size());
        return;
    }
    // RecalculateNormals casts indices to an unsigned type and uses them unchecked, so negative
    // and too large values must be stopped here. An empty list passes and empties the sub-mesh.
    const auto bad = std::find_if(triangles.begin(), triangles.end(),
                                  [this](std::int32_t i) { return i < 0 || i >= VertexCount(); });
    if (bad != triangles.end()) {
        Debug::LogErrorFormat("Mesh '{0}': index {1} is outside the {2} vertices; not set", Name(),
                              *bad, VertexCount());
        return;
    }
    subMeshes_[static_cast<std::size_t>(subMesh)] = std::move(triangles);
    // version_ rises once on either path, as RecalculateBounds raises it itself. The box covers
    // all vertices, whether triangles use them or not, so passing false does not leave it out of
    // date.
    if (calculateBounds) {
        RecalculateBounds();
    } else {
        ++version_;
    }
}

const std::vector<std::int32_t>& Mesh::GetTriangles(int subMesh) const {
    static const std::vector<std::int32_t> kNone;
    return subMesh >= 0 && subMesh < SubMeshCount() ? subMeshes_[static_cast<std::size_t>(subMesh)]
                                                    : kNone;
}

std::vector<std::int32_t> Mesh::Triangles() const {
    std::vector<std::int32_t> all;
    for (const auto& sub : subMeshes_) {
        all.insert(all.end(), sub.begin(), sub.end());
    }
    return all;
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = {};
    } else {
        // Starting from the first vertex rather than from zero keeps the origin out of the box:
        // positions (2, 0, 0) and (4, 2, 0) give exactly those two corners.
        Vector3 lo = vertices_.front();
        Vector3 hi = lo;
        for (const Vector3& v : vertices_) {
            lo = Vector3::Min(lo, v);
            hi = Vector3::Max(hi, v);
        }
        bounds_.SetMinMax(lo, hi);
    }
    ++version_;
}

// Vertices are blended by index, not by position: two vertices at the same place keep separate
// normals, which leaves a hard edge between their triangles.
void Mesh::RecalculateNormals() {
    std::vector<Vector3> sums(vertices_.size());
    for (const auto& sub : subMeshes_) {
        // Writing t + 2 < size avoids size - 2, which would wrap around for an empty list.
        for (std::size_t t = 0; t + 2 < sub.size(); t += 3) {
            const auto a = static_cast<std::size_t>(sub[t]);
            const auto b = static_cast<std::size_t>(sub[t + 1]);
            const auto c = static_cast<std::size_t>(sub[t + 2]);
            // Clockwise triangles face the viewer in a left-handed frame.
            const Vector3 face =
                Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
            // The face vector is left unnormalised because its length is twice the triangle's
            // area, which gives the weighting. Corners (0,0,0), (0,1,0), (1,0,0) add (0,0,-1);
            // with sides twice as long they add (0,0,-4) and count four times as much.
            sums[a] += face;
            sums[b] += face;
            sums[c] += face;
        }
    }
    for (Vector3& n : sums) {
        n = n.Normalized();
    }
    normals_ = std::move(sums);
    ++version_;
}

std::shared_ptr<Mesh> Mesh::FromJson(const nlohmann::json& doc, JsonReadContext& ctx) {
    // The key is tested first because operator[] on a const JSON object must not be given a
    // missing key.
    if (!doc.is_object() || !doc.contains("vertices")) {
        ctx.Warn("a mesh must be a JSON object with \"vertices\"");
        return nullptr;
    }
    auto mesh = std::make_shared<Mesh>();
    std::vector<Vector3> vertices;
    ReadValue(ValueTypeOf<std::vector<Vector3>>(), &vertices, doc["vertices"], ctx, "vertices");
    mesh->SetVertices(std::move(vertices));
    // A channel of the wrong length costs only that channel: it is emptied here with a warning, so
    // the setters below accept it without logging an error. Three normals for four vertices leave
    // the mesh without normals.
    auto channel = [&]<class T>(const char* key, std::vector<T>& out) {
        if (doc.contains(key)) {
            ReadValue(ValueTypeOf<std::vector<T>>(), &out, doc[key], ctx, key);
            if (out.size() != mesh->vertices_.size()) {
                ctx.Warn(Format("'{0}' holds {1} entries for {2} vertices; it is ignored", key,
                                out.size(), mesh->vertices_.size()));
                out.clear();
            }
        }
    };
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;
    std::vector<Color> colors;
    channel("normals", normals);
    channel("uv", uv);
    channel("colors", colors);
    mesh->SetNormals(std::move(normals));
    mesh->SetUVs(0, std::move(uv));
    mesh->SetColors(std::move(colors));
    if (doc.contains("subMeshes")) {
        std::vector<std::vector<std::int32_t>> subMeshes;
        ReadValue(ValueTypeOf<std::vector<std::vector<std::int32_t>>>(), &subMeshes,
                  doc["subMeshes"], ctx, "subMeshes");
        // An empty "subMeshes" list still leaves one empty sub-mesh, as SetSubMeshCount keeps at
        // least one.
        mesh->SetSubMeshCount(static_cast<int>(subMeshes.size()));
        for (std::size_t i = 0; i < subMeshes.size(); ++i) {
            // Taken before the move, which leaves the source list in an unspecified state.
            // SetTriangles returns nothing, so a refusal shows as a sub-mesh that is still empty
            // although count is not 0; the whole mesh is then given up.
            const std::size_t count = subMeshes[i].size();
            mesh->SetTriangles(std::move(subMeshes[i]), static_cast<int>(i));
            if (mesh->GetTriangles(static_cast<int>(i)).size() != count) {
                ctx.Warn(Format("sub-mesh {0} is not a valid triangle list", i));
                return nullptr;
            }
        }
    }
    // The type test comes before get<bool>, which throws on other types; a value that is not a
    // boolean is ignored without a warning.
    if (doc.contains("dynamic") && doc["dynamic"].is_boolean() && doc["dynamic"].get<bool>()) {
        mesh->MarkDynamic();
    }
    return mesh;
}

}  // namespace engine
