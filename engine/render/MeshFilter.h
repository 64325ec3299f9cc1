#pragma once

#include <memory>

#include "engine/core/Component.h"

namespace engine {

class Mesh;

// Holds the mesh that a MeshRenderer on the same object draws.
// SharedMesh() is the mesh as assigned (possibly shared). GetMesh() is this
// filter's own mesh: the first call copies the shared one (named
// "<name> Instance") and puts the copy in its place; SetMesh makes the
// given mesh the filter's own. A filter without a mesh gets a new empty one
// from GetMesh().
//
// Authored field: "sharedMesh" (mesh resource).
class MeshFilter final : public Component {
public:
    [[nodiscard]] const std::shared_ptr<Mesh>& SharedMesh() const { return mesh_; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh);
    [[nodiscard]] std::shared_ptr<Mesh> GetMesh();
    void SetMesh(std::shared_ptr<Mesh> mesh);

    [[nodiscard]] UpdatePhases Phases() const override { return UpdatePhases::None; }

private:
    static const bool kRegistered;

    std::shared_ptr<Mesh> mesh_;
    std::shared_ptr<Mesh> owned_;
};

}  // namespace engine
