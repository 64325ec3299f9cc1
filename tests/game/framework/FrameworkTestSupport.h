#pragma once

// Helpers of the framework's tests: a resource folder made fresh for a test
// (and the caches that point into it reset after), and file writes.

#include <string>

#include "engine/assets/Resources.h"
#include "tests/engine/platform/PlatformTestSupport.h"

namespace framework_test {

// The platform tests' fresh folder (removed with everything in it when the
// object goes), with writes of files below it.
class TempFolder : public platform_test::TempFolder {
public:
    // Writes `text` to the file at `relative` below the folder.
    void Write(const std::string& relative, const std::string& text) const {
        platform_test::WriteText(Path() / relative, text);
    }
};

// A resource folder for one test: Resources read it while the object lives.
class ResourceFolder : public TempFolder {
public:
    ResourceFolder() { engine::Resources::SetRoot(Path()); }
    ~ResourceFolder() { engine::Resources::SetRoot({}); }
};

}  // namespace framework_test
