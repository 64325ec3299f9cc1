// The one-slot holder: what each operation does to its contents, in which
// order contents, owners and carriers are told, the poses contents leave at,
// emptiness, the refusals, and the saved UsedContainer.

#include "game/world/environment/BaseContainer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "game/framework/save/ComponentSerializer.h"
#include "game/framework/save/Surrogates.h"
#include "tests/game/world/environment/HolderFakes.h"

namespace holder_test {
namespace {

using engine::LogLevel;
using engine::Quaternion;
using engine::Vector3;

enum class Kind { Thing, Body, Player };
enum class Slot { Place, PlaceShown, Carry };

class BaseContainerTest : public HolderWorld {
public:
    void SetUp() override { Arrange(); }

    // A room, a hiding place "Locker" and a carrier "Porter" with its carry
    // slot, the journal and the statistics emptied; run again for each case.
    void Arrange() {
        journal.clear();
        Statistics::LevelStatisticsData = {};
        Statistics::GameStatisticsData = {};
        room = &Make("Room", {0, 0, 0});
        room->GetTransform().SetRotation(Quaternion::Euler(0, 10, 0));
        locker = &MakePlace("Locker", {3, 0.1f, 0});
        locker->GetTransform().SetRotation(Quaternion::Euler(0, 90, 0));
        porter = &MakeActor("Porter", {-2, 0.25f, 1}, true, false);
        porter->GetGameObject().SetTag("Player");
        porter->GetTransform().SetRotation(Quaternion::Euler(0, -45, 0));
        carry = &MakeCarrySlot(*porter);
    }

    Actor& MakeContents(Kind kind) {
        switch (kind) {
            case Kind::Thing:
                return MakeActor("Box", {1, 0, 4}, false, false, room);
            case Kind::Body:
                return MakeActor("Body", {4, 0, 5}, true, false, room);
            case Kind::Player:
                break;
        }
        return MakeActor("Hero", {-1, 0, -3}, true, true);
    }
    BaseContainer& SlotOf(Slot slot) {
        if (slot == Slot::Carry) {
            return *carry;
        }
        locker->VisibilityContain = slot == Slot::PlaceShown;
        return *locker;
    }
    static std::string ParentName(const Actor& actor) {
        const engine::Transform* parent = actor.GetTransform().Parent();
        return parent != nullptr ? parent->Name() : "";
    }
    static int UsedCount(bool global) { return Statistics::GetEventCount("UsedContainer", global); }

