#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/math/Vector3.h"

namespace engine {
class Camera;
class RectTransform;
class Text;
}  // namespace engine

class QuestQueryItem;

// The quest pin on the screen, in its least form: a text element of the
// interface (on the widget's own object, with its RectTransform under a
// screen-covering canvas) that points at the first registered query item
// whose marker is wanted (QuestQueryItem::GetVisibility), and is hidden
// while none is. A target on the screen gets a downward arrow over it; one
// off the screen, or behind the camera, an arrow pinned to the screen's
// border where the line from the screen's centre towards it meets the
// border (top, left or right; the bottom border uses the on-screen arrow).
// Below the arrow the distance label "[N m]", N the whole part of twice the
// distance to the local player in metres.
//
// Placement runs after every frame's updates against the main camera; with
// no camera, no text element or no RectTransform nothing is shown (a warning
// naming the object, once). Main thread only.
//
// Authored type "QuestMarkerWidget"; field "Rise" (pixels of the canvas
// between an on-screen target and the arrow, >= 0).
class QuestMarkerWidget final : public engine::Behaviour {
public:
    // Which arrow shows: the children of the Part's pin in their order.
    enum class Edge { OnScreen = 0, Top = 1, Left = 2, Right = 3 };
    struct Placement {
        engine::Vector2 viewport;  // 0..1 across the screen, (0, 0) bottom left
        Edge edge = Edge::OnScreen;
    };

    float Rise = 36.0f;

    // The target's viewport point and arrow: strictly inside the screen and
    // in front of the camera as the camera sees it, or else (mirrored
    // through the plane across the camera's view first when behind it)
    // moved towards the centre along its own line onto the border.
    [[nodiscard]] static Placement Place(const engine::Camera& camera,
                                         const engine::Vector3& world);
    // The border rule on a viewport point already in front of the camera.
    [[nodiscard]] static Placement Clamp(engine::Vector2 viewport);
    // "[N m]" with N = the whole part of 2 x metres (a negative distance
    // counts as 0).
    [[nodiscard]] static std::string DistanceText(float metres);
    // The arrow's text for an edge.
    [[nodiscard]] static std::string Arrow(Edge edge);

    // The item pointed at now; null while hidden.
    [[nodiscard]] QuestQueryItem* Target() const { return target_.Get(); }
    [[nodiscard]] bool Shown() const;
    // Metres from the local player to the target at the last placement; 0
    // without a player.
    [[nodiscard]] float Distance() const { return distance_; }
    // The last placement (valid while shown).
    [[nodiscard]] const Placement& Last() const { return last_; }

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::Late;
    }

protected:
    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    [[nodiscard]] static QuestQueryItem* FirstWanted();
    void Show(QuestQueryItem& item, const engine::Camera& camera);
    void Hide();
    void WarnOnce(const char* missing);

    engine::Ref<engine::Text> text_;
    engine::Ref<engine::RectTransform> rect_;
    engine::Ref<QuestQueryItem> target_;
    Placement last_;
    float distance_ = 0.0f;
    bool warned_ = false;
};
