/*
 * Draws what one camera sees through OpenGL. DrawCamera picks a framebuffer, clears it, gathers
 * per-camera values in a Pass and turns the renderers into items_; opaque items, projectors,
 * blended items and debug shapes are then drawn in that order, and image effects and the hologram
 * layer follow. The vertex, index and skinning scratch members are refilled from draw to draw, so
 * nothing in them outlives the draw that filled them. The steps also hand GL state to one another
 * (depth mask, blending, scissor, culling), so moving one can change the picture of the next.
 */
#include "apps/stealth/window/GlRenderer.h"

#include <algorithm>
#include <cmath>

#include "apps/stealth/window/EffectGeometry.h"
#include "apps/stealth/window/SceneLights.h"
#include "engine/core/Debug.h"
#include "engine/core/DebugDraw.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageEffect.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Projector.h"
#include "engine/render/RenderState.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderGlobals.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/TrailRenderer.h"

namespace stealth {

using engine::Matrix4x4;
using engine::Vector3;

namespace {

// A global that is set to 0 counts as set; the fallback is for a name with no entry.
float GlobalFloatOr(std::string_view name, float fallback) {
    const auto& floats = engine::ShaderGlobals::Floats();
    const auto it = floats.find(name);
    return it == floats.end() ? fallback : it->second;
}

GlViewport ViewportOf(const engine::Camera& camera) {
    const engine::Rect r = camera.PixelRect();
    // Both edges are rounded and the size is their difference, so neighbouring cameras meet
    // without a gap. With x 100.4 and width 100.4 the edges are 100 and 201, giving width 101;
    // rounding the width alone would give 100 and leave column 200 to nobody.
    const auto x = static_cast<int>(std::lround(r.x));
    const auto y = static_cast<int>(std::lround(r.y));
    return {x, y, static_cast<int>(std::lround(r.x + r.width)) - x,
            static_cast<int>(std::lround(r.y + r.height)) - y};
}

// The sign of the determinant of the upper 3x3: negative for a mirroring
// placement, whose triangles wind the other way round.
bool Mirrors(const Matrix4x4& m) {
    // The triple product of the transformed axes is the determinant. A scale of (-1, 1, 1) gives
    // -1, two mirrored axes cancel to +1, and an axis scaled to 0 gives 0, which counts as not
    // mirrored.
    const Vector3 x = m.MultiplyVector(Vector3::Right());
    const Vector3 y = m.MultiplyVector(Vector3::Up());
    const Vector3 z = m.MultiplyVector(Vector3::Forward());
    return Vector3::Dot(Vector3::Cross(x, y), z) < 0.0f;
}

// The world's triangles wind clockwise seen from their front, and still do
// on the screen: the view's flip of z leaves x and y as they are.
void SetFrontFace(const Matrix4x4& model) {
    // Mirroring and inverted culling each reverse the winding, so together they cancel and the
    // front face is clockwise again.
    const bool flipped = Mirrors(model) != engine::RenderState::InvertCulling();
    glFrontFace(flipped ? GL_CCW : GL_CW);
}

}  // namespace

// Gives null when a program fails to build, so a renderer that exists has its whole set and the
// drawing code uses the programs without testing them.
std::unique_ptr<GlRenderer> GlRenderer::Create() {
    std::unique_ptr<GlPrograms> programs = GlPrograms::Build();
    if (!programs) {
        engine::Debug::LogError("The OpenGL renderer cannot start: its programs do not build");
        return nullptr;
    }
    return std::unique_ptr<GlRenderer>(new GlRenderer(std::move(programs)));
}

// Members are initialised in the order the class declares them, whatever the order here. programs_
// must be declared before effects_ and interface_, because both are built from *programs_; the
// parameter itself is empty after the move.
GlRenderer::GlRenderer(std::unique_ptr<GlPrograms> programs)
    : programs_(std::move(programs)),
      effects_(*programs_, textures_),
      interface_(*programs_, textures_, stream_),
      skinScratch_(std::make_unique<engine::Mesh>()) {}

void GlRenderer::DrawInterface(int width, int height) {
    interface_.Draw(width, height);
}

void GlRenderer::EndFrame() {
    textures_.Sweep();
    meshes_.Sweep();
}

void GlRenderer::Clear(const engine::Camera& camera) const {
    // glClear obeys the write masks. A depth mask left off by an earlier blended draw would keep
    // the old depth values in place.
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const engine::Color bg = camera.BackgroundColor();
    switch (camera.ClearFlags()) {
        case engine::CameraClearFlags::Skybox:
        case engine::CameraClearFlags::SolidColor:
            glClearColor(bg.r, bg.g, bg.b, bg.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case engine::CameraClearFlags::Depth:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case engine::CameraClearFlags::Nothing:
            break;
    }
}

// Leaves bound the framebuffer to draw into and returns the one the finished picture belongs in.
// They differ when there are effects: drawing then goes to the capture. Failure needs its own
// value, kNoTarget, because 0 is the window's framebuffer.
GLuint GlRenderer::BeginTarget(const engine::Camera& camera, const GlViewport& viewport,
                               bool withEffects) {
    GLuint target = 0;
    if (camera.TargetTexture()) {
        target = textures_.Framebuffer(camera.TargetTexture());
        if (target == 0) {
            return kNoTarget;  // the texture cache said why
        }
    }
    if (!withEffects) {
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
        // glViewport does not limit glClear, but the scissor box does. Without it a camera
        // covering part of the target would wipe the pictures of the others.
        glEnable(GL_SCISSOR_TEST);
        glScissor(viewport.x, viewport.y, viewport.width, viewport.height);
        return target;
    }
    effects_.BeginCapture(viewport.width, viewport.height);
    // Cameras that keep what lies below them start from the target's picture.
    if (camera.ClearFlags() == engine::CameraClearFlags::Depth ||
        camera.ClearFlags() == engine::CameraClearFlags::Nothing) {
        // The capture's name is asked from GL so that it can be bound again after the blit, which
        // needs the target on the read side.
        GLint capture = 0;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &capture);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, target);
        // The viewport's rectangle moves to the capture's origin at the same size, so each pixel
        // is copied exactly and the filter has nothing to blend.
        glBlitFramebuffer(viewport.x, viewport.y, viewport.x + viewport.width,
                          viewport.y + viewport.height, 0, 0, viewport.width, viewport.height,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
        // GL_FRAMEBUFFER binds the read and draw sides together, so the target does not stay bound
        // for reading.
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(capture));
    }
    return target;
}

