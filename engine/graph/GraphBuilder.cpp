/*
 * Builds a graph from a definition in passes that depend on each other: variables, nodes with
 * their fields and tasks, connections, cycle removal, prime node, task binding and validation. The
 * node list of the graph matches that of the definition index for index, since a node that cannot
 * be used is replaced by a placeholder; connections, the prime node and problem reports rely on
 * this. Faults go to Problem or to a read context's warnings, both are counted, and the build
 * carries on unless the graph kind itself cannot be made.
 */
#include "engine/graph/GraphBuilder.h"

#include "engine/assets/Resources.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/graph/GraphKinds.h"
#include "engine/graph/Task.h"
#include "engine/graph/VariableTypes.h"

namespace engine {

namespace {

// Keeps the place of a node that could not be made, so that the indices of
// the nodes after it stay what the file says. It takes no connections and
// answers Error.
class PlaceholderNode final : public Node {
public:
    [[nodiscard]] int MaxInConnections() const override { return 0; }
    [[nodiscard]] int MaxOutConnections() const override { return 0; }
    // Makes Graph::SetPrimeNode refuse a placeholder; SetPrime then words its message for that
    // case.
    [[nodiscard]] bool CanBePrime() const override { return false; }
    [[nodiscard]] bool IsPlaceholder() const override { return true; }

protected:
    Status OnExecute(Component* /*agent*/, Blackboard& /*blackboard*/) override {
        return Status::Error;
    }
};

std::string_view ConnectProblem(ConnectError error) {
    switch (error) {
        case ConnectError::SourceFull:
            return "the node has all the outgoing connections its kind allows";
        case ConnectError::TargetFull:
            return "the target has all the incoming connections its kind allows";
        case ConnectError::UnknownKind:
            return "the connection kind is unknown";
        case ConnectError::WrongKind:
            return "the connection kind is not one this node makes";
        case ConnectError::Refused:
            return "the node refused it";
        case ConnectError::NotInGraph:
        case ConnectError::None:
            break;
    }
    return "it cannot be made";
}

}  // namespace

// Each context starts its own warning count, which the user of the context has to add to
// ctxWarnings_ once reading is done, or Problems() misses those warnings.
JsonReadContext GraphBuilder::Context(std::string where) const {
    JsonReadContext ctx;
    ctx.file = def_.file;
    ctx.where = std::move(where);
    ctx.report = report_;
    ctx.loadAsset = &Resources::LoadAsset;
    return ctx;
}

// Counts the problem even when reporting is off, so a silent build gives the same totals. A node
// of -1, or one outside the definition's list, is logged with the file name alone.
void GraphBuilder::Problem(int node, std::string_view message) {
    ++problems_;
    if (!report_) {
        return;
    }
    if (node >= 0 && static_cast<std::size_t>(node) < def_.nodes.size()) {
        const NodeDefinition& n = def_.nodes[static_cast<std::size_t>(node)];
        Debug::LogErrorFormat("{0}: node '{1}' ({2}): {3}", def_.file, n.id, n.kind, message);
    } else {
        Debug::LogErrorFormat("{0}: {1}", def_.file, message);
    }
}

std::unique_ptr<Graph> GraphBuilder::Build() {
    std::unique_ptr<Graph> graph = GraphKinds::MakeGraph(def_.graphKind);
    if (!graph) {
        Problem(-1, Format("graph kind '{0}' cannot be made", def_.graphKind));
        return nullptr;
    }
    BuildVariables(*graph);
    for (std::size_t i = 0; i < def_.nodes.size(); ++i) {
        // MakeNode gives exactly one node for each definition, so definition 5 becomes the node at
        // index 5 even if some before it could not be made.
        graph->AddNode(MakeNode(*graph, i));
    }
    BuildConnections(*graph);
    BreakCycles(*graph);
    SetPrime(*graph);
    // Needs the variables from the first pass, as task parameters are resolved against the
    // finished blackboard.
    BindTasks(*graph);
    ReportValidation(*graph);
    return graph;
}

void GraphBuilder::BuildVariables(Graph& graph) {
    if (def_.variables.empty()) {
        return;
    }
    if (!graph.UsesBlackboard()) {
        Problem(-1, Format("a {0} graph has no blackboard; its {1} variables are ignored",
                           def_.graphKind, def_.variables.size()));
        return;
    }
    for (const VariableDefinition& v : def_.variables) {
        const VariableType* type = VariableTypes::Find(v.type);
        if (type == nullptr) {
            // Skipped without a call to Problem, because GraphAsset::Parse adds the loader's count
            // to this one and the fault would count twice.
            continue;  // reported by the loader
        }
        std::unique_ptr<Variable> variable = type->make(v.name);
        if (v.value) {
            JsonReadContext ctx = Context(Format("variable '{0}'", v.name));
            variable->ReadJson(*v.value, ctx);
            ctxWarnings_ += ctx.warnings;
        }
        if (!v.bindComponent.empty()) {
            variable->SetBindingPath(v.bindComponent, v.bindMember);
        }
        graph.GetBlackboard().Add(std::move(variable));
    }
}

// Never returns null. A placeholder still gets the authored id, kind and name, so later messages
// can refer to it as the file does.
std::unique_ptr<Node> GraphBuilder::MakeNode(const Graph& graph, std::size_t index) {
    const NodeDefinition& def = def_.nodes[index];
    const int at = static_cast<int>(index);
    std::unique_ptr<Node> node;
    if (!def.kind.empty()) {
        node = GraphKinds::MakeNode(def.kind);
        if (!node) {
            const KindInfo* k = GraphKinds::Find(def.kind);
            // MakeNode gives null for both cases; looking the kind up tells a registered node kind
            // that cannot be instantiated from a name that is not a node kind at all.
            Problem(at, k != nullptr && k->category == KindCategory::Node
                            ? "the kind is abstract; a placeholder keeps its place"
                            : "unknown node kind; a placeholder keeps its place");
        } else if (!graph.AcceptsNode(*node)) {
            Problem(at, Format("a {0} graph does not take this kind; a placeholder keeps its place",
                               def_.graphKind));
            node.reset();
        }
    }
    if (!node) {
        node = std::make_unique<PlaceholderNode>();
    }
    node->id_ = def.id;
    node->kind_ = def.kind;
    node->name_ = def.name;
    node->tag_ = def.tag;
    node->comment_ = def.comment;
    node->position_ = def.position;
    // A placeholder has none of the authored fields, so reading them would only add a warning for
    // each on top of the problem already reported.
    if (!node->IsPlaceholder()) {
        ReadNodeFields(*node, def);
        BuildTask(*node, def);
    }
    return node;
}

// Expects a context that has not been counted before, since its whole warning total is added at
// the end. The custom reader is asked first and can therefore take over a name that is also a
// reflected field.
void GraphBuilder::ReadFieldsOf(
    const TypeDescription* type, void* self, const std::string& kind, const nlohmann::json& fields,
    JsonReadContext& ctx,
    const std::function<bool(const std::string&, const nlohmann::json&)>& custom) {
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        if (custom(it.key(), it.value())) {
            continue;
        }
        const auto at =
            type != nullptr ? type->LocateField(it.key(), self) : TypeDescription::FieldAt{};
        // A reflected field without the authored flag is treated like an unknown name, so a file
        // cannot set it.
        if (at.field == nullptr || (at.field->flags & kAuthored) == 0) {
            ctx.Warn(Format("{0} has no field '{1}'; it is ignored", kind, it.key()));
            continue;
        }
        ReadValue(*at.field->type, at.address, it.value(), ctx, at.field->name);
    }
    ctxWarnings_ += ctx.warnings;
}

