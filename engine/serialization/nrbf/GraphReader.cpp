/*
 * Reads a graph in two passes: the parser turns the bytes into separate objects with open
 * references, then the linker checks and fills those references. Both draw on one memory budget,
 * so the limit covers them together.
 */
#include "engine/serialization/nrbf/GraphReader.h"

#include <new>

#include "engine/serialization/BinaryReader.h"
#include "engine/serialization/nrbf/GraphLinker.h"
#include "engine/serialization/nrbf/RecordParser.h"

namespace engine::nrbf {

SerialResult<Document> ReadGraph(std::span<const std::byte> bytes, const ReadOptions& options) {
    // The memory limit keeps allocations small; this catch only keeps a failing
    // allocation from escaping as an exception.
    try {
        BinaryReader in(bytes, options.fileName);
        detail::ModelBudget budget(options.limits.maxModelBytes);
        detail::ParsedGraph graph;
        detail::RecordParser parser(in, options.limits, budget, graph);
        if (!parser.Run()) {
            // The parser's result only says whether it failed; the byte reader holds the error
            // itself.
            return in.Error();
        }
        detail::GraphLinker linker(graph, budget, options.limits, options.fileName);
        auto root = linker.Run();
        if (!root) {
            return root.Error();
        }
        return Document{std::move(root).Value(), graph.bytesConsumed};
    } catch (const std::bad_alloc&) {
        return SerialError{"out of memory while reading the object graph", std::nullopt,
                           options.fileName};
    }
}

}  // namespace engine::nrbf
