#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

namespace engine {

class Asset;

// The resource loaders of the render model, registered with Resources at
// start-up for these file suffixes (formats in the headers named):
//   ".material"       Material          ".shader"    Shader
//   ".mesh"           Mesh              ".sprite"    Sprite
//   ".rendertexture"  RenderTexture     ".png"       Texture2D
// Every loader reads at most kMaxFileBytes; a file that cannot be read or
// parsed is a warning naming the resource and loads as nothing.
class RenderAssetLoaders {
public:
    static constexpr std::size_t kMaxFileBytes = 64u * 1024u * 1024u;

    [[nodiscard]] static std::shared_ptr<Asset> LoadMaterial(const std::filesystem::path& file,
                                                             std::string_view resourcePath);
    [[nodiscard]] static std::shared_ptr<Asset> LoadShader(const std::filesystem::path& file,
                                                           std::string_view resourcePath);
    [[nodiscard]] static std::shared_ptr<Asset> LoadMesh(const std::filesystem::path& file,
                                                         std::string_view resourcePath);
    [[nodiscard]] static std::shared_ptr<Asset> LoadSprite(const std::filesystem::path& file,
                                                           std::string_view resourcePath);
    [[nodiscard]] static std::shared_ptr<Asset> LoadRenderTexture(const std::filesystem::path& file,
                                                                  std::string_view resourcePath);
    [[nodiscard]] static std::shared_ptr<Asset> LoadPng(const std::filesystem::path& file,
                                                        std::string_view resourcePath);

private:
    static const bool kRegistered;
};

}  // namespace engine
