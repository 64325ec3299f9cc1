// The condition kinds of mission tasks: the counter baseline, the group rule,
// the alarm threshold, the shared countdown and the object-state rule.

#include <gtest/gtest.h>

#include "engine/core/LogCapture.h"
#include "engine/ui/Text.h"
#include "game/ai/security/SecurityManager.h"
#include "game/characters/interaction/HologramView.h"
#include "game/characters/interaction/Terminal.h"
#include "game/framework/app/ApplicationManager.h"
#include "game/missions/quests/QuestConditions.h"
#include "game/missions/quests/QuestQueryItem.h"
#include "game/missions/quests/QuestTimerWidget.h"
#include "game/missions/quests/QuestTreeLoader.h"
#include "tests/game/characters/character/CharacterTestSupport.h"

namespace {

using character_test::Build;
using character_test::CharacterController;

// Exercises the mission conditions one kind at a time, mostly from tables: each row prepares a
// state, builds a condition and compares Check() with the expected answer. The state comes from
// level statistics, characters, static reader hooks, scene objects or the selected level. Much of
// it is static and outlives a condition, so the tests reset it between rows or at their end. Some
// conditions also remember something from their first Check(), such as a counter's baseline or a
// started countdown, and there the order of calls matters.
class QuestConditions : public character_test::CharacterFixture {
protected:
    // Some tests select a level or set the level-change flag, which are static and would otherwise
    // reach the next test.
    ~QuestConditions() override { ApplicationManager::ResetForTests(); }
};

struct CounterCase {
    const char* counter;
    // A plain function pointer, so each row can name its own condition type and the loop can treat
    // them all as CounterCondition.
    std::unique_ptr<CounterCondition> (*make)();
    int before;  // counted before the first test
    int ammount;
    int after;  // counted after it
    bool holds;
};

template <class C>
std::unique_ptr<CounterCondition> MakeCounter() {
    return std::make_unique<C>();
}

// This condition counts per weapon: with "Pistol" as its item it follows the counter
// "WeaponUsedPistol" that the rows raise.
std::unique_ptr<CounterCondition> Pistol() {
    auto condition = std::make_unique<WeaponUsedCondition>();
    condition->ItemID = "Pistol";
    return condition;
}

TEST_F(QuestConditions, ACounterCountsFromItsFirstTestOn) {
    // Only what is counted after the first Check() matters. With 2 bomb kills before and none
    // after, the gain is 0 and an amount of 1 is not met; one more kill makes the gain 1 and it
    // holds.
    const CounterCase cases[] = {
        {"BombKill", MakeCounter<BombKillCondition>, 2, 1, 0, false},
        {"BombKill", MakeCounter<BombKillCondition>, 2, 1, 1, true},
        {"UsedContainer", MakeCounter<ContainerUsedCondition>, 0, 2, 1, false},
        {"UsedContainer", MakeCounter<ContainerUsedCondition>, 0, 2, 2, true},
        {"FlashbangStunned", MakeCounter<FlashbangCondition>, 5, 1, 1, true},
        {"SilentKillUsed", MakeCounter<SilentKillUsedCondition>, 1, 0, 0, true},
        {"WeaponUsedPistol", Pistol, 3, 2, 1, false},
        {"WeaponUsedPistol", Pistol, 3, 2, 2, true},
    };
    for (const CounterCase& c : cases) {
        // Clears the counters of the previous row, since several rows use the same counter and the
        // baseline is compared with an exact number.
        Statistics::LevelStatisticsData = {};
        SCOPED_TRACE(testing::Message()
                     << c.counter << " " << c.before << "+" << c.ammount << " then " << c.after);
        auto condition = c.make();
        condition->Ammount = c.ammount;
        for (int i = 0; i < c.before; ++i) {
            Statistics::CustomEvent(c.counter);
        }
        // This first call takes the baseline, so the gain is 0 here and only an amount of 0 is
        // already met.
        const bool first = condition->Check();
        EXPECT_EQ(condition->_InitialAmmount, c.before);
        EXPECT_EQ(first, c.ammount == 0);
        for (int i = 0; i < c.after; ++i) {
            Statistics::CustomEvent(c.counter);
        }
        EXPECT_EQ(condition->Check(), c.holds);
        EXPECT_EQ(condition->_InitialAmmount, c.before) << "the baseline is taken once";
    }
}

TEST_F(QuestConditions, KillAndStunCountCharactersWithASharedGroupBitInTheirState) {
    CharacterController& guardA = MakeCharacter({.name = "Guard A"});
    CharacterController& guard = MakeCharacter({.name = "Guard"});
    CharacterController& citizen = MakeCharacter({.name = "Citizen"});
    guardA.Group = 1 | 8;  // Guard and A
    guard.Group = 1;
    citizen.Group = 2;
    Frames(1);
    // The states are set before any condition exists: unlike the counters, these conditions look
    // at the characters as they are now and keep no baseline.
    guardA.Dead = true;  // died before any task began
    guard.Stunned = true;
    citizen.Stunned = true;
    citizen.Dead = true;

    struct Case {
        const char* name;
        std::int32_t group;
        std::int32_t count;
        bool kill;
        bool holds;
    };
    // A mask of 3 is 1 | 2, so it finds the dead Guard A and the dead citizen, two in all. For
    // stunning, the citizen drops out because it is also dead; only the plain guard remains, which
    // is enough for a count of 1 but not for 2.
    const Case cases[] = {
        {"one dead guard", 1, 1, true, true},
        {"two dead guards", 1, 2, true, false},
        {"dead of guard or citizen", 3, 2, true, true},
        {"group A matches a guard of A", 8, 1, true, true},
        {"no dead of group B", 16, 1, true, false},
        {"stunned and alive guards", 1, 1, false, true},
        {"a dead stunned citizen is not stunned", 2, 1, false, false},
        {"stunned of both groups", 3, 2, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.kill) {
            KillNPCCondition condition;
            condition.Group = c.group;
            condition.Count = c.count;
            EXPECT_EQ(condition.Check(), c.holds);
        } else {
            StunNPCCondition condition;
            condition.Group = c.group;
            condition.Count = c.count;
            EXPECT_EQ(condition.Check(), c.holds);
        }
    }
}

TEST_F(QuestConditions, TheAlarmHoldsAboveTheThresholdWhenRaisedAndAtItWhenNot) {
    struct Case {
        bool raised;
        float level;
        bool holds;
    };
    // Exactly at the threshold the alarm counts as not raised: 0.7 against 0.7 fails for raised
    // and holds for calm. With a level to read, the two settings give opposite answers.
    const Case cases[] = {
        {true, 0.7f, false},   {false, 0.7f, true}, {true, 0.71f, true},
        {false, 0.71f, false}, {true, 0.0f, false}, {false, 0.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.raised << " at " << c.level);
        // The reader stands in for the level's alert state and returns the row's level with a
        // threshold of 0.7. It is static and refers to this test's table, so it must be cleared
        // before the test ends.
        AlarmCondition::AlertReader = [&c] {
            return std::optional<AlarmCondition::AlertReading>({c.level, 0.7f});
        };
        AlarmCondition condition;
        condition.AlarmRaised = c.raised;
        EXPECT_EQ(condition.Check(), c.holds);
    }
    AlarmCondition::AlertReader = {};
    AlarmCondition unread;
    unread.AlarmRaised = false;
    // Asking for no alarm is not the same as having no reading: with nothing to read, even the
    // calm condition fails.
    EXPECT_FALSE(unread.Check()) << "without an alert level nothing holds";
}

TEST_F(QuestConditions, TheAlarmReadsTheLevelsSecurityManagerAtItsThreshold) {
    // With the reader empty, the condition falls back on the level's security manager, which this
    // test supplies itself.
    AlarmCondition::AlertReader = {};
    AlarmCondition raised;
    AlarmCondition calm;
    calm.AlarmRaised = false;
    EXPECT_FALSE(raised.Check()) << "no security manager: nothing holds";
    EXPECT_FALSE(calm.Check()) << "no security manager: nothing holds";

    auto& manager = Make("Security").AddComponent<SecurityManager>();
    // One frame lets the manager wake and register itself as the instance.
    Frames(1);
    ASSERT_EQ(SecurityManager::Instance(), &manager);
    struct Case {
        float threshold;
        float level;
        bool raisedHolds;
        bool calmHolds;
    };
    const Case cases[] = {
        {0.7f, 0.7f, false, true}, {0.7f, 0.7001f, true, false}, {0.7f, 0.6999f, false, true},
        {0.5f, 0.5f, false, true}, {0.5f, 1.0f, true, false},    {0.0f, 0.0f, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << " against " << c.threshold);
        // The same two conditions serve all rows, so threshold and level must be read afresh at
        // each Check(). The pair 0.7001 and 0.6999 lies just on either side of the limit.
        manager.AlertTreshhold = c.threshold;
        manager.AlertLevel = c.level;
        EXPECT_EQ(raised.Check(), c.raisedHolds);
        EXPECT_EQ(calm.Check(), c.calmHolds);
    }
}

TEST_F(QuestConditions, SuppliesHoldOnlyForAUsedPickUpOfExactlyTheNamedKind) {
    using Supplies = std::vector<SuppliesRecord>;
    struct Case {
        const char* name;
        const char* itemId;
        Supplies supplies;
        bool holds;
    };
    // Names are compared whole and with their case, so "GunPickup" does not match "GunAmmunition".
    // An empty name never holds, even against a used record whose name is empty too, and one used
    // record is enough among several of the same kind.
    const Case cases[] = {
        {"a used kit of that kind", "MedKit", {{"ArmorKit", true}, {"MedKit", true}}, true},
        {"the kit lies unused", "MedKit", {{"MedKit", false}, {"ArmorKit", true}}, false},
        {"the ammunition box is a different kind", "GunPickup", {{"GunAmmunition", true}}, false},
        {"a name no pick-up has", "Shotgun", {{"MedKit", true}, {"GunPickup", true}}, false},
        {"the name differs in case", "medkit", {{"MedKit", true}}, false},
        {"an empty name", "", {{"", true}, {"MedKit", true}}, false},
        {"no pick-ups at all", "Bomb", {}, false},
        {"one used among many unused", "Bomb", {{"Bomb", false}, {"Bomb", true}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SuppliesCondition::SuppliesReader = [&c] { return c.supplies; };
        SuppliesCondition condition;
        condition.ItemID = c.itemId;
        EXPECT_EQ(condition.Check(), c.holds);
    }
    SuppliesCondition::SuppliesReader = {};
    SuppliesCondition inLevel;
    inLevel.ItemID = "MedKit";
    EXPECT_TRUE(SuppliesCondition::LevelSupplies().empty()) << "the game has no pick-ups yet";
    EXPECT_FALSE(inLevel.Check());
}

TEST_F(QuestConditions, AMissionFileNamesTheSuppliesCondition) {
    engine::LogCapture log;
    Ostrel::Quests::QuestTreeLoader loader("Missions/Supplies");
    const auto condition = loader.ReadCondition(
        nlohmann::json::parse(R"({ "type": "SuppliesCondition", "ItemID": "ArmorKit" })"),
        "node 'kit': field 'CompleteCondition'");
    const auto* supplies = dynamic_cast<const SuppliesCondition*>(condition.get());
    ASSERT_NE(supplies, nullptr);
    EXPECT_EQ(supplies->ItemID, "ArmorKit");
    EXPECT_EQ(loader.Problems(), 0);
    // Warnings are counted as well as errors, so a field that is read but complained about would
    // fail here.
    EXPECT_EQ(log.Count(engine::LogLevel::Error) + log.Count(engine::LogLevel::Warning), 0u);
}

TEST_F(QuestConditions, TwoTimersShareTheOneCountdownAndEndTogether) {
    engine::GameObject& object = Make("Countdown");
    auto& text = object.AddComponent<engine::Text>();
    QuestTimerWidget& widget = object.AddComponent<QuestTimerWidget>();
    Frames(1);
    EXPECT_FALSE(text.Enabled()) << "hidden while no countdown runs";
    TimerCondition first;
    // The times differ widely on purpose: second asks for 30 s, so if it holds after little more
    // than 1 s it can only be following first's countdown.
    first.Time = 1.0f;
    TimerCondition second;
    second.Time = 30.0f;
    engine::LogCapture log;
    // The first Check() of a timer condition starts the countdown. The second condition's attempt
    // is refused with an error, yet it is marked as initiated and so does not try again.
    EXPECT_FALSE(first.Check());
    EXPECT_FALSE(second.Check());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "Start timer attempt, while old timer is still running"));
    EXPECT_TRUE(second.Initiated);
    // The widget writes its text during a frame, so one has to pass before the text can be read.
    Frames(1);
    EXPECT_TRUE(text.Enabled());
    EXPECT_EQ(text.GetText(), "00:01");
    Seconds(0.5f);
    EXPECT_FALSE(first.Check());
    EXPECT_FALSE(second.Check());
    // Together with the 0.5 s before, this makes 1.2 s, past the 1 s countdown.
    Seconds(0.7f);
    EXPECT_TRUE(widget.Finished());
    EXPECT_TRUE(first.Check());
    EXPECT_TRUE(second.Check()) << "the refused timer follows the running countdown";
    EXPECT_FALSE(text.Enabled());
}

TEST_F(QuestConditions, TheCountdownPausesWhileItsObjectIsOff) {
    engine::GameObject& object = Make("Countdown");
    auto& text = object.AddComponent<engine::Text>();
    QuestTimerWidget& widget = object.AddComponent<QuestTimerWidget>();
    Frames(1);
    ASSERT_TRUE(widget.StartTimer(10.0f));
    Frames(1);
    EXPECT_EQ(text.GetText(), "00:10");
    Seconds(2.0f);
    const float left = widget.SecondsLeft();
    EXPECT_NEAR(left, 8.0f, 0.1f);
    object.SetActive(false);
    // If time ran on while the object is off, about 3 s would be left instead of 8.
    Seconds(5.0f);
    object.SetActive(true);
    Frames(1);
    EXPECT_NEAR(widget.SecondsLeft(), left, 0.05f) << "it goes on from the seconds left";
    // About 8 - 7.6 = 0.4 s remain, which rounds to "00:00" although the countdown is still
    // running: the text alone does not tell that it has ended.
    Seconds(7.6f);
    EXPECT_EQ(text.GetText(), "00:00");
    EXPECT_FALSE(widget.Finished());
    Seconds(0.6f);
    EXPECT_TRUE(widget.Finished());
    EXPECT_FALSE(text.Enabled());
}

TEST_F(QuestConditions, TheCountdownTextRoundsToWholeSeconds) {
    // Rounding comes before the split into minutes, so 59.7 becomes 60 s and reads "01:00", never
    // "00:60". Whole hours are dropped: 3605 s is 60 minutes and 5 seconds and shows "00:05". A
    // negative time shows zero.
    const std::pair<float, const char*> cases[] = {
        {90.4f, "01:30"}, {59.7f, "01:00"}, {9.98f, "00:10"}, {3605.0f, "00:05"}, {-2.0f, "00:00"},
    };
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(QuestTimerWidget::TimeToString(seconds), text) << seconds;
    }
}

