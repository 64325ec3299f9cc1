/*
 * Checks how the per-world service drives its animators once per step: which ones count as active,
 * what happens when the set changes while it is being walked, and that neither a stopped clock nor
 * invisible renderers keep state machines from being evaluated. Progress is read as normalized
 * time on one-second clips, so it equals the seconds an animator has played. Animators find the
 * service through their world, so it has to be there before they are added.
 */
#include "engine/animation/AnimatorService.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/services/StandardServices.h"
#include "tests/engine/animation/AnimatorTestSupport.h"

namespace engine {
namespace {

using namespace animtest;

std::shared_ptr<AnimatorController> Pulse() {
    AnimatorControllerDefinition d;
    // An event at time 0 fires in the first step, which lets a receiver act while the service is
    // still walking its animators.
    d.clips = {Clip("pulse", 1, true, {Event(0, "Pulse")})};
    d.layers = {Layer("Base", {State("S", "pulse")})};
    return AnimatorController::Create(std::move(d), "pulse");
}

// On its first pulse, switches one animator off and another one on.
class Switcher final : public Behaviour {
public:
    // Also serves as the armed flag: it is cleared after the first pulse, so later pulses do
    // nothing. When it is set, the other pointer must be set too.
    Animator* off = nullptr;
    Animator* on = nullptr;

    bool ReceiveMessage(std::string_view name, const MessageArg&) override {
        if (name == "Pulse" && off != nullptr) {
            off->SetEnabled(false);
            on->SetEnabled(true);
            off = nullptr;
        }
        return true;
    }
};

TEST(AnimatorService, ChangesDuringThePhaseTakeEffectInOrder) {
    World world;
    AnimatorService& service = AnimatorService::Of(world);
    EXPECT_EQ(&AnimatorService::Of(world), &service);
    const auto controller = Pulse();
    std::vector<Animator*> animators;
    for (const char* name : {"first", "second", "third"}) {
        GameObject& o = world.CreateGameObject(name);
        o.AddComponent<EventLog>();
        animators.push_back(&o.AddComponent<Animator>());
        animators.back()->SetController(controller);
    }
    // Disabling takes the animator out of the service's count, hence 2 of the 3 below.
    animators[2]->SetEnabled(false);
    // Sits on the first animator's object, so the switch happens during that animator's turn,
    // before the second has had its own.
    auto& switcher = animators[0]->GetGameObject().AddComponent<Switcher>();
    switcher.off = animators[1];
    switcher.on = animators[2];
    EXPECT_EQ(service.Count(), 2u);

    world.Step(0.25f);
    const auto time = [&](int i) {
        return animators[i]->GetCurrentAnimatorStateInfo(0).NormalizedTime();
    };
    EXPECT_FLOAT_EQ(time(0), 0.25f);
    EXPECT_FLOAT_EQ(time(1), 0.0f) << "switched off before its turn";
    EXPECT_FLOAT_EQ(time(2), 0.0f) << "switched on during the phase: next frame";
    // One animator left and one joined, so the count is again 2.
    EXPECT_EQ(service.Count(), 2u);
    world.Step(0.25f);
    EXPECT_FLOAT_EQ(time(0), 0.5f);
    EXPECT_FLOAT_EQ(time(1), 0.0f);
    EXPECT_FLOAT_EQ(time(2), 0.25f);
}

TEST(AnimatorService, TimeScaleZeroHoldsAnimators) {
    Rig rig([] {
        AnimatorControllerDefinition d;
        d.parameters = {Param("Go", PT::Trigger)};
        d.clips = {Clip("a", 1, true)};
        d.layers = {
            Layer("Base", {State("A", "a", {To("B", {When("Go", Mode::If)})}), State("B", "a")})};
        return d;
    }());
    rig.world.Step(0.25f);
    // The frames below still run, but with a scaled time step of zero.
    rig.world.GetClock().SetTimeScale(0);
    rig.animator->SetTrigger("Go");
    rig.world.RunFrames(3, 0.25f);
    EXPECT_EQ(rig.StateName(), "B") << "transitions are still taken";
    // B was entered at 0 and stays there; the 0.25 that A had played is not carried over.
    EXPECT_FLOAT_EQ(rig.Time(), 0.0f) << "but no time passes";
}

// A headless world has no camera, so no renderer is visible; every animator
// still plays its state machine, so waits on states and events end.
TEST(AnimatorService, AnimatorsAdvanceWhenNothingShowsThem) {
    World world;
    // Brings in the animation service along with the others; this case does not ask for it by
    // itself.
    InstallStandardServices(world);
    std::vector<Animator*> animators;
    std::vector<EventLog*> logs;
    for (const char* name : {"Near", "Far", "Behind"}) {
        GameObject& model = world.CreateGameObject(name);
        logs.push_back(&model.AddComponent<EventLog>());
        model.AddComponent<MeshFilter>().SetSharedMesh(MakePrimitiveMesh(PrimitiveType::Cube));
        const MeshRenderer& renderer = model.AddComponent<MeshRenderer>();
        // Makes sure the renderer has something to draw, so being invisible is not merely the
        // result of a missing mesh.
        ASSERT_TRUE(renderer.HasGeometry());
        ASSERT_FALSE(renderer.IsVisible());
        animators.push_back(&model.AddComponent<Animator>());
        animators.back()->SetController(Pulse());
    }
    world.RunFrames(10, 0.25f);
    for (std::size_t i = 0; i < animators.size(); ++i) {
        // Ten frames of 0.25 s on a 1 s clip give 2.5 passes.
        EXPECT_FLOAT_EQ(animators[i]->GetCurrentAnimatorStateInfo(0).NormalizedTime(), 2.5f);
        EXPECT_EQ(logs[i]->calls.size(), 3u) << "a pulse at 0, 1 and 2 s";
    }
}

TEST(AnimatorService, AWorldWithoutTheServiceWarns) {
    // Must exist before the component is added, since the warning comes at that point and no step
    // is run.
    LogCapture capture;
    World world;
    world.CreateGameObject("Lonely").AddComponent<Animator>();
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "'Lonely' will not advance"));
}

}  // namespace
}  // namespace engine
