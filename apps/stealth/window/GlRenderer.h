#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "apps/stealth/window/BillboardGeometry.h"
#include "apps/stealth/window/GlImageEffects.h"
#include "apps/stealth/window/GlMeshCache.h"
#include "apps/stealth/window/GlPrograms.h"
#include "apps/stealth/window/GlTextureCache.h"
#include "apps/stealth/window/GlUiDrawer.h"
#include "apps/stealth/window/GlVertex.h"
#include "apps/stealth/window/MaterialLook.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/render/RenderBackend.h"

namespace engine {
class Camera;
class Mesh;
class Renderer;
}  // namespace engine

namespace stealth {

// Draws the render model with OpenGL 3.3 core, one camera at a time, as the
// render service asks (RenderBackend). Per camera: its target (the screen
// or its render texture; a capture surface first when it has image
// effects), its viewport, its clear flags; then the renderers it was given:
// opaque ones by render queue and front to back, projector decals over
// them, then blended ones by queue and back to front. A camera with a
// replacement shader draws each renderer its shader selects flat in the
// material's "_HoloColor". The main camera, drawing to the screen, dims its
// picture by the global "_BaseAlpha" (1 when never set) and lays the global
// texture "_GlobalHologramMap" over it by "_HologramAlpha". The interface
// is drawn last, over everything (DrawInterface). The main camera also
// draws the frame's debug shapes (engine::DebugDraw) over its scene, tested
// against its depth.
//
// Needs the window's context current from construction to destruction.
class GlRenderer final : public engine::RenderBackend {
public:
    // Null after an error when the programs do not build.
    [[nodiscard]] static std::unique_ptr<GlRenderer> Create();

    void DrawCamera(engine::Camera& camera, std::span<engine::Renderer* const> renderers) override;
    // Draws the interface tree over the screen of `width` x `height`
    // pixels, after every camera.
    void DrawInterface(int width, int height);
    // Forgets GL copies of meshes and textures that are gone; once a frame.
    void EndFrame();

private:
    enum class ItemKind : std::uint8_t { Mesh, Skinned, Line, Trail, Particles };
    struct Item {
        engine::Renderer* renderer = nullptr;
        const engine::Material* material = nullptr;
        ItemKind kind = ItemKind::Mesh;
        int subMesh = 0;
        MaterialLook look;
        float distance = 0;

        // Drawn from a mesh, not from geometry made for the view.
        [[nodiscard]] bool FromMesh() const {
            return kind == ItemKind::Mesh || kind == ItemKind::Skinned;
        }
    };
    // What every draw of one camera shares.
    struct Pass {
        engine::Camera* camera = nullptr;
        engine::Matrix4x4 viewProjection;
        BillboardView view;
        bool replacement = false;
        bool toScreen = false;  // drawn to the screen with the normal shaders
        float baseAlpha = 1;
    };
    static constexpr GLuint kNoTarget = ~0u;

    explicit GlRenderer(std::unique_ptr<GlPrograms> programs);

    // Binds where the camera draws (its capture surface when it has
    // effects); the framebuffer its picture ends in, or kNoTarget.
    GLuint BeginTarget(const engine::Camera& camera, const GlViewport& viewport, bool withEffects);
    [[nodiscard]] static Pass PassOf(engine::Camera& camera, bool toTexture);
    void Clear(const engine::Camera& camera) const;
    void Collect(const Pass& pass, std::span<engine::Renderer* const> renderers);
    void AddMeshItems(const Pass& pass, engine::Renderer& renderer, ItemKind kind, int subMeshes,
                      float distance);
    // Adds `item` with the look `pass` gives its material (meshes their own,
    // effects geometry blended); a replacement view leaves out what its
    // shader does not select.
    void AddItem(const Pass& pass, Item item);
    void DrawItems(const Pass& pass, bool transparent);
    void DrawMesh(const Pass& pass, const Item& item);
    void DrawEffect(const Pass& pass, const Item& item);
    void DrawProjectors(const Pass& pass);
    void DrawDebugShapes(const Pass& pass);
    struct HologramDisc {
        engine::Vector2 center{0.5f, 0.5f};  // viewport units
        float radius = 0.0f;                 // in picture heights; 0: unlimited
        float aspect = 1.0f;
    };
    static HologramDisc HologramDiscOnScreen();
    void CompositeHologram();
    // The mesh program set up for `look` and the model matrix.
    void UseMeshProgram(const Pass& pass, const MaterialLook& look, const engine::Matrix4x4& model,
                        int layer);
    // The uploaded geometry of a mesh item (a skinned pose is baked first).
    [[nodiscard]] const GlMesh* MeshOf(const Item& item);
    static void ApplyBlend(BlendKind blend);

    std::unique_ptr<GlPrograms> programs_;
    GlTextureCache textures_;
    GlMeshCache meshes_;
    GlGeometry stream_;
    GlImageEffects effects_;
    GlUiDrawer interface_;
    std::unique_ptr<engine::Mesh> skinScratch_;
    std::vector<Item> items_;
    std::vector<GlVertex> vertices_;
    std::vector<std::uint32_t> indices_;
};

}  // namespace stealth
