#pragma once

// Helpers of the framework's tests: a resource folder made fresh for a test
// (and the caches that point into it reset after), and file writes.

#include <string>

#include "engine/assets/Resources.h"
#include "tests/engine/platform/PlatformTestSupport.h"
#include "tests/support/ScopedSetting.h"
#include "tests/support/TempFolder.h"

namespace framework_test {

using TempFolder = test_support::TempFolder;

// A resource folder for one test: Resources read it while the object lives,
// and the earlier root comes back when it goes.
class ResourceFolder : public TempFolder {
public:
    ResourceFolder() : resources_(Path()) {}

private:
    test_support::ScopedResourcesRoot resources_;
};

}  // namespace framework_test