    engine::GameObject* room = nullptr;
    BaseContainer* locker = nullptr;
    Actor* porter = nullptr;
    BaseContainer* carry = nullptr;
};

struct PutCase {
    const char* name;
    Kind kind;
    Slot slot;
    const char* parent;  // "" for a root, not parented
    Journal calls;
    int counted;
};

const PutCase kPutCases[] = {
    {"a thing in a hiding place goes under its object point",
     Kind::Thing,
     Slot::Place,
     "LockerShelf",
     {"Box.OnPlacedInContainer(Locker,false)", "Locker.OnContentsPlaced(Box)"},
     0},
    {"a body in a hiding place goes under its enemy point, hidden",
     Kind::Body,
     Slot::Place,
     "LockerEnemy",
     {"Body.Hide(none)", "Body.OnPlacedInContainer(Locker,true)", "Locker.OnContentsPlaced(Body)"},
     0},
    {"a body in a hiding place that keeps it visible is shown without replay",
     Kind::Body,
     Slot::PlaceShown,
     "LockerEnemy",
     {"Body.Show(false)", "Body.OnPlacedInContainer(Locker,true)", "Locker.OnContentsPlaced(Body)"},
     0},
    {"a body in a carry slot goes onto the carrier",
     Kind::Body,
     Slot::Carry,
     "PorterShoulder",
     {"Body.Show(false)", "Body.OnPlacedInContainer(Porter,true)", "Porter.OnContentsPlaced(Body)"},
     0},
    {"a thing in a carry slot goes into the hands",
     Kind::Thing,
     Slot::Carry,
     "PorterHands",
     {"Box.OnPlacedInContainer(Porter,false)", "Porter.OnContentsPlaced(Box)"},
     0},
    {"the player hides: moved, not parented, counted, stopped, hidden at once",
     Kind::Player,
     Slot::Place,
     "",
     {"Hero.SetMovementEnabled(false)", "Hero.StopBattleMode(false)", "Hero.HideImmediate",
      "Hero.OnPlacedInContainer(Locker,true)", "Locker.OnContentsPlaced(Hero)"},
     1},
    {"the player is hidden also where bodies stay visible",
     Kind::Player,
     Slot::PlaceShown,
     "",
     {"Hero.SetMovementEnabled(false)", "Hero.StopBattleMode(false)", "Hero.HideImmediate",
      "Hero.OnPlacedInContainer(Locker,true)", "Locker.OnContentsPlaced(Hero)"},
     1},
};

TEST_F(BaseContainerTest, PutPlacesAndTellsInOrder) {
    for (const PutCase& c : kPutCases) {
        SCOPED_TRACE(c.name);
        Arrange();
        journal.clear();
        Actor& contents = MakeContents(c.kind);
        const Vector3 before = contents.GetTransform().Position();
        BaseContainer& slot = SlotOf(c.slot);
        engine::LogCapture log;
        slot.Put(contents);
        EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
        EXPECT_EQ(journal, c.calls);
        EXPECT_EQ(ParentName(contents), c.parent);
        if (*c.parent != '\0') {
            EXPECT_EQ(contents.GetTransform().LocalPosition(), Vector3::Zero());
            EXPECT_EQ(contents.GetTransform().LocalRotation(), Quaternion::Identity());
        } else {
            EXPECT_EQ(contents.GetTransform().Position(), slot.CharacterPoint->Position());
            EXPECT_EQ(contents.GetTransform().Rotation(), slot.CharacterPoint->Rotation());
        }
        EXPECT_EQ(slot.Contents(), &contents);
        EXPECT_EQ(slot.Contain.Get(), &contents.GetGameObject());
        EXPECT_TRUE(slot.UsedContainer);
        EXPECT_EQ(slot.PutPoint, before);
        EXPECT_EQ(UsedCount(false), c.counted);
        EXPECT_EQ(UsedCount(true), c.counted);
    }
}

TEST_F(BaseContainerTest, OnlyThePlayerHidingCountsAndEachTimeCounts) {
    Actor& hero = MakeContents(Kind::Player);
    locker->Put(hero);
    locker->Extract(nullptr);
    locker->Put(hero);
    Actor& body = MakeContents(Kind::Body);
    carry->Put(body);
    BaseContainer& crate = MakePlace("Crate", {5, 0, 5});
    crate.PutFromContainer(*carry);
    EXPECT_EQ(UsedCount(false), 2);
    EXPECT_EQ(UsedCount(true), 2);
    EXPECT_EQ(Statistics::GetEventCount("usedcontainer", false), 0) << "names are exact";
}

struct ExtractCase {
    const char* name;
    Kind kind;
    Slot slot;
    bool pivot;
    // Where it is released; computed from the fixture.
    std::function<Vector3(const Actor& contents, const BaseContainer& slot)> position;
    Journal calls;
};

const engine::Vector3 kPivotPosition{7, 0, -2};
const engine::Quaternion kPivotRotation = engine::Quaternion::Euler(0, 30, 0);

const ExtractCase kExtractCases[] = {
    {"a carry slot drops at the hands' x and z, at the carrier's height",
     Kind::Thing,
     Slot::Carry,
     false,
     [](const Actor& contents, const BaseContainer& slot) {
         const Vector3 hands = contents.GetTransform().Position();
         return Vector3(hands.x, slot.GetTransform().Position().y, hands.z);
     },
     {"Box.OnExtractFromContainer", "Box.Show(false)", "Porter.OnContentsRemoved(Box)"}},
    {"a hiding place releases at PutPoint's x and z, at its own height",
     Kind::Body,
     Slot::Place,
     false,
     [](const Actor&, const BaseContainer& slot) {
         return Vector3(slot.PutPoint.x, slot.GetTransform().Position().y, slot.PutPoint.z);
     },
     {"Body.OnExtractFromContainer", "Body.Show(false)", "Body.SetMovementEnabled(true)",
      "Locker.OnContentsRemoved(Body)"}},
    {"a carried body drops where it hangs, and walks again",
     Kind::Body,
     Slot::Carry,
     false,
     [](const Actor& contents, const BaseContainer& slot) {
         const Vector3 held = contents.GetTransform().Position();
         return Vector3(held.x, slot.GetTransform().Position().y, held.z);
     },
     {"Body.OnExtractFromContainer", "Body.Show(false)", "Body.SetMovementEnabled(true)",
      "Porter.OnContentsRemoved(Body)"}},
    {"through a pivot the player leaves at the pivot's pose",
     Kind::Player,
     Slot::Place,
     true,
     [](const Actor&, const BaseContainer&) { return kPivotPosition; },
     {"Hero.OnExtractFromContainer", "Hero.Show(false)", "Hero.SetMovementEnabled(true)",
      "Locker.OnContentsRemoved(Hero)"}},
    {"through a pivot a stashed body leaves its hiding place too",
     Kind::Body,
     Slot::Place,
     true,
     [](const Actor&, const BaseContainer&) { return kPivotPosition; },
     {"Body.OnExtractFromContainer", "Body.Show(false)", "Body.SetMovementEnabled(true)",
      "Locker.OnContentsRemoved(Body)"}},
};

TEST_F(BaseContainerTest, ExtractReleasesAtItsPoseAndTellsInOrder) {
    for (const ExtractCase& c : kExtractCases) {
        SCOPED_TRACE(c.name);
        Arrange();
        Actor& contents = MakeContents(c.kind);
        const std::string parentBefore = ParentName(contents);
        BaseContainer& slot = SlotOf(c.slot);
        slot.Put(contents);
        ASSERT_EQ(slot.Contents(), &contents);
        const Vector3 expected = c.position(contents, slot);
        const Quaternion rotationInside = contents.GetTransform().Rotation();
        engine::GameObject& pivot = Make("Pivot", kPivotPosition);
        pivot.GetTransform().SetRotation(kPivotRotation);
        journal.clear();
        engine::LogCapture log;
        slot.Extract(c.pivot ? &pivot.GetTransform() : nullptr);
        EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
        EXPECT_EQ(journal, c.calls);
        EXPECT_EQ(contents.extractedAt, expected);
        EXPECT_EQ(contents.extractedRotation, c.pivot ? kPivotRotation : rotationInside);
        EXPECT_EQ(ParentName(contents), parentBefore) << "its parent from before is back";
        EXPECT_EQ(slot.Contents(), nullptr);
        EXPECT_FALSE(slot.Contain.IsAlive());
        EXPECT_FALSE(slot.ContainParent.IsAlive());
        EXPECT_FALSE(slot.UsedContainer);
        EXPECT_TRUE(slot.IsEmpty());
    }
}

struct MoveCase {
    const char* name;
    Kind kind;
    // "carry to place", "place to carry", "carry to carry"
    const char* route;
    const char* parent;
    Journal calls;
};

const MoveCase kMoveCases[] = {
    {"a carried body stashed in a hiding place",
     Kind::Body,
     "carry to place",
     "LockerEnemy",
     {"Body.Hide(none)", "Porter.OnContentsRemoved(Body)", "Locker.OnContentsPlaced(Body)",
      "Body.OnChangeContainer(Locker)", "Porter.OnChangePersonalContainer(Porter,Locker)"}},
    {"a carried thing stashed goes under the object point",
     Kind::Thing,
     "carry to place",
     "LockerShelf",
     {"Box.Hide(none)", "Porter.OnContentsRemoved(Box)", "Locker.OnContentsPlaced(Box)",
      "Box.OnChangeContainer(Locker)", "Porter.OnChangePersonalContainer(Porter,Locker)"}},
    {"a stashed body taken back into the hands",
     Kind::Body,
     "place to carry",
     "PorterShoulder",
     {"Body.Show(false)", "Locker.OnContentsRemoved(Body)", "Porter.OnContentsPlaced(Body)",
      "Body.OnChangeContainer(Porter)", "Porter.OnChangePersonalContainer(Porter,Locker)"}},
    {"a body handed from one carrier to another tells both, the source first",
     Kind::Body,
     "carry to carry",
     "HelperShoulder",
     {"Body.Show(false)", "Porter.OnContentsRemoved(Body)", "Helper.OnContentsPlaced(Body)",
      "Body.OnChangeContainer(Helper)", "Porter.OnChangePersonalContainer(Porter,Helper)",
      "Helper.OnChangePersonalContainer(Helper,Porter)"}},
};

TEST_F(BaseContainerTest, PutFromContainerMovesAndTellsInOrder) {
    for (const MoveCase& c : kMoveCases) {
        SCOPED_TRACE(c.name);
        Arrange();
        Actor& contents = MakeContents(c.kind);
        const std::string route = c.route;
        BaseContainer* source = route == "place to carry" ? locker : carry;
        BaseContainer* destination = locker;
        if (route == "place to carry") {
            destination = carry;
        } else if (route == "carry to carry") {
            destination = &MakeCarrySlot(MakeActor("Helper", {6, 0, 6}, true, false));
        }
        source->Put(contents);
        journal.clear();
        engine::LogCapture log;
        destination->PutFromContainer(*source);
        EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
        EXPECT_EQ(journal, c.calls);
        EXPECT_EQ(ParentName(contents), c.parent);
        EXPECT_EQ(contents.GetTransform().LocalPosition(), Vector3::Zero());
        EXPECT_EQ(destination->Contents(), &contents);
        EXPECT_EQ(destination->Contain.Get(), &contents.GetGameObject());
        EXPECT_EQ(destination->ContainParent.Get(), &room->GetTransform())
            << "the parent from before the first container travels along";
        EXPECT_TRUE(destination->UsedContainer);
        EXPECT_EQ(destination->PutPoint, contents.GetTransform().Position());
        EXPECT_EQ(source->Contents(), nullptr);
        EXPECT_FALSE(source->Contain.IsAlive());
        EXPECT_FALSE(source->UsedContainer);
        destination->Extract(nullptr);
        EXPECT_EQ(ParentName(contents), "Room") << "taken out, it is back where it came from";
    }
}

TEST_F(BaseContainerTest, IsEmptyOfAPlayersSlotFollowsItsContentsOtherwiseItsUse) {
    // The player's carry slot: by what it holds, whatever UsedContainer says.
    carry->UsedContainer = true;
    EXPECT_TRUE(carry->IsEmpty());
    Actor& box = MakeContents(Kind::Thing);
    carry->Put(box);
    EXPECT_FALSE(carry->IsEmpty());
    carry->UsedContainer = false;
    EXPECT_FALSE(carry->IsEmpty());
    world.Destroy(&box.GetGameObject());
    world.RunFrames(1);
    EXPECT_TRUE(carry->IsEmpty()) << "its contents are gone";

    // A tag that only contains "Player" counts too.
    porter->GetGameObject().SetTag("PlayerClone");
    EXPECT_TRUE(carry->IsEmpty());

    // Any other slot: by its use, whatever it holds.
    porter->GetGameObject().SetTag("AI");
    EXPECT_TRUE(carry->IsEmpty());
    carry->UsedContainer = true;
    EXPECT_FALSE(carry->IsEmpty()) << "a guard's slot goes by its use";
    locker->UsedContainer = true;
    EXPECT_FALSE(locker->IsEmpty()) << "used, though it holds nothing";
    locker->UsedContainer = false;
    EXPECT_TRUE(locker->IsEmpty());
    BaseContainer& ownerless = Make("Crate", {}).AddComponent<BaseContainer>();
    ownerless.UsedContainer = true;
    EXPECT_FALSE(ownerless.IsEmpty());
}

using BaseContainerRefusals = BaseContainerTest;

struct PutRefusal {
    const char* name;
    std::function<engine::Component&(BaseContainerRefusals&)> arrange;
    const char* reason;
};

const PutRefusal kPutRefusals[] = {
    {"the player into a place that does not take the player",
     [](BaseContainerRefusals& t) -> engine::Component& {
         t.locker->ContainPlayer = false;
         return t.MakeContents(Kind::Player);
     },
     "ContainPlayer is off"},
    {"a body into a place that does not take characters",
     [](BaseContainerRefusals& t) -> engine::Component& {
         t.locker->ContainEnemy = false;
         return t.MakeContents(Kind::Body);
     },
     "ContainEnemy is off"},
    {"anything into a full slot",
     [](BaseContainerRefusals& t) -> engine::Component& {
         t.locker->Put(t.MakeContents(Kind::Thing));
         return t.MakeContents(Kind::Body);
     },
     "already holds"},
    {"anything into a place that a restore left used",
     [](BaseContainerRefusals& t) -> engine::Component& {
         t.locker->UsedContainer = true;
         return t.MakeContents(Kind::Body);
     },
     "used and not emptied"},
    {"a thing that is being destroyed",
     [](BaseContainerRefusals& t) -> engine::Component& {
         Actor& box = t.MakeContents(Kind::Thing);
         t.world.Destroy(&box.GetGameObject());
         return box;
     },
     "destroyed"},
    {"a component that cannot be held",
     [](BaseContainerRefusals& t) -> engine::Component& {
         return t.carry->GetGameObject().AddComponent<PlaceOwner>();
     },
     "cannot be held"},
};

TEST_F(BaseContainerRefusals, PutThatDoesNotFitWarnsAndChangesNothing) {
    for (const PutRefusal& c : kPutRefusals) {
        SCOPED_TRACE(c.name);
        Arrange();
        engine::Component& contents = c.arrange(*this);
        journal.clear();
        IWearable* heldBefore = locker->Contents();
        const bool usedBefore = locker->UsedContainer;
        const Vector3 putPointBefore = locker->PutPoint;
        const Vector3 positionBefore = contents.GetTransform().Position();
        engine::Transform* parentBefore = contents.GetTransform().Parent();
        engine::LogCapture log;
        locker->Put(contents);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "Container 'Locker'"));
        EXPECT_TRUE(log.Contains(LogLevel::Warning, c.reason));
        EXPECT_EQ(journal, Journal{});
        EXPECT_EQ(locker->Contents(), heldBefore);
        EXPECT_EQ(locker->UsedContainer, usedBefore);
        EXPECT_EQ(locker->PutPoint, putPointBefore);
        EXPECT_EQ(contents.GetTransform().Position(), positionBefore);
        EXPECT_EQ(contents.GetTransform().Parent(), parentBefore);
        EXPECT_EQ(Statistics::GetEventCount("UsedContainer", false), 0);
        world.RunFrames(1);
    }
}

