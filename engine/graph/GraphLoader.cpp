/*
 * Turns the JSON of a graph into a GraphDefinition, logging and counting problems on the way. The
 * header is checked first, and once the text has parsed it is the one stage that can reject the
 * whole graph; later stages drop or default the bad part and go on. Connections name their targets
 * by id and may point to nodes further down the list, so they wait in pending_, one list per node,
 * until the nodes are read and ResolveConnections turns ids into indices. The prime node is looked
 * up last, in the same node list.
 */
#include "engine/graph/GraphLoader.h"

#include <map>

#include "engine/assets/JsonFields.h"
#include "engine/core/Debug.h"
#include "engine/graph/GraphKinds.h"
#include "engine/graph/VariableTypes.h"

namespace engine {

using nlohmann::json;

namespace {

const std::vector<std::string_view> kTopKeys = {"version", "graph",     "prime",
                                                "root",    "variables", "nodes"};
// "children" and "out" are two spellings of the connection list, as "prime" and "root" are of the
// start node above; ReadNode and ReadPrime choose between them.
const std::vector<std::string_view> kNodeKeys = {
    "id", "kind", "name", "tag", "comment", "position", "fields", "task", "children", "out"};

bool Known(const std::vector<std::string_view>& keys, const std::string& key) {
    for (std::string_view k : keys) {
        if (k == key) {
            return true;
        }
    }
    return false;
}

// Keeps a quoted value short enough for a message: 50 characters of JSON become the first 37 plus
// "...", 40 in all.
std::string Shown(const json& j) {
    std::string text = j.dump();
    return text.size() > 40 ? text.substr(0, 37) + "..." : text;
}

}  // namespace

// Warnings count as problems too; `error` only picks the log level. The count is not reset by
// Parse, so it adds up over all parses of one loader.
void GraphLoader::FileProblem(std::string_view message, bool error) {
    ++problems_;
    if (error) {
        Debug::LogErrorFormat("{0}: {1}", file_, message);
    } else {
        Debug::LogWarningFormat("{0}: {1}", file_, message);
    }
}

// Prints the id and kind as filled in so far, which is why ReadNode sets the id before anything
// can go wrong; until the kind is read the brackets are empty.
void GraphLoader::NodeProblem(const NodeDefinition& node, std::string_view message) {
    ++problems_;
    Debug::LogErrorFormat("{0}: node '{1}' ({2}): {3}", file_, node.id, node.kind, message);
}

std::optional<GraphDefinition> GraphLoader::Parse(std::string_view text) {
    // The last argument turns exceptions off: malformed text comes back as a discarded value,
    // tested next.
    json document = json::parse(text, nullptr, false);
    if (document.is_discarded()) {
        FileProblem("not valid JSON; the graph is not loaded");
        return std::nullopt;
    }
    return Parse(document);
}

std::optional<GraphDefinition> GraphLoader::Parse(const json& document) {
    GraphDefinition out;
    out.file = file_;
    // pending_[i] must belong to out.nodes[i], so both lists start empty together.
    pending_.clear();
    // Also establishes that the document is an object, which the lookups below depend on.
    if (!ReadHeader(document, out)) {
        return std::nullopt;
    }
    if (auto it = document.find("variables"); it != document.end()) {
        ReadVariables(*it, out);
    }
    if (auto it = document.find("nodes"); it != document.end()) {
        ReadNodes(*it, out);
    } else {
        // Only a warning: the result is then a graph without nodes, not a failure.
        FileProblem("has no \"nodes\"", false);
    }
    // Needs the complete node list, or a connection to a later node would look unknown.
    ResolveConnections(out);
    ReadPrime(document, out);
    return out;
}

bool GraphLoader::ReadHeader(const json& document, GraphDefinition& out) {
    if (!document.is_object()) {
        FileProblem("a graph file must be a JSON object; the graph is not loaded");
        return false;
    }
    for (auto it = document.begin(); it != document.end(); ++it) {
        if (!Known(kTopKeys, it.key())) {
            FileProblem(Format("unknown key '{0}' is ignored", it.key()), false);
        }
    }
    auto version = document.find("version");
    // A version that is not an integer, such as "1" in quotes or 1.5, is treated like a missing
    // one: a warning, and the current format is assumed. Only an integer out of range, 0 or 2
    // while kFormatVersion is 1, rejects the file.
    if (version == document.end() || !version->is_number_integer()) {
        FileProblem(Format("no \"version\"; read as version {0}", kFormatVersion), false);
        out.version = kFormatVersion;
    } else if (version->get<std::int64_t>() < 1 || version->get<std::int64_t>() > kFormatVersion) {
        FileProblem(
            Format("format version {0} is not known (this build reads 1 to {1}); the "
                   "graph is not loaded",
                   version->get<std::int64_t>(), kFormatVersion));
        return false;
    } else {
        out.version = version->get<int>();
    }
    auto kind = document.find("graph");
    if (kind == document.end() || !kind->is_string()) {
        FileProblem("no \"graph\" kind; the graph is not loaded");
        return false;
    }
    out.graphKind = kind->get<std::string>();
    const KindInfo* info = GraphKinds::Find(out.graphKind);
    // The factory is tested as well, so an abstract graph kind is refused here, under the same
    // message as an unknown one.
    if (info == nullptr || info->category != KindCategory::Graph || !info->makeGraph) {
        FileProblem(Format("unknown graph kind '{0}'; the graph is not loaded", out.graphKind));
        return false;
    }
    return true;
}

void GraphLoader::ReadVariables(const json& list, GraphDefinition& out) {
    if (!list.is_array()) {
        FileProblem("\"variables\" must be an array; none are read");
        return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        ReadVariable(list[i], i, out);
    }
}

void GraphLoader::ReadVariable(const json& j, std::size_t index, GraphDefinition& out) {
    // The order of the tests matters: operator[] on a const json object requires the key to exist,
    // so contains comes first here and in the checks below.
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string() ||
        j["name"].get<std::string>().empty()) {
        FileProblem(Format("variable #{0} has no name; it is left out", index));
        return;
    }
    VariableDefinition v;
    v.name = j["name"].get<std::string>();
    // Compares with accepted variables only. If the first of two namesakes was left out for a bad
    // type, the second is still taken.
    for (const VariableDefinition& other : out.variables) {
        if (other.name == v.name) {
            FileProblem(Format("variable '{0}' is declared twice; the second is left out", v.name));
            return;
        }
    }
    if (!j.contains("type") || !j["type"].is_string() ||
        VariableTypes::Find(j["type"].get<std::string>()) == nullptr) {
        FileProblem(Format("variable '{0}' has an unknown type {1}; it is left out", v.name,
                           j.contains("type") ? Shown(j["type"]) : std::string("(none)")));
        return;
    }
    v.type = j["type"].get<std::string>();
    // The value is kept as raw JSON, not checked against the type here. Without the key it stays
    // nullopt, which differs from an explicit null, stored as a JSON null.
    if (auto it = j.find("value"); it != j.end()) {
        v.value = *it;
    }
    if (auto it = j.find("bind"); it != j.end()) {
        const json& b = *it;
        // The two halves are set together or not at all; a faulty "bind" costs the binding, not
        // the variable.
        if (b.is_object() && b.contains("component") && b["component"].is_string() &&
            b.contains("property") && b["property"].is_string()) {
            v.bindComponent = b["component"].get<std::string>();
            v.bindMember = b["property"].get<std::string>();
        } else {
            FileProblem(
                Format("variable '{0}': \"bind\" needs \"component\" and \"property\"; "
                       "the variable is not bound",
                       v.name));
        }
    }
    out.variables.push_back(std::move(v));
}

