/*
 * Exercises a graph's named, typed variables from direct access up to tasks that use them. A
 * variable holds its own value until BindProperties matches its path to a component member; from
 * then on reads and writes go to that member, until the component is destroyed. Task parameters
 * bind to a variable by name and follow it in the same way. The last tests build whole graphs from
 * JSON and tick them, so parsing, instantiation and the variable tasks are checked together. Where
 * messages matter, a LogCapture is created before the calls that log them.
 */
#include <gtest/gtest.h>

#include <string>

#include "GraphTestSupport.h"
#include "engine/core/LogCapture.h"
#include "engine/core/World.h"
#include "engine/graph/Blackboard.h"
#include "engine/graph/GraphAsset.h"

namespace engine::test {
namespace {

// The gap before 3 shows that conversion uses the numeric value and not the position in the list.
// The value 2 has no enumerator, but the enum can still hold it.
enum class Mood { Calm = 0, Angry = 3 };

TEST(Blackboard, VariablesByNameConvertBetweenCompatibleTypes) {
    Blackboard bb;
    ASSERT_TRUE(bb.AddVariable<std::int32_t>("Count", 2));
    // The refused second add leaves the first variable as it was: the reads below still find an
    // int of 2.
    EXPECT_FALSE(bb.AddVariable<float>("Count")) << "a name is taken once";
    EXPECT_EQ(bb.GetValue<std::int32_t>("Count"), 2);
    EXPECT_EQ(bb.GetValue<std::int64_t>("Count"), 2);
    EXPECT_EQ(bb.GetValue<Mood>("Count"), static_cast<Mood>(2));
    // The result is empty both for a type that does not convert and for an unknown name. The test
    // is for emptiness, not for a value of zero.
    EXPECT_FALSE(bb.GetValue<float>("Count")) << "int does not read as float";
    EXPECT_FALSE(bb.GetValue<std::int32_t>("Nothing"));

    // The write converts to the variable's own type: Angry is stored as the int 3 and the variable
    // stays an int.
    EXPECT_EQ(bb.SetValue<Mood>("Count", Mood::Angry), VariableWrite::Written);
    EXPECT_EQ(bb.GetValue<std::int32_t>("Count"), 3);
    EXPECT_EQ(bb.SetValue<std::string>("Count", "x"), VariableWrite::WrongType);
    // 2^40 does not fit into 32 bits. Plain narrowing would keep the low 32 bits and store 0, so
    // the write is refused instead.
    EXPECT_EQ(bb.SetValue<std::int64_t>("Count", std::int64_t{1} << 40), VariableWrite::WrongType)
        << "out of range";
    // Writing to an unknown name creates the variable with the type of the value, and the result
    // tells the caller that this happened.
    EXPECT_EQ(bb.SetValue<bool>("NeedFindEnemy", false), VariableWrite::Added);
    ASSERT_TRUE(bb.Find("NeedFindEnemy"));
    // Types are compared by address, which relies on there being one type object for bool.
    EXPECT_EQ(&bb.Find("NeedFindEnemy")->Type(), &ValueTypeOf<bool>());
    // Count and NeedFindEnemy; the refused float and the failed lookup added nothing.
    EXPECT_EQ(bb.Count(), 2u);
}

TEST(Blackboard, ReferenceVariablesConvertBetweenObjectsAndComponents) {
    World world;
    GameObject& guard = world.CreateGameObject("guard");
    Sensor& sensor = guard.AddComponent<Sensor>();
    GameObject& crate = world.CreateGameObject("crate");
    Blackboard bb;
    bb.AddVariable<Ref<GameObject>>("Target", Ref<GameObject>(guard));
    bb.AddVariable<Ref<Component>>("Seen", Ref<Component>(&sensor));

    // The variable stores the object, and asking for a Sensor looks up that component on it. The
    // next line goes the other way, from a component to its owner.
    EXPECT_EQ(bb.GetValue<Ref<Sensor>>("Target")->Get(), &sensor) << "the object's component";
    EXPECT_EQ(bb.GetValue<Ref<GameObject>>("Seen")->Get(), &guard) << "the component's object";
    EXPECT_EQ(bb.SetValue("Target", Ref<GameObject>(crate)), VariableWrite::Written);
    // A reference that finds no such component is a present result holding a dead reference, which
    // is why it can be dereferenced here. The float read at the end of the test is different: that
    // type does not convert, so the result itself is empty.
    EXPECT_FALSE(bb.GetValue<Ref<Sensor>>("Target")->IsAlive()) << "no sensor there: none";
    world.DestroyImmediate(&crate);
    // The variable does not keep its object alive; after the destruction the same variable reads
    // as null.
    EXPECT_EQ(bb.GetValue<Ref<GameObject>>("Target")->Get(), nullptr) << "destroyed reads none";
    EXPECT_FALSE(bb.GetValue<float>("Target"));
}

TEST(Blackboard, VariablesBindToFieldsAndPropertiesOfTheOwnersComponents) {
    World world;
    GameObject& guard = world.CreateGameObject("guard");
    Sensor& sensor = guard.AddComponent<Sensor>();
    Blackboard bb;
    // Sets the path and hands the same variable back, so each one below is declared and given its
    // path in one line. The match against a real object is made later by BindProperties.
    const auto bound = [&](auto* variable, const char* component, const char* member) {
        variable->SetBindingPath(component, member);
        return variable;
    };
    // Three paths can be matched and three fail, each for another reason: a component the object
    // lacks, a misspelt member, and a float member behind a bool variable.
    auto* alert = bound(bb.AddVariable<float>("Alert"), "Test.Graph.Sensor", "Alert");
    auto* dead = bound(bb.AddVariable<bool>("IsDead"), "Test.Graph.Sensor", "IsDead");
    auto* state = bound(bb.AddVariable<std::int64_t>("State"), "Test.Graph.SensorBase", "State");
    auto* none = bound(bb.AddVariable<float>("Noise", 7.0f), "Test.Graph.Hearing", "Level");
    auto* typo = bound(bb.AddVariable<float>("Typo"), "Test.Graph.Sensor", "Alrt");
    auto* mistyped = bound(bb.AddVariable<bool>("Mistyped"), "Test.Graph.Sensor", "Alert");
    LogCapture log;
    // The answer is the number of variables bound. One failure does not stop the rest, and each
    // failure logs its own error.
    EXPECT_EQ(bb.BindProperties(guard), 3);
    EXPECT_EQ(log.Count(LogLevel::Error), 3u);
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "'guard': variable 'Noise' (float) cannot bind to "
                             "'Test.Graph.Hearing.Level': the object has no such "
                             "component"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "variable 'Typo'"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "variable 'Mistyped'"));
    EXPECT_FALSE(none->IsBound());
    EXPECT_FALSE(typo->IsBound());
    EXPECT_FALSE(mistyped->IsBound());
    EXPECT_FLOAT_EQ(none->Get(), 7.0f) << "an unbound variable keeps its own value";

