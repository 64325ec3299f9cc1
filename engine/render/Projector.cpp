/*
 * Registers the projector's authored fields and builds its two matrices, which combine as
 * projection * worldToProjector to take a world point into clip space.
 */
#include "engine/render/Projector.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"

namespace engine {

const bool Projector::kRegistered = [] {
    // Runs during static initialisation. The strings are the keys authored data uses, so renaming
    // one breaks existing data even if the member stays the same.
    RegisterType<Projector>("Projector")
        .Base<Behaviour>()
        .Field("nearClipPlane", &Projector::nearClipPlane_)
        .Field("farClipPlane", &Projector::farClipPlane_)
        .Field("fieldOfView", &Projector::fieldOfView_)
        .Field("aspectRatio", &Projector::aspectRatio_)
        .Field("orthographic", &Projector::orthographic_)
        .Field("orthographicSize", &Projector::orthographicSize_)
        .Field("material", &Projector::material_)
        .Field("ignoreLayers", &Projector::ignoreLayers_);
    return true;
}();

Matrix4x4 Projector::ProjectionMatrix() const {
    if (orthographic_) {
        // The half height sets the vertical extent and the aspect ratio widens it: 10 with aspect
        // 2 spans -20..20 by -10..10. The field of view plays no part here.
        const float h = orthographicSize_;
        return Matrix4x4::Ortho(-h * aspectRatio_, h * aspectRatio_, -h, h, nearClipPlane_,
                                farClipPlane_);
    }
    return Matrix4x4::Perspective(fieldOfView_, aspectRatio_, nearClipPlane_, farClipPlane_);
}

Matrix4x4 Projector::WorldToProjectorMatrix() const {
    const Transform& t = GetTransform();
    // Applied right to left: first the placement is undone, then z is flipped, so a point 5 units
    // ahead ends at z = -5. The unit scale keeps the object's own scale from resizing the
    // projected volume.
    return Matrix4x4::Scale({1.0f, 1.0f, -1.0f}) *
           Matrix4x4::TRS(t.Position(), t.Rotation(), Vector3::One()).Inverse();
}

}  // namespace engine