void GraphLoader::ReadNodes(const json& list, GraphDefinition& out) {
    if (!list.is_array()) {
        FileProblem("\"nodes\" must be an array; the graph has no nodes");
        return;
    }
    // With 4097 entries, the one at index 4096 is not read, and connections to its id are later
    // dropped as unknown.
    if (list.size() > kMaxNodes) {
        FileProblem(Format("has {0} nodes; only the first {1} are read", list.size(), kMaxNodes));
    }
    for (std::size_t i = 0; i < list.size() && i < kMaxNodes; ++i) {
        ReadNode(list[i], i, out);
    }
}

void GraphLoader::ReadNode(const json& j, std::size_t index, GraphDefinition& out) {
    NodeDefinition node;
    // Fallback name by position, "#3" for the fourth entry, replaced below when the file gives a
    // usable id.
    node.id = Format("#{0}", index);
    // Added before the early return, so a placeholder has its (empty) list too and pending_ stays
    // in step with out.nodes.
    pending_.emplace_back();
    if (!j.is_object()) {
        NodeProblem(node, "a node must be a JSON object; a placeholder keeps its place");
        out.nodes.push_back(std::move(node));
        return;
    }
    if (auto it = j.find("id");
        it != j.end() && it->is_string() && !it->get<std::string>().empty()) {
        node.id = it->get<std::string>();
    } else {
        NodeProblem(node, "has no id; it is called by its place");
    }
    if (auto it = j.find("kind"); it != j.end() && it->is_string()) {
        node.kind = it->get<std::string>();
    } else {
        NodeProblem(node, "has no kind; a placeholder keeps its place");
    }
    // Runs before this node is appended, so it cannot match itself. The duplicate is kept to hold
    // its index: for ids a, b, a the third node is reported as a repeat of node #0, and
    // connections to a reach node 0.
    for (const NodeDefinition& other : out.nodes) {
        if (other.id == node.id) {
            NodeProblem(node, Format("the id is also node #{0}'s; connections to it go there",
                                     &other - out.nodes.data()));
            break;
        }
    }
    ReadNodeText(j, node);
    if (auto it = j.find("fields"); it != j.end()) {
        if (it->is_object()) {
            node.fields = *it;
        } else {
            NodeProblem(node, "\"fields\" must be an object; they are ignored");
        }
    }
    if (auto it = j.find("task"); it != j.end()) {
        ReadTask(*it, node);
    }
    // The choice is by presence, not validity: with a malformed "out" the node has no connections,
    // even if "children" is sound.
    const bool hasOut = j.contains("out");
    const bool hasChildren = j.contains("children");
    if (hasOut && hasChildren) {
        NodeProblem(node, "has both \"out\" and \"children\"; \"children\" is ignored");
    }
    if (hasOut || hasChildren) {
        // The back of pending_ is the list added for this node above.
        ReadConnections(hasOut ? j["out"] : j["children"], node, pending_.back());
    }
    out.nodes.push_back(std::move(node));
}

