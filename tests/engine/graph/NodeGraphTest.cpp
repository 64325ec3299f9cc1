/*
 * Defines a small family of node, connection and graph kinds and checks how a graph applies the
 * rules they set. The kinds state their limits by overriding virtual methods, and connecting,
 * choosing a prime node, validating and loading all give results that follow from them. The route
 * matters: a graph built in code can hold a forbidden cycle until Validate reports it, whereas the
 * loader drops the connection and counts a problem. State records its hooks in one list, from
 * which the tests read what was called and in which order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/JsonFields.h"
#include "engine/core/LogCapture.h"
#include "engine/graph/GraphAsset.h"
#include "engine/graph/GraphKinds.h"

namespace engine {
namespace {

// A small state graph of the kind the game builds its missions and its
// campaign on: kinds with limits, a connection kind with an outcome, and a
// node that refuses some children.
class State : public Node {
public:
    // Counts the resets that really happened. A Reset that finds the node resting does not reach
    // OnReset.
    int resets = 0;
    // One list for all hooks, so their order relative to each other can be compared as well.
    std::vector<std::string> hooks;

protected:
    void OnReset() override { ++resets; }
    void OnGraphStarted() override { hooks.push_back("started"); }
    void OnGraphPaused() override { hooks.push_back("paused"); }
    void OnGraphStopped() override { hooks.push_back("stopped"); }
    void OnChildConnected(int index) override { hooks.push_back("child+" + std::to_string(index)); }
    void OnChildDisconnected(int index) override {
        hooks.push_back("child-" + std::to_string(index));
    }
    void OnParentConnected(int index) override {
        hooks.push_back("parent+" + std::to_string(index));
    }
};

// Nothing may lead into an Entry: connecting to it gives TargetFull, and the loader drops such a
// connection.
class Entry final : public State {
public:
    [[nodiscard]] int MaxInConnections() const override { return 0; }
};

// Nothing may lead out of an Exit, and SetPrimeNode refuses it, so a graph cannot begin where it
// has nowhere to go.
class Exit final : public State {
public:
    [[nodiscard]] int MaxOutConnections() const override { return 0; }
    [[nodiscard]] bool CanBePrime() const override { return false; }
};

class Outcome : public Connection {
public:
    std::int32_t outcome = 0;
};

class Routed final : public State {
public:
    // The kind used when Connect is given none. It is also a demand: naming the plain "Connection"
    // for a Routed source fails with WrongKind.
    [[nodiscard]] std::string_view OutConnectionKind() const override { return "Test.Outcome"; }
};

// Keeps only connections to Exit nodes.
class Picky final : public State {
protected:
    // The hook runs when the connection is already in the list, so the index can be used to look
    // at it. Taking it out again here is how a node refuses a child, and Connect then returns
    // Refused.
    void OnChildConnected(int index) override {
        // The base call comes first so that "child+0" is recorded before the "child-0" that
        // Disconnect causes.
        State::OnChildConnected(index);
        Connection& c = *OutConnections()[static_cast<std::size_t>(index)];
        if (dynamic_cast<Exit*>(&c.Target()) == nullptr) {
            // The connection is gone after this call, so `c` must not be used below it.
            GetGraph()->Disconnect(c);
        }
    }
};

// A state holding a list of steps of several kinds, which it reads itself.
class Script final : public State {
public:
    std::vector<std::string> steps;
    std::int32_t speed = 0;

    bool ReadCustomField(std::string_view name, const nlohmann::json& value,
                         JsonReadContext& ctx) override {
        // False leaves the name to the registered fields. That is how "Speed" still reaches
        // `speed` and a misspelt "Sped" is still reported.
        if (name != "Steps") {
            return false;
        }
        for (const nlohmann::json& step : value) {
            // The order of the tests matters: the const operator[] may be used only on an object
            // that has the key, and get<std::string> throws on a value that is not a string.
            if (step.is_object() && step.contains("type") && step["type"].is_string()) {
                steps.push_back(step["type"].get<std::string>());
            } else {
                // A bad step is skipped and the reading goes on. The context adds the file and the
                // node in front of this text and counts it as a problem.
                ctx.Warn("a step needs a \"type\"");
            }
        }
        return true;
    }
};

// Not a State: state graphs refuse it.
class Foreign final : public Node {};

class StateGraph : public Graph {
public:
    // Does not keep AddNode from taking another kind; the answer is used by Validate, which
    // reports the node, and by the loader, which puts a placeholder in its place.
    [[nodiscard]] bool AcceptsNode(const Node& node) const override {
        return dynamic_cast<const State*>(&node) != nullptr;
    }
    [[nodiscard]] bool RequiresPrimeNode() const override { return true; }
};

// Differs from StateGraph only in forbidding cycles, which lets the tests use the same nodes with
// and without that rule.
class Campaign final : public StateGraph {
public:
    [[nodiscard]] bool AllowsCycles() const override { return false; }
};

// Registers the kinds during static initialisation, so the names are known before a test parses
// JSON or passes a kind to Connect. Fields such as "Outcome" can be set from a file because they
// are named here.
const bool kRegistered = [] {
    RegisterKind<State>("Test.State").Base<Node>();
    RegisterKind<Entry>("Test.Entry").Base<State>();
    RegisterKind<Exit>("Test.Exit").Base<State>();
    RegisterKind<Routed>("Test.Routed").Base<State>();
    RegisterKind<Picky>("Test.Picky").Base<State>();
    RegisterKind<Outcome>("Test.Outcome").Base<Connection>().Field("Outcome", &Outcome::outcome);
    RegisterKind<Foreign>("Test.Foreign").Base<Node>();
    RegisterKind<Script>("Test.Script").Base<State>().Field("Speed", &Script::speed);
    RegisterKind<StateGraph>("Test.StateGraph").Base<Graph>();
    RegisterKind<Campaign>("Test.Campaign").Base<StateGraph>();
    return true;
}();

TEST(NodeGraph, ConnectionsKeepTheirOrderAndHonourTheKindsRules) {
    StateGraph g;
    auto& entry = g.AddNode<Entry>();
    auto& a = g.AddNode<State>();
    auto& b = g.AddNode<State>();
    auto& exit = g.AddNode<Exit>();
    auto& routed = g.AddNode<Routed>();
    auto& picky = g.AddNode<Picky>();
    StateGraph other;
    auto& stranger = other.AddNode<State>();

    struct Case {
        Node& source;
        Node& target;
        const char* kind;
        ConnectError expected;
    };
    // The cases build on each other, since each runs on the connections the earlier ones left. A
    // kind more special than the source asks for is accepted, as in a to b with Test.Outcome; a
    // more general one is not, as in routed to b with Connection.
    const Case cases[] = {
        {entry, a, "", ConnectError::None},
        {entry, b, "", ConnectError::None},
        {a, entry, "", ConnectError::TargetFull},
        {exit, a, "", ConnectError::SourceFull},
        {a, stranger, "", ConnectError::NotInGraph},
        {a, b, "Test.Nothing", ConnectError::UnknownKind},
        {routed, a, "", ConnectError::None},
        {routed, b, "Connection", ConnectError::WrongKind},
        {a, b, "Test.Outcome", ConnectError::None},
        {picky, a, "", ConnectError::Refused},
        {picky, exit, "", ConnectError::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source.KindName() + " -> " + c.target.KindName() + " " + c.kind);
        const ConnectResult r = g.Connect(c.source, c.target, c.kind);
        EXPECT_EQ(r.error, c.expected);
        EXPECT_EQ(static_cast<bool>(r), c.expected == ConnectError::None);
    }
    ASSERT_EQ(entry.OutConnections().size(), 2u);
    EXPECT_EQ(&entry.OutConnections()[0]->Target(), &a);
    EXPECT_EQ(&entry.OutConnections()[1]->Target(), &b);
    // The attempt from 'routed' failed with WrongKind, so just the connections from 'entry' and
    // 'a' arrive here, in the order they were made.
    ASSERT_EQ(b.InConnections().size(), 2u);
    EXPECT_EQ(&b.InConnections()[0]->Source(), &entry);
    EXPECT_EQ(&b.InConnections()[1]->Source(), &a);
    EXPECT_EQ(routed.OutConnections()[0]->KindName(), "Test.Outcome");
    EXPECT_NE(dynamic_cast<Outcome*>(routed.OutConnections()[0].get()), nullptr);
    EXPECT_EQ(picky.OutConnections().size(), 1u);
    EXPECT_TRUE(a.InConnections().size() == 2u) << "the refused connection left no trace";
    // The first pair is the refused connection to 'a', added and taken out again. The accepted one
    // to 'exit' then gets index 0 once more.
    const std::vector<std::string> pickyHooks = {"child+0", "child-0", "child+0"};
    EXPECT_EQ(picky.hooks, pickyHooks);

    // The connection to 'b' moves from place 1 to 0, and 'a' loses one incoming connection,
    // keeping the one from 'routed'. An index held across a Disconnect may therefore mean another
    // connection.
    g.Disconnect(*entry.OutConnections()[0]);
    ASSERT_EQ(entry.OutConnections().size(), 1u);
    EXPECT_EQ(&entry.OutConnections()[0]->Target(), &b);
    EXPECT_EQ(a.InConnections().size(), 1u);

    // An Exit cannot be prime by its kind, and 'stranger' belongs to the other graph.
    EXPECT_FALSE(g.SetPrimeNode(&exit));
    EXPECT_FALSE(g.SetPrimeNode(&stranger));
    EXPECT_TRUE(g.SetPrimeNode(&entry));
    EXPECT_EQ(g.PrimeNode(), &entry);
}

TEST(NodeGraph, RecursiveResetSkipsRestingNodesAndConnections) {
    // a -> b -> c, d -> c, and b -> a closing a cycle.
    StateGraph g;
    auto& a = g.AddNode<State>();
    auto& b = g.AddNode<State>();
    auto& c = g.AddNode<State>();
    auto& d = g.AddNode<State>();
    Connection& ab = *g.Connect(a, b).connection;
    Connection& bc = *g.Connect(b, c).connection;
    Connection& dc = *g.Connect(d, c).connection;
    Connection& ba = *g.Connect(b, a).connection;
    a.SetStatus(Status::Success);
    b.SetStatus(Status::Running);
    c.SetStatus(Status::Success);
    ab.SetStatus(Status::Success);
    bc.SetStatus(Status::Success);
    dc.SetStatus(Status::Success);
    ba.SetStatus(Status::Failure);

    // From a the reset goes over ab to b, then over bc to c and over ba back to a, which is
    // already resting; this ends the cycle. d is resting from the start, so nothing goes out from
    // it and dc keeps its Success.
    g.ResetNodes();
    for (State* s : {&a, &b, &c, &d}) {
        EXPECT_EQ(s->GetStatus(), Status::Resting);
    }
    EXPECT_EQ(a.resets, 1);
    EXPECT_EQ(b.resets, 1);
    EXPECT_EQ(c.resets, 1);
    EXPECT_EQ(d.resets, 0) << "a resting node is not reset again";
    EXPECT_EQ(ab.GetStatus(), Status::Resting);
    EXPECT_EQ(bc.GetStatus(), Status::Resting);
    EXPECT_EQ(ba.GetStatus(), Status::Resting);
    EXPECT_EQ(dc.GetStatus(), Status::Success) << "reached only from a resting node";

    // A resting connection is not followed.
    a.SetStatus(Status::Success);
    b.SetStatus(Status::Success);
    a.Reset();
    EXPECT_EQ(b.GetStatus(), Status::Success);
}

TEST(NodeGraph, LifecycleHooksRunInNodeOrder) {
    StateGraph g;
    auto& a = g.AddNode<State>();
    auto& b = g.AddNode<State>();
    g.Start();
    g.Pause();
    g.Pause();
    // This start resumes the paused graph and does not call OnGraphStarted again. The repeated
    // Pause and Stop add no hook either, which leaves three entries from six calls.
    g.Start();
    EXPECT_FALSE(g.IsPaused());
    g.Stop();
    g.Stop();
    const std::vector<std::string> expected = {"started", "paused", "stopped"};
    EXPECT_EQ(a.hooks, expected);
    EXPECT_EQ(b.hooks, expected);
    EXPECT_FALSE(g.IsRunning());
}

TEST(NodeGraph, ValidationReportsWhatTheKindForbids) {
    Campaign g;
    auto& a = g.AddNode<State>();
    auto& b = g.AddNode<State>();
    a.SetId("a");
    b.SetId("b");
    // Gets index 2 and is added although the kind does not take it.
    g.AddNode<Foreign>();
    ASSERT_TRUE(g.Connect(a, b));
    // Connect does not look for cycles, so this succeeds even in a Campaign.
    ASSERT_TRUE(g.Connect(b, a));
    const std::vector<GraphProblem> problems = g.Validate();
    std::vector<std::string> messages;
    for (const GraphProblem& p : problems) {
        // The node is its index, and -1 stands for a problem of the graph as a whole, such as the
        // missing prime node. The cycle is put down to node 1, whose connection leads back to 'a'.
        messages.push_back(std::to_string(p.node) + ": " + p.message);
    }
    const std::vector<std::string> expected = {
        "2: a Test.Campaign graph does not take nodes of kind 'Test.Foreign'",
        "-1: has no prime node",
        "1: the connection to 'a' closes a cycle",
    };
    EXPECT_EQ(messages, expected);
}

TEST(NodeGraph, LoadedStateGraphsKeepConnectionFieldsAndReportTheirProblems) {
    LogCapture log;
    auto asset = GraphAsset::Parse(R"({
        "version": 1, "graph": "Test.Campaign", "prime": "start",
        "nodes": [
          {"id": "start", "kind": "Test.Entry", "out": ["one"]},
          {"id": "one", "kind": "Test.Routed",
           "out": [{"to": "two", "fields": {"Outcome": 2}}, {"to": "end", "active": false}]},
          {"id": "two", "kind": "Test.State", "out": ["one", "start", "end"]},
          {"id": "end", "kind": "Test.Exit", "out": ["start"]},
          {"id": "alien", "kind": "Sequencer"}
        ]})",
                                   "campaign.graph.json");
    ASSERT_TRUE(asset);
    // Some connections break two rules, and one is reported. 'two' to 'start' would also close a
    // cycle but is dropped because an Entry takes no parents; 'end' to 'start' breaks both nodes'
    // limits, and the source's is named.
    const std::pair<const char*, const char*> expected[] = {
        {"node 'two' (Test.State)", "the connection to 'one' closes a cycle"},
        {"node 'two' (Test.State)", "the connection to 'start' is dropped: the target has all"},
        {"node 'end' (Test.Exit)", "the connection to 'start' is dropped: the node has all"},
        {"node 'alien' (Sequencer)", "does not take this kind"},
    };
    for (const auto& [where, what] : expected) {
        bool found = false;
        for (const LogEntry& e : log.Entries()) {
            // The file, the place and the complaint must all be in this one message.
            found |= e.message.find("campaign.graph.json") != std::string::npos &&
                     e.message.find(where) != std::string::npos &&
                     e.message.find(what) != std::string::npos;
        }
        EXPECT_TRUE(found) << where << ": " << what;
    }
    EXPECT_EQ(asset->ProblemCount(), 4);

    auto g = asset->InstantiateAs<Campaign>();
    ASSERT_TRUE(g);
    // What was reported has also been left out, so the instance itself breaks no rule of its kind.
    EXPECT_TRUE(g->Validate().empty());
    const Node& one = *g->FindNode("one");
    // An inactive connection is still there and counts; it is just marked as not active.
    ASSERT_EQ(one.OutConnections().size(), 2u);
    // The file names no connection kind. The cast holds because Routed makes its connections of
    // kind Test.Outcome.
    EXPECT_EQ(static_cast<const Outcome&>(*one.OutConnections()[0]).outcome, 2);
    EXPECT_TRUE(one.OutConnections()[0]->IsActive());
    EXPECT_FALSE(one.OutConnections()[1]->IsActive());
    // Of the three connections in the file, the one to 'end' is left.
    EXPECT_EQ(g->FindNode("two")->OutConnections().size(), 1u);
    EXPECT_TRUE(g->NodeAt(4)->IsPlaceholder());
}

TEST(NodeGraph, KindsReadFieldsTheReflectionCannotDescribe) {
    LogCapture log;
    auto asset = GraphAsset::Parse(R"({"version": 1, "graph": "Test.StateGraph", "prime": "s",
        "nodes": [{"id": "s", "kind": "Test.Script",
                   "fields": {"Steps": [{"type": "Say"}, 3, {"type": "Wait"}],
                              "Speed": 2, "Sped": 1}}]})",
                                   "script.graph.json");
    ASSERT_TRUE(asset);
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "script.graph.json: node 's' (Test.Script): a step needs a \"type\""));
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "script.graph.json: node 's' (Test.Script): Test.Script has no field "
                             "'Sped'"));
    // One for the step 3, which is not an object, and one for "Sped". Neither keeps the asset from
    // loading.
    EXPECT_EQ(asset->ProblemCount(), 2);
    auto g = asset->Instantiate();
    const auto& script = static_cast<const Script&>(*g->PrimeNode());
    // The bad step leaves no gap: "Wait", third in the file, is second here.
    const std::vector<std::string> steps = {"Say", "Wait"};
    EXPECT_EQ(script.steps, steps);
    EXPECT_EQ(script.speed, 2);
}

}  // namespace
}  // namespace engine
