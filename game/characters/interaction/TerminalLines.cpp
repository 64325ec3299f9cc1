// The holographic lines of a terminal: a line from the terminal's
// "MarkerPivot" to each device's, with a small sphere at either end, all on
// the layer "HoloOnly" with one shared material of the shader
// "Custom/HoloEnabled". They are data of the render model that the
// see-through view draws; the normal view leaves the layer out.

#include <array>
#include <memory>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/Shader.h"
#include "game/characters/interaction/Terminal.h"
#include "game/framework/core/Utils.h"

namespace Ostrel::Character::Interaction {

namespace {

constexpr float kLineWidth = 0.015f;
constexpr int kCapVertices = 4;
constexpr float kSphereScale = 0.045f;
constexpr const char* kShaderName = "Custom/HoloEnabled";
constexpr const char* kLayerName = "HoloOnly";

// Gives a position in world space, the space in which the line points and the spheres are placed.
engine::Vector3 PivotOf(const engine::Transform& owner) {
    const engine::Transform* pivot = Tools::Utils::DepthFindChild(owner, "MarkerPivot");
    return pivot != nullptr ? pivot->Position() : owner.Position();
}

void PutOnHoloLayer(engine::GameObject& object) {
    // A negative index means that the project has no such layer; the object then keeps the layer
    // it was created with.
    if (const int layer = engine::Layers::NameToLayer(kLayerName); layer >= 0) {
        object.SetLayer(layer);
    }
}

// The parent is set first, so the position and scale that follow are the final ones. The scale is
// local: a scaled terminal scales its spheres as well.
void MakeSphere(const char* name, const engine::Vector3& at, engine::Transform& parent,
                const std::shared_ptr<engine::Material>& material) {
    engine::GameObject& sphere = engine::CreatePrimitive(engine::PrimitiveType::Sphere);
    sphere.SetName(name);
    sphere.GetTransform().SetParent(&parent, true);
    sphere.GetTransform().SetPosition(at);
    sphere.GetTransform().SetLocalScale(engine::Vector3(kSphereScale, kSphereScale, kSphereScale));
    PutOnHoloLayer(sphere);
    if (auto* renderer = sphere.GetComponent<engine::MeshRenderer>()) {
        // Replaces the primitive's own material. SetLineColor reaches the spheres at the device
        // ends only through this sharing.
        renderer->SetSharedMaterial(material);
    }
}

}  // namespace

// Called once, from Start. It builds a "TerminalLines" child that holds the start sphere and one
// "TerminalLine" per device, each with its end sphere below it. The end points are read here once,
// so a line does not follow a device that moves later.
void Terminal::BuildLines() {
    engine::GameObject& lines = engine::GameObject::Create("TerminalLines");
    lines.GetTransform().SetParent(&GetTransform(), false);
    terminalLinesObject_ = engine::Ref<engine::GameObject>(lines);
    const engine::Vector3 start = PivotOf(GetTransform());

    std::shared_ptr<engine::Shader> shader = engine::Shader::Find(kShaderName);
    if (!shader) {
        engine::Debug::LogWarning(std::string("Terminal ") + GetGameObject().Name() +
                                  ": no shader " + kShaderName + " for its lines");
        shader = std::make_shared<engine::Shader>(kShaderName);
    }
    auto material = std::make_shared<engine::Material>(shader);
    MakeSphere("TermainLineSphereFrom", start, lines.GetTransform(), material);

    for (const engine::Ref<Environment::TerminalItem>& item : ControlledItems) {
        const Environment::TerminalItem* device = item.Get();
        if (device == nullptr) {
            // An unset entry gets no line: three entries with one unset give two lines.
            continue;
        }
        const engine::Vector3 end = PivotOf(device->GetTransform());
        engine::GameObject& line = engine::GameObject::Create("TerminalLine");
        line.GetTransform().SetParent(&lines.GetTransform(), false);
        PutOnHoloLayer(line);
        auto& renderer = line.AddComponent<engine::LineRenderer>();
        renderer.SetShadowCastingMode(engine::ShadowCastingMode::Off);
        // The points come from PivotOf in world space; taken as local ones they would be shifted
        // again by the terminal's own transform.
        renderer.SetUseWorldSpace(true);
        renderer.SetStartWidth(kLineWidth);
        renderer.SetEndWidth(kLineWidth);
        renderer.SetNumCapVertices(kCapVertices);
        renderer.SetSharedMaterial(material);
        const std::array<engine::Vector3, 2> points{start, end};
        renderer.SetPositions(points);
        // A child of the line, not of the root, so the walk in SetLineColor does not visit it; it
        // changes colour with the shared material.
        MakeSphere("TermainLineSphereTo", end, line.GetTransform(), material);
    }
}

// Visits the direct children of the root: the start sphere and the lines. As they share one
// material, the first child that has it already recolours everything, and the later passes set the
// same values again.
void Terminal::SetLineColor(const engine::Color& colour) {
    const engine::GameObject* lines = terminalLinesObject_.Get();
    if (lines == nullptr) {
        return;
    }
    const engine::Transform& root = lines->GetTransform();
    for (std::size_t i = 0; i < root.ChildCount(); ++i) {
        const engine::GameObject& object = root.GetChild(i).GetGameObject();
        engine::Renderer* renderer = object.GetComponent<engine::LineRenderer>();
        // The start sphere has no LineRenderer; its material is found through its MeshRenderer
        // instead.
        if (renderer == nullptr) {
            renderer = object.GetComponent<engine::MeshRenderer>();
        }
        const std::shared_ptr<engine::Material> material =
            renderer != nullptr ? renderer->SharedMaterial() : nullptr;
        if (material) {
            material->SetOverrideTag("HoloType", "TerminalLinesOut");
            material->SetColor("_HoloColor", colour);
            material->SetColor("_HoloBackColor", colour);
        }
    }
}

}  // namespace Ostrel::Character::Interaction
