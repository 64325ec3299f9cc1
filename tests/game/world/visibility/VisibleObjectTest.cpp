// The line-of-sight part of an object: fades of its renderers and their
// children's over frames, hide actions, forced hiding and its checkpoint.

#include "game/world/visibility/VisibleObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/framework/save/ComponentSerializer.h"
#include "game/framework/save/Surrogates.h"

namespace {

// With a FadeTime of 0.5 s a fade takes 15 of these frames; the tests run 16 to be past its end in
// spite of rounding.
constexpr float kFrame = 1.0f / 30.0f;
// Below 1 on purpose: a fade that brought the alpha back to 1 and not to the material's own value
// would be noticed.
constexpr float kFullAlpha = 0.8f;

// A body with one child, each with a renderer, and a VisibleObject on the body alone, so whatever
// happens to the arm shows that children are included.
class VisibleObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        body = &world.CreateGameObject("Body");
        engine::GameObject& arm = world.CreateGameObject("Arm");
        arm.GetTransform().SetParent(&body->GetTransform());
        bodyRenderer = &AddRenderer(*body);
        armRenderer = &AddRenderer(arm);
        visible = &body->AddComponent<VisibleObject>();
        visible->FadeTime = 0.5f;  // 15 frames
        world.RunFrames(1, kFrame);
    }

    // Each renderer gets a material of its own, so equal alphas on body and arm mean that both
    // were written.
    static engine::MeshRenderer& AddRenderer(engine::GameObject& object) {
        auto& renderer = object.AddComponent<engine::MeshRenderer>();
        auto material = std::make_shared<engine::Material>();
        material->SetColor("_Color", engine::Color(1, 1, 1, kFullAlpha));
        renderer.SetSharedMaterial(material);
        return renderer;
    }

    // Reads the shared material, the same one AddRenderer gave the renderer.
    [[nodiscard]] static float Alpha(engine::MeshRenderer& renderer) {
        return renderer.SharedMaterial()->GetColor("_Color").a;
    }

    engine::World world;
    engine::GameObject* body = nullptr;
    engine::MeshRenderer* bodyRenderer = nullptr;
    engine::MeshRenderer* armRenderer = nullptr;
    VisibleObject* visible = nullptr;
};

// Frames is the one operation that uses the frame count of a Step; the others ignore it and act at
// once.
enum class Op { Show, ShowNow, HideFade, HideNow, ForceOn, ForceOff, Frames };

struct Step {
    Op op;
    int frames = 0;
};

// The expectations hold after the last step, while the action count covers the whole row.
struct Sequence {
    const char* name;
    std::vector<Step> steps;
    bool visible;  // Visible afterwards
    bool drawn;    // both renderers enabled afterwards
    bool fading;   // still between the ends
    int actions;   // hide actions called
};

// The counts show what becomes of a waiting hide action. A show throws it away, so a fade out
// overtaken by Show ends with 0 calls. A further hide keeps it and adds its own: a fading hide
// followed by an immediate one calls both, which makes 2. Forced hiding brings no action, so its
// rows count only the calls from earlier hides.
const Sequence kSequences[] = {
    {"fade out ends hidden", {{Op::HideFade}, {Op::Frames, 16}}, false, false, false, 1},
    {"no action before the fade ends", {{Op::HideFade}, {Op::Frames, 5}}, false, true, true, 0},
    {"immediate hide at once", {{Op::HideNow}}, false, false, false, 1},
    {"fade in ends shown", {{Op::HideNow}, {Op::Show}, {Op::Frames, 16}}, true, true, false, 1},
    {"fade in has the renderers on at once", {{Op::HideNow}, {Op::Show}}, true, true, true, 1},
    {"show immediate", {{Op::HideNow}, {Op::ShowNow}}, true, true, false, 1},
    {"show overtakes a fade out",
     {{Op::HideFade}, {Op::Frames, 5}, {Op::Show}, {Op::Frames, 16}},
     true,
     true,
     false,
     0},
    {"an overtaken hide's action stays uncalled by a later hide",
     {{Op::HideFade}, {Op::Frames, 5}, {Op::Show}, {Op::Frames, 16}, {Op::HideNow}},
     false,
     false,
     false,
     1},
    {"hide overtakes a fade in",
     {{Op::HideNow}, {Op::Show}, {Op::Frames, 5}, {Op::HideFade}, {Op::Frames, 16}},
     false,
     false,
     false,
     2},
    {"immediate hide cuts a fade out short",
     {{Op::HideFade}, {Op::Frames, 5}, {Op::HideNow}},
     false,
     false,
     false,
     2},
    {"each action once, late frames call none",
     {{Op::HideFade}, {Op::HideFade}, {Op::Frames, 16}, {Op::Frames, 16}},
     false,
     false,
     false,
     2},
    {"hiding the hidden calls its action at once",
     {{Op::HideNow}, {Op::HideFade}},
     false,
     false,
     false,
     2},
    {"force on while shown fades out", {{Op::ForceOn}, {Op::Frames, 16}}, false, false, false, 0},
    {"force off while shown stays shown", {{Op::ForceOff}}, true, true, false, 0},
    {"force on while hidden stays hidden",
     {{Op::HideNow}, {Op::ForceOn}, {Op::Frames, 16}},
     false,
     false,
     false,
     1},
    {"force off while hidden stays hidden",
     {{Op::HideNow}, {Op::ForceOff}, {Op::Frames, 16}},
     false,
     false,
     false,
     1},
};

