#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Layers.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Ray.h"
#include "engine/core/math/Rect.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/math/Vector3.h"
#include "engine/core/math/Vector4.h"
#include "engine/render/Frustum.h"

namespace engine {

class ImageEffect;
class Material;
class RenderBackend;
class RenderTexture;
class Renderer;
class Shader;
struct SubShader;

enum class CameraClearFlags : std::uint8_t { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };
enum class DepthTextureMode : std::uint8_t { None = 0, Depth = 1, DepthNormals = 2 };

// A view into the world: a perspective (vertical field of view) or
// orthographic (half height) projection between near and far planes,
// drawn into a normalised viewport rectangle of the screen or of a target
// render texture.
//
// Conventions: the camera looks along its transform's +z with +y up; the
// screen's pixel origin is its bottom-left corner; "z" of a screen or
// viewport point is the distance along the view direction in world units
// (negative behind the camera). Conversions never produce NaN: a point in
// the camera's own plane projects as if a hair in front of it.
//
// The main camera (Main()) is the first enabled camera, in order of
// enabling, whose object is tagged "MainCamera". The screen is
// Device::ScreenWidth() x Device::ScreenHeight().
//
// Rendering (Render(), called per frame by the RenderService in order of
// depth) raises OnPreCull, culls, raises OnPreRender, lets the host's
// backend draw, and raises OnPostRender. With a replacement shader and a
// tag, a renderer is drawn only through materials whose tag (override tag,
// else the shader's) names a sub-shader of the replacement shader; without
// a tag every renderer is drawn with the replacement's first sub-shader.
//
// Authored fields: "fieldOfView" (degrees, 60), "orthographic" (false),
// "orthographicSize" (5), "nearClipPlane" (0.3), "farClipPlane" (1000),
// "rect" ([x, y, width, height] normalised, [0, 0, 1, 1]), "depth" (0),
// "cullingMask" (layer bits, -1 = every layer), "clearFlags",
// "backgroundColor", "targetTexture" (render texture resource),
// "depthTextureMode".
class Camera final : public Behaviour {
public:
    Camera();
    ~Camera() override;

    // ---- projection ----
    [[nodiscard]] float FieldOfView() const { return fieldOfView_; }
    // Clamped to 0.00001..179 degrees.
    void SetFieldOfView(float degrees);
    [[nodiscard]] bool Orthographic() const { return orthographic_; }
    void SetOrthographic(bool orthographic) { orthographic_ = orthographic; }
    [[nodiscard]] float OrthographicSize() const { return orthographicSize_; }
    void SetOrthographicSize(float halfHeight) { orthographicSize_ = halfHeight; }
    [[nodiscard]] float NearClipPlane() const { return nearClipPlane_; }
    void SetNearClipPlane(float distance) { nearClipPlane_ = distance; }
    [[nodiscard]] float FarClipPlane() const { return farClipPlane_; }
    void SetFarClipPlane(float distance) { farClipPlane_ = distance; }
    // Width / height: the pixel rectangle's unless set.
    [[nodiscard]] float Aspect() const;
    void SetAspect(float aspect) { aspect_ = aspect; }
    void ResetAspect() { aspect_.reset(); }

    // ---- where it draws ----
    [[nodiscard]] Rect GetRect() const { return {rect_.x, rect_.y, rect_.z, rect_.w}; }
    void SetRect(const Rect& r) { rect_ = {r.x, r.y, r.width, r.height}; }
    // The viewport in pixels of the target (texture or screen).
    [[nodiscard]] Rect PixelRect() const;
    [[nodiscard]] int PixelWidth() const;
    [[nodiscard]] int PixelHeight() const;
    [[nodiscard]] const std::shared_ptr<RenderTexture>& TargetTexture() const {
        return targetTexture_;
    }
    void SetTargetTexture(std::shared_ptr<RenderTexture> texture);
    [[nodiscard]] float Depth() const { return depth_; }
    void SetDepth(float depth) { depth_ = depth; }
    [[nodiscard]] LayerMask CullingMask() const {
        return {static_cast<std::uint32_t>(cullingMask_)};
    }
    void SetCullingMask(LayerMask mask) { cullingMask_ = static_cast<std::int32_t>(mask.value); }
    [[nodiscard]] CameraClearFlags ClearFlags() const { return clearFlags_; }
    void SetClearFlags(CameraClearFlags flags) { clearFlags_ = flags; }
    [[nodiscard]] Color BackgroundColor() const { return backgroundColor_; }
    void SetBackgroundColor(const Color& c) { backgroundColor_ = c; }
    [[nodiscard]] DepthTextureMode GetDepthTextureMode() const { return depthTextureMode_; }
    void SetDepthTextureMode(DepthTextureMode mode) { depthTextureMode_ = mode; }

