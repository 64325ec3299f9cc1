// The guard's state label: written over the guard while a debug flag is on,
// following its State, and hidden without the flag or out of the camera's view.

#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ai/tree_tasks/GuardStateLabel.h"
#include "tests/game/ai/AITestSupport.h"

namespace ai_test {
namespace {

// The camera stands at (0, 3, -8) and the guard is built with its graph switched off, so each test
// picks the guard's State itself through SetState and nothing in a graph competes with it.
class StateLabel : public AIFixture {
protected:
    StateLabel() {
        Floor(-10, -10, 10, 10);
        BuildMesh();
        engine::GameObject& eye = Make("Camera");
        eye.SetTag("MainCamera");
        eye.GetTransform().SetPosition({0, 3, -8});
        // From (0, 3, -8) the direction (0, -3, 8) leads straight to the world origin, so the
        // camera looks forward and down at the floor built above.
        eye.GetTransform().SetForward(engine::Vector3{0, -3, 8}.Normalized());
        camera = &eye.AddComponent<engine::Camera>();
        GuardBuild build;
        build.graph = false;
        guard = &MakeGuard(build);
        label = &guard->GetGameObject().AddComponent<GuardStateLabel>();
        Frames(1);
    }
    // Both halves are needed: the label must report itself shown, and its text object must be
    // active together with all its parents, so a text under a switched-off canvas counts as
    // hidden.
    [[nodiscard]] bool Visible() const {
        return label->Shown() && label->Label()->GetGameObject().ActiveInHierarchy();
    }

    engine::Camera* camera = nullptr;
    AIGuardController* guard = nullptr;
    GuardStateLabel* label = nullptr;
};

TEST_F(StateLabel, ShowsTheGuardsStateOverItWhileADebugFlagIsOn) {
    struct Case {
        const char* name;
        bool debugMe;
        bool show;
        GuardStates state;
        bool visible;
    };
    // The rows cover all four combinations of the two flags, and either flag alone is enough. Each
    // row uses a different state, so a text left over from the row before would fail.
    const Case cases[] = {
        {"no flag", false, false, GuardStates::Patrol, false},
        {"the guard's DebugMe", true, false, GuardStates::Check, true},
        {"the label's Show", false, true, GuardStates::Attack, true},
        {"both", true, true, GuardStates::EnemyFind, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        guard->DebugMe = c.debugMe;
        label->Show = c.show;
        guard->SetState(c.state);
        Frames(1);
        EXPECT_EQ(Visible(), c.visible);
        if (c.visible) {
            EXPECT_EQ(label->Label()->GetText(), GuardStateName(c.state));
            // The expected place is worked out afresh from the guard's position plus the label's
            // Offset, and must match within 0.5 on each axis.
            const engine::Vector3 head =
                camera->WorldToScreenPoint(guard->GetTransform().Position() + label->Offset);
            const auto* rect = label->Label()->GetComponent<engine::RectTransform>();
            EXPECT_NEAR(rect->AnchoredPosition().x, head.x, 0.5f);
            EXPECT_NEAR(rect->AnchoredPosition().y, head.y, 0.5f);
        }
    }
}

TEST_F(StateLabel, HidesWhileTheGuardIsBehindTheCameraAndGoesWithTheGuard) {
    guard->DebugMe = true;
    Frames(1);
    ASSERT_TRUE(Visible());
    // DebugMe stays on while the camera turns from facing +z to facing -z, so the view alone can
    // account for the label going away.
    camera->GetTransform().SetForward({0, 0, -1});
    Frames(1);
    EXPECT_FALSE(Visible());
    // The canvas is held by a Ref taken before the guard is destroyed: afterwards neither label
    // nor guard may be used, while the Ref can still be asked whether its object lives.
    const engine::Ref<engine::GameObject> canvas(
        label->Label()->GetTransform().Parent()->GetGameObject());
    engine::Destroy(&guard->GetGameObject());
    Frames(1);
    EXPECT_FALSE(canvas.IsAlive()) << "the overlay is destroyed with its guard";
}

}  // namespace
}  // namespace ai_test
