/*
 * Points one text element at the first quest item that wants a marker, as an arrow with a distance
 * label below it. LateUpdate picks the item and the main camera and calls Show, which has Place
 * turn the world point into a viewport point and an edge, then moves the element and writes its
 * text. Place and Clamp are pure functions of their arguments, so the geometry can be checked
 * without a widget. Start must have found the Text and the RectTransform before anything can show.
 */
#include "game/ui/markers/QuestMarkerWidget.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/math/Ray.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/characters/character/CharacterController.h"
#include "game/missions/quests/QuestQueryItem.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<QuestMarkerWidget>("QuestMarkerWidget")
        .Base<engine::Behaviour>()
        .Field("Rise", &QuestMarkerWidget::Rise, engine::kAuthored);
    return true;
}();

// A point exactly on the border counts as outside, so it gets a border arrow where its edge has
// one.
bool StrictlyInside(const engine::Vector2& v) {
    return v.x > 0.0f && v.x < 1.0f && v.y > 0.0f && v.y < 1.0f;
}

}  // namespace

// Works in coordinates centred on the screen, where the border lies at -1 and 1, and shrinks both
// axes by one factor so that the direction from the centre is kept. Example: (2, 0.75) becomes u =
// (3, 0.5), is scaled by 1/3 to (1, 0.167) and returns as about (1, 0.583), edge Right.
QuestMarkerWidget::Placement QuestMarkerWidget::Clamp(engine::Vector2 viewport) {
    if (!StrictlyInside(viewport)) {
        engine::Vector2 u{(viewport.x - 0.5f) * 2.0f, (viewport.y - 0.5f) * 2.0f};
        if (std::fabs(u.x) > 1.0f) {
            u = u * (1.0f / std::fabs(u.x));
        }
        // Tests the y left by the first scaling, so both may apply: u = (3, 5) becomes (1, 1.67),
        // then (0.6, 1), which is viewport (0.8, 1) at the top.
        if (std::fabs(u.y) > 1.0f) {
            u = u * (1.0f / std::fabs(u.y));
        }
        viewport = {u.x * 0.5f + 0.5f, u.y * 0.5f + 0.5f};
    }
    Edge edge = Edge::OnScreen;
    // Top is tested first and so wins both upper corners; the lower corners go to Right and Left.
    // The rest of the bottom border keeps OnScreen and with it the downward arrow.
    if (viewport.y >= 1.0f) {
        edge = Edge::Top;
    } else if (viewport.x >= 1.0f) {
        edge = Edge::Right;
    } else if (viewport.x <= 0.0f) {
        edge = Edge::Left;
    }
    return {viewport, edge};
}

QuestMarkerWidget::Placement QuestMarkerWidget::Place(const engine::Camera& camera,
                                                      const engine::Vector3& world) {
    engine::Vector3 at = world;
    engine::Vector3 v = camera.WorldToViewportPoint(at);
    // A point behind the camera may project inside the screen, flipped; it
    // is never taken for an on-screen one.
    if (v.z <= 0.0f || !StrictlyInside({v.x, v.y})) {
        const engine::Ray centre = camera.ViewportPointToRay({0.5f, 0.5f, 0.0f});
        // Negative when the point lies behind the ray's origin, measured along the view direction.
        // Taking away twice that part mirrors the point to the front and leaves its sideways
        // offset alone: for a unit direction, dot = -3 moves it 6 forward, to 3 in front. A point
        // that is merely off to the side has dot >= 0 and is not moved.
        const float dot = engine::Vector3::Dot(at - centre.origin, centre.direction);
        if (dot < 0.0f) {
            at = at - centre.direction * (2.0f * dot);
            v = camera.WorldToViewportPoint(at);
        }
    }
    return Clamp({v.x, v.y});
}

// The fraction is cut off after doubling, not before: 12.7 gives 25.4 and the label "[25m]", where
// cutting first would give 24.
std::string QuestMarkerWidget::DistanceText(float metres) {
    const double doubled = std::trunc(std::max(0.0, 2.0 * static_cast<double>(metres)));
    // Appended piece by piece: GCC 12's optimiser warns (wrongly) about the
    // overlap of a concatenation of a literal and a temporary.
    std::string label("[");
    label.append(std::to_string(static_cast<long long>(doubled)));
    label.append("m]");
    return label;
}