GlRenderer::Pass GlRenderer::PassOf(engine::Camera& camera, bool toTexture) {
    Pass pass;
    pass.camera = &camera;
    pass.viewProjection = camera.ProjectionMatrix() * camera.WorldToCameraMatrix();
    const Matrix4x4 toWorld = camera.CameraToWorldMatrix();
    // The view axes are in world space, for building geometry that faces the camera. They are
    // normalised because a scaled camera transform would stretch them.
    pass.view.eye = toWorld.GetPosition();
    pass.view.right = toWorld.MultiplyVector(Vector3::Right()).Normalized();
    pass.view.up = toWorld.MultiplyVector(Vector3::Up()).Normalized();
    // Camera space looks down its negative z axis, hence the minus sign.
    pass.view.forward = (-toWorld.MultiplyVector(Vector3::Forward())).Normalized();
    pass.view.orthographic = camera.Orthographic();
    pass.replacement = camera.ReplacementShader() != nullptr;
    // Render textures and replacement views are not the normal picture. They get no dimming by
    // _BaseAlpha, no debug shapes and no hologram layer.
    pass.toScreen = !toTexture && !pass.replacement;
    pass.baseAlpha =
        pass.toScreen ? std::clamp(GlobalFloatOr("_BaseAlpha", 1.0f), 0.0f, 1.0f) : 1.0f;
    return pass;
}