void GraphLoader::ReadNodeText(const json& j, NodeDefinition& node) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!Known(kNodeKeys, it.key())) {
            NodeProblem(node, Format("unknown key '{0}' is ignored", it.key()));
        }
    }
    // A missing key is normal and leaves the text empty; a value of the wrong type does the same
    // but is reported.
    const auto text = [&](const char* key, std::string& into) {
        if (auto it = j.find(key); it != j.end()) {
            if (it->is_string()) {
                into = it->get<std::string>();
            } else {
                NodeProblem(node, Format("\"{0}\" must be a string", key));
            }
        }
    };
    text("name", node.name);
    text("tag", node.tag);
    text("comment", node.comment);
    if (auto it = j.find("position"); it != j.end()) {
        JsonReadContext ctx;
        ctx.file = file_;
        ctx.where = Format("node '{0}'", node.id);
        ReadValue(ValueTypeOf<Vector2>(), &node.position, *it, ctx, "position");
        // ReadValue counts its warnings in the context rather than through NodeProblem, so they
        // are added to the total by hand.
        problems_ += ctx.warnings;
    }
}

// Without a usable kind the node is kept and its task stays nullopt; bad "fields" alone leave the
// task with an empty object.
void GraphLoader::ReadTask(const json& j, NodeDefinition& node) {
    if (!j.is_object() || !j.contains("kind") || !j["kind"].is_string()) {
        NodeProblem(node, "\"task\" must be an object with a \"kind\"; the node has no task");
        return;
    }
    TaskDefinition task;
    task.kind = j["kind"].get<std::string>();
    if (auto it = j.find("fields"); it != j.end()) {
        if (it->is_object()) {
            task.fields = *it;
        } else {
            NodeProblem(node, "the task's \"fields\" must be an object; they are ignored");
        }
    }
    node.task = std::move(task);
}

