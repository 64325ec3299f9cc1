/*
 * Checks that using a Ref whose target is gone or was never set throws RefGoneError with the
 * target's type in the message. Direct uses are caught by ExpectGone; when it happens in a
 * component's Update, the world logs the error with the object's name and goes on with the frame.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/LogCapture.h"
#include "engine/core/World.h"
#include "tests/engine/TestComponents.h"

namespace engine {
namespace {

using test::Recorder;

// Expects `use` to throw RefGoneError whose message names `typeName`.
template <class F>
void ExpectGone(F&& use, const std::string& typeName) {
    try {
        use();
        // Records the failure without throwing, so the handler below does not see it. Exceptions
        // of other types pass through and fail the test in the framework.
        ADD_FAILURE() << "no error for a ref whose object is gone";
    } catch (const RefGoneError& e) {
        EXPECT_NE(std::string(e.what()).find("Ref<" + typeName + ">"), std::string::npos)
            << e.what();
    }
}

TEST(Ref, DereferencingAnEmptyOrDestroyedRefIsAnErrorNamingTheType) {
    World world;
    auto& r = world.CreateGameObject("o").AddComponent<Recorder>("a");
    Ref<Recorder> live(r);
    EXPECT_EQ(&*live, &r);
    EXPECT_EQ(live->Label(), "a");

    Ref<Recorder> never;
    ExpectGone([&] { (void)*never; }, "engine::test::Recorder");
    ExpectGone([&] { (void)never->Label(); }, "engine::test::Recorder");

    // Bound before the destruction, because `r` dangles afterwards.
    Ref<GameObject> object(r.GetGameObject());
    world.DestroyImmediate(&r.GetGameObject());
    ExpectGone([&] { (void)*live; }, "engine::test::Recorder");
    ExpectGone([&] { (void)live->Label(); }, "engine::test::Recorder");
    ExpectGone([&] { (void)object->Name(); }, "engine::GameObject");
}

// Reaches through a ref every frame, after its target has gone.
class Follower : public Behaviour {
public:
    Ref<GameObject> target;

protected:
    // With the target gone, the dereference throws before the assignment, so lastName keeps the
    // last name read.
    void Update() override { lastName = target->Name(); }

private:
    std::string lastName;
};

TEST(Ref, AGoneTargetInsideUpdateIsLoggedWithTheComponentAndTheFrameGoesOn) {
    LogCapture log;
    World world;
    GameObject& target = world.CreateGameObject("target");
    auto& follower = world.CreateGameObject("follower").AddComponent<Follower>();
    follower.target = target;
    auto& other = world.CreateGameObject("other").AddComponent<Recorder>("other", 10);
    world.Step(1.0f / 30);
    world.DestroyImmediate(&target);
    world.Step(1.0f / 30);
    // One update for each of the two frames, including the one in which the follower threw.
    EXPECT_EQ(other.updates, 2);
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "Update of a component on 'follower' threw: "
                             "Ref<engine::GameObject>"));
}

}  // namespace
}  // namespace engine
