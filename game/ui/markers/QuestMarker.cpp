/*
 * Keeps a yellow cube, made as a child of the component's object, above the point of the
 * QuestQueryItem on that object. Awake builds the cube hidden; LateUpdate asks the item for its
 * visibility, moves the cube while it is wanted and hands the answer to Show, which OnDisable uses
 * as well. After Awake the cube is reached through pin_, so once it is destroyed these calls do
 * nothing.
 */
#include "game/ui/markers/QuestMarker.h"

#include <algorithm>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/math/Quaternion.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "game/missions/quests/QuestQueryItem.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<QuestMarker>("QuestMarker")
        .Base<engine::Behaviour>()
        .Field("Height", &QuestMarker::Height, engine::kAuthored);
    return true;
}();

// A cube standing on one corner, about a hand and a half across.
const engine::Vector3 kPinScale{0.35f, 0.35f, 0.35f};
const engine::Vector3 kPinTurn{45.0f, 0.0f, 45.0f};
// Mission yellow, unlit so that it reads the same in light and in the dark.
const engine::Color kPinColour{1.0f, 0.85f, 0.1f, 1.0f};

}  // namespace

void QuestMarker::Awake() {
    engine::GameObject& pin = engine::CreatePrimitive(engine::PrimitiveType::Cube);
    pin.SetName("QuestMarker");
    engine::Transform& transform = pin.GetTransform();
    transform.SetParent(&GetTransform(), false);
    transform.SetLocalScale(kPinScale);
    transform.SetEulerAngles(kPinTurn);
    material_ = std::make_shared<engine::Material>(std::make_shared<engine::Shader>("Unlit/Color"));
    material_->SetMainColor(kPinColour);
    if (auto* renderer = pin.GetComponent<engine::MeshRenderer>()) {
        renderer->SetSharedMaterial(material_);
        renderer->SetShadowCastingMode(engine::ShadowCastingMode::Off);
    }
    // Hidden until the first LateUpdate has asked the item, so the cube is not seen at a place
    // nobody chose.
    pin.SetActive(false);
    pin_ = engine::Ref<engine::GameObject>(pin);
}

void QuestMarker::LateUpdate() {
    if (GetGameObject().IsDestroying()) {
        return;  // its query item is already out of sight
    }
    // Looked up anew in every LateUpdate, so an item added or removed later is noticed.
    const QuestQueryItem* item = GetGameObject().GetComponent<QuestQueryItem>();
    if (item == nullptr) {
        if (!warned_) {
            warned_ = true;
            engine::Debug::LogWarningFormat(
                "QuestMarker on '{0}': the object has no QuestQueryItem; no marker is shown",
                GetGameObject().Name());
        }
        Show(false);
        return;
    }
    const bool shown = item->GetVisibility();
    if (shown) {
        if (engine::GameObject* pin = pin_.Get()) {
            // A negative Height counts as 0, which keeps the cube from sinking below the item's
            // point. With Height 2.5 and a point at y = 1 the cube stands at y = 3.5.
            const float height = std::max(Height, 0.0f);
            pin->GetTransform().SetPosition(item->WorldPosition() +
                                            engine::Vector3(0.0f, height, 0.0f));
        }
    }
    // Shown only after it was moved, so a cube that reappears is already over the item's present
    // point.
    Show(shown);
}

void QuestMarker::OnDisable() {
    Show(false);
}

void QuestMarker::Show(bool shown) {
    engine::GameObject* pin = pin_.Get();
    // LateUpdate comes here each time, so the object is touched only when its state really
    // changes.
    if (pin != nullptr && pin->ActiveSelf() != shown) {
        pin->SetActive(shown);
    }
}

bool QuestMarker::Shown() const {
    const engine::GameObject* pin = pin_.Get();
    return pin != nullptr && pin->ActiveSelf();
}
