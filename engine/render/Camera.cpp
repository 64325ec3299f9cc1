/*
 * Builds a camera's view and projection matrices, converts points between world, viewport and
 * screen, picks the renderers it sees and runs a render with its hooks. Conversions and culling
 * both go through WorldToCameraMatrix() and ProjectionMatrix(), so a matrix set by hand changes
 * them alike. The static lookups scan one list of live cameras, and the serial taken in OnEnable()
 * gives Main() and AllCameras() their order.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/math/Mathf.h"
#include "engine/platform/Device.h"
#include "engine/render/ImageEffect.h"
#include "engine/render/Material.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"

namespace engine {

namespace {

// Every camera alive, in construction order; entries leave in the destructor.
std::vector<Camera*>& AllAlive() {
    // Built on the first call, so a camera constructed during static initialisation still finds
    // the list ready.
    static std::vector<Camera*> cameras;
    return cameras;
}

// Starts at 1, which leaves 0 for a camera that has not been enabled yet.
std::uint64_t g_nextEnableSerial = 1;
Camera* g_current = nullptr;

// Points in the camera's own plane have clip w = 0; keeping w a hair away
// from 0 (with its sign) keeps every result finite.
float SafeW(float w) {
    constexpr float kMinW = 1e-7f;
    if (std::fabs(w) >= kMinW) {
        return w;
    }
    // signbit also sees the sign of a negative zero: -0.0 becomes -1e-7, where a test for w < 0
    // would give +1e-7.
    return std::signbit(w) ? -kMinW : kMinW;
}

}  // namespace

const bool Camera::kRegistered = [] {
    RegisterEnum<CameraClearFlags>(
        "CameraClearFlags", {{"Skybox", 1}, {"SolidColor", 2}, {"Depth", 3}, {"Nothing", 4}});
    RegisterEnum<DepthTextureMode>("DepthTextureMode",
                                   {{"None", 0}, {"Depth", 1}, {"DepthNormals", 2}});
    RegisterType<Camera>("Camera")
        .Base<Behaviour>()
        .Field("fieldOfView", &Camera::fieldOfView_)
        .Field("orthographic", &Camera::orthographic_)
        .Field("orthographicSize", &Camera::orthographicSize_)
        .Field("nearClipPlane", &Camera::nearClipPlane_)
        .Field("farClipPlane", &Camera::farClipPlane_)
        .Field("rect", &Camera::rect_)
        .Field("depth", &Camera::depth_)
        .Field("cullingMask", &Camera::cullingMask_)
        .Field("clearFlags", &Camera::clearFlags_)
        .Field("backgroundColor", &Camera::backgroundColor_)
        .Field("targetTexture", &Camera::targetTexture_)
        .Field("depthTextureMode", &Camera::depthTextureMode_);
    return true;
}();

Camera::Camera() {
    AllAlive().push_back(this);
}

Camera::~Camera() {
    std::erase(AllAlive(), this);
    if (g_current == this) {
        g_current = nullptr;
    }
}

void Camera::OnEnable() {
    // Each enabling takes a fresh serial, so a camera switched off and on again goes behind those
    // that stayed enabled.
    enableSerial_ = g_nextEnableSerial++;
}

void Camera::SetFieldOfView(float degrees) {
    // The limits keep the tangent of half the angle above zero and finite: 179 degrees gives
    // tan(89.5), about 115, while 180 would have no usable value.
    fieldOfView_ = Mathf::Clamp(degrees, 0.00001f, 179.0f);
}

// Null sends the camera back to the screen: TargetSize() then reads the device size, and
// PixelRect() and the default aspect follow.
void Camera::SetTargetTexture(std::shared_ptr<RenderTexture> texture) {
    targetTexture_ = std::move(texture);
}

Vector2 Camera::TargetSize() const {
    if (targetTexture_) {
        return {static_cast<float>(targetTexture_->Width()),
                static_cast<float>(targetTexture_->Height())};
    }
    return {static_cast<float>(Device::ScreenWidth()), static_cast<float>(Device::ScreenHeight())};
}

// Clamps the edges rather than the width, so a rectangle partly off the target is cut, not
// shifted. With x = -0.25 and width 0.5 on an 800 pixel target, the edges become 0 and 0.25,
// giving 200 pixels from 0. A negative width or height comes out as zero.
Rect Camera::PixelRect() const {
    const Vector2 size = TargetSize();
    const float x0 = Mathf::Clamp01(rect_.x);
    const float y0 = Mathf::Clamp01(rect_.y);
    const float x1 = Mathf::Clamp01(rect_.x + rect_.z);
    const float y1 = Mathf::Clamp01(rect_.y + rect_.w);
    return {x0 * size.x, y0 * size.y, Mathf::Max(x1 - x0, 0.0f) * size.x,
            Mathf::Max(y1 - y0, 0.0f) * size.y};
}

int Camera::PixelWidth() const {
    // The cast drops the fraction: half of an 801 pixel target is 400.5 and reports 400.
    return static_cast<int>(PixelRect().width);
}

int Camera::PixelHeight() const {
    return static_cast<int>(PixelRect().height);
}

float Camera::Aspect() const {
    if (aspect_) {
        return *aspect_;
    }
    const Rect r = PixelRect();
    // An empty rectangle gives 1, so the projection never gets a zero or infinite aspect from
    // here.
    return r.height > 0.0f && r.width > 0.0f ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::WorldToCameraMatrix() const {
    if (worldToCamera_) {
        return *worldToCamera_;
    }
    // The placement is rigid (the camera's scale is ignored), so undoing it
    // is the inverse rotation after the negated translation.
    const Transform& t = GetTransform();
    // The rightmost factor acts first: move, turn, then mirror z, because the transform looks
    // along +z and view space along -z. For an unrotated camera at (0, 0, -10), the world origin
    // becomes z = 10, then -10.
    return Matrix4x4::Scale({1.0f, 1.0f, -1.0f}) *
           Matrix4x4::Rotate(Quaternion::Inverse(t.Rotation())) *
           Matrix4x4::Translate(-t.Position());
}

Matrix4x4 Camera::ProjectionMatrix() const {
    if (projection_) {
        return *projection_;
    }
    const float aspect = Aspect();
    if (orthographic_) {
        const float h = orthographicSize_;
        // The size is half the height and the width follows the aspect: size 5 with aspect 2
        // covers x from -10 to 10 and y from -5 to 5.
        return Matrix4x4::Ortho(-h * aspect, h * aspect, -h, h, nearClipPlane_, farClipPlane_);
    }
    return Matrix4x4::Perspective(fieldOfView_, aspect, nearClipPlane_, farClipPlane_);
}

Matrix4x4 Camera::CalculateObliqueMatrix(const Vector4& c) const {
    Matrix4x4 m = ProjectionMatrix();
    auto sign = [](float v) { return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f); };
    // The clip-space corner opposite the plane, taken back to camera space.
    const Vector4 q = m.Inverse() * Vector4(sign(c.x), sign(c.y), 1.0f, 1.0f);
    // q has clip z and w of 1, so it lies on the far plane. Scaling the plane by 2 / dot gives it
    // the value 2 at q, and the new z there is 2 - 1 = 1, still on the far plane.
    const float dot = c.x * q.x + c.y * q.y + c.z * q.z + c.w * q.w;
    // The plane passes through that corner, so the scale would blow up; the plain projection is
    // returned instead.
    if (std::fabs(dot) < 1e-12f) {
        return m;
    }
    const Vector4 scaled = c * (2.0f / dot);
    for (int col = 0; col < 4; ++col) {
        // The new z row is the plane minus the w row, so z + w equals the scaled plane's value. It
        // is zero on the plane, which is where clip space has its near side (z = -w).
        m(2, col) = scaled[col] - m(3, col);
    }
    return m;
}

Frustum Camera::GetFrustum() const {
    const Matrix4x4 projection = ProjectionMatrix();
    // A matrix set by hand does not move the transform's stamp, so the cache could not notice a
    // change to it.
    if (worldToCamera_) {
        return Frustum::FromMatrix(projection * *worldToCamera_);
    }
    // The placement part follows the transform alone.
    const std::uint64_t stamp = GetTransform().WorldStamp();
    // Comparing the whole projection catches changes to the field of view, clip planes, aspect and
    // target size without a dirty flag in each setter. The comparison is bitwise, so 0.0 against
    // -0.0 merely costs a rebuild.
    if (stamp != frustumStamp_ ||
        std::memcmp(&projection, &frustumProjection_, sizeof(Matrix4x4)) != 0) {
        frustum_ = Frustum::FromMatrix(projection * WorldToCameraMatrix());
        frustumProjection_ = projection;
        frustumStamp_ = stamp;
    }
    return frustum_;
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Vector3 view = WorldToCameraMatrix().MultiplyPoint3x4(world);
    const Vector4 clip = ProjectionMatrix() * Vector4(view, 1.0f);
    const float w = SafeW(clip.w);
    // Clip x and y run from -1 to 1 and are mapped to 0 to 1, so the centre is 0.5. Depth comes
    // from view space, not clip z, to stay in world units.
    return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, -view.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& v) const {
    const Rect r = PixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
    const Rect r = PixelRect();
    // An empty rectangle divides by 1 instead of 0, which keeps the result finite.
    const float w = r.width > 0.0f ? r.width : 1.0f;
    const float h = r.height > 0.0f ? r.height : 1.0f;
    return {(s.x - r.x) / w, (s.y - r.y) / h, s.z};
}

void Camera::ViewSegment(const Vector3& v, Vector3& nearPoint, Vector3& farPoint) const {
    const Matrix4x4 inverse = ProjectionMatrix().Inverse();
    // Undoes the mapping of WorldToViewportPoint(): 0.75 becomes 0.5. Clip z of -1 and 1 then
    // select the near and far planes.
    const float nx = v.x * 2.0f - 1.0f;
    const float ny = v.y * 2.0f - 1.0f;
    nearPoint = inverse.MultiplyPoint({nx, ny, -1.0f});
    farPoint = inverse.MultiplyPoint({nx, ny, 1.0f});
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& v) const {
    Vector3 a;
    Vector3 b;
    ViewSegment(v, a, b);
    // The line through the near and far points of the pixel passes through
    // the eye (perspective) or runs along the view (orthographic); the point
    // wanted is where it reaches view depth v.z (view space looks down -z).
    const float span = b.z - a.z;
    // With planes at 0.3 and 1000 and a wanted depth of 10, t = (-10 + 0.3) / -999.7, about
    // 0.0097. Depths outside the planes extrapolate along the same line; when both ends share a
    // depth, the near point is used.
    const float t = std::fabs(span) > 1e-12f ? (-v.z - a.z) / span : 0.0f;
    const Vector3 view = a + (b - a) * t;
    return CameraToWorldMatrix().MultiplyPoint3x4(view);
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& s) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(s));
}

Ray Camera::ViewportPointToRay(const Vector3& v) const {
    Vector3 a;
    Vector3 b;
    ViewSegment(v, a, b);
    const Matrix4x4 toWorld = CameraToWorldMatrix();
    const Vector3 origin = toWorld.MultiplyPoint3x4(a);
    // Subtracting two transformed points gives the right direction in both projections: spreading
    // from the eye in perspective, parallel in orthographic.
    return Ray(origin, toWorld.MultiplyPoint3x4(b) - origin);
}

Ray Camera::ScreenPointToRay(const Vector3& s) const {
    return ViewportPointToRay(ScreenToViewportPoint(s));
}

void Camera::SetReplacementShader(std::shared_ptr<Shader> shader, std::string tag) {
    replacement_ = std::move(shader);
    replacementTag_ = std::move(tag);
}

void Camera::ResetReplacementShader() {
    replacement_.reset();
    replacementTag_.clear();
}

const SubShader* Camera::ReplacementFor(const Material* material) const {
    // A replacement without sub-shaders yields null for each material, so PassesReplacement()
    // rejects the renderers.
    if (!replacement_ || replacement_->SubShaders().empty()) {
        return nullptr;
    }
    if (replacementTag_.empty()) {
        // Without a tag the material is not looked at, so even a null one is accepted.
        return &replacement_->SubShaders().front();
    }
    if (material == nullptr) {
        return nullptr;
    }
    const std::string value = material->GetTag(replacementTag_, true);
    // A material lacking the tag, or having it empty, is skipped rather than matched against an
    // empty value.
    return value.empty() ? nullptr : replacement_->FindSubShader(replacementTag_, value);
}

namespace {

bool PassesReplacement(const Camera& camera, const Renderer& renderer) {
    if (!camera.ReplacementShader()) {
        return true;
    }
    const auto& materials = renderer.SharedMaterials();
    // One accepted material is enough to keep the renderer; the others are left to
    // ReplacementFor().
    return std::any_of(materials.begin(), materials.end(),
                       [&](const auto& m) { return camera.ReplacementFor(m.get()) != nullptr; });
}

bool Candidate(const Camera& camera, const Renderer& renderer) {
    return renderer.IsActiveAndEnabled() && renderer.HasGeometry() &&
           camera.CullingMask().Contains(renderer.GetGameObject().Layer()) &&
           PassesReplacement(camera, renderer);
}

}  // namespace

bool Camera::Draws(const Renderer& renderer) const {
    return Candidate(*this, renderer) && GetFrustum().Intersects(renderer.GetBounds());
}

bool Camera::Draws(const Renderer& renderer, const Bounds& worldBounds) const {
    return Candidate(*this, renderer) && GetFrustum().Intersects(worldBounds);
}

void Camera::Cull(std::vector<Renderer*>& out) const {
    // Fetched once for the whole loop, since each GetFrustum() call rebuilds and compares the
    // projection.
    const Frustum frustum = GetFrustum();
    for (Renderer* renderer : Renderer::Instances()) {
        // Candidate() goes first, so bounds are asked just of renderers that pass the cheaper
        // state and layer tests.
        if (Candidate(*this, *renderer) && frustum.Intersects(renderer->GetBounds())) {
            out.push_back(renderer);
        }
    }
}

void Camera::Render(RenderBackend* backend) {
    // The flag belongs to one camera, so a hook may still render a different camera.
    if (rendering_) {
        Debug::LogWarningFormat("Camera '{0}' was asked to render inside its own render; skipped",
                                Name());
        return;
    }
    struct Scope {
        Camera& self;
        // Member initialisers run before the constructor body, so this saves the outer camera
        // before g_current is replaced. If A's hook renders B, Current() is B and then A again,
        // even when a hook throws.
        Camera* previous = g_current;
        explicit Scope(Camera& c) : self(c) {
            self.rendering_ = true;
            g_current = &self;
        }
        ~Scope() {
            self.rendering_ = false;
            g_current = previous;
        }
    } scope(*this);
    // Raised before culling, so a handler that moves the camera or changes a renderer affects the
    // list; by OnPreRender the list is already fixed.
    OnPreCull.Invoke(*this);
    std::vector<Renderer*> drawn;
    Cull(drawn);
    OnPreRender.Invoke(*this);
    if (backend) {
        backend->DrawCamera(*this, drawn);
    }
    OnPostRender.Invoke(*this);
}

std::vector<ImageEffect*> Camera::ImageEffects() const {
    std::vector<ImageEffect*> effects = GetGameObject().GetComponents<ImageEffect>();
    std::erase_if(effects, [](const ImageEffect* e) { return !e->IsActiveAndEnabled(); });
    return effects;
}

Camera* Camera::Main() {
    Camera* best = nullptr;
    for (Camera* c : AllAlive()) {
        // The list is in construction order, so the lowest serial has to be searched for; with no
        // match the result is null.
        if (c->IsActiveAndEnabled() && c->CompareTag("MainCamera") &&
            (best == nullptr || c->enableSerial_ < best->enableSerial_)) {
            best = c;
        }
    }
    return best;
}

Camera* Camera::Current() {
    return g_current;
}

std::vector<Camera*> Camera::AllCameras() {
    std::vector<Camera*> out;
    for (Camera* c : AllAlive()) {
        if (c->IsActiveAndEnabled()) {
            out.push_back(c);
        }
    }
    // Serials are handed out once each, so enabled cameras do not tie and the order is definite.
    std::sort(out.begin(), out.end(),
              [](const Camera* a, const Camera* b) { return a->enableSerial_ < b->enableSerial_; });
    return out;
}

void Camera::ForEachEnabled(const std::function<void(const Camera&)>& visit) {
    // Walks the live list itself, so the visitor must not create or destroy cameras: that would
    // invalidate the iteration. AllCameras() returns a separate list.
    for (const Camera* c : AllAlive()) {
        if (c->IsActiveAndEnabled()) {
            visit(*c);
        }
    }
}

}  // namespace engine
