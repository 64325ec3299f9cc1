#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/math/Vector4.h"

namespace engine {

class Texture;

// The global shader values of the run (Shader::SetGlobal* and
// Shader::GetGlobal* are the interface game code uses). Drawing hosts read
// the whole tables. Main thread only.
class ShaderGlobals {
public:
    using FloatTable = std::map<std::string, float, std::less<>>;
    using VectorTable = std::map<std::string, Vector4, std::less<>>;
    using TextureTable = std::map<std::string, std::shared_ptr<Texture>, std::less<>>;

    [[nodiscard]] static FloatTable& Floats();
    [[nodiscard]] static VectorTable& Vectors();
    [[nodiscard]] static TextureTable& Textures();
};

}  // namespace engine