    // A field, both ways.
    sensor.alert = 0.75f;
    // The bound variable reads the field on each call, so a change made directly on the component
    // shows without binding again.
    EXPECT_FLOAT_EQ(alert->Get(), 0.75f);
    EXPECT_TRUE(alert->Set(0.5f));
    EXPECT_FLOAT_EQ(sensor.alert, 0.5f);
    // A getter without setter: read, and writes refused (warned once).
    sensor.dead = true;
    EXPECT_TRUE(dead->Get());
    EXPECT_EQ(bb.SetValue("IsDead", false), VariableWrite::ReadOnly);
    EXPECT_EQ(bb.SetValue("IsDead", false), VariableWrite::ReadOnly);
    EXPECT_TRUE(sensor.dead);
    // Two refused writes, one warning: a task that writes on every tick does not flood the log.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "'Test.Graph.Sensor.IsDead'"));
    // A getter and setter, found through a base type name, converted int64 <-> int32.
    EXPECT_EQ(bb.SetValue<std::int32_t>("State", 4), VariableWrite::Written);
    EXPECT_EQ(sensor.State(), 4);
    EXPECT_EQ(sensor.setterCalls, 1);
    EXPECT_EQ(state->Get(), 4);
    // The range is checked before the setter is called, so the call count stays at 1 and the state
    // at 4.
    EXPECT_FALSE(state->Set(std::int64_t{1} << 40)) << "out of range for the setter";
    EXPECT_EQ(sensor.setterCalls, 1) << "the setter was not called with a wrong value";
    EXPECT_EQ(sensor.State(), 4);