// A scene object with two states the test sets.
class Lamp final : public engine::Behaviour, public IObjectStateProvider {
public:
    bool on = false;
    // The order of these names fixes the indexes that CheckState answers to: 0 is "On" and 1 is
    // "Off".
    [[nodiscard]] std::vector<std::string> GetObjectStates() const override {
        return {"On", "Off"};
    }
    [[nodiscard]] bool CheckState(int state) const override {
        // An index outside the two states is false, whatever the lamp shows.
        return state == 0 ? on : state == 1 ? !on : false;
    }
};

TEST_F(QuestConditions, AnObjectStateNamesAnEnabledQueryItemAndItsProvidersState) {
    engine::GameObject& first = Make("First lamp");
    first.AddComponent<Lamp>().on = true;
    first.AddComponent<QuestQueryItem>().QueryItemID = "Lamp";
    // Shares its ID with the first lamp but is off, so the answers reveal which of the two is
    // asked.
    engine::GameObject& second = Make("Second lamp");
    second.AddComponent<Lamp>();
    second.AddComponent<QuestQueryItem>().QueryItemID = "Lamp";
    // Has an ID but no state provider, so it can be found and still has no state to hold.
    Make("Bare").AddComponent<QuestQueryItem>().QueryItemID = "Bare";
    Frames(1);

    struct Case {
        const char* id;
        int index;
        bool holds;
    };
    // "Lamp" with index 1 is false although the second lamp is off: only the first matching item
    // is asked, and that lamp is on. IDs are compared with their case, and an empty one finds
    // nothing.
    const Case cases[] = {
        {"Lamp", 0, true},  {"Lamp", 1, false}, {"Lamp", 2, false}, {"", 0, false},
        {"None", 0, false}, {"Bare", 0, false}, {"lamp", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.id << "' " << c.index);
        ObjectStateCondition condition;
        condition.QueryObjectID = c.id;
        condition.SelectedIndex = c.index;
        EXPECT_EQ(condition.Check(), c.holds);
    }
    // No frame follows, so switching the object off must take its item out of the search at once.
    first.SetActive(false);
    ObjectStateCondition off;
    off.QueryObjectID = "Lamp";
    off.SelectedIndex = 1;
    EXPECT_TRUE(off.Check()) << "a disabled item is no longer found; the next one answers";
    world.Destroy(&second);
    Frames(1);
    // The first lamp is still switched off and the second is destroyed, so no item with this ID is
    // left to find.
    EXPECT_EQ(QuestQueryItem::GetItem("Lamp"), nullptr);
}

