#pragma once

// Internal to the MS-NRBF reader: checks a ParsedGraph and joins it into one graph.
// Every reference must name a defined object and fit its slot's declared type; the
// graph must be free of cycles and no deeper than the limit. Only then are the
// references filled in, so a rejected input never leaves a cycle of shared nodes.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/serialization/SerialResult.h"
#include "engine/serialization/nrbf/GraphReader.h"
#include "engine/serialization/nrbf/ParsedGraph.h"

namespace engine::nrbf::detail {

class GraphLinker {
public:
    GraphLinker(ParsedGraph& graph, ModelBudget& budget, const ReadLimits& limits,
                std::string fileName);

    // The root value, or the first problem found.
    [[nodiscard]] SerialResult<Value> Run();

private:
    struct Edge {
        std::int32_t target = 0;
        std::size_t offset = 0;  // of the reference or nested record that makes the edge
    };

    [[nodiscard]] SerialError ErrorAt(std::size_t offset, std::string what) const;
    [[nodiscard]] SerialStatus CheckTargets() const;
    [[nodiscard]] SerialStatus CheckShape();
    [[nodiscard]] SerialStatus Walk(std::int32_t start);
    [[nodiscard]] SerialStatus Patch();

    ParsedGraph& graph_;
    ModelBudget& budget_;
    const ReadLimits& limits_;
    std::string fileName_;
    std::unordered_map<std::int32_t, std::vector<Edge>> edges_;
    // Per node: 1 while on the walk's path, 2 when done. Height: nodes on the longest
    // chain that starts at the node.
    std::unordered_map<std::int32_t, std::uint8_t> marks_;
    std::unordered_map<std::int32_t, std::size_t> heights_;
};

}  // namespace engine::nrbf::detail