    // ---- matrices (engine clip convention, see Matrix4x4) ----
    // From the transform unless set: the camera's placement undone, z flipped.
    [[nodiscard]] Matrix4x4 WorldToCameraMatrix() const;
    void SetWorldToCameraMatrix(const Matrix4x4& m) { worldToCamera_ = m; }
    void ResetWorldToCameraMatrix() { worldToCamera_.reset(); }
    [[nodiscard]] Matrix4x4 CameraToWorldMatrix() const { return WorldToCameraMatrix().Inverse(); }
    [[nodiscard]] Matrix4x4 ProjectionMatrix() const;
    void SetProjectionMatrix(const Matrix4x4& m) { projection_ = m; }
    void ResetProjectionMatrix() { projection_.reset(); }
    // The projection with its near plane replaced by `clipPlane` (a, b, c, d
    // in camera space, the kept side positive).
    [[nodiscard]] Matrix4x4 CalculateObliqueMatrix(const Vector4& clipPlane) const;
    [[nodiscard]] Frustum GetFrustum() const;

    // ---- conversions ----
    [[nodiscard]] Vector3 WorldToViewportPoint(const Vector3& world) const;
    [[nodiscard]] Vector3 WorldToScreenPoint(const Vector3& world) const;
    [[nodiscard]] Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    [[nodiscard]] Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    [[nodiscard]] Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    [[nodiscard]] Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    // From the near plane through the point (z ignored), unit direction.
    [[nodiscard]] Ray ViewportPointToRay(const Vector3& viewport) const;
    [[nodiscard]] Ray ScreenPointToRay(const Vector3& screen) const;

    // ---- replacement shader ----
    void SetReplacementShader(std::shared_ptr<Shader> shader, std::string tag);
    void ResetReplacementShader();
    [[nodiscard]] const std::shared_ptr<Shader>& ReplacementShader() const { return replacement_; }
    [[nodiscard]] const std::string& ReplacementTag() const { return replacementTag_; }
    // The replacement sub-shader that draws `material`; null when this
    // camera skips it (or has no replacement shader).
    [[nodiscard]] const SubShader* ReplacementFor(const Material* material) const;

    // ---- culling and rendering ----
    // Whether this camera would draw the renderer now (it being active,
    // enabled and with geometry; layer, view volume, replacement).
    [[nodiscard]] bool Draws(const Renderer& renderer) const;
    // The same with the renderer's world bounds already at hand.
    [[nodiscard]] bool Draws(const Renderer& renderer, const Bounds& worldBounds) const;
    // Appends every renderer this camera draws to `out` (caller's buffer).
    void Cull(std::vector<Renderer*>& out) const;
    // Runs the hooks and the backend's draw (none: hooks and culling only).
    // A camera asked to render inside its own render is a warning and skipped.
    void Render(RenderBackend* backend = nullptr);
    // The enabled image effects on the camera's object, in component order.
    [[nodiscard]] std::vector<ImageEffect*> ImageEffects() const;

    Event<Camera&> OnPreCull;
    Event<Camera&> OnPreRender;
    Event<Camera&> OnPostRender;

    // ---- every camera ----
    [[nodiscard]] static Camera* Main();
    // The camera rendering now, or null outside a render.
    [[nodiscard]] static Camera* Current();
    // Enabled cameras (active and enabled), in order of enabling.
    [[nodiscard]] static std::vector<Camera*> AllCameras();
    // Visits the enabled cameras (in no promised order) without copying.
    static void ForEachEnabled(const std::function<void(const Camera&)>& visit);

    [[nodiscard]] UpdatePhases Phases() const override { return UpdatePhases::None; }
    [[nodiscard]] std::uint64_t EnableSerial() const { return enableSerial_; }

protected:
    void OnEnable() override;

private:
    static const bool kRegistered;

    [[nodiscard]] Vector2 TargetSize() const;
    // The view-space points of a viewport point on the near and far planes.
    void ViewSegment(const Vector3& viewport, Vector3& nearPoint, Vector3& farPoint) const;

    float fieldOfView_ = 60.0f;
    bool orthographic_ = false;
    float orthographicSize_ = 5.0f;
    float nearClipPlane_ = 0.3f;
    float farClipPlane_ = 1000.0f;
    Vector4 rect_{0.0f, 0.0f, 1.0f, 1.0f};
    float depth_ = 0.0f;
    std::int32_t cullingMask_ = -1;
    CameraClearFlags clearFlags_ = CameraClearFlags::Skybox;
    Color backgroundColor_{0.19f, 0.30f, 0.47f, 0.0f};
    std::shared_ptr<RenderTexture> targetTexture_;
    DepthTextureMode depthTextureMode_ = DepthTextureMode::None;

    std::optional<float> aspect_;
    std::optional<Matrix4x4> worldToCamera_;
    std::optional<Matrix4x4> projection_;
    std::shared_ptr<Shader> replacement_;
    std::string replacementTag_;
    std::uint64_t enableSerial_ = 0;
    bool rendering_ = false;
    // The view volume as last built, from the projection frustumProjection_
    // and the transform's world stamp frustumStamp_: every renderer's
    // visibility asks every camera for it. Not kept while the world-to-camera
    // matrix is set by hand.
    mutable Frustum frustum_;
    mutable Matrix4x4 frustumProjection_;
    mutable std::uint64_t frustumStamp_ = ~std::uint64_t{0};
};

}  // namespace engine
