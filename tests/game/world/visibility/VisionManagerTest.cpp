/*
 * Checks the rules of a level's smoke registry: how ids are given, when a cloud can be found by
 * id, when it is listed and when a point counts as inside one. The fixture builds a world with one
 * registry, and the tests register clouds and keep the shared descriptors. They then end a cloud
 * through the registry or switch it off through its descriptor, and query the registry again to
 * see the effect.
 */
#include "game/world/visibility/VisionManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::Vector3;

// A level scene with its smoke registry.
class VisionManagerTest : public ::testing::Test {
protected:
    VisionManagerTest() {
        engine::Scene& level = world.CreateScene("Level_01");
        (void)world.SetActiveScene(level);
        // No frame is run after this, so the component has to be reachable through Instance() as
        // soon as it is added. Only a plain pointer is kept, and nothing here frees it.
        vision = &world.CreateGameObject("Vision", &level).AddComponent<VisionManager>();
    }

    // Keeps the order in which SmokeItems() yields the clouds, so comparing the result checks
    // order as well as membership.
    [[nodiscard]] std::vector<int> ActiveIds() const {
        std::vector<int> ids;
        for (const auto& smoke : vision->SmokeItems()) {
            ids.push_back(smoke->Id);
        }
        return ids;
    }

    engine::World world;
    VisionManager* vision = nullptr;
};

TEST_F(VisionManagerTest, TheLevelsRegistryIsTheInstance) {
    EXPECT_EQ(VisionManager::Instance(), vision);
    // From here on `vision` must not be dereferenced; the next check goes through the static
    // accessor alone.
    world.DestroyImmediate(&vision->GetGameObject());
    EXPECT_EQ(VisionManager::Instance(), nullptr);
}

TEST_F(VisionManagerTest, CloudsAreNumberedFromZeroInRegistrationOrderAndFoundById) {
    const auto first = vision->RegisterSmoke(Vector3(1, 0, 1), 3);
    const auto second = vision->RegisterSmoke(Vector3(2, 0, 2), 4);
    const auto third = vision->RegisterSmoke(Vector3(3, 0, 3), 5);
    EXPECT_EQ(first->Id, 0);
    EXPECT_EQ(second->Id, 1);
    EXPECT_EQ(third->Id, 2);
    EXPECT_EQ(second->position, Vector3(2, 0, 2));
    EXPECT_FLOAT_EQ(second->damageRadius, 4);
    EXPECT_TRUE(second->Active);

    vision->UnregisterSmoke(1);
    EXPECT_FALSE(second->Active) << "the thrower's descriptor sees the end";
    // An id is never given twice in a level, even after its cloud ended.
    const auto fourth = vision->RegisterSmoke(Vector3(4, 0, 4), 6);
    EXPECT_EQ(fourth->Id, 3);
    EXPECT_EQ(ActiveIds(), (std::vector<int>{0, 2, 3}));

    struct Case {
        int id;
        std::shared_ptr<SmokeDescriptor> expected;
    };
    // Id 1 has ended, 4 has not been given yet and -1 is below the range: all three give null.
    const Case cases[] = {
        {0, first}, {1, nullptr}, {2, third}, {3, fourth}, {4, nullptr}, {-1, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vision->GetSmoke(c.id), c.expected) << "id " << c.id;
    }
}

TEST_F(VisionManagerTest, EachLevelCountsItsOwnIdsFromZero) {
    (void)vision->RegisterSmoke(Vector3(), 1);
    (void)vision->RegisterSmoke(Vector3(), 1);
    // The first registry has given ids 0 and 1 and goes before the next is created. A counter
    // shared between levels would give 2 below.
    world.DestroyImmediate(&vision->GetGameObject());
    engine::Scene& next = world.CreateScene("Level_02");
    auto& nextVision = world.CreateGameObject("Vision", &next).AddComponent<VisionManager>();
    ASSERT_EQ(VisionManager::Instance(), &nextVision);
    EXPECT_EQ(nextVision.RegisterSmoke(Vector3(), 1)->Id, 0);
}

