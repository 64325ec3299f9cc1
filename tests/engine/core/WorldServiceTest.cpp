#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"

namespace engine {
namespace {

// Records the phases it is called in.
class Phases : public WorldService {
public:
    explicit Phases(std::vector<std::string>& log, std::string name)
        : log_(log), name_(std::move(name)) {}
    void Animate() override { log_.push_back(name_ + ":Animate"); }
    void Layout() override { log_.push_back(name_ + ":Layout"); }

protected:
    std::vector<std::string>& log_;
    std::string name_;
};

// Adds services while the world walks them, as a component's hook would when a scene built
// in the background makes a facility on first use.
class Spawner : public Phases {
public:
    Spawner(World& world, std::vector<std::string>& log) : Phases(log, "spawner"), world_(world) {}
    void Animate() override {
        Phases::Animate();
        if (!done_) {
            done_ = true;
            for (int i = 0; i < 40; ++i) {  // enough to move the list in memory
                world_.AddService<Phases>(log_, "late" + std::to_string(i));
            }
        }
    }

private:
    World& world_;
    bool done_ = false;
};

TEST(WorldServiceTest, ServicesAddedDuringAPhaseJoinFromTheNextPhase) {
    World world;
    std::vector<std::string> log;
    world.AddService<Spawner>(world, log);
    world.Step(1.0f / 30);
    ASSERT_EQ(log.size(), 42u);
    EXPECT_EQ(log[0], "spawner:Animate");
    EXPECT_EQ(log[1], "spawner:Layout");
    EXPECT_EQ(log[2], "late0:Layout");
    EXPECT_EQ(log[41], "late39:Layout");
    log.clear();
    world.Step(1.0f / 30);
    EXPECT_EQ(log.size(), 82u);
    EXPECT_EQ(log[1], "late0:Animate");
}

}  // namespace
}  // namespace engine