// Fills the pending list rather than node.out, because targets are still ids. An entry without a
// target is dropped; a faulty "kind", "active" or "fields" is reported and that part keeps its
// default.
void GraphLoader::ReadConnections(const json& list, const NodeDefinition& node,
                                  std::vector<PendingConnection>& out) {
    if (!list.is_array()) {
        NodeProblem(node, "its connections must be an array; it has none");
        return;
    }
    for (const json& entry : list) {
        PendingConnection p;
        // Shorthand: "b" means the same as {"to": "b"}, an active connection of the default kind
        // with no fields.
        if (entry.is_string()) {
            p.target = entry.get<std::string>();
            out.push_back(std::move(p));
            continue;
        }
        if (!entry.is_object() || !entry.contains("to") || !entry["to"].is_string()) {
            NodeProblem(
                node, Format("connection {0} has no target (\"to\"); it is dropped", Shown(entry)));
            continue;
        }
        p.target = entry["to"].get<std::string>();
        if (auto it = entry.find("kind"); it != entry.end()) {
            if (it->is_string()) {
                p.connection.kind = it->get<std::string>();
            } else {
                NodeProblem(node, Format("connection to '{0}': \"kind\" must be a name; the "
                                         "default kind is used",
                                         p.target));
            }
        }
        if (auto it = entry.find("active"); it != entry.end()) {
            if (it->is_boolean()) {
                p.connection.active = it->get<bool>();
            } else {
                NodeProblem(node, Format("connection to '{0}': \"active\" must be true or false",
                                         p.target));
            }
        }
        if (auto it = entry.find("fields"); it != entry.end()) {
            if (it->is_object()) {
                p.connection.fields = *it;
            } else {
                NodeProblem(node,
                            Format("connection to '{0}': \"fields\" must be an object", p.target));
            }
        }
        out.push_back(std::move(p));
    }
}

void GraphLoader::ResolveConnections(GraphDefinition& out) {
    std::map<std::string, int, std::less<>> ids;
    for (std::size_t i = 0; i < out.nodes.size(); ++i) {
        // emplace leaves an existing key alone, so the first node with an id owns it, as
        // ReadNode's message about duplicates says.
        ids.emplace(out.nodes[i].id, static_cast<int>(i));
    }
    for (std::size_t i = 0; i < out.nodes.size(); ++i) {
        NodeDefinition& node = out.nodes[i];
        // Kept connections stay in file order and close up over dropped ones: in a graph of a, b,
        // c, a list of b, x, c gives targets 1 and 2, with x reported.
        for (PendingConnection& p : pending_[i]) {
            auto it = ids.find(p.target);
            if (it == ids.end()) {
                NodeProblem(node, Format("connection to unknown node '{0}' is dropped", p.target));
                continue;
            }
            p.connection.target = it->second;
            node.out.push_back(std::move(p.connection));
        }
    }
    pending_.clear();
}

// Neither key present is no problem and leaves prime at -1. A bad value is logged and also leaves
// -1, without failing the load.
void GraphLoader::ReadPrime(const json& document, GraphDefinition& out) {
    const bool hasPrime = document.contains("prime");
    const bool hasRoot = document.contains("root");
    if (hasPrime && hasRoot) {
        FileProblem("has both \"prime\" and \"root\"; \"root\" is ignored", false);
    }
    if (!hasPrime && !hasRoot) {
        return;
    }
    const json& prime = hasPrime ? document["prime"] : document["root"];
    if (!prime.is_string()) {
        FileProblem(Format("the prime node must be named by id, not {0}", Shown(prime)));
        return;
    }
    // The first match wins, so a duplicated id means the same node here as it does for
    // connections.
    for (std::size_t i = 0; i < out.nodes.size(); ++i) {
        if (out.nodes[i].id == prime.get<std::string>()) {
            out.prime = static_cast<int>(i);
            return;
        }
    }
    FileProblem(Format("the prime node '{0}' is not in the graph", prime.get<std::string>()));
}

}  // namespace engine
