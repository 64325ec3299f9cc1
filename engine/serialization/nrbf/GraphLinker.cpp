/*
 * Turns the separately parsed objects of a stream into one connected graph. Run checks that every
 * reference has a target, then that the links form no cycle and no chain over the depth limit, and
 * only then writes the targets into the waiting slots. The order matters: the later steps look
 * objects up with at(), which would throw for an id that the first step had not confirmed. Edges,
 * marks and heights are never reset, so an instance serves one Run.
 */
#include "engine/serialization/nrbf/GraphLinker.h"

#include <algorithm>
#include <utility>

namespace engine::nrbf::detail {

namespace {

// A node without a mark has not been reached yet; looking it up in the map gives 0.
constexpr std::uint8_t kOnPath = 1;
constexpr std::uint8_t kDone = 2;

}  // namespace

GraphLinker::GraphLinker(ParsedGraph& graph, ModelBudget& budget, const ReadLimits& limits,
                         std::string fileName)
    : graph_(graph), budget_(budget), limits_(limits), fileName_(std::move(fileName)) {}

SerialError GraphLinker::ErrorAt(std::size_t offset, std::string what) const {
    return SerialError{std::move(what), offset, fileName_};
}

SerialResult<Value> GraphLinker::Run() {
    if (auto checked = CheckTargets(); !checked) {
        return checked.Error();
    }
    auto root = graph_.objects.find(graph_.rootId);
    if (root == graph_.objects.end()) {
        return ErrorAt(graph_.rootIdOffset, "expected the root id " +
                                                std::to_string(graph_.rootId) +
                                                " to name an object of the stream");
    }
    if (auto shaped = CheckShape(); !shaped) {
        return shaped.Error();
    }
    if (auto patched = Patch(); !patched) {
        return patched.Error();
    }
    return root->second.value;
}

SerialStatus GraphLinker::CheckTargets() const {
    for (const PendingReference& reference : graph_.references) {
        if (!graph_.objects.contains(reference.targetId)) {
            return ErrorAt(reference.offset,
                           "expected a reference to an object of the stream, "
                           "found object id " +
                               std::to_string(reference.targetId) + ", which is never defined");
        }
    }
    return {};
}

SerialStatus GraphLinker::CheckShape() {
    // Nested records add edges just as references do, so a cycle or a long chain that mixes the
    // two is found as well.
    for (const Nesting& nesting : graph_.nestings) {
        edges_[nesting.parentId].push_back(Edge{nesting.childId, nesting.offset});
    }
    for (const PendingReference& reference : graph_.references) {
        // Strings are leaves: only references to records and arrays can close a cycle.
        if (graph_.objects.at(reference.targetId).value.NodeIdentity() != nullptr) {
            edges_[reference.ownerId].push_back(Edge{reference.targetId, reference.offset});
        }
    }
    // Walks start from every object, so parts that the root does not reach are checked too. Marks
    // and heights carry over between walks, so a finished node is not walked again.
    for (std::int32_t id : graph_.order) {
        if (graph_.objects.at(id).value.NodeIdentity() != nullptr && !marks_.contains(id)) {
            if (auto walked = Walk(id); !walked) {
                return walked;
            }
        }
    }
    return {};
}

// Depth-first walk with an explicit stack, so that long chains cannot exhaust the
// call stack; each node and edge is visited once.
SerialStatus GraphLinker::Walk(std::int32_t start) {
    struct Frame {
        std::int32_t id;
        std::size_t next;
    };
    std::vector<Frame> path{{start, 0}};
    marks_[start] = kOnPath;
    while (!path.empty()) {
        // Copied, because the push_back below may move the frames.
        const std::int32_t id = path.back().id;
        const std::vector<Edge>& out = edges_[id];
        if (path.back().next < out.size()) {
            const Edge edge = out[path.back().next++];
            const std::uint8_t mark = marks_[edge.target];
            if (mark == kOnPath) {
                return ErrorAt(edge.offset, "expected an acyclic graph, found object id " +
                                                std::to_string(id) + " referring to object id " +
                                                std::to_string(edge.target) +
                                                ", which contains it (a reference cycle)");
            }
            // A new target's height is not known yet: it reaches this node when the target's frame
            // is popped. A finished target's height can be used at once.
            if (mark == 0) {
                marks_[edge.target] = kOnPath;
                path.push_back({edge.target, 0});
            } else {
                heights_[id] = std::max(heights_[id], heights_[edge.target]);
            }
            continue;
        }
        // All edges are done, so the height is final: in a chain from A to B to C, C gets 1, B
        // gets 2 and A gets 3. With a limit of 2 the error would name A.
        const std::size_t height = heights_[id] + 1;
        heights_[id] = height;
        if (height > limits_.maxDepth) {
            return ErrorAt(graph_.objects.at(id).offset,
                           "expected objects nested at most " + std::to_string(limits_.maxDepth) +
                               " deep, found a longer chain of references from object id " +
                               std::to_string(id));
        }
        marks_[id] = kDone;
        path.pop_back();
        if (!path.empty()) {
            std::size_t& parent = heights_[path.back().id];
            parent = std::max(parent, height);
        }
    }
    return {};
}

SerialStatus GraphLinker::Patch() {
    for (PendingReference& reference : graph_.references) {
        const Value& target = graph_.objects.at(reference.targetId).value;
        if (!SlotAccepts(reference.expected, target)) {
            return ErrorAt(reference.offset, "expected a reference to " +
                                                 DescribeSlot(reference.expected) + ", found " +
                                                 target.Describe());
        }
        // Each reference to a string is charged with the length of the text, so 1,000 references
        // to one text of 1,000 bytes use 1,000,000 bytes of the budget.
        if (const std::string* text = target.AsString(); text && !budget_.Charge(text->size())) {
            return ErrorAt(reference.offset, "the object graph would need more than the limit of " +
                                                 std::to_string(budget_.Limit()) +
                                                 " bytes of memory");
        }
        if (auto* record = std::get_if<std::shared_ptr<ClassRecord>>(&reference.owner)) {
            (*record)->members[reference.index].value = target;
        } else if (auto* objects = std::get_if<std::shared_ptr<ObjectArray>>(&reference.owner)) {
            (*objects)->elements[reference.index] = target;
        } else {
            // The last owner kind holds optional text rather than values, so the string itself is
            // stored; this relies on the slot check above having let nothing but a string through.
            auto& strings = std::get<std::shared_ptr<StringArray>>(reference.owner);
            strings->elements[reference.index] = *target.AsString();
        }
    }
    return {};
}

}  // namespace engine::nrbf::detail