TEST_F(VisionManagerTest, ACloudSwitchedOffStaysRegisteredButIsNotListed) {
    const auto smoke = vision->RegisterSmoke(Vector3(), 2);
    (void)vision->RegisterSmoke(Vector3(5, 0, 0), 2);
    smoke->Active = false;
    EXPECT_EQ(ActiveIds(), (std::vector<int>{1}));
    EXPECT_EQ(vision->GetSmoke(0), smoke);
    // The point is the centre of the switched-off cloud and 5 from the other, whose radius is 2,
    // so only the inactive cloud could cover it.
    EXPECT_FALSE(vision->CheckInSmoke(Vector3(), 0));
}

TEST_F(VisionManagerTest, EndingACloudThatIsNotRegisteredIsAWarningAndChangesNothing) {
    (void)vision->RegisterSmoke(Vector3(), 2);
    (void)vision->RegisterSmoke(Vector3(), 2);
    vision->UnregisterSmoke(0);
    // Capturing starts after the valid removal, so the log holds only the repeated id and the
    // unknown one.
    const LogCapture log;
    vision->UnregisterSmoke(0);
    vision->UnregisterSmoke(7);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "smoke 0 is not registered"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "smoke 7 is not registered"));
    EXPECT_EQ(ActiveIds(), (std::vector<int>{1}));
}

// The clouds lie far enough apart that each point below is decided by a single cloud.
TEST_F(VisionManagerTest, APointIsInSmokeStrictlyInsideAnActiveCloud) {
    (void)vision->RegisterSmoke(Vector3(0, 0, 0), 5);
    const auto ended = vision->RegisterSmoke(Vector3(10, 0, 0), 2);
    const auto switchedOff = vision->RegisterSmoke(Vector3(0, 0, 20), 1);
    (void)vision->RegisterSmoke(Vector3(-10, 0, 0), 0);
    (void)vision->RegisterSmoke(Vector3(0, 0, -30), 2);
    vision->UnregisterSmoke(ended->Id);
    switchedOff->Active = false;

    struct Case {
        const char* name;
        Vector3 position;
        bool inSmoke;
    };
    // Around the first cloud the distances are about 4.94, exactly 5 and about 5.06 against a
    // radius of 5; 3-4-5 keeps the boundary free of rounding. Height counts too, and at radius 0
    // even the centre is outside.
    const Case cases[] = {
        {"the centre", {0, 0, 0}, true},
        {"just inside", {2.9f, 0, 4}, true},
        {"exactly at the radius", {3, 0, 4}, false},
        {"just outside", {3.1f, 0, 4}, false},
        {"above the centre, inside", {0, 4.99f, 0}, true},
        {"above the centre, at the radius", {0, 5, 0}, false},
        {"the second active cloud", {0, 0, -31}, true},
        {"an ended cloud's centre", {10, 0, 0}, false},
        {"a switched-off cloud's centre", {0, 0, 20}, false},
        {"a cloud of radius 0", {-10, 0, 0}, false},
        {"far from every cloud", {100, 0, 100}, false},
    };
    for (const Case& c : cases) {
        // The second argument must not change the answer. Added to the radius, -3 would lose "just
        // inside" and 100 would take in "just outside".
        for (const float additive : {0.0f, 1.0f, -3.0f, 100.0f}) {
            EXPECT_EQ(vision->CheckInSmoke(c.position, additive), c.inSmoke)
                << c.name << ", additive " << additive;
        }
    }
}

TEST_F(VisionManagerTest, WithoutCloudsNothingIsInSmoke) {
    EXPECT_TRUE(vision->SmokeItems().empty());
    EXPECT_FALSE(vision->CheckInSmoke(Vector3(), 0));
    EXPECT_EQ(vision->GetSmoke(0), nullptr);
}

}  // namespace