std::string QuestMarkerWidget::Arrow(Edge edge) {
    switch (edge) {
        case Edge::Top:
            return "\u25B2";
        case Edge::Left:
            return "\u25C0";
        case Edge::Right:
            return "\u25B6";
        case Edge::OnScreen:
            break;
    }
    return "\u25BC";
}

void QuestMarkerWidget::Start() {
    engine::GameObject& object = GetGameObject();
    text_ = engine::Ref<engine::Text>(object.GetComponent<engine::Text>());
    rect_ = engine::Ref<engine::RectTransform>(object.GetComponent<engine::RectTransform>());
    // Hidden until the first placement, so a text authored as enabled does not show its authored
    // content.
    Hide();
}

void QuestMarkerWidget::LateUpdate() {
    if (text_.Get() == nullptr || rect_.Get() == nullptr) {
        WarnOnce("a Text and a RectTransform");
        return;
    }
    QuestQueryItem* item = FirstWanted();
    const engine::Camera* camera = engine::Camera::Main();
    if (item == nullptr || camera == nullptr) {
        Hide();
        return;
    }
    Show(*item, *camera);
}

void QuestMarkerWidget::OnDisable() {
    Hide();
}

// The order of GetItems decides, not the distance: a nearer item further down the list is passed
// over while an earlier one wants its marker.
QuestQueryItem* QuestMarkerWidget::FirstWanted() {
    for (QuestQueryItem* item : QuestQueryItem::GetItems()) {
        if (item->GetVisibility()) {
            return item;
        }
    }
    return nullptr;
}

void QuestMarkerWidget::Show(QuestQueryItem& item, const engine::Camera& camera) {
    const engine::Vector3 world = item.WorldPosition();
    const Ostrel::CharacterController* player = Ostrel::CharacterController::LocalPlayer();
    // Without a local player the distance is 0, and the arrow is shown with "[0m]".
    distance_ =
        player != nullptr ? engine::Vector3::Distance(world, player->GetTransform().Position()) : 0;
    last_ = Place(camera, world);
    engine::RectTransform& rect = *rect_.Get();
    const engine::RectTransform* parent = rect.ParentRect();
    const engine::Vector2 screen = parent != nullptr ? parent->Size() : engine::Vector2{};
    const engine::Vector2 half = rect.Size() * 0.5f;
    // Kept whole on the screen, the on-screen arrow a little above its target.
    const float rise = last_.edge == Edge::OnScreen ? std::max(Rise, 0.0f) : 0.0f;
    // Offsets count from the parent's centre: on a 1920 x 1080 parent the viewport point (1, 0.5)
    // gives (960, 0). A widget 100 wide is then pulled in to x = 910, so that its outer side meets
    // the border.
    engine::Vector2 at{(last_.viewport.x - 0.5f) * screen.x,
                       (last_.viewport.y - 0.5f) * screen.y + rise};
    at.x = std::clamp(at.x, -screen.x * 0.5f + half.x, std::max(screen.x * 0.5f - half.x, 0.0f));
    at.y = std::clamp(at.y, -screen.y * 0.5f + half.y, std::max(screen.y * 0.5f - half.y, 0.0f));
    rect.SetAnchoredPosition(at);
    engine::Text& text = *text_.Get();
    std::string label = Arrow(last_.edge);
    label.append("\n");
    label.append(DistanceText(distance_));
    text.SetText(label);
    text.SetEnabled(true);
    target_ = engine::Ref<QuestQueryItem>(item);
}

void QuestMarkerWidget::Hide() {
    // Only the target and the text's enabled state are reset; last_ and distance_ keep the values
    // of the last placement.
    target_ = {};
    if (engine::Text* text = text_.Get()) {
        text->SetEnabled(false);
    }
}

bool QuestMarkerWidget::Shown() const {
    const engine::Text* text = text_.Get();
    // The target is tested too: when its item is destroyed this turns false at once, before the
    // next LateUpdate has switched the text off.
    return text != nullptr && text->Enabled() && target_.Get() != nullptr;
}

void QuestMarkerWidget::WarnOnce(const char* missing) {
    if (!warned_) {
        warned_ = true;
        engine::Debug::LogWarningFormat(
            "QuestMarkerWidget on '{0}': the object needs {1}; no "
            "marker is shown",
            GetGameObject().Name(), missing);
    }
}
