#pragma once

#include <string>

#include "engine/assets/Asset.h"

namespace engine {

// A text or byte resource: any file under the resource folder that no typed
// loader claims. The bytes are the file's exact content.
class TextAsset final : public Asset {
public:
    TextAsset() = default;
    explicit TextAsset(std::string content) : content_(std::move(content)) {}
    [[nodiscard]] const std::string& Text() const { return content_; }
    [[nodiscard]] const std::string& Bytes() const { return content_; }

private:
    std::string content_;
};

}  // namespace engine