    // Once the component is gone the variables hold their own values again.
    world.DestroyImmediate(&sensor);
    EXPECT_FALSE(alert->IsBound());
    // The variable was added without a value, and the 0.5 written while it was bound went to the
    // sensor. Its own value is therefore still 0.
    EXPECT_FLOAT_EQ(alert->Get(), 0.0f);
    EXPECT_TRUE(alert->Set(2.0f));
    EXPECT_FLOAT_EQ(alert->Get(), 2.0f);
}

TEST(TaskParameters, FollowTheirVariableUntilMadeFixed) {
    Blackboard bb;
    auto* speed = bb.AddVariable<float>("Speed", 0.6f);
    bb.AddVariable<std::string>("Name", "guard");
    // A parameter starts out fixed, with a value of its own.
    TaskParameter<float> p = 1.0f;
    EXPECT_FLOAT_EQ(p.Value(), 1.0f);
    // A failed bind reports its reason and leaves the parameter unbound.
    EXPECT_EQ(p.BindTo(bb, "Sped"), ParameterBindResult::NoSuchVariable);
    EXPECT_EQ(p.BindTo(bb, "Name"), ParameterBindResult::WrongType);
    EXPECT_FALSE(p.IsBound());
    ASSERT_EQ(p.BindTo(bb, "Speed"), ParameterBindResult::Bound);
    EXPECT_FLOAT_EQ(p.Value(), 0.6f);
    speed->Set(0.9f);
    EXPECT_FLOAT_EQ(p.Value(), 0.9f);
    p.SetValue(0.3f);
    EXPECT_FLOAT_EQ(speed->Get(), 0.3f) << "writing a bound parameter writes the variable";

    TaskParameter<double> wide;
    ASSERT_EQ(wide.BindTo(bb, "Speed"), ParameterBindResult::Bound);
    // The float 0.3 widened to double is about 0.300000012, so the expected value must be 0.3f;
    // the double 0.3 would not match.
    EXPECT_DOUBLE_EQ(wide.Value(), 0.3f);

    // SetFixed cuts the tie to the variable, whereas SetValue keeps it and writes through. After
    // the cut SetValue changes only the parameter's own value, so speed stays at 0.1.
    p.SetFixed(5.0f);
    EXPECT_FALSE(p.IsBound());
    speed->Set(0.1f);
    EXPECT_FLOAT_EQ(p.Value(), 5.0f) << "a fixed parameter no longer follows the variable";
    p.SetValue(6.0f);
    EXPECT_FLOAT_EQ(speed->Get(), 0.1f);
    EXPECT_FLOAT_EQ(p.Value(), 6.0f);
}

// CompareVariable under a condition node: `Variable op Value`.
Status Compare(const std::string& type, const std::string& variable, const std::string& op,
               const std::string& value) {
    // The pieces go into the JSON as they are, so a string value must bring its own quotes. Both
    // variables get the same type, and the right-hand side reaches the task through a binding to
    // W.
    const std::string text = R"({"version": 1, "graph": "BehaviourTree", "prime": "c",
        "variables": [{"name": "V", "type": ")" +
                             type + R"(", "value": )" + variable + R"(},
                      {"name": "W", "type": ")" +
                             type + R"(", "value": )" + value + R"(}],
        "nodes": [{"id": "c", "kind": "ConditionNode", "task": {"kind": "CompareVariable",
                   "fields": {"Variable": "V", "Operation": ")" +
                             op + R"(", "Value": {"bind": "W"}}}}]})";
    auto asset = GraphAsset::Parse(text, "compare");
    if (!asset) {
        // No row expects Resting, so a graph that fails to parse shows up as a failed comparison.
        return Status::Resting;
    }
    auto tree = asset->Instantiate();
    // The tree must be started before the tick. The condition is the prime node, so the status of
    // the tick is the result of the comparison.
    tree->Start();
    return tree->Tick();
}

