// The least alert meter: it shows the security manager's shown level, in
// the alert colour only strictly above the threshold, is hidden at 0.01 and
// below, and marks the threshold along its bar.

#include "game/ui/hud/AlertMeter.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/ai/security/SecurityManager.h"

namespace {

// A security manager and a meter share one world, and the tests set the manager's levels and read
// back the bar's fill, colour, group alpha and threshold mark. The first frame has to run before
// any check, since it lets the components start. After that the meter is updated by hand, without
// stepping the manager in between.
constexpr float kFrame = 1.0f / 32.0f;

// The meter is wired to its three parts before any frame runs, so it starts complete. Outflow is
// off so that a level does not drain away by itself.
class AlertMeterShow : public ::testing::Test {
protected:
    AlertMeterShow() {
        security = &world.CreateGameObject("Security").AddComponent<SecurityManager>();
        security->EnableOutflow = false;
        security->AlertDamping = 1000.0f;  // the shown level follows at once
        engine::GameObject& object = world.CreateGameObject("Meter");
        group = &object.AddComponent<engine::CanvasGroup>();
        engine::GameObject& fillObject = world.CreateGameObject("Fill");
        fill = &fillObject.AddComponent<engine::Image>();
        engine::GameObject& markObject = world.CreateGameObject("Mark");
        mark = &markObject.AddComponent<engine::RectTransform>();
        meter = &object.AddComponent<AlertMeter>();
        meter->fillImage = engine::Ref<engine::Image>(*fill);
        meter->Group = engine::Ref<engine::CanvasGroup>(*group);
        meter->Threshold = engine::Ref<engine::RectTransform>(*mark);
    }

    engine::World world;
    SecurityManager* security = nullptr;
    engine::CanvasGroup* group = nullptr;
    engine::Image* fill = nullptr;
    engine::RectTransform* mark = nullptr;
    AlertMeter* meter = nullptr;
};

TEST_F(AlertMeterShow, ItFillsWithTheShownLevelAndTurnsRedOnlyAboveTheThreshold) {
    security->AlertTreshhold = 0.6f;
    world.RunFrames(1, kFrame);
    // Both anchors take the threshold as their x, which puts the mark at 60 percent of the bar at
    // any width.
    EXPECT_FLOAT_EQ(mark->AnchorMin().x, 0.6f);
    EXPECT_FLOAT_EQ(mark->AnchorMax().x, 0.6f);
    EXPECT_FLOAT_EQ(mark->AnchorMax().y, 1.0f);
    struct Case {
        float level;
        bool shown;
        bool red;
    };
    // The limits are tested from both sides: 0.01 is still hidden and 0.0101 shown, 0.6 equals the
    // threshold and stays normal while 0.61 is red. The last row falls from 1.0 to 0.3 and so
    // shows that the colour also goes back.
    const std::vector<Case> cases = {
        {0.0f, false, false}, {0.01f, false, false}, {0.0101f, true, false}, {0.6f, true, false},
        {0.61f, true, true},  {1.0f, true, true},    {0.3f, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // Both levels get the same value, so there is no difference left for the shown level to
        // catch up with.
        security->PreAlertLevel = c.level;
        security->AlertLevel = c.level;
        meter->Update();
        EXPECT_EQ(meter->Shown(), c.shown);
        EXPECT_EQ(group->GetAlpha(), c.shown ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ(fill->FillAmount(), c.level);
        const engine::Color expected = c.red ? meter->AlertColor : meter->NormalColor;
        EXPECT_EQ(fill->GetColor().r, expected.r);
        EXPECT_EQ(fill->GetColor().g, expected.g);
    }
}

TEST_F(AlertMeterShow, WithoutASecurityManagerItShowsNothingAndWithoutItsPartsItWarns) {
    world.RunFrames(1, kFrame);
    // The manager must be gone before the next line updates the meter, hence the immediate
    // destruction.
    world.DestroyImmediate(&security->GetGameObject());
    meter->Update();
    EXPECT_FALSE(meter->Shown());
    EXPECT_EQ(group->GetAlpha(), 0.0f);

    engine::LogCapture capture;
    // This meter has none of its parts set. The warning carries the object's name, which tells it
    // from the fixture's meter.
    auto& bare = world.CreateGameObject("Bare meter").AddComponent<AlertMeter>();
    world.RunFrames(1, kFrame);
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "Bare meter"));
    EXPECT_FALSE(bare.Shown());
}

}  // namespace