// The conditions are built before there is a player and asked again afterwards, so the player must
// be looked up at each Check() and not when the condition is made.
TEST_F(QuestConditions, PlayerConditionsWithoutAPlayerDoNotHold) {
    PlayerDeadCondition dead;
    TakeDamageCondition damage;
    PickUpCondition pickUp;
    pickUp.ItemID = "KeyCard";
    EquipmentCondition equipment;
    equipment.ItemID = "Pistol";
    EXPECT_FALSE(dead.Check());
    EXPECT_FALSE(damage.Check()) << "not even with 0 damage asked";
    EXPECT_FALSE(pickUp.Check());
    EXPECT_FALSE(equipment.Check());

    CharacterController& player =
        MakeCharacter({.name = "Player", .tag = "Player", .guard = false});
    Frames(1);
    ASSERT_EQ(CharacterController::LocalPlayer(), &player);
    // With a player present the default of 0 damage is met at once; the same condition failed
    // above only for want of a player.
    EXPECT_TRUE(damage.Check());
    EXPECT_FALSE(dead.Check());
    player.Dead = true;
    EXPECT_TRUE(dead.Check());
}

TEST_F(QuestConditions, DisabledTerminalsCountInTheirSubSceneOnly) {
    using Ostrel::Character::Interaction::Terminal;
    struct Case {
        const char* name;
        const char* scene;  // "" selects no level
        std::int32_t subIndex;
        int terminalsOn;  // of two terminals; -1: none in the level
        bool changing;
        bool holds;
    };
    // A subIndex of 0 accepts any sub-scene; another value must equal the selected one, so 2 fails
    // in "Level_01_1" even with both terminals off. A level without terminals has none left on and
    // holds, but a level change or no selected level prevents it.
    const Case cases[] = {
        {"all off, any sub-scene", "Level_01_1", 0, 0, false, true},
        {"one still on", "Level_01_1", 0, 1, false, false},
        {"sub-scene 2 asked in sub-scene 1", "Level_01_1", 2, 0, false, false},
        {"sub-scene 2 asked in sub-scene 2", "Level_01_2", 2, 0, false, true},
        {"no terminals in sub-scene 2", "Level_01_2", 2, -1, false, true},
        {"a single-scene level and any sub-scene", "Level_01", 0, -1, false, true},
        {"during a level change", "Level_01_2", 2, 0, true, false},
        {"no level selected", "", 0, -1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the level chosen by the previous row; the last row depends on this, as it selects
        // none.
        ApplicationManager::ResetForTests();
        if (*c.scene != '\0') {
            ASSERT_TRUE(ApplicationManager::currentLevel().ParseFromSceneName(c.scene));
            ASSERT_FALSE(ApplicationManager::currentLevel().Empty());
        }
        ApplicationManager::isChangingLevel = c.changing;
        std::vector<engine::GameObject*> made;
        // -1 makes no terminals at all, which differs from 0, where two are made and both are off.
        if (c.terminalsOn >= 0) {
            for (int i = 0; i < 2; ++i) {
                engine::GameObject& object = Make("Terminal");
                // The first terminalsOn of the two are on: 0 leaves both off, 1 switches on only
                // the first.
                object.AddComponent<Terminal>().On = i < c.terminalsOn;
                made.push_back(&object);
            }
        }
        Frames(1);
        DisableTerminalsCondition condition;
        condition.subIndex = c.subIndex;
        EXPECT_EQ(condition.Check(), c.holds);
        // The terminals must be gone before the next row, whose condition would otherwise count
        // them as well.
        for (engine::GameObject* object : made) {
            world.Destroy(object);
        }
        Frames(1);
        ApplicationManager::isChangingLevel = false;
    }
}

TEST_F(QuestConditions, TheHologramConditionFollowsTheSeeThroughView) {
    using Ostrel::Character::Interaction::HologramView;
    engine::LogCapture log;
    Ostrel::Quests::QuestTreeLoader loader("Missions/Level_02");
    auto condition = loader.ReadCondition(nlohmann::json::parse(R"({"type": "HologramCondition"})"),
                                          "node 'view'");
    ASSERT_NE(dynamic_cast<HologramCondition*>(condition.get()), nullptr);
    EXPECT_EQ(loader.Problems(), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
    // The repeated true shows that the condition follows the view's present state and not the
    // moment it is switched, and the last two steps show that it can fail and hold again.
    const bool steps[] = {false, true, true, false, true};
    for (const bool on : steps) {
        HologramView::SetOn(on);
        EXPECT_EQ(condition->Check(), on) << "view " << on;
    }
    // The view's state is static, so it is put back to off for the tests that follow.
    HologramView::SetOn(false);
}

}  // namespace
