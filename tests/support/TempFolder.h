#pragma once

// A fresh folder for one test under the system's temporary folder, named
// "stealth-<label>-<process>-<random>" so that parallel test processes never
// share one, and removed with everything in it when the object goes.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>

namespace test_support {

class TempFolder {
public:
    explicit TempFolder(const std::string& label = "test") {
        std::random_device random;
        path_ = std::filesystem::temp_directory_path() /
                ("stealth-" + label + "-" + std::to_string(::getpid()) + "-" +
                 std::to_string(random()));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    [[nodiscard]] const std::filesystem::path& Path() const { return path_; }
    [[nodiscard]] std::filesystem::path operator/(const std::string& name) const {
        return path_ / name;
    }

    // Writes `text` to the file at `relative` below the folder, making the
    // folders on the way.
    void Write(const std::string& relative, const std::string& text) const {
        const std::filesystem::path file = path_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    }

private:
    std::filesystem::path path_;
};

}  // namespace test_support