TEST_F(VisibleObjectTest, SequencesOverFrames) {
    for (const Sequence& sequence : kSequences) {
        SCOPED_TRACE(sequence.name);
        // All rows share one object, and this brings it back to fully shown. It must come before
        // any further frame or hide, because a row that ends in mid-fade leaves an action that
        // refers to that row's `calls`, which no longer exists. The loop does not reset forced
        // hiding; in the table, a row that turns it on is followed by one that turns it off.
        visible->ShowImmediate();
        int calls = 0;
        const auto count = [&calls] { ++calls; };
        for (const Step& step : sequence.steps) {
            switch (step.op) {
                case Op::Show:
                    visible->Show();
                    break;
                case Op::ShowNow:
                    visible->ShowImmediate();
                    break;
                case Op::HideFade:
                    visible->Hide(false, count);
                    break;
                case Op::HideNow:
                    visible->Hide(true, count);
                    break;
                case Op::ForceOn:
                    visible->SetForceHide(true);
                    break;
                case Op::ForceOff:
                    visible->SetForceHide(false);
                    break;
                case Op::Frames:
                    world.RunFrames(step.frames, kFrame);
                    break;
            }
        }
        EXPECT_EQ(visible->Visible(), sequence.visible);
        EXPECT_EQ(bodyRenderer->Enabled(), sequence.drawn);
        EXPECT_EQ(armRenderer->Enabled(), sequence.drawn) << "a child's renderer";
        EXPECT_EQ(visible->Fading(), sequence.fading);
        // In mid-fade the level lies somewhere between the ends, so an exact value is expected
        // only once the fade has settled.
        if (!sequence.fading) {
            EXPECT_EQ(visible->Level(), sequence.visible ? 1.0f : 0.0f);
        }
        EXPECT_EQ(calls, sequence.actions);
    }
}

// The alpha eases down from the material's own full alpha and is back at it
// once the fade ends, on the object's and the child's renderer alike.
TEST_F(VisibleObjectTest, AlphaEasesAndReturnsToFull) {
    // An empty action is allowed; the fade then ends without calling anything.
    visible->Hide(false, {});
    world.RunFrames(5, kFrame);
    const float early = Alpha(*armRenderer);
    EXPECT_GT(early, 0.0f);
    EXPECT_LT(early, kFullAlpha);
    // Both renderers follow one level, so their alphas agree at every point checked here.
    EXPECT_FLOAT_EQ(Alpha(*bodyRenderer), early);
    world.RunFrames(5, kFrame);
    EXPECT_LT(Alpha(*armRenderer), early) << "falls frame by frame";
    // Makes 16 frames in all, one more than the fade needs.
    world.RunFrames(6, kFrame);
    EXPECT_FALSE(armRenderer->Enabled());
    // Once the renderer is off, its alpha no longer shows, so the material gets its full value of
    // 0.8 back and is not left at 0.
    EXPECT_FLOAT_EQ(Alpha(*armRenderer), kFullAlpha);

    visible->Show();
    EXPECT_TRUE(armRenderer->Enabled());
    // No frame has run since Show. The alpha has to drop to 0 as the renderer is switched on, or
    // the object would flash at full strength before fading in.
    EXPECT_FLOAT_EQ(Alpha(*armRenderer), 0.0f) << "a fade in starts transparent";
    world.RunFrames(16, kFrame);
    EXPECT_FLOAT_EQ(Alpha(*armRenderer), kFullAlpha);
}

