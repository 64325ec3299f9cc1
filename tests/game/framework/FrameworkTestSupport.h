#pragma once

// Helpers of the framework's tests: a resource folder made fresh for a test
// (and the caches that point into it reset after), and file writes.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "engine/assets/Resources.h"

namespace framework_test {

// A new empty folder under the system's temporary folder, removed with
// everything in it when the object goes.
class TempFolder {
public:
    TempFolder() {
        std::random_device random;
        path_ =
            std::filesystem::temp_directory_path() /
            ("stealth-framework-" + std::to_string(::getpid()) + "-" + std::to_string(random()));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    [[nodiscard]] const std::filesystem::path& Path() const { return path_; }

    // Writes `text` to the file at `relative` below the folder.
    void Write(const std::string& relative, const std::string& text) const {
        const std::filesystem::path file = path_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary);
        out << text;
    }

private:
    std::filesystem::path path_;
};

// A resource folder for one test: Resources read it while the object lives.
class ResourceFolder : public TempFolder {
public:
    ResourceFolder() { engine::Resources::SetRoot(Path()); }
    ~ResourceFolder() { engine::Resources::SetRoot({}); }
};

}  // namespace framework_test
