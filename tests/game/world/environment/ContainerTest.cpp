// The hiding place's component: it owns its occupant slot, a guard pulls the
// occupant out to Exit at once, and it sounds what goes in and out.

#include "game/world/environment/Container.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/LogCapture.h"
#include "tests/game/framework/audio/AudioTestSupport.h"
#include "tests/game/world/environment/HolderFakes.h"

namespace holder_test {
namespace {

using engine::LogLevel;
using engine::Quaternion;
using engine::Vector3;
using Ostrel::Environment::Container;

// The constructor builds a Locker with its slot, Exit and Extract points, plus a Guard and a Hero.
// Both actors write to the shared journal, and only the Hero is the local player.
class ContainerTest : public HolderWorld {
public:
    ContainerTest() {
        engine::GameObject& object = Make("Locker", {3, 0.1f, 0});
        place = &object.AddComponent<Container>();
        // No frame has run since the component was added, so the Container must already have its
        // slot here.
        slot = place->PersonalContainer();
        exit = &Make("LockerExit", {3, 0, -1.5f}, &object);
        // The half turn keeps Exit's rotation apart from an unrotated one, so a release that
        // ignored it would fail the rotation check.
        exit->GetTransform().SetRotation(Quaternion::Euler(0, 180, 0));
        place->Exit = &exit->GetTransform();
        // Extract lies half a unit from Exit (z -1 against -1.5), so a release at the wrong point
        // shows up in extractedAt.
        place->Extract = &Make("LockerExtract", {3, 0, -1}, &object).GetTransform();
        guard = &MakeActor("Guard", {3, 0, -1}, true, false);
        hero = &MakeActor("Hero", {2, 0, -2}, true, true);
    }

    // Borrowed pointers: the objects belong to the world of the base fixture.
    Container* place = nullptr;
    BaseContainer* slot = nullptr;
    engine::GameObject* exit = nullptr;
    Actor* guard = nullptr;
    Actor* hero = nullptr;
};

TEST_F(ContainerTest, OwnsTheSlotOnItsObjectAddingOneWhenMissing) {
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(&slot->GetGameObject(), &place->GetGameObject());
    EXPECT_EQ(slot->Owner(), place);
    EXPECT_EQ(place->Character(), nullptr);

    engine::GameObject& crate = Make("Crate", {});
    // The slot has to be added before the Container. In the other order the Container would have
    // made its own, as the Locker's did, and nothing would be left to adopt.
    BaseContainer& authored = crate.AddComponent<BaseContainer>();
    Container& stash = crate.AddComponent<Container>();
    EXPECT_EQ(stash.PersonalContainer(), &authored) << "an authored slot is used, not a new one";
    EXPECT_EQ(crate.GetComponents<BaseContainer>().size(), 1u);
    EXPECT_EQ(authored.Owner(), &stash);
}

TEST_F(ContainerTest, ForceExtractPutsTheOccupantOutAtExitAtOnce) {
    slot->Put(*hero);
    ASSERT_EQ(slot->Contents(), hero);
    // Drops whatever the hero wrote while being put in, so the journal below holds the release
    // alone.
    journal.clear();
    engine::LogCapture log;
    const auto handle = place->ForceExtract(*guard);
    EXPECT_FALSE(handle.has_value()) << "no animation: nothing to wait for";
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
    // The whole list is compared, so an extra, missing or reordered call fails. The hero is moved
    // to the exit first, then shown without a replay, and only then allowed to move.
    EXPECT_EQ(journal, (Journal{"Hero.OnExtractFromContainer", "Hero.Show(false)",
                                "Hero.SetMovementEnabled(true)"}));
    EXPECT_EQ(hero->extractedAt, exit->GetTransform().Position());
    EXPECT_EQ(hero->extractedRotation, exit->GetTransform().Rotation());
    EXPECT_TRUE(slot->IsEmpty());
    EXPECT_EQ(slot->Contents(), nullptr);
}

// The guard writes to the same journal as the hero, so an empty journal shows that neither of them
// was called.
TEST_F(ContainerTest, ForceExtractOfAnEmptyPlaceDoesNothing) {
    engine::LogCapture log;
    EXPECT_FALSE(place->ForceExtract(*guard).has_value());
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u) << "the occupant may have left meanwhile";
    EXPECT_EQ(journal, Journal{});
}

TEST_F(ContainerTest, ForceExtractWithoutExitReleasesWhereTheOccupantWentIn) {
    place->Exit = nullptr;
    // Read before Put, because going in may move the hero.
    const Vector3 wentIn = hero->GetTransform().Position();
    slot->Put(*hero);
    engine::LogCapture log;
    EXPECT_FALSE(place->ForceExtract(*guard).has_value());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Container 'Locker': no Exit point"));
    // x and z come from where the hero stood and y matches the Locker's own height: the hero at
    // (2, 0, -2) and the Locker at y 0.1 give (2, 0.1, -2).
    EXPECT_EQ(hero->extractedAt, Vector3(wentIn.x, 0.1f, wentIn.z));
    EXPECT_TRUE(slot->IsEmpty());
}

TEST_F(ContainerTest, ForceExtractOfADestroyedOccupantWarnsAndKeepsThePlaceFull) {
    Actor& body = MakeActor("Body", {4, 0, 4}, true, false);
    slot->Put(body);
    world.Destroy(&body.GetGameObject());
    // One frame passes so that the destruction is done before the guard asks.
    world.RunFrames(1);
    engine::LogCapture log;
    EXPECT_FALSE(place->ForceExtract(*guard).has_value());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "occupant was destroyed"));
    // Unlike an empty place, which is passed over silently, this one warns and its slot still
    // counts as used.
    EXPECT_TRUE(slot->UsedContainer);
}

