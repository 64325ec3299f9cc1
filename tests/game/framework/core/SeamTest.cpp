/*
 * Tests seams: named slots for a function or an interface that one part fills and others call
 * without knowing whether it is filled. A call on an empty seam gives a default value and, where
 * the seam asks for it, one warning. The four seams here are shared by all the tests, so a test
 * first opens a Scoped object that empties or fills a seam and puts the former state back when it
 * ends. Tests then fill, call and destroy fillers, and check both the answers and the captured
 * log.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/World.h"
#include "game/framework/core/Seam.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;

// Fillers of the function seams below.
int calls = 0;
// Both fillers count their calls, so a test can tell a default answer from a filler that ran.
int Twice(int x) {
    ++calls;
    return 2 * x;
}
int Thrice(int x) {
    ++calls;
    return 3 * x;
}

// What a later subsystem would implement.
class IGreeter {
public:
    virtual ~IGreeter() = default;
    [[nodiscard]] virtual std::string Greet(const std::string& name) const = 0;
    [[nodiscard]] virtual int Count() const = 0;
};

// Both a component and the interface, so the seam can notice when the filler is destroyed. Tests
// change the word to see which greeter answered.
class Greeter final : public engine::Behaviour, public IGreeter {
public:
    std::string word = "Hello";
    [[nodiscard]] std::string Greet(const std::string& name) const override {
        return word + " " + name;
    }
    [[nodiscard]] int Count() const override { return 7; }
};

// Implements the interface without being a component, so there is no lifetime for the seam to
// follow.
class PermanentGreeter final : public IGreeter {
public:
    [[nodiscard]] std::string Greet(const std::string& name) const override { return "Hi " + name; }
    [[nodiscard]] int Count() const override { return 1; }
};

// Each test starts from unfilled seams: Scoped(seam, nullptr) / Scoped(seam)
// empties them for the test and restores them after.
constinit Seam<int(int)> number{"Test::Number", "zero"};
// The two strings are the seam's name and what an empty call amounts to; both appear in the log
// lines. WarnOnce asks for a warning on the first empty call, while number and lookup stay quiet.
// constinit makes the seams ready before any dynamic initialiser runs.
constinit Seam<void()> action{"Test::Action", "nothing happens", SeamNotice::WarnOnce};
constinit Seam<std::optional<std::string>(int)> lookup{"Test::Lookup", "none"};
// The interface form: it is filled with an object and called through a pointer to one of the
// interface's methods.
constinit Seam<IGreeter> greeter{"Test::Greeter", "no greeting", SeamNotice::WarnOnce};

TEST(Seams, FillingIsCheckedAndNeverSilentlyOverwrites) {
    struct Case {
        const char* name;
        // Runs parallel to accepted, so the two lists must have the same length.
        std::vector<int (*)(int)> fills;  // in order
        std::vector<bool> accepted;
        int errors;
        int (*standing)(int);  // the filler in place at the end
    };
    const std::vector<Case> cases = {
        {"one filler", {&Twice}, {true}, 0, &Twice},
        {"the same filler twice", {&Twice, &Twice}, {true, true}, 0, &Twice},
        {"a second, different filler", {&Twice, &Thrice}, {true, false}, 1, &Twice},
        {"null", {nullptr}, {false}, 1, nullptr},
        {"null over a filler", {&Thrice, nullptr}, {true, false}, 1, &Thrice},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew in each pass, so a case does not see the filler that the case before it left
        // behind.
        const Seam<int(int)>::Scoped empty(number, nullptr);
        const LogCapture log;
        for (std::size_t i = 0; i < c.fills.size(); ++i) {
            // Repeating the filler already in place counts as success. A different one or null is
            // refused with an error, and the standing filler stays.
            EXPECT_EQ(number.Fill(c.fills[i]), c.accepted[i]) << "fill " << i;
        }
        EXPECT_EQ(log.Count(LogLevel::Error), static_cast<std::size_t>(c.errors));
        if (c.errors > 0) {
            EXPECT_TRUE(log.Contains(LogLevel::Error, "Seam Test::Number: filling refused"));
        }
        EXPECT_EQ(number.Filled(), c.standing != nullptr);
        if (c.standing != nullptr) {
            // The filler is identified by its answer: for 5, Twice gives 10 and Thrice 15.
            EXPECT_EQ(number.Call(5), c.standing(5));
        }
    }
}

TEST(Seams, TheGuardedCallGivesTheDefaultWhileUnfilledAndWarnsOnceWhereAsked) {
    const Seam<int(int)>::Scoped noNumber(number, nullptr);
    const Seam<void()>::Scoped noAction(action, nullptr);
    const Seam<std::optional<std::string>(int)>::Scoped noLookup(lookup, nullptr);
    const LogCapture log;
    // The counter is shared with other tests, so it is set to zero before it is relied on.
    calls = 0;
    // The default is the empty value of the return type: 0 for int, nullopt for the optional.
    EXPECT_EQ(number.Call(4), 0);
    EXPECT_EQ(lookup.Call(4), std::nullopt);
    action.Call();
    action.Call();
    action.Call();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u) << "only the seam that asks for it, and once";
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Seam Test::Action is unfilled: nothing happens"));

    ASSERT_TRUE(number.Fill(&Thrice));
    // 3 * 4, from the filler just set, and the counter shows that this was the first call to reach
    // one.
    EXPECT_EQ(number.Call(4), 12);
    EXPECT_EQ(calls, 1);
}

TEST(Seams, AScopedFillReplacesTheFillerAndPutsItBack) {
    const Seam<int(int)>::Scoped outer(number, &Twice);
    EXPECT_EQ(number.Call(1), 2);
    {
        const Seam<int(int)>::Scoped inner(number, &Thrice);
        EXPECT_EQ(number.Call(1), 3) << "a scoped fill is not refused by the one in place";
        {
            // Scopes nest and end in reverse order, each restoring what it found. The answers to 1
            // therefore run 2, 3, 0, 3, 2.
            const Seam<int(int)>::Scoped none(number, nullptr);
            EXPECT_FALSE(number.Filled());
            EXPECT_EQ(number.Call(1), 0);
        }
        EXPECT_EQ(number.Call(1), 3);
    }
    EXPECT_EQ(number.Call(1), 2);

    // The warning is per scope: a test that empties a seam sees it again.
    const Seam<void()>::Scoped first(action, nullptr);
    {
        const LogCapture log;
        action.Call();
        EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    }
    {
        // Opening a new scope makes the warning due again, although the same seam has just warned
        // under the outer one.
        const Seam<void()>::Scoped second(action, nullptr);
        const LogCapture log;
        action.Call();
        EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    }
    const LogCapture log;
    // The end of the inner scope restored the warned state along with the filler, so this call is
    // silent.
    action.Call();
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u) << "the outer scope had already warned";
}

TEST(Seams, AComponentFillsItsSeamUntilItIsDestroyed) {
    // Declared before the world, so it restores the seam after the components have been destroyed.
    const Seam<IGreeter>::Scoped empty(greeter);
    engine::World world;
    Greeter& first = world.CreateGameObject("First").AddComponent<Greeter>();
    Greeter& second = world.CreateGameObject("Second").AddComponent<Greeter>();
    second.word = "Hey";
    {
        const LogCapture log;
        // An empty interface seam also answers with the empty value of the method's return type,
        // here an empty string and 0.
        EXPECT_EQ(greeter.Call(&IGreeter::Greet, std::string("you")), "");
        EXPECT_EQ(greeter.Call(&IGreeter::Count), 0);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "Seam Test::Greeter is unfilled"));
    }
    ASSERT_TRUE(greeter.Fill(first));
    EXPECT_TRUE(greeter.Fill(first)) << "the same component again";
    {
        const LogCapture log;
        EXPECT_FALSE(greeter.Fill(second)) << "another live component";
        EXPECT_TRUE(log.Contains(LogLevel::Error, "Seam Test::Greeter: filling refused"));
    }
    // Get gives the interface and Component the component behind it; for this filler both are the
    // same object.
    EXPECT_EQ(greeter.Get(), &first);
    EXPECT_EQ(greeter.Component(), &first);
    EXPECT_EQ(greeter.Call(&IGreeter::Greet, std::string("you")), "Hello you");

    world.DestroyImmediate(&first.GetGameObject());
    EXPECT_FALSE(greeter.Filled()) << "reads as unfilled once its filler is gone";
    {
        // Handed over as the bare interface, a component is still tracked.
        const Seam<IGreeter>::Scoped empty(greeter);
        Greeter& fourth = world.CreateGameObject("Fourth").AddComponent<Greeter>();
        // The cast hides the component type, so the seam has to discover the component behind the
        // interface at run time in order to track it.
        ASSERT_TRUE(greeter.Fill(static_cast<IGreeter&>(fourth)));
        EXPECT_EQ(greeter.Component(), &fourth);
        world.DestroyImmediate(&fourth.GetGameObject());
        EXPECT_FALSE(greeter.Filled());
    }
    EXPECT_EQ(greeter.Get(), nullptr);
    EXPECT_EQ(greeter.Component(), nullptr);
    // A destroyed filler does not block the seam: the component refused earlier is accepted now.
    ASSERT_TRUE(greeter.Fill(second)) << "the next one may fill it";
    EXPECT_EQ(greeter.Call(&IGreeter::Greet, std::string("you")), "Hey you");
    {
        Greeter& third = world.CreateGameObject("Third").AddComponent<Greeter>();
        third.word = "Yo";
        // Fill would refuse third while second is alive. A scope may replace a live filler because
        // it puts it back.
        const Seam<IGreeter>::Scoped scoped(greeter, third);
        EXPECT_EQ(greeter.Call(&IGreeter::Greet, std::string("you")), "Yo you");
    }
    EXPECT_EQ(greeter.Get(), &second) << "the scope put the live filler back";
    world.DestroyImmediate(&second.GetGameObject());
    EXPECT_FALSE(greeter.Filled());
}

TEST(Seams, AnObjectOfTheWholeRunFillsTheInterfaceFormWithoutAComponent) {
    const Seam<IGreeter>::Scoped empty(greeter);
    // Static because the seam refers to the object without a component to track, so the object has
    // to outlive its time in the seam.
    static PermanentGreeter permanent;
    static PermanentGreeter other;
    ASSERT_TRUE(greeter.Fill(permanent));
    EXPECT_EQ(greeter.Component(), nullptr) << "no component behind it";
    EXPECT_EQ(greeter.Call(&IGreeter::Greet, std::string("there")), "Hi there");
    const LogCapture log;
    // The rule against overwriting holds here as well: another object is refused and the first one
    // stays.
    EXPECT_FALSE(greeter.Fill(other));
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_EQ(greeter.Get(), &permanent);
}

TEST(Seams, TheListingNamesEachUnfilledSeamAtDebugLevel) {
    const Seam<int(int)>::Scoped filled(number, &Twice);
    const Seam<void()>::Scoped unfilled(action, nullptr);
    const Seam<IGreeter>::Scoped noGreeter(greeter);
    const LogCapture log;
    // One of the three is filled, so the listing names two and sums up with "2 of 3".
    SeamBase::LogUnfilled(std::vector<const SeamBase*>{&number, &action, &greeter});
    EXPECT_FALSE(log.Contains(LogLevel::Debug, "Test::Number"));
    EXPECT_TRUE(log.Contains(LogLevel::Debug, "Seam Test::Action is unfilled: nothing happens"));
    EXPECT_TRUE(log.Contains(LogLevel::Debug, "Seam Test::Greeter is unfilled: no greeting"));
    EXPECT_TRUE(log.Contains(LogLevel::Debug, "Seams: 2 of 3 unfilled"));
    // Holds for the WarnOnce seams too: listing them does not raise the level to a warning.
    EXPECT_EQ(log.Count(LogLevel::Debug), log.Entries().size()) << "nothing above debug level";
}

}  // namespace
