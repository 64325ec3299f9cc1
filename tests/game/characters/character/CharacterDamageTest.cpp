// A character's damage and death: armour before health, hits ignored while
// knocked out, and what a death tells the level driver, analytics,
// statistics and the sound by the kind of victim.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/platform/Analytics.h"
#include "game/framework/app/GameManager.h"
#include "tests/game/characters/character/CharacterTestSupport.h"

namespace character_test {
namespace {

using engine::LogCapture;
using engine::LogLevel;

// Characters are hurt through OnDamage or killed through Kill, and the tests compare the fields
// left on them with what the rest of the game was told. OnDamage spends armour, then health, and
// ends in a death when health reaches 0 or less. A death is reported to the level driver,
// analytics, statistics, sound and the listeners on the victim's object, and DeathTrace gathers
// these into one comparable value. Several of those records are global, so the test that compares
// them clears them before each case.
class CharacterDamage : public CharacterFixture {};

TEST_F(CharacterDamage, ArmourAbsorbsFirstThenHealthAndHealthAtZeroKills) {
    struct Case {
        const char* what;
        float armor, health, damage;
        float expectArmor, expectHealth;
        bool dead;
    };
    // Armour takes what it can and health pays the rest: 5 damage against armour 3 leaves 2 for
    // health, so 20 becomes 18. Health is not held at 0, so 1 - 5 stays at -4.
    const std::vector<Case> cases = {
        {"armour 3 takes 3 of 5, health 2", 3, 20, 5, 0, 18, false},
        {"armour 10 takes all 5", 10, 20, 5, 5, 20, false},
        {"health exactly 0 kills", 0, 5, 5, 0, 0, true},
        {"armour and health spent together kill", 2, 3, 5, 0, 0, true},
        {"past 0 kills", 0, 1, 5, 0, -4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CharacterController& guard = MakeCharacter({.health = c.health, .armor = c.armor});
        int signs = 0;
        guard.OnChangeSign.Add([&signs] { ++signs; });
        guard.OnDamage(nullptr, c.damage);
        EXPECT_FLOAT_EQ(guard.Armor, c.expectArmor);
        EXPECT_FLOAT_EQ(guard.Health, c.expectHealth);
        // AllDamage counts the whole hit, including the part that armour absorbed.
        EXPECT_FLOAT_EQ(guard.AllDamage, c.damage);
        EXPECT_EQ(guard.Dead, c.dead);
        // Death implies being knocked out as well, so code that tests only Stunned also covers the
        // dead.
        EXPECT_EQ(guard.Stunned, c.dead);
        // The sign event comes once per hit, whether armour took all of it, health was touched or
        // the hit killed.
        EXPECT_EQ(signs, 1);
        // The callback on the guard refers to the local counter, so the guard is removed before
        // that counter goes out of scope.
        world.DestroyImmediate(&guard.GetGameObject());
    }
}

TEST_F(CharacterDamage, HitsOnAKnockedOutOrDeadCharacterChangeNothing) {
    enum class State { Stunned, GettingUp, Dead };
    for (State state : {State::Stunned, State::GettingUp, State::Dead}) {
        SCOPED_TRACE(static_cast<int>(state));
        CharacterController& guard = MakeCharacter({.health = 20, .armor = 5});
        if (state == State::Dead) {
            guard.Kill(nullptr, true, true);
        } else {
            guard.Stun(nullptr, 1);
            if (state == State::GettingUp) {
                // The wait equals the knock-out time, which brings the guard to the start of the
                // get-up. Stunned is still set there, and that is what keeps hits out.
                Seconds(1);
                ASSERT_TRUE(guard.UnstunAnimation().IsRunning());
                ASSERT_TRUE(guard.Stunned) << "still getting up";
            }
        }
        // Read after the state has been set up, so a change of health made by Kill itself would
        // not count against the hit.
        const float health = guard.Health;
        int signs = 0;
        guard.OnChangeSign.Add([&signs] { ++signs; });
        // 8 is more than the armour of 5. If the hit counted, armour would drop to 0 and health by
        // 3, so both fields would show it.
        guard.OnDamage(nullptr, 8);
        EXPECT_EQ(signs, 0);
        EXPECT_FLOAT_EQ(guard.Health, health);
        EXPECT_FLOAT_EQ(guard.Armor, 5);
        EXPECT_FLOAT_EQ(guard.AllDamage, 0);
        world.DestroyImmediate(&guard.GetGameObject());
    }
}

// What one death leaves behind.
struct DeathTrace {
    bool levelEnding = false;
    std::vector<std::string> analytics;
    int fireKills = 0;
    int silentKills = 0;
    bool bodyFall = false;
    bool zombieDeath = false;
    int deathMessages = 0;
    // Compares every field, so a field added later joins the check by itself. The printing below
    // must be extended by hand.
    friend bool operator==(const DeathTrace&, const DeathTrace&) = default;
};

// Lets GoogleTest show both traces in readable form when they differ. It has to stay in the same
// namespace as DeathTrace to be found.
std::ostream& operator<<(std::ostream& out, const DeathTrace& t) {
    out << "{ending " << t.levelEnding << ", analytics [";
    for (const std::string& name : t.analytics) {
        out << name << " ";
    }
    return out << "], fire " << t.fireKills << ", silent " << t.silentKills << ", fall "
               << t.bodyFall << ", zombie " << t.zombieDeath << ", messages " << t.deathMessages
               << "}";
}

TEST_F(CharacterDamage, ADeathTellsWhatItsVictimKindCalls) {
    enum class How { Gunfire, Silent, KilledTwice };
    struct Case {
        const char* what;
        Build build;
        How how;
        DeathTrace expected;
    };
    // Fields that a row leaves out keep their zero or false, so each row also states what must not
    // happen: a zombie makes no fall sound, and only the player's death ends the level.
    const std::vector<Case> cases = {
        {"the local player",
         {.name = "Player", .tag = "Player", .guard = false},
         How::Gunfire,
         {.levelEnding = true, .analytics = {"PlayerDied"}, .deathMessages = 1}},
        {"a guard by gunfire",
         {},
         How::Gunfire,
         {.analytics = {"NPCKilled"}, .fireKills = 1, .bodyFall = true, .deathMessages = 1}},
        {"a zombie by gunfire",
         {.zombie = true},
         How::Gunfire,
         {.analytics = {"NPCKilled"}, .fireKills = 1, .zombieDeath = true, .deathMessages = 1}},
        {"a civilian by gunfire: no guard, no fall sound",
         {.name = "Civilian", .guard = false},
         How::Gunfire,
         {.analytics = {"NPCKilled"}, .fireKills = 1, .deathMessages = 1}},
        {"a guard by a silent kill",
         {},
         How::Silent,
         {.analytics = {"NPCKilled"}, .silentKills = 1, .deathMessages = 1}},
        {"a dead guard killed again counts once",
         {},
         How::KilledTwice,
         {.analytics = {"NPCKilled"}, .fireKills = 1, .bodyFall = true, .deathMessages = 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Statistics, analytics and sounds outlive the characters. Without these resets, a case
        // would also count the deaths of the cases before it.
        Statistics::LevelStatisticsData = {};
        engine::Analytics::ClearRecorded();
        SoundManager::Cleanup();
        engine::GameObject& driverObject = Make("GameManager");
        Ostrel::GameManager& driver = driverObject.AddComponent<Ostrel::GameManager>();
        driver.SetEnabled(false);  // no level opening: only the ending is watched
        CharacterController& victim = MakeCharacter(c.build);
        auto& listener = victim.GetGameObject().AddComponent<DeathListener>();
        engine::GameObject& killer = Make("Killer");

        // The flag must be set before Kill, which reads it to choose between the silent and the
        // fire count.
        victim.IsSilentKill = c.how == How::Silent;
        victim.Kill(&killer, c.how != How::Silent, true);
        if (c.how == How::KilledTwice) {
            // The second call finds the victim already dead, and the expected counts stay at 1.
            victim.Kill(&killer, true, true);
        }

        DeathTrace trace;
        // The whole trace is taken while victim, driver and killer still exist, since they are
        // destroyed at the end of the case.
        trace.levelEnding = driver.LevelEnding();
        for (const auto& event : engine::Analytics::RecordedEvents()) {
            trace.analytics.push_back(event.name);
        }
        trace.fireKills = Statistics::GetEventCount("FireKillUsed", false);
        trace.silentKills = Statistics::GetEventCount("SilentKillUsed", false);
        trace.bodyFall = Played("Body_fall");
        trace.zombieDeath = Played("Zombie_death");
        trace.deathMessages = listener.deaths;
        EXPECT_EQ(trace, c.expected);
        EXPECT_TRUE(victim.Dead);
        EXPECT_TRUE(victim.Stunned);
        EXPECT_EQ(victim.MyKiller.Get(), &killer);
        EXPECT_FALSE(victim.GetMovementController()->Enabled());
        EXPECT_FALSE(victim.GetMovementController()->NavigationAgent()->Enabled());
        world.DestroyImmediate(&victim.GetGameObject());
        world.DestroyImmediate(&driverObject);
        world.DestroyImmediate(&killer);
    }
}

TEST_F(CharacterDamage, BecameDeadIsRaisedBeforeDeadIsSet) {
    CharacterController& guard = MakeCharacter();
    std::vector<bool> deadWhenRaised;
    // Stores the flag as it was at the moment of the event. A listener therefore cannot rely on
    // Dead being set yet.
    guard.OnBecameDead.Add([&] { deadWhenRaised.push_back(guard.Dead); });
    guard.Kill(nullptr, true, true);
    guard.Kill(nullptr, true, true);
    // A single entry shows that the second Kill raised nothing, and its value false shows the
    // order.
    EXPECT_EQ(deadWhenRaised, std::vector<bool>{false});
}

TEST_F(CharacterDamage, AKillThatDoesNotKillIsRefusedWithAWarningNamingTheCharacter) {
    CharacterController& guard = MakeCharacter({.name = "Guard_North"});
    auto& listener = guard.GetGameObject().AddComponent<DeathListener>();
    engine::GameObject& killer = Make("Killer");
    // The capture has to exist before the call, or the warning would be missed.
    LogCapture log;
    // The last argument is the only one that differs from a gunfire death, and it makes Kill
    // refuse.
    guard.Kill(&killer, true, false);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Guard_North"));
    EXPECT_FALSE(guard.Stunned);
    EXPECT_FALSE(guard.Dead);
    // The refusal comes before anything is stored. The killer, the listener, the animator and the
    // movement are all as if the call had not been made.
    EXPECT_EQ(guard.MyKiller.Get(), nullptr);
    EXPECT_EQ(listener.deaths, 0);
    EXPECT_FALSE(AnimatorStunned(guard));
    EXPECT_TRUE(guard.GetMovementController()->Enabled());
    EXPECT_TRUE(engine::Analytics::RecordedEvents().empty());
}

}  // namespace
}  // namespace character_test