class ContainerSounds : public audio_test::SoundFixture {
protected:
    ContainerSounds() {
        // Container_hiding is not assigned to any field of place_ below, so it is the name a
        // Container uses when left as made. The put and take clips are chosen per place.
        UseSounds({{"Container_hiding", 2, true}, {"Box_put", 1}, {"Box_take", 1}});
        engine::GameObject& object = world_.CreateGameObject("Locker", scene_);
        place_ = &object.AddComponent<Container>();
        place_->PutAudioClip = "Box_put";
        place_->TakeAudioClip = "Box_take";
        hero_ = &world_.CreateGameObject("Hero", scene_).AddComponent<Actor>();
        // This flag is the only difference between the two actors, as both are characters by
        // default. The choice of sound therefore rests on being the local player. Neither gets a
        // journal, so their notes go nowhere.
        hero_->local = true;
        body_ = &world_.CreateGameObject("Body", scene_).AddComponent<Actor>();
    }

    // This fixture does not derive from HolderWorld, so it needs its own scope to keep the
    // counters from leaking between tests.
    StatisticsScope statistics_;
    Container* place_ = nullptr;
    Actor* hero_ = nullptr;
    Actor* body_ = nullptr;
};

TEST_F(ContainerSounds, ThePlayerHidingLoopsItsSoundAndOthersPlayTheClips) {
    BaseContainer& slot = *place_->PersonalContainer();
    slot.Put(*hero_);
    // Sounds are looked up only after a frame, here and after each later step.
    Frames(1);
    EXPECT_NE(Playing("Container_hiding"), nullptr);
    EXPECT_EQ(Playing("Box_put"), nullptr) << "the player is no thing put away";
    slot.Extract(nullptr);
    Frames(1);
    EXPECT_EQ(Playing("Container_hiding"), nullptr) << "coming out stops it";
    EXPECT_EQ(Playing("Box_take"), nullptr);

    // The same slot is used again, which also shows that the hero's leaving freed it.
    slot.Put(*body_);
    Frames(1);
    EXPECT_NE(Playing("Box_put"), nullptr);
    slot.Extract(nullptr);
    Frames(1);
    EXPECT_NE(Playing("Box_take"), nullptr);
    EXPECT_EQ(Playing("Container_hiding"), nullptr);
}

}  // namespace
}  // namespace holder_test