// Frames at time scale 0 move no fade: the fade runs on scaled time.
TEST_F(VisibleObjectTest, PausedTimeHoldsTheFade) {
    visible->Hide(false, {});
    world.GetClock().SetTimeScale(0.0f);
    // Twice as many frames as the fade needs, so a fade driven by frame count or real time would
    // be over by now.
    world.RunFrames(30, kFrame);
    EXPECT_EQ(visible->Level(), 1.0f);
    // The fade counts as running from the call to Hide, even while its level is still exactly 1.
    EXPECT_TRUE(visible->Fading());
}

TEST_F(VisibleObjectTest, ADestroyedObjectCallsNoPendingAction) {
    int calls = 0;
    visible->Hide(false, [&calls] { ++calls; });
    world.RunFrames(5, kFrame);
    // Destroyed a third of the way through the fade. The frames that follow pass the moment it
    // would have ended, which is where a leftover action would be called. `visible` dangles from
    // here on.
    world.DestroyImmediate(body);
    world.RunFrames(16, kFrame);
    EXPECT_EQ(calls, 0);
}

// An action that destroys the object ends the run: the later actions of the
// same fade belonged to an object that is gone.
TEST_F(VisibleObjectTest, AnActionMayDestroyTheObject) {
    std::vector<std::string> calls;
    // Both hides join the same fade and their actions wait in order. The first destroys the
    // VisibleObject while it is still working through them, so after each call it must find out
    // whether it still exists before it touches the rest.
    visible->Hide(false, [&] {
        calls.emplace_back("first");
        world.DestroyImmediate(body);
    });
    visible->Hide(false, [&] { calls.emplace_back("second"); });
    world.RunFrames(16, kFrame);
    EXPECT_EQ(calls, std::vector<std::string>{"first"});
}

TEST(VisibleObjectCheckpoint, ForceHideTravelsToAFreshWorld) {
    // Done before anything is written or read in this test.
    Ostrel::GameSave::Serialization::Surrogates::Init();
    std::string text;
    {
        // The inner block destroys the first world before the second is made, so the text is all
        // that connects them.
        engine::World world;
        auto& saved = world.CreateGameObject("Body").AddComponent<VisibleObject>();
        saved.SetForceHide(true);
        auto written = Ostrel::GameSave::ComponentSerializer::SerializeComponentToString(saved);
        ASSERT_TRUE(written.Ok()) << written.Error().Message();
        // Success and content are separate: the call can succeed and still hold no text, so both
        // are checked before the value is used.
        ASSERT_TRUE(written.Value().has_value());
        text = *written.Value();
    }
    engine::World world;
    engine::GameObject& body = world.CreateGameObject("Body");
    engine::MeshRenderer& renderer = body.AddComponent<engine::MeshRenderer>();
    auto& restored = body.AddComponent<VisibleObject>();
    // Set before the text is read, because reading it starts the fade out; at 0.5 s it is over
    // within the 16 frames below.
    restored.FadeTime = 0.5f;
    ASSERT_TRUE(
        Ostrel::GameSave::ComponentSerializer::DeserializeComponentFromString(restored, text).Ok());
    EXPECT_TRUE(restored.ForceHide());
    // Visible turns false as soon as the flag is restored, while the renderer stays on until the
    // fade has finished.
    EXPECT_FALSE(restored.Visible()) << "restored while shown, it hides";
    world.RunFrames(16, kFrame);
    EXPECT_FALSE(renderer.Enabled());
}

}  // namespace
