/*
 * Tracks which mesh a filter draws and whether that mesh is its own: it is when owned_ and mesh_
 * point to the same object.
 */
#include "engine/render/MeshFilter.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/render/Mesh.h"

namespace engine {

const bool MeshFilter::kRegistered = [] {
    RegisterType<MeshFilter>("MeshFilter").Field("sharedMesh", &MeshFilter::mesh_);
    return true;
}();

void MeshFilter::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
    mesh_ = std::move(mesh);
    if (owned_ != mesh_) {
        owned_.reset();
    }
}

std::shared_ptr<Mesh> MeshFilter::GetMesh() {
    // After the first call both pointers match, so later calls return the same copy and edits to
    // it last.
    if (!mesh_ || owned_ != mesh_) {
        auto copy = mesh_ ? std::make_shared<Mesh>(*mesh_) : std::make_shared<Mesh>();
        copy->SetName(mesh_ ? mesh_->Name() + " Instance" : std::string("Mesh"));
        mesh_ = copy;
        owned_ = std::move(copy);
    }
    return mesh_;
}

void MeshFilter::SetMesh(std::shared_ptr<Mesh> mesh) {
    mesh_ = mesh;
    owned_ = std::move(mesh);
}

}  // namespace engine
