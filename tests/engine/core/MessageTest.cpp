/*
 * Checks two ways to reach behaviours: messages sent by name to an object's components, and
 * per-type lists of live instances. For a message, ReceiveMessage looks the name up in a static
 * table and falls back to its base class; a missing receiver or a wrong argument type ends up as
 * an error in the log. The list tests destroy or add instances in the middle of a walk and count
 * the visits, since a walk must skip destroyed entries.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/LiveList.h"
#include "engine/core/LogCapture.h"
#include "engine/core/World.h"

namespace engine {
namespace {

class Voice : public Behaviour {
public:
    std::vector<std::string> heard;

    bool ReceiveMessage(std::string_view name, const MessageArg& arg) override {
        // Built on the first call and shared by all instances of the type. Handlers may take no
        // argument or one, and the parameter type, such as int for OnNoise, is what the sent value
        // must match.
        static const MessageTable<Voice> table{{"OnDeathEvent", &Voice::OnDeath},
                                               {"OnNoiseEvent", &Voice::OnNoise}};
        // The base is asked only when Dispatch returns false, and the result tells the sender
        // whether anyone answered.
        return table.Dispatch(*this, name, arg) || Behaviour::ReceiveMessage(name, arg);
    }

private:
    void OnDeath() { heard.push_back("death"); }
    void OnNoise(int loudness) { heard.push_back("noise" + std::to_string(loudness)); }
};

// Derived type: answers one more name and keeps its base's.
class LoudVoice : public Voice {
public:
    bool ReceiveMessage(std::string_view name, const MessageArg& arg) override {
        static const MessageTable<LoudVoice> table{{"OnSawEvent", &LoudVoice::OnSaw}};
        // The own table is tried first, then Voice's, so LoudVoice can add names without repeating
        // those of its base.
        return table.Dispatch(*this, name, arg) || Voice::ReceiveMessage(name, arg);
    }

private:
    void OnSaw() { heard.push_back("saw"); }
};

TEST(Message, SentByNameToEveryComponentWithArgument) {
    World world;
    GameObject& guard = world.CreateGameObject("guard");
    auto& a = guard.AddComponent<Voice>();
    auto& b = guard.AddComponent<LoudVoice>();
    guard.SendMessage("OnDeathEvent");
    guard.SendMessage("OnNoiseEvent", 3);
    // Known to the LoudVoice alone, so a's list stays at two entries.
    guard.SendMessage("OnSawEvent");
    EXPECT_EQ(a.heard, (std::vector<std::string>{"death", "noise3"}));
    EXPECT_EQ(b.heard, (std::vector<std::string>{"death", "noise3", "saw"}));
}

TEST(Message, MissingReceiverIsAnErrorOnlyWhenRequired) {
    World world;
    LogCapture log;
    GameObject& guard = world.CreateGameObject("guard");
    guard.AddComponent<Voice>();
    guard.SendMessage("OnUnknown", {}, SendMessageOptions::DontRequireReceiver);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    // With no options given, a receiver is required, and the error names both the message and the
    // object.
    guard.SendMessage("OnUnknown");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "OnUnknown"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "'guard'"));
}

TEST(Message, WrongArgumentTypeIsReportedAndNotDelivered) {
    World world;
    LogCapture log;
    GameObject& guard = world.CreateGameObject("guard");
    auto& v = guard.AddComponent<Voice>();
    // A string where OnNoise takes an int: the name matches but the value must not be converted or
    // passed on.
    guard.SendMessage("OnNoiseEvent", std::string("loud"));
    EXPECT_TRUE(v.heard.empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "OnNoiseEvent"));
}

TEST(Message, BroadcastReachesActiveDescendantsOnly) {
    World world;
    GameObject& root = world.CreateGameObject("root");
    GameObject& on = world.CreateGameObject("on");
    GameObject& off = world.CreateGameObject("off");
    on.GetTransform().SetParent(&root.GetTransform());
    off.GetTransform().SetParent(&root.GetTransform());
    auto& onVoice = on.AddComponent<Voice>();
    auto& offVoice = off.AddComponent<Voice>();
    // Both children hang under the same root and have a Voice, so the active flag is the only
    // difference that can matter.
    off.SetActive(false);
    root.BroadcastMessage("OnDeathEvent");
    EXPECT_EQ(onVoice.heard.size(), 1u);
    EXPECT_TRUE(offVoice.heard.empty());
}

// The base class keeps the list by itself, with no hooks written here, unlike Registered below.
class Tracked : public Behaviour, public LiveInstance<Tracked> {};

TEST(LiveInstance, FollowsCreationAndDestructionAndSurvivesChangesDuringTheWalk) {
    World world;
    // The list belongs to the type and not to a world, so the counts below hold only if it starts
    // empty.
    ASSERT_EQ(Tracked::Instances().size(), 0u);
    GameObject& a = world.CreateGameObject("a");
    a.AddComponent<Tracked>();
    GameObject& b = world.CreateGameObject("b");
    b.AddComponent<Tracked>();
    EXPECT_EQ(Tracked::Instances().size(), 2u);

    int visited = 0;
    Tracked::ForEachInstance([&](Tracked& t) {
        ++visited;
        if (&t.GetGameObject() == &a) {
            world.DestroyImmediate(&b);  // the walk must skip b now
            world.CreateGameObject("c").AddComponent<Tracked>();
        }
    });
    // Only a is visited: b is gone before its turn, and c joined after the walk had begun.
    // Afterwards a and c make up the two instances.
    EXPECT_EQ(visited, 1);
    EXPECT_EQ(Tracked::Instances().size(), 2u);
}

class Registered : public Behaviour {
protected:
    void OnEnable() override { LiveList<Registered>::Add(*this); }
    // Disabling and destroying both end in OnDisable, so this one call keeps destroyed objects out
    // of the list.
    void OnDisable() override { LiveList<Registered>::Remove(*this); }
};

TEST(LiveList, RegisteredWhileEnabledAndWalkSkipsTheDestroyed) {
    World world;
    auto& a = world.CreateGameObject("a").AddComponent<Registered>();
    auto& b = world.CreateGameObject("b").AddComponent<Registered>();
    EXPECT_EQ(LiveList<Registered>::Count(), 2u);
    a.SetEnabled(false);
    EXPECT_FALSE(LiveList<Registered>::Contains(a));
    a.SetEnabled(true);
    // The order is now b, a. The walk below relies on it, since its first visit must not be to the
    // object it destroys.
    ASSERT_EQ(LiveList<Registered>::View().front(), &b) << "re-enabled a joined at the end";
    int visited = 0;
    LiveList<Registered>::ForEach([&](Registered&) {
        ++visited;
        if (visited == 1) {
            world.DestroyImmediate(&a.GetGameObject());
        }
    });
    EXPECT_EQ(visited, 1) << "a was destroyed by the walk's first visit";
    EXPECT_EQ(LiveList<Registered>::Count(), 1u);
}

}  // namespace
}  // namespace engine
