/*
 * Checks how TimeScaleManager picks one time scale from the requests of several hosts and writes
 * it to the engine clock. Hosts are plain game objects that serve as keys: a request is stored per
 * host, and a reset removes that host's entry. The tests read the outcome from engine::Time and
 * the stored entries from Requests(). ApplicationManager::CanStartLevel, a static the fixture
 * sets, decides whether a request reaches the clock at all.
 */
#include "game/framework/app/TimeScaleManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/LogCapture.h"
#include "engine/core/World.h"
#include "game/framework/app/ApplicationManager.h"

namespace {

class TimeScaleManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The flag is static and one test turns it off, so it is set here and again in TearDown;
        // otherwise later tests would find their requests stored but not applied.
        ApplicationManager::CanStartLevel = true;
        world_.CreateGameObject("TimeScaleManager").AddComponent<TimeScaleManager>();
    }
    void TearDown() override { ApplicationManager::CanStartLevel = true; }

    engine::GameObject& Host(const std::string& name) { return world_.CreateGameObject(name); }

    engine::World world_;
};

TEST_F(TimeScaleManagerTest, SmallestPriorityDecidesAndAmongEqualsTheOldestHost) {
    engine::GameObject& wheel = Host("WeaponWheel");
    engine::GameObject& dialog = Host("ModalDialog");
    engine::GameObject& pause = Host("Pause");
    engine::GameObject& dialogue = Host("Dialogue");

    // Each step: (host, request or removal), then the time scale expected.
    struct Step {
        // For a removal only the host counts; the scale and priority in that row are not used.
        engine::GameObject* host;
        bool request;
        float scale;
        int priority;
        float expected;
    };
    const Step steps[] = {
        {&dialog, true, 0.0f, 15, 0.0f},    // the yes/no dialog alone
        {&wheel, true, 0.4f, 0, 0.4f},      // the weapon wheel wins on priority
        {&wheel, false, 0, 0, 0.0f},        // removing it leaves the dialog's 0
        {&pause, true, 0.5f, 15, 0.0f},     // equal priority: the dialog held longer
        {&dialog, true, 0.7f, 15, 0.7f},    // renewing keeps the dialog's place
        {&dialogue, true, 0.2f, 10, 0.2f},  // a blocking dialogue
        {&dialogue, false, 0, 0, 0.7f},    {&dialog, false, 0, 0, 0.5f},
        {&pause, false, 0, 0, 1.0f},  // no request: 1
    };
    // The steps build on each other, so their order matters. For example, at index 4 the dialog
    // renews with 0.7 at priority 15 and still beats the pause's 0.5 at 15, and once the dialog is
    // removed at index 7 the 0.5 takes effect.
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        const Step& s = steps[i];
        if (s.request) {
            TimeScaleManager::RequestTimeScale(s.scale, *s.host, s.priority);
        } else {
            TimeScaleManager::ResetTimeScale(*s.host);
        }
        EXPECT_FLOAT_EQ(engine::Time::TimeScale(), s.expected) << "step " << i;
    }
    // Removal leaves no empty entries behind.
    EXPECT_TRUE(TimeScaleManager::Instance()->Requests().empty());
}

TEST_F(TimeScaleManagerTest, RemovingWithoutARequestChangesNothing) {
    // Set directly, without a request. A refresh with no requests would write 1, so a surviving
    // 0.3 shows that none took place.
    engine::Time::SetTimeScale(0.3f);
    TimeScaleManager::ResetTimeScale(Host("Nobody"));
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.3f) << "no refresh without a request removed";
}

TEST_F(TimeScaleManagerTest, RequestsAreStoredButNotAppliedWhileTheLevelCannotStart) {
    engine::GameObject& dialog = Host("ModalDialog");
    engine::GameObject& wheel = Host("WeaponWheel");
    ApplicationManager::CanStartLevel = false;
    engine::Time::SetTimeScale(0.0f);  // as a scene change holds it
    // Kept in the list although the clock stays at 0, so the scene change's pause is not broken.
    TimeScaleManager::RequestTimeScale(0.25f, dialog, 15);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.0f);
    EXPECT_EQ(TimeScaleManager::Instance()->Requests().size(), 1u);

    ApplicationManager::CanStartLevel = true;
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.0f) << "nothing until the next request";
    // Priority 20 loses to the dialog's 15, so the new request only triggers the refresh, and the
    // result is 0.25 and not 0.5.
    TimeScaleManager::RequestTimeScale(0.5f, wheel, 20);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.25f) << "the stored request now decides";
}

// Uses a world of its own, because the fixture would add a manager. The request for 0 must leave
// the clock at 1.
TEST(TimeScaleManagerWithoutManagerTest, ARequestIsAnErrorNamingTheHost) {
    engine::World world;
    engine::GameObject& host = world.CreateGameObject("Wheel");
    const engine::LogCapture log;
    TimeScaleManager::RequestTimeScale(0.0f, host, 0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Wheel"));
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
}

}  // namespace
