/*
 * Turns graph JSON into a shared asset and makes separate graph instances from it. LoadFile reads
 * the bytes and passes them to Parse, which keeps the parsed definition and builds one trial
 * graph, so that problems are logged and counted at load time. Instantiate builds from the same
 * kept definition again, with reporting off.
 */
#include "engine/graph/GraphAsset.h"

#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/graph/GraphBuilder.h"
#include "engine/graph/GraphLoader.h"
#include "engine/serialization/AtomicFile.h"

namespace engine {

namespace {

constexpr std::size_t kMaxGraphBytes = 16u * 1024u * 1024u;

// Running this initializer registers the loader while the program's static objects are set up, so
// no other code has to call it.
const bool kRegistered = [] {
    Resources::RegisterLoader(".graph.json",
                              [](const std::filesystem::path& file, std::string_view) {
                                  return std::shared_ptr<Asset>(GraphAsset::LoadFile(file));
                              });
    return true;
}();

}  // namespace

std::shared_ptr<GraphAsset> GraphAsset::Parse(std::string_view text, std::string_view file) {
    GraphLoader loader{std::string(file)};
    std::optional<GraphDefinition> definition = loader.Parse(text);
    if (!definition) {
        return nullptr;
    }
    auto asset = std::make_shared<GraphAsset>();
    // Moved into the asset before the builder is made, because the builder keeps only a reference
    // to the definition.
    asset->definition_ = std::move(*definition);
    // A first build reports what the kinds find; later builds repeat it
    // silently.
    GraphBuilder builder(asset->definition_, true);
    // The trial graph is discarded at once. Null means the graph kind could not be made; problems
    // with single nodes do not fail the load.
    if (!builder.Build()) {
        return nullptr;
    }
    asset->problems_ = loader.Problems() + builder.Problems();
    if (asset->problems_ > 0) {
        Debug::LogWarningFormat("{0}: {1} problems; the rest of the graph is kept", file,
                                asset->problems_);
    }
    return asset;
}

std::shared_ptr<GraphAsset> GraphAsset::LoadFile(const std::filesystem::path& file) {
    const auto bytes = ReadFileBytes(file, kMaxGraphBytes);
    if (!bytes.Ok()) {
        Debug::LogWarningFormat("Graph {0} could not be read: {1}", file.string(),
                                bytes.Error().Message());
        return nullptr;
    }
    const std::string text(reinterpret_cast<const char*>(bytes.Value().data()),
                           bytes.Value().size());
    return Parse(text, file.string());
}

std::unique_ptr<Graph> GraphAsset::Instantiate() const {
    GraphBuilder builder(definition_, false);
    return builder.Build();
}

void GraphAsset::ReportWrongKind() const {
    Debug::LogErrorFormat("{0}: the graph is a {1}, not the kind asked for", definition_.file,
                          definition_.graphKind);
}

}  // namespace engine