void GlRenderer::DrawCamera(engine::Camera& camera, std::span<engine::Renderer* const> renderers) {
    const GlViewport viewport = ViewportOf(camera);
    // An empty viewport leaves before any GL state changes, so there is nothing to restore.
    if (viewport.width <= 0 || viewport.height <= 0) {
        return;
    }
    const std::vector<engine::ImageEffect*> effects = camera.ImageEffects();
    const GLuint target = BeginTarget(camera, viewport, !effects.empty());
    if (target == kNoTarget) {
        return;
    }
    // This has to follow BeginTarget, since it clears whatever framebuffer is bound.
    Clear(camera);
    const Pass pass = PassOf(camera, camera.TargetTexture() != nullptr);
    Collect(pass, renderers);
    glEnable(GL_DEPTH_TEST);
    // Equal depth passes, so geometry drawn a second time over itself, as projectors do, is not
    // rejected.
    glDepthFunc(GL_LEQUAL);
    // Opaque items fill the depth buffer first. Projectors then lie on those surfaces, and blended
    // items come last so that they cover both and are still hidden behind opaque geometry.
    DrawItems(pass, false);
    if (!pass.replacement) {
        DrawProjectors(pass);
    }
    DrawItems(pass, true);
    if (pass.toScreen && &camera == engine::Camera::Main()) {
        DrawDebugShapes(pass);
    }
    // Left on, the scissor box would also clip the effect passes and the capture blit of a later
    // camera.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);

    if (!effects.empty()) {
        effects_.Finish(effects, target, viewport);
    }
    if (pass.toScreen && &camera == engine::Camera::Main()) {
        // The hologram goes on after the effects, so they do not alter it. Framebuffer 0 is right
        // here because toScreen rules out a target texture; framebuffer and viewport are set again
        // whatever Finish left behind.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
        CompositeHologram();
    }
    glDisable(GL_BLEND);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Makes no visibility or layer test, so the span must hold just what this camera should draw.
// Items keep raw pointers to renderers and materials, which must stay alive until the camera is
// finished.
void GlRenderer::Collect(const Pass& pass, std::span<engine::Renderer* const> renderers) {
    items_.clear();
    for (engine::Renderer* renderer : renderers) {
        // Depth along the view direction, not straight-line distance: a centre 3 ahead and 4 to
        // the side gives 3, not 5. Behind the eye it is negative. All submeshes of a renderer
        // share the value.
        const float distance =
            Vector3::Dot(renderer->GetBounds().center - pass.view.eye, pass.view.forward);
        if (auto* meshRenderer = dynamic_cast<engine::MeshRenderer*>(renderer)) {
            const engine::Mesh* mesh = meshRenderer->DrawnMesh();
            if (mesh != nullptr) {
                AddMeshItems(pass, *renderer, ItemKind::Mesh, mesh->SubMeshCount(), distance);
            }
            continue;
        }
        if (auto* skinned = dynamic_cast<engine::SkinnedMeshRenderer*>(renderer)) {
            if (skinned->SharedMesh()) {
                AddMeshItems(pass, *renderer, ItemKind::Skinned,
                             skinned->SharedMesh()->SubMeshCount(), distance);
            }
            continue;
        }
        Item item;
        item.renderer = renderer;
        item.distance = distance;
        if (dynamic_cast<engine::LineRenderer*>(renderer)) {
            item.kind = ItemKind::Line;
        } else if (dynamic_cast<engine::TrailRenderer*>(renderer)) {
            item.kind = ItemKind::Trail;
        } else if (dynamic_cast<engine::ParticleSystem*>(renderer)) {
            item.kind = ItemKind::Particles;
        } else {
            continue;  // a renderer type this host does not know draws nothing
        }
        item.material = renderer->SharedMaterial().get();
        AddItem(pass, std::move(item));
    }
}

void GlRenderer::AddItem(const Pass& pass, Item item) {
    if (pass.replacement) {
        // In a replacement view a material without a counterpart is left out altogether, not drawn
        // with its normal look.
        if (pass.camera->ReplacementFor(item.material) == nullptr) {
            return;
        }
        item.look = MaterialLook::OfReplacement(item.material);
        if (!item.FromMesh()) {
            // Untextured particles get their round shape from alpha alone, which opaque drawing
            // would ignore.
            item.look.blend = BlendKind::Alpha;
        }
    } else {
        item.look = item.FromMesh() ? MaterialLook::Of(item.material)
                                    : MaterialLook::OfEffect(item.material);
    }
    items_.push_back(std::move(item));
}

void GlRenderer::AddMeshItems(const Pass& pass, engine::Renderer& renderer, ItemKind kind,
                              int subMeshes, float distance) {
    const auto& materials = renderer.SharedMaterials();
    for (int s = 0; s < subMeshes; ++s) {
        Item item;
        item.renderer = &renderer;
        item.kind = kind;
        item.subMesh = s;
        item.distance = distance;
        if (!materials.empty()) {
            // Submeshes beyond the material list reuse the last material: with 2 materials and 4
            // submeshes the slots are 0, 1, 1, 1. With an empty list the item is still added,
            // without a material.
            const std::size_t slot = std::min(static_cast<std::size_t>(s), materials.size() - 1);
            item.material = materials[slot].get();
        }
        AddItem(pass, std::move(item));
    }
}

void GlRenderer::ApplyBlend(BlendKind blend) {
    if (blend == BlendKind::Opaque) {
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    const GLenum destination = blend == BlendKind::Additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA;
    // Alpha has its own factors so that drawing over an opaque target keeps it opaque: source
    // alpha 0.5 over 1 gives 0.5 + 1 x 0.5 = 1. Using the colour factors for alpha too would give
    // 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, destination, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void GlRenderer::DrawItems(const Pass& pass, bool transparent) {
    // The pointers refer into items_, which must not grow or be cleared until the loop below is
    // done.
    std::vector<const Item*> order;
    for (const Item& item : items_) {
        if (item.look.Transparent() == transparent) {
            order.push_back(&item);
        }
    }
    // Opaque: front to back (less overdraw); blended: back to front.
    std::stable_sort(order.begin(), order.end(), [transparent](const Item* a, const Item* b) {
        // The queue outranks distance, so a nearer item in a higher queue still comes later. Items
        // equal in both keep the order Collect gave them.
        if (a->look.queue != b->look.queue) {
            return a->look.queue < b->look.queue;
        }
        return transparent ? a->distance > b->distance : a->distance < b->distance;
    });
    // Blended items are tested against depth but do not write it, otherwise one could hide another
    // that should show through. DrawCamera turns writing on again afterwards.
    glDepthMask(transparent ? GL_FALSE : GL_TRUE);
    for (const Item* item : order) {
        ApplyBlend(item->look.blend);
        if (item->FromMesh()) {
            DrawMesh(pass, *item);
        } else {
            DrawEffect(pass, *item);
        }
    }
    glDisable(GL_BLEND);
}

// Null means there is nothing to draw. For skinned items the shared mesh is used without a test,
// relying on Collect having dropped renderers that lack one.
const GlMesh* GlRenderer::MeshOf(const Item& item) {
    if (item.kind == ItemKind::Skinned) {
        auto& skinned = static_cast<engine::SkinnedMeshRenderer&>(*item.renderer);
        const std::shared_ptr<engine::Mesh>& mesh = skinned.SharedMesh();
        if (mesh->BoneWeights().empty()) {
            return meshes_.Get(mesh);
        }
        // There is one scratch mesh for all skinned items, so the result must be drawn before the
        // next skinned item is asked for. Baking happens per item: a skinned mesh with three
        // submeshes is baked three times in a pass.
        skinned.BakeMesh(*skinScratch_, true);
        return &meshes_.Stream(*skinScratch_);
    }
    auto* filter = item.renderer->GetGameObject().GetComponent<engine::MeshFilter>();
    return filter != nullptr ? meshes_.Get(filter->SharedMesh()) : nullptr;
}

void GlRenderer::UseMeshProgram(const Pass& pass, const MaterialLook& look, const Matrix4x4& model,
                                int layer) {
    GlProgram& p = *programs_->mesh;
    p.Use();
    p.Set("uModel", model);
    p.Set("uViewProj", pass.viewProjection);
    // The inverse transpose keeps normals at right angles under uneven scale. With scale (2, 1, 1)
    // the normal (1, 1, 0) becomes (0.5, 1, 0), still perpendicular to the stretched tangent (2,
    // -1, 0); the plain model matrix would give (2, 1, 0), which is not. The shader restores the
    // length.
    p.SetMatrix3("uNormalMatrix", model.Inverse().Transpose());
    p.Set("uColor", look.color);
    p.Set("uEmission", look.emission);
    p.Set("uLit", look.lit ? 1 : 0);
    p.Set("uBaseAlpha", pass.baseAlpha);
    glActiveTexture(GL_TEXTURE0);
    const GLuint texture = textures_.Sample(look.texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    p.Set("uMainTex", 0);
    // Unlit looks skip this: the light uniforms keep their old values, which the shader ignores
    // while uLit is 0. The count must not exceed GlPrograms::kMaxLights, the size of the shader's
    // arrays.
    if (look.lit) {
        const SceneLights lights = SceneLights::For(layer);
        p.Set("uLightCount", lights.count);
        p.SetArray4("uLightPosition", lights.position.data(), lights.count);
        p.SetArray4("uLightColor", lights.color.data(), lights.count);
        p.SetArray4("uLightSpot", lights.spot.data(), lights.count);
        p.Set("uAmbient", Vector3(lights.ambient.r, lights.ambient.g, lights.ambient.b));
    }
}

void GlRenderer::DrawMesh(const Pass& pass, const Item& item) {
    const GlMesh* mesh = MeshOf(item);
    if (mesh == nullptr) {
        return;
    }
    const Matrix4x4 model = item.renderer->LocalToWorldMatrix();
    UseMeshProgram(pass, item.look, model, item.renderer->GetGameObject().Layer());
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Set for each item, because the previous one may have been mirrored and back faces are being
    // culled.
    SetFrontFace(model);
    mesh->Draw(static_cast<std::size_t>(item.subMesh));
}

void GlRenderer::DrawEffect(const Pass& pass, const Item& item) {
    vertices_.clear();
    indices_.clear();
    // The static casts below rely on the kind, which Collect sets only after a matching dynamic
    // cast. The Append functions must deliver world positions, as the billboard program has no
    // model matrix.
    switch (item.kind) {
        case ItemKind::Line:
            AppendLine(static_cast<const engine::LineRenderer&>(*item.renderer), pass.view,
                       vertices_, indices_);
            break;
        case ItemKind::Trail:
            AppendTrail(static_cast<const engine::TrailRenderer&>(*item.renderer), pass.view,
                        vertices_, indices_);
            break;
        case ItemKind::Particles:
            AppendParticles(static_cast<const engine::ParticleSystem&>(*item.renderer), pass.view,
                            vertices_, indices_);
            break;
        case ItemKind::Mesh:
        case ItemKind::Skinned:
            return;
    }
    if (indices_.empty()) {
        return;
    }
    GlProgram& p = *programs_->billboard;
    p.Use();
    p.Set("uViewProj", pass.viewProjection);
    p.Set("uColor", item.look.color);
    p.Set("uBaseAlpha", pass.baseAlpha);
    // Only particles without a texture are rounded off; untextured lines and trails keep their
    // full width.
    p.Set("uSoftDot", item.kind == ItemKind::Particles && !item.look.texture ? 1 : 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textures_.Sample(item.look.texture));
    p.Set("uMainTex", 0);
    // These strips and quads are flat and have no inside, so neither winding may be culled.
    glDisable(GL_CULL_FACE);
    stream_.Draw(vertices_, indices_);
}

// Depth testing is still on from DrawCamera, so shapes behind opaque geometry are hidden.
void GlRenderer::DrawDebugShapes(const Pass& pass) {
    vertices_.clear();
    indices_.clear();
    AppendDebugShapes(engine::DebugDraw::Lines(), engine::DebugDraw::WireSpheres(), pass.view,
                      vertices_, indices_);
    if (indices_.empty()) {
        return;
    }
    GlProgram& p = *programs_->billboard;
    p.Use();
    p.Set("uViewProj", pass.viewProjection);
    p.Set("uColor", engine::Color::White());
    // The program keeps its uniforms between draws. Setting this to 1 stops the dimming of an
    // earlier effect from carrying over to the debug shapes.
    p.Set("uBaseAlpha", 1.0f);
    p.Set("uSoftDot", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textures_.Sample(nullptr));
    p.Set("uMainTex", 0);
    ApplyBlend(BlendKind::Alpha);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    stream_.Draw(vertices_, indices_);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Draws the opaque mesh items again for each projector, with a program that discards pixels
// outside the projector's volume. It reads items_, so Collect must have run for this pass.
void GlRenderer::DrawProjectors(const Pass& pass) {
    for (const engine::Projector* projector : engine::Projector::Instances()) {
        if (!projector->IsActiveAndEnabled() || !projector->GetMaterial()) {
            continue;
        }
        const engine::Material& material = *projector->GetMaterial();
        const Matrix4x4 toProjector =
            projector->ProjectionMatrix() * projector->WorldToProjectorMatrix();
        const engine::Frustum volume = engine::Frustum::FromMatrix(toProjector);
        const MaterialLook look = MaterialLook::Of(&material);
        // The look's own texture wins, then the material's _ShadowTex; with neither, the shader
        // draws a round spot.
        std::shared_ptr<engine::Texture> texture =
            look.texture ? look.texture : material.GetTexture("_ShadowTex");
        GlProgram& p = *programs_->projector;
        p.Use();
        p.Set("uViewProj", pass.viewProjection);
        p.Set("uProjector", toProjector);
        p.Set("uColor", look.color);
        p.Set("uHasTexture", texture ? 1 : 0);
        p.Set("uProjectorForward", projector->GetTransform().Forward());
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, textures_.Sample(texture));
        p.Set("uMainTex", 0);
        // An opaque look is drawn as alpha too, since without blending the decal would replace the
        // surface instead of lying over it.
        ApplyBlend(look.blend == BlendKind::Additive ? BlendKind::Additive : BlendKind::Alpha);
        glDepthMask(GL_FALSE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pulls the repeated triangles slightly towards the viewer, so the decal wins the depth
        // test against the same surface drawn before.
        glPolygonOffset(-1.0f, -1.0f);
        for (const Item& item : items_) {
            // Blended items are not in the picture yet at this point. The volume test saves
            // redrawing meshes the projector cannot reach.
            if (item.look.Transparent() || item.kind != ItemKind::Mesh ||
                projector->IgnoreLayers().Contains(item.renderer->GetGameObject().Layer()) ||
                !volume.Intersects(item.renderer->GetBounds())) {
                continue;
            }
            const GlMesh* mesh = MeshOf(item);
            if (mesh == nullptr) {
                continue;
            }
            const Matrix4x4 model = item.renderer->LocalToWorldMatrix();
            p.Set("uModel", model);
            p.SetMatrix3("uNormalMatrix", model.Inverse().Transpose());
            glEnable(GL_CULL_FACE);
            SetFrontFace(model);
            mesh->Draw(static_cast<std::size_t>(item.subMesh));
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

void GlRenderer::CompositeHologram() {
    const float alpha = std::clamp(GlobalFloatOr("_HologramAlpha", 0.0f), 0.0f, 1.0f);
    const std::shared_ptr<engine::Texture> map =
        engine::Shader::GetGlobalTexture("_GlobalHologramMap");
    // Returns before any state is changed when the layer is invisible or has no map.
    if (alpha <= 0.001f || !map) {
        return;
    }
    const GLuint texture = textures_.Sample(map);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // The destination factor of one keeps the picture below at full strength and adds the map's
    // light on top.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    const HologramDisc disc = HologramDiscOnScreen();
    effects_.CopyDisc(texture, engine::Color(1, 1, 1, alpha), disc.center, disc.radius,
                      disc.aspect);
    glDisable(GL_BLEND);
}

// "_HologramRange" metres around "_HologramCenter" (w = 1 when there is a
// centre), as the main camera sees them: a range of 0, no centre or a centre
// behind the camera leave the picture unlimited (radius 0).
GlRenderer::HologramDisc GlRenderer::HologramDiscOnScreen() {
    HologramDisc disc;
    const engine::Camera* camera = engine::Camera::Main();
    const float range = GlobalFloatOr("_HologramRange", 0.0f);
    const engine::Vector4 center = engine::Shader::GetGlobalVector("_HologramCenter");
    // Written as a negated comparison so that a NaN range also ends here.
    if (camera == nullptr || !(range > 0.0f) || center.w != 1.0f) {
        return disc;
    }
    const Vector3 world(center.x, center.y, center.z);
    const Vector3 at = camera->WorldToViewportPoint(world);
    // A point the range away to the camera's right lies at the same depth as the centre, so its
    // offset on screen shows how large the range looks there.
    const Vector3 rim =
        camera->WorldToViewportPoint(world + camera->GetTransform().Right() * range);
    // A point behind the camera would still project to a position on screen, but a meaningless
    // one.
    if (at.z <= 0.0f || rim.z <= 0.0f) {
        return disc;
    }
    const engine::Rect pixels = camera->PixelRect();
    disc.aspect = pixels.height > 0.0f ? pixels.width / pixels.height : 1.0f;
    disc.center = engine::Vector2(at.x, at.y);
    // The x offset is scaled so that both axes count in viewport heights and the disc is round in
    // pixels. At 1600 x 800 the aspect is 2; a rim 0.1 to the right gives radius 0.2, or 160
    // pixels either way.
    disc.radius = engine::Vector2((rim.x - at.x) * disc.aspect, rim.y - at.y).Magnitude();
    return disc;
}

}  // namespace stealth