TEST(VariableTasks, CompareVariableOperations) {
    struct Case {
        const char* type;
        const char* a;
        const char* op;
        const char* b;
        Status expected;
    };
    // LessOrEqual with 3 and 3 covers the boundary. Strings can be compared for equality but have
    // no order, so Less gives Error, which is kept apart from a comparison that is merely false.
    const Case cases[] = {
        {"int", "3", "Equal", "3", Status::Success},
        {"int", "3", "NotEqual", "3", Status::Failure},
        {"int", "2", "Less", "3", Status::Success},
        {"int", "3", "LessOrEqual", "3", Status::Success},
        {"float", "3.5", "Greater", "3", Status::Success},
        {"float", "3", "GreaterOrEqual", "3.5", Status::Failure},
        {"string", "\"a\"", "Equal", "\"a\"", Status::Success},
        {"bool", "true", "NotEqual", "false", Status::Success},
        {"Vector3", "[1, 2, 3]", "Equal", "[1, 2, 3]", Status::Success},
        {"string", "\"a\"", "Less", "\"b\"", Status::Error},
    };
    LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.a + " " + c.op + " " + c.b);
        EXPECT_EQ(Compare(c.type, c.a, c.op, c.b), c.expected);
    }
    EXPECT_TRUE(log.Contains(LogLevel::Error, "variable 'V' (string) has no order to compare by"));
}

TEST(VariableTasks, SetVariableWritesAFixedOrBoundValueAndMissingVariablesAreErrors) {
    LogCapture log;
    auto asset = GraphAsset::Parse(R"({"version": 1, "graph": "BehaviourTree", "prime": "s",
        "variables": [{"name": "Timer", "type": "float", "value": 0},
                      {"name": "Duration", "type": "float", "value": 30},
                      {"name": "Count", "type": "int", "value": 1}],
        "nodes": [
          {"id": "s", "kind": "Sequencer", "children": ["fixed", "bound", "missing"]},
          {"id": "fixed", "kind": "ActionNode",
           "task": {"kind": "SetVariable", "fields": {"Variable": "Count", "Value": 7}}},
          {"id": "bound", "kind": "ActionNode",
           "task": {"kind": "SetVariable", "fields": {"Variable": "Timer",
                                                      "Value": {"bind": "Duration"}}}},
          {"id": "missing", "kind": "ActionNode",
           "task": {"kind": "SetVariable", "fields": {"Variable": "Nope", "Value": 1}}}]})",
                                   "set.graph.json");
    // Naming a missing variable is logged while parsing but does not reject the graph; the task
    // fails only when it runs.
    ASSERT_TRUE(asset);
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "node 'missing' (ActionNode): task 'SetVariable': the graph has no "
                             "variable 'Nope'"));
    auto tree = asset->Instantiate();
    tree->Start();
    // Drops the message from parsing, so the check after the tick can only be met by a message
    // from the tick.
    log.Clear();
    // The sequencer reaches the missing variable last, so the first two writes have already
    // happened and stand: Count is 7, and Timer has taken 30 from Duration.
    EXPECT_EQ(tree->Tick(), Status::Error);
    EXPECT_EQ(tree->GetBlackboard().GetValue<std::int32_t>("Count"), 7);
    EXPECT_EQ(tree->GetBlackboard().GetValue<float>("Timer"), 30.0f);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Task 'SetVariable' of node 'missing'"));
    // The text shows the word "value" for a fixed value and the variable's name for a bound one.
    EXPECT_EQ(tree->FindNode("fixed")->GetTask()->Info(), "Count = value");
    EXPECT_EQ(tree->FindNode("bound")->GetTask()->Info(), "Timer = Duration");
}

}  // namespace
}  // namespace engine::test
