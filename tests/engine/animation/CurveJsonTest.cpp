/*
 * Checks that curves and gradients survive the trip through JSON, both as component fields of an
 * object tree and through JsonUtility. A small component is registered with the type registry,
 * then Built parses a field snippet into a one-object scene and keeps the component, the warning
 * count and the log. The tests evaluate the resulting curve and gradient instead of comparing
 * keys.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/animation/AnimationCurve.h"
#include "engine/animation/Gradient.h"
#include "engine/assets/JsonUtility.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/LogCapture.h"
#include "engine/core/World.h"
#include "engine/scene/ObjectBuilder.h"

namespace engine {
namespace {

// A component with the defaults game code gives such fields.
class Flash final : public Behaviour {
public:
    // Falls from 1 to 0 over one second; the bad-value test recognises the kept default by its
    // 0.75 at 0.25.
    AnimationCurve fade = AnimationCurve::Linear(0, 1, 1, 0);
    Gradient tint;
};

// The initialiser registers the type before any test runs, so the builder can find it by name.
const bool kRegistered = [] {
    RegisterType<Flash>("Test.Animation.Flash")
        .Base<Behaviour>()
        .Field("fade", &Flash::fade)
        .Field("tint", &Flash::tint);
    return true;
}();

struct Built {
    // Declared first, so it already captures when the world and the builder start to work.
    LogCapture log;
    World world;
    Flash* flash = nullptr;
    int warnings = 0;

    explicit Built(const std::string& fields) {
        Scene& scene = world.CreateScene("Fx");
        ObjectBuilder builder(world, scene, "Effects/Flash.prefab.json");
        GameObject* o = builder.BuildObjectTree(
            nlohmann::json::parse(R"({"id": 1, "name": "Flash", "components": [
                {"id": 2, "type": "Test.Animation.Flash", "fields": )" +
                                  fields + "}]}"),
            nullptr);
        builder.Finish();
        warnings = builder.Warnings();
        // Owned by the world, so it is valid only as long as this Built.
        flash = o ? o->GetComponent<Flash>() : nullptr;
    }
};

TEST(CurveJson, SceneFieldsReadCurvesAndGradients) {
    ASSERT_TRUE(kRegistered);
    // Both tangents equal the slope 4 / 2 = 2, which makes the curve a straight line: 2 at time 1.
    // Ping-pong folds time 3 back to 1.
    Built b(R"({
        "fade": {"keys": [{"time": 0, "value": 0, "outTangent": 2},
                          {"time": 2, "value": 4, "inTangent": 2}],
                 "postWrapMode": "PingPong"},
        "tint": {"colorKeys": [{"color": "#FF0000", "time": 0}, {"color": [0, 0, 1], "time": 1}],
                 "alphaKeys": [{"alpha": 0, "time": 0}, {"alpha": 1, "time": 1}],
                 "mode": "Blend"}})");
    ASSERT_NE(b.flash, nullptr);
    EXPECT_EQ(b.warnings, 0);
    EXPECT_FLOAT_EQ(b.flash->fade.LastKeyTime(), 2);
    EXPECT_FLOAT_EQ(b.flash->fade.Evaluate(1), 2);
    EXPECT_FLOAT_EQ(b.flash->fade.Evaluate(3), 2) << "ping-pong back to the middle";
    EXPECT_EQ(b.flash->fade.PreWrapMode(), WrapMode::Clamp);
    const Color c = b.flash->tint.Evaluate(0.5f);
    EXPECT_FLOAT_EQ(c.r, 0.5f);
    EXPECT_FLOAT_EQ(c.b, 0.5f);
    EXPECT_FLOAT_EQ(c.a, 0.5f);
}

TEST(CurveJson, UnsortedKeysAreSortedWithAWarningNamingTheFile) {
    Built b(R"({"fade": {"keys": [{"time": 1, "value": 0}, {"time": 0, "value": 1}]},
                "tint": {"alphaKeys": [{"alpha": 1, "time": 0.9}, {"alpha": 0, "time": 0.1}]}})");
    ASSERT_NE(b.flash, nullptr);
    // One warning for each unsorted key list.
    EXPECT_EQ(b.warnings, 2);
    EXPECT_TRUE(b.log.Contains(LogLevel::Warning, "Effects/Flash.prefab.json"));
    EXPECT_TRUE(b.log.Contains(LogLevel::Warning, "curve keys are not in time order"));
    EXPECT_FLOAT_EQ(b.flash->fade.Evaluate(0), 1);
    EXPECT_FLOAT_EQ(b.flash->tint.Evaluate(0).a, 0);
}

TEST(CurveJson, BadValuesKeepTheDefaults) {
    Built b(R"({"fade": {"keys": "none", "preWrapMode": "Sideways"}, "tint": 5})");
    ASSERT_NE(b.flash, nullptr);
    // One each for the keys, the wrap mode and the tint.
    EXPECT_EQ(b.warnings, 3);
    EXPECT_FLOAT_EQ(b.flash->fade.Evaluate(0.25f), 0.75f) << "the default line is kept";
    EXPECT_EQ(b.flash->fade.PreWrapMode(), WrapMode::Clamp);
}

TEST(CurveJson, CurvesRoundTripThroughTheJsonUtility) {
    Flash original;
    original.fade = AnimationCurve({Keyframe(0, 1, 0, -1), Keyframe(1, 0, -1, 0)});
    original.fade.SetPostWrapMode(WrapMode::Loop);
    original.tint.SetKeys({{Color(0, 1, 0), 0.5f}}, {{0.5f, 0}});
    Flash copy;
    ASSERT_TRUE(JsonUtility::FromJsonOverwrite(JsonUtility::ToJson(original), copy));
    // Looping maps 1.5 to 0.5. Had the wrap mode been lost, clamping would give 0.
    EXPECT_FLOAT_EQ(copy.fade.Evaluate(1.5f), 0.5f);
    EXPECT_FLOAT_EQ(copy.tint.Evaluate(0.8f).g, 1);
    EXPECT_FLOAT_EQ(copy.tint.Evaluate(0.8f).a, 0.5f);
}

}  // namespace
}  // namespace engine