struct SlotRefusal {
    const char* name;
    // Sets up and runs the operation on the fixture.
    std::function<void(BaseContainerRefusals&)> run;
    const char* reason;
};

const SlotRefusal kSlotRefusals[] = {
    {"extract from an empty slot", [](BaseContainerRefusals& t) { t.locker->Extract(nullptr); },
     "it is empty"},
    {"extract after the occupant was destroyed",
     [](BaseContainerRefusals& t) {
         Actor& body = t.MakeContents(Kind::Body);
         t.locker->Put(body);
         t.world.Destroy(&body.GetGameObject());
         t.world.RunFrames(1);
         t.journal.clear();
         t.locker->Extract(nullptr);
     },
     "occupant was destroyed"},
    {"extract while the occupant is being destroyed",
     [](BaseContainerRefusals& t) {
         Actor& body = t.MakeContents(Kind::Body);
         t.locker->Put(body);
         t.world.Destroy(&body);
         t.journal.clear();
         t.locker->Extract(nullptr);
     },
     "occupant was destroyed"},
    {"a move out of an empty slot",
     [](BaseContainerRefusals& t) { t.locker->PutFromContainer(*t.carry); }, "it is empty"},
    {"a move out of a slot whose occupant was destroyed",
     [](BaseContainerRefusals& t) {
         Actor& body = t.MakeContents(Kind::Body);
         t.carry->Put(body);
         t.world.Destroy(&body.GetGameObject());
         t.world.RunFrames(1);
         t.journal.clear();
         t.locker->PutFromContainer(*t.carry);
     },
     "occupant was destroyed"},
    {"a move into a full slot",
     [](BaseContainerRefusals& t) {
         t.locker->Put(t.MakeContents(Kind::Thing));
         t.carry->Put(t.MakeContents(Kind::Body));
         t.journal.clear();
         t.locker->PutFromContainer(*t.carry);
     },
     "already holds"},
    {"a move of a body into a place that does not take characters",
     [](BaseContainerRefusals& t) {
         t.locker->ContainEnemy = false;
         t.carry->Put(t.MakeContents(Kind::Body));
         t.journal.clear();
         t.locker->PutFromContainer(*t.carry);
     },
     "does not accept characters"},
    {"a move into the same slot",
     [](BaseContainerRefusals& t) {
         t.locker->Put(t.MakeContents(Kind::Body));
         t.journal.clear();
         t.locker->PutFromContainer(*t.locker);
     },
     "into itself"},
};