void GraphBuilder::ReadNodeFields(Node& node, const NodeDefinition& def) {
    if (def.fields.empty()) {
        return;
    }
    JsonReadContext ctx = Context(Format("node '{0}' ({1})", def.id, def.kind));
    // typeid gives the node's actual class and dynamic_cast to void* the start of that complete
    // object. The two must go together, because field addresses are worked out from that start,
    // which may differ from the address of the Node base.
    ReadFieldsOf(TypeRegistry::Find(typeid(node)), dynamic_cast<void*>(&node), def.kind, def.fields,
                 ctx, [&](const std::string& name, const nlohmann::json& value) {
                     return node.ReadCustomField(name, value, ctx);
                 });
}

void GraphBuilder::BuildTask(Node& node, const NodeDefinition& def) {
    if (!def.task) {
        return;
    }
    // The index comes from the position in the definition list, so def must be an element of that
    // list and not a copy: the third element gives 2.
    const int at = static_cast<int>(&def - def_.nodes.data());
    std::unique_ptr<Task> task = GraphKinds::MakeTask(def.task->kind);
    if (!task) {
        Problem(at, Format("unknown task kind '{0}'; the node has no task", def.task->kind));
        return;
    }
    // Fields are read before SetTask takes ownership, so the node is handed a task with its
    // authored values in place.
    ReadTaskFields(*task, def);
    if (!node.SetTask(std::move(task))) {
        Problem(at, Format("this kind takes no task of kind '{0}'; the task is dropped",
                           def.task->kind));
    }
}

void GraphBuilder::ReadTaskFields(Task& task, const NodeDefinition& def) {
    JsonReadContext ctx = Context(Format("node '{0}' task '{1}'", def.id, def.task->kind));
    ReadFieldsOf(TypeRegistry::Find(typeid(task)), dynamic_cast<void*>(&task), def.task->kind,
                 def.task->fields, ctx, [&](const std::string& name, const nlohmann::json& value) {
                     // Parameters are looked up by name ahead of reflected fields. A parameter
                     // that is found claims the key even if its value is bad, which avoids a
                     // second warning about an unknown field.
                     ParameterBase* p = GraphKinds::FindParameter(task, name);
                     if (p != nullptr) {
                         p->ReadAuthored(value, ctx, name);
                     }
                     return p != nullptr;
                 });
}

