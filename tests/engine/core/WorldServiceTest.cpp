#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "tests/engine/TestComponents.h"

namespace engine {
namespace {

// Notes its hooks in a shared log; the first one adds a second service from
// inside its Animate hook, as a facility made on demand does.
class Noting final : public WorldService {
public:
    Noting(World& world, std::vector<std::string>& log, std::string name, bool spawns)
        : world_(world), log_(log), name_(std::move(name)), spawns_(spawns) {}
    void Animate() override {
        log_.push_back(name_ + ":Animate");
        if (spawns_) {
            spawns_ = false;
            // Enough services that the list must grow its storage.
            for (int i = 0; i < 16; ++i) {
                world_.AddService<Noting>(world_, log_, "added" + std::to_string(i), false);
            }
        }
    }
    void Layout() override { log_.push_back(name_ + ":Layout"); }

private:
    World& world_;
    std::vector<std::string>& log_;
    std::string name_;
    bool spawns_;
};

TEST(WorldServices, AServiceAddedDuringAHookJoinsThatWalk) {
    World world;
    std::vector<std::string> log;
    world.AddService<Noting>(world, log, "first", true);
    world.Step(1.0f / 30);
    ASSERT_EQ(log.size(), 34u);
    EXPECT_EQ(log[0], "first:Animate");
    EXPECT_EQ(log[1], "added0:Animate");
    EXPECT_EQ(log[16], "added15:Animate");
    EXPECT_EQ(log[17], "first:Layout");
    EXPECT_EQ(log[33], "added15:Layout");
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Records each object the world is about to destroy, with how many of the
// log's OnDestroy calls happened before.
class DestroyWatch final : public WorldService {
public:
    explicit DestroyWatch(std::vector<std::string>& seen) : seen_(seen) {}
    void ObjectDestroying(GameObject& object) override {
        std::size_t destroyed = 0;
        for (const auto& e : test::CallLog()) {
            destroyed += e.ends_with(":OnDestroy") ? 1 : 0;
        }
        seen_.push_back(object.Name() + " after " + std::to_string(destroyed));
    }

private:
    std::vector<std::string>& seen_;
};

TEST(WorldServices, ServicesHearOfEachObjectBeforeItsComponentsAreDestroyed) {
    std::vector<std::string> seen;
    {
        World world;
        world.AddService<DestroyWatch>(seen);
        test::CallLog().clear();
        GameObject& parent = world.CreateGameObject("Parent");
        parent.AddComponent<test::Recorder>("p");
        GameObject& child = world.CreateGameObject("Child");
        child.GetTransform().SetParent(&parent.GetTransform());
        child.AddComponent<test::Recorder>("c");
        world.Destroy(&parent);
        world.Step(1.0f / 30);
        EXPECT_EQ(seen, (std::vector<std::string>{"Parent after 0", "Child after 0"}));
        seen.clear();
    }
    test::CallLog().clear();
}

}  // namespace
}  // namespace engine