TEST_F(BaseContainerRefusals, ExtractAndMovesThatDoNotFitWarnAndChangeNothing) {
    for (const SlotRefusal& c : kSlotRefusals) {
        SCOPED_TRACE(c.name);
        Arrange();
        engine::LogCapture log;
        c.run(*this);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "Container 'Locker'"));
        EXPECT_TRUE(log.Contains(LogLevel::Warning, c.reason));
        EXPECT_EQ(journal, Journal{}) << "nobody was told anything";
        world.RunFrames(1);
    }
}

TEST_F(BaseContainerRefusals, ADestroyedOccupantKeepsTheSlotAsItWas) {
    Actor& body = MakeContents(Kind::Body);
    locker->Put(body);
    world.Destroy(&body.GetGameObject());
    world.RunFrames(1);
    engine::LogCapture log;
    locker->Extract(nullptr);
    EXPECT_TRUE(locker->UsedContainer) << "a hiding place stays used";
    EXPECT_FALSE(locker->IsEmpty());
    EXPECT_EQ(locker->Contents(), nullptr);
    Actor& other = MakeContents(Kind::Body);
    locker->Put(other);
    EXPECT_EQ(locker->Contents(), nullptr) << "and takes nobody else";
}

TEST(BaseContainerCheckpoint, UsedContainerTravelsAndKeepsAHidingPlaceFull) {
    Ostrel::GameSave::Serialization::Surrogates::Init();
    std::string text;
    {
        engine::World world;
        engine::GameObject& place = world.CreateGameObject("Locker");
        auto& saved = place.AddComponent<BaseContainer>();
        Actor& body = world.CreateGameObject("Body").AddComponent<Actor>();
        saved.Put(body);
        auto written = Ostrel::GameSave::ComponentSerializer::SerializeComponentToString(saved);
        ASSERT_TRUE(written.Ok()) << written.Error().Message();
        ASSERT_TRUE(written.Value().has_value());
        text = *written.Value();
    }
    engine::World world;
    auto& restored = world.CreateGameObject("Locker").AddComponent<BaseContainer>();
    ASSERT_TRUE(
        Ostrel::GameSave::ComponentSerializer::DeserializeComponentFromString(restored, text).Ok());
    EXPECT_TRUE(restored.UsedContainer);
    EXPECT_FALSE(restored.IsEmpty()) << "full, though its body did not come back";
    Actor& second = world.CreateGameObject("Second").AddComponent<Actor>();
    engine::LogCapture log;
    restored.Put(second);
    EXPECT_EQ(restored.Contents(), nullptr) << "a second body cannot go in";
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "used and not emptied"));
}

TEST(BaseContainerOwner, AnOwnerMustBeAContainerOwner) {
    engine::World world;
    engine::GameObject& place = world.CreateGameObject("Locker");
    auto& slot = place.AddComponent<BaseContainer>();
    engine::LogCapture log;
    slot.SetOwner(&slot);
    EXPECT_EQ(slot.Owner(), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "it is not a container owner"));
    PlaceOwner& owner = place.AddComponent<PlaceOwner>();
    slot.SetOwner(&owner);
    EXPECT_EQ(slot.Owner(), &owner);
    world.Destroy(&owner);
    world.RunFrames(1);
    EXPECT_EQ(slot.Owner(), nullptr) << "a destroyed owner reads as none";
}

}  // namespace
}  // namespace holder_test
