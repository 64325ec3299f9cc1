// Feeds arbitrary bytes to the input-script reader as the text of a file.
// Stops (a crash for libFuzzer) when an invariant breaks: a refused text
// without a message naming the file, or an accepted script that, written and
// read again, warns or gives other events.
//
// The seed corpus in corpus/input holds the demo content's input script and
// a few small scripts with one event of each type.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/assets/JsonFile.h"
#include "engine/core/Debug.h"
#include "engine/input/InputScript.h"

namespace {

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Debug::SetConsoleEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto doc = engine::ParseJson(text, "fuzz.json");
    if (!doc.Ok()) {
        Check(doc.Error().Message().find("fuzz.json") != std::string::npos);
        return 0;
    }
    const engine::InputScript script = engine::InputScript::FromJson(doc.Value(), "fuzz.json");
    int warnings = -1;
    const engine::InputScript again =
        engine::InputScript::FromJson(script.ToJson(), "rewritten", &warnings);
    Check(warnings == 0);
    Check(again.events == script.events);
    return 0;
}