void GraphBuilder::BuildConnections(Graph& graph) {
    for (std::size_t i = 0; i < def_.nodes.size(); ++i) {
        Node& source = *graph.NodeAt(static_cast<int>(i));
        const auto& out = def_.nodes[i].out;
        if (source.IsPlaceholder()) {
            // A node with an empty kind loses its connections without a message here, just as
            // MakeNode reports nothing for it.
            if (!out.empty() && !def_.nodes[i].kind.empty()) {
                Problem(source.Index(), "the node could not be made; its connections are dropped");
            }
            continue;
        }
        for (const ConnectionDefinition& c : out) {
            BuildConnection(graph, source, c);
        }
    }
}

void GraphBuilder::BuildConnection(Graph& graph, Node& source, const ConnectionDefinition& def) {
    // The target must already be a valid index into the node list, as NodeAt gives null outside
    // it.
    Node& target = *graph.NodeAt(def.target);
    // Checked before Connect so that the message names the real cause and not the placeholder's
    // limit of 0 incoming connections.
    if (target.IsPlaceholder()) {
        Problem(source.Index(), Format("the connection to '{0}' is dropped: that node could not "
                                       "be made",
                                       target.Id()));
        return;
    }
    const ConnectResult made = graph.Connect(source, target, def.kind);
    if (!made) {
        Problem(source.Index(), Format("the connection to '{0}' is dropped: {1}", target.Id(),
                                       ConnectProblem(made.error)));
        return;
    }
    // The connected hooks have already run inside Connect, so they see the connection before its
    // authored active flag and fields are applied.
    made.connection->SetActive(def.active);
    if (def.fields.empty()) {
        return;
    }
    Connection& connection = *made.connection;
    JsonReadContext ctx =
        Context(Format("node '{0}' connection to '{1}'", source.Id(), target.Id()));
    ReadFieldsOf(TypeRegistry::Find(typeid(connection)), dynamic_cast<void*>(&connection),
                 connection.KindName(), def.fields, ctx,
                 [&](const std::string& name, const nlohmann::json& value) {
                     return connection.ReadCustomField(name, value, ctx);
                 });
}

void GraphBuilder::BreakCycles(Graph& graph) {
    if (graph.AllowsCycles()) {
        return;
    }
    // The list is complete before the first removal, so disconnecting does not disturb the walk.
    // With nodes a, b, c and connections a to b, b to c and c to a, the walk starts at a and only
    // c to a is dropped.
    for (Connection* c : graph.FindCycleConnections()) {
        // Reported first, because Disconnect destroys the connection that the message reads from.
        Problem(c->Source().Index(),
                Format("the connection to '{0}' closes a cycle; it is dropped", c->Target().Id()));
        graph.Disconnect(*c);
    }
}

void GraphBuilder::SetPrime(Graph& graph) {
    // A negative index means that no prime node was given; if the kind requires one, the
    // validation at the end reports it.
    if (def_.prime < 0) {
        return;
    }
    Node* prime = graph.NodeAt(def_.prime);
    if (prime == nullptr) {
        return;
    }
    if (!graph.SetPrimeNode(prime)) {
        Problem(def_.prime, prime->IsPlaceholder()
                                ? "cannot be the prime node: it could not be made"
                                : "this kind cannot be the prime node");
    }
}

void GraphBuilder::BindTasks(Graph& graph) {
    const Blackboard& blackboard = graph.GetBlackboard();
    for (const auto& node : graph.Nodes()) {
        Task* task = node->GetTask();
        if (task == nullptr) {
            continue;
        }
        const int at = node->Index();
        // The task's own hook runs before its parameters are resolved. A problem from either is
        // counted and the remaining parameters and tasks are still bound.
        if (auto problem = task->OnBind(blackboard)) {
            Problem(at, Format("task '{0}': {1}", task->KindName(), *problem));
        }
        JsonReadContext ctx =
            Context(Format("node '{0}' task '{1}'", node->Id(), task->KindName()));
        GraphKinds::ForEachParameter(*task, [&](const std::string& name, ParameterBase& p) {
            if (auto problem = p.Resolve(blackboard, ctx, name)) {
                Problem(at, Format("task '{0}': {1}", task->KindName(), *problem));
            }
        });
        ctxWarnings_ += ctx.warnings;
    }
}

void GraphBuilder::ReportValidation(const Graph& graph) {
    // Runs last so that it judges the graph after dropped connections and the choice of prime
    // node. A problem of the whole graph carries -1, which Problem logs without a node.
    for (const GraphProblem& p : graph.Validate()) {
        Problem(p.node, p.message);
    }
}

}  // namespace engine
