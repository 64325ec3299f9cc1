#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"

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
