// Feeds arbitrary bytes to the MS-NRBF reader and, for whatever it accepts, to the
// binding helpers and the writer. Stops (a crash for libFuzzer) when an invariant
// breaks: an error without an offset, a consumed size beyond the input, a graph the
// writer refuses, or a rewritten graph that reads back differently.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/serialization/nrbf/Binding.h"
#include "engine/serialization/nrbf/GraphReader.h"
#include "engine/serialization/nrbf/GraphWriter.h"

namespace {

using namespace engine;
using namespace engine::nrbf;

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// Reads every member as each kind a binding layer might ask for; the results only have
// to be well-formed, whether they succeed or fail.
void BindMembers(const ClassRecord& record) {
    RecordBinder binder(record);
    for (const Member& member : record.members) {
        std::int32_t i32 = 0;
        std::int64_t i64 = 0;
        float f = 0;
        double d = 0;
        bool b = false;
        std::string s;
        std::optional<std::string> maybe;
        Float3 v3;
        Float4 v4;
        FloatColor color;
        std::vector<std::int32_t> ints;
        std::vector<std::string> strings;
        for (const SerialStatus& status :
             {binder.Read(member.name, i32), binder.Read(member.name, i64),
              binder.Read(member.name, f), binder.Read(member.name, d), binder.Read(member.name, b),
              binder.Read(member.name, s), binder.Read(member.name, maybe),
              binder.Read(member.name, v3), binder.Read(member.name, v4),
              binder.Read(member.name, color), binder.Read(member.name, ints),
              binder.Read(member.name, strings)}) {
            Check(status.Ok() || !status.Error().what.empty());
        }
    }
    auto items = ListItems(Value::FromRecord(std::make_shared<ClassRecord>(record)));
    Check(items.Ok() || !items.Error().what.empty());
}

// Visits each node once, so that shared subgraphs cost nothing extra.
void Walk(const Value& root) {
    std::unordered_set<const void*> seen;
    std::vector<const Value*> pending{&root};
    while (!pending.empty()) {
        const Value* value = pending.back();
        pending.pop_back();
        if (value->NodeIdentity() != nullptr && !seen.insert(value->NodeIdentity()).second) {
            continue;
        }
        if (const ClassRecord* record = value->AsRecord()) {
            BindMembers(*record);
            for (const Member& member : record->members) {
                pending.push_back(&member.value);
            }
        } else if (const ObjectArray* array = value->AsObjectArray()) {
            for (const Value& element : array->elements) {
                pending.push_back(&element);
            }
        } else if (value->NodeIdentity() != nullptr) {
            auto items = ArrayItems(*value);
            Check(items.Ok());
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::byte> bytes(reinterpret_cast<const std::byte*>(data), size);
    ReadOptions options;
    options.fileName = "fuzz.data";
    options.limits.maxModelBytes = 16u * 1024u * 1024u;
    auto read = ReadGraph(bytes, options);
    if (!read.Ok()) {
        Check(read.Error().offset.has_value() && *read.Error().offset <= size);
        Check(read.Error().file == "fuzz.data" && !read.Error().what.empty());
        return 0;
    }
    Check(read.Value().bytesConsumed <= size);
    const Value& root = read.Value().root;
    Walk(root);

    auto written = WriteGraph(root);
    Check(written.Ok());
    ReadOptions again;
    again.limits.maxModelBytes = 4 * options.limits.maxModelBytes;
    auto reread = ReadGraph(written.Value(), again);
    Check(reread.Ok());
    Check(reread.Value().root == root);
    return 0;
}
