/*
 * Turns resource files into render assets, with one loader per file suffix. The JSON formats share
 * a path: LoadJsonAsset reads the document through ReadJson, prepares a context for warnings and
 * nested assets, and hands both to a parser, which may still return null. Some parsers belong to
 * the asset classes, while those for shaders and render textures are here. PNG files bypass this
 * path and go straight to Texture2D.
 */
#include "engine/render/RenderAssetLoaders.h"

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets/JsonFields.h"
#include "engine/assets/JsonFile.h"
#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

using nlohmann::json;

// The file's JSON, or nothing (with a warning naming the resource).
std::optional<json> ReadJson(const std::filesystem::path& file, std::string_view resourcePath) {
    // The size cap is passed to the reader, so an oversized file becomes an error here like any
    // other read failure.
    auto doc = ReadJsonFile(file, RenderAssetLoaders::kMaxFileBytes);
    if (!doc.Ok()) {
        Debug::LogWarningFormat("Resource '{0}': {1}", resourcePath, doc.Error().Message());
        return std::nullopt;
    }
    return std::move(doc).Value();
}

// Reads the file's JSON and gives it to `parse(doc, ctx)`, whose warnings name the file and
// `what`. Nothing when the file cannot be read or is not JSON (a warning names the
// resource), or when `parse` gives nothing.
template <class Parse>
std::shared_ptr<Asset> LoadJsonAsset(const std::filesystem::path& file,
                                     std::string_view resourcePath, std::string_view what,
                                     Parse parse) {
    const auto doc = ReadJson(file, resourcePath);
    if (!doc) {
        return nullptr;
    }
    // The context lives only for this call, so a parser must not keep a reference to it. Its
    // loadAsset hook gives parsers a way to load other resources that the document refers to.
    JsonReadContext ctx;
    ctx.file = file.string();
    ctx.where = std::string(what);
    ctx.loadAsset = &Resources::LoadAsset;
    return parse(*doc, ctx);
}

// A name's position in the list becomes the enum value, so the list must follow the enum's
// numbering from 0: "Clamp" in {"Repeat", "Clamp", "Mirror"} gives 1. Matching is case-sensitive.
// A missing key gives the fallback silently; an unknown name or a value that is not a string gives
// it with a warning.
template <class E>
E ReadEnumName(const json& doc, const char* key, std::initializer_list<const char*> names,
               E fallback, JsonReadContext& ctx) {
    if (!doc.contains(key)) {
        return fallback;
    }
    if (doc[key].is_string()) {
        int index = 0;
        for (const char* name : names) {
            if (doc[key].get<std::string>() == name) {
                return static_cast<E>(index);
            }
            ++index;
        }
    }
    ctx.Warn(Format("'{0}' is not one of the known names; the default is used", key));
    return fallback;
}

// Only a document that is not an object fails the load. Problems further in are warned about and
// skipped, so the shader still loads with whatever could be read.
std::shared_ptr<Shader> ShaderFromJson(const json& doc, std::string_view name,
                                       JsonReadContext& ctx) {
    if (!doc.is_object()) {
        ctx.Warn("a shader must be a JSON object");
        return nullptr;
    }
    auto shader = std::make_shared<Shader>(std::string(name));
    if (doc.contains("renderQueue")) {
        // Starts at the default so that the variable holds a usable queue before ReadValue is
        // given its address.
        int queue = Shader::kDefaultRenderQueue;
        ReadValue(ValueTypeOf<std::int32_t>(), &queue, doc["renderQueue"], ctx, "renderQueue");
        shader->SetRenderQueue(queue);
    }
    if (doc.contains("subShaders")) {
        if (!doc["subShaders"].is_array()) {
            ctx.Warn("'subShaders' must be a list");
            // The shader is returned without subshaders but keeps the render queue read above.
            return shader;
        }
        std::vector<SubShader> subShaders;
        for (const json& entry : doc["subShaders"]) {
            SubShader sub;
            if (entry.is_object() && entry.contains("tags") && entry["tags"].is_object()) {
                for (const auto& [tag, value] : entry["tags"].items()) {
                    if (value.is_string()) {
                        sub.tags.emplace(tag, value.get<std::string>());
                    } else {
                        ctx.Warn(Format("tag '{0}' must be a string", tag));
                    }
                }
            }
            // Added even when the entry has no usable tags, so a subshader's index matches its
            // position in the file.
            subShaders.push_back(std::move(sub));
        }
        shader->SetSubShaders(std::move(subShaders));
    }
    return shader;
}

// These starting values stand when a key is absent, so an empty object gives a 256 x 256 texture
// without a depth buffer.
std::shared_ptr<RenderTexture> RenderTextureFromJson(const json& doc, JsonReadContext& ctx) {
    if (!doc.is_object()) {
        ctx.Warn("a render texture must be a JSON object");
        return nullptr;
    }
    int width = 256;
    int height = 256;
    int depth = 0;
    if (doc.contains("width")) {
        ReadValue(ValueTypeOf<std::int32_t>(), &width, doc["width"], ctx, "width");
    }
    if (doc.contains("height")) {
        ReadValue(ValueTypeOf<std::int32_t>(), &height, doc["height"], ctx, "height");
    }
    if (doc.contains("depth")) {
        ReadValue(ValueTypeOf<std::int32_t>(), &depth, doc["depth"], ctx, "depth");
    }
    constexpr int kMaxSide = 1 << 14;
    // Checked before construction because the constructor would raise a size below 1 to 1, whereas
    // a file with such a size is rejected. Depth needs no check: the constructor rounds it, for
    // example 20 to 24.
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
        ctx.Warn(Format("size {0} x {1} is outside 1..16384", width, height));
        return nullptr;
    }
    auto texture = std::make_shared<RenderTexture>(width, height, depth);
    texture->SetFilterMode(
        ReadEnumName(doc, "filter", {"Point", "Bilinear", "Trilinear"}, FilterMode::Bilinear, ctx));
    // Falls back to Clamp, the mode the constructor also sets, so leaving the key out changes
    // nothing.
    texture->SetWrapMode(
        ReadEnumName(doc, "wrap", {"Repeat", "Clamp", "Mirror"}, TextureWrapMode::Clamp, ctx));
    return texture;
}

// The last part of a resource path ("Materials/Outline" -> "Outline").
std::string LastPart(std::string_view path) {
    const auto slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// `asset`, named after the last part of its resource path.
template <class T>
std::shared_ptr<T> Named(std::shared_ptr<T> asset, std::string_view resourcePath) {
    // A parser that failed gives null, which passes through unchanged so the caller still sees the
    // failure.
    if (asset) {
        asset->SetName(LastPart(resourcePath));
    }
    return asset;
}

}  // namespace

// Runs during static initialisation, so RegisterLoader must not depend on anything set up later in
// main. The suffix alone decides which loader gets a file.
const bool RenderAssetLoaders::kRegistered = [] {
    Resources::RegisterLoader(".material", &RenderAssetLoaders::LoadMaterial);
    Resources::RegisterLoader(".shader", &RenderAssetLoaders::LoadShader);
    Resources::RegisterLoader(".mesh", &RenderAssetLoaders::LoadMesh);
    Resources::RegisterLoader(".sprite", &RenderAssetLoaders::LoadSprite);
    Resources::RegisterLoader(".rendertexture", &RenderAssetLoaders::LoadRenderTexture);
    Resources::RegisterLoader(".png", &RenderAssetLoaders::LoadPng);
    return true;
}();

std::shared_ptr<Asset> RenderAssetLoaders::LoadMaterial(const std::filesystem::path& file,
                                                        std::string_view resourcePath) {
    return LoadJsonAsset(file, resourcePath, "material",
                         [&](const json& doc, JsonReadContext& ctx) {
                             // The lambda captures resourcePath by reference, which works because
                             // LoadJsonAsset calls the parser before it returns.
                             return Named(Material::FromJson(doc, ctx), resourcePath);
                         });
}

std::shared_ptr<Asset> RenderAssetLoaders::LoadShader(const std::filesystem::path& file,
                                                      std::string_view resourcePath) {
    return LoadJsonAsset(file, resourcePath, "shader", [&](const json& doc, JsonReadContext& ctx) {
        std::string_view name = resourcePath;
        // Shaders keep their folders in the name, unlike assets that go through Named:
        // "Shaders/Custom/Glow" becomes "Custom/Glow". The prefix is 8 characters long, and the
        // strict size test keeps a path of just "Shaders/" from becoming an empty name.
        if (name.size() > 8 && name.substr(0, 8) == "Shaders/") {
            name.remove_prefix(8);
        }
        return ShaderFromJson(doc, name, ctx);
    });
}

std::shared_ptr<Asset> RenderAssetLoaders::LoadMesh(const std::filesystem::path& file,
                                                    std::string_view resourcePath) {
    return LoadJsonAsset(file, resourcePath, "mesh", [&](const json& doc, JsonReadContext& ctx) {
        return Named(Mesh::FromJson(doc, ctx), resourcePath);
    });
}

std::shared_ptr<Asset> RenderAssetLoaders::LoadSprite(const std::filesystem::path& file,
                                                      std::string_view resourcePath) {
    // The parser already takes the document and context, so it is passed directly; its result
    // converts to a pointer to Asset.
    return LoadJsonAsset(file, resourcePath, "sprite", &Sprite::FromJson);
}

std::shared_ptr<Asset> RenderAssetLoaders::LoadRenderTexture(const std::filesystem::path& file,
                                                             std::string_view resourcePath) {
    return LoadJsonAsset(file, resourcePath, "render texture", &RenderTextureFromJson);
}

std::shared_ptr<Asset> RenderAssetLoaders::LoadPng(const std::filesystem::path& file,
                                                   std::string_view resourcePath) {
    // A PNG is not JSON, so there is no context here; the resource path is handed on with the
    // file.
    return Texture2D::FromPngFile(file, resourcePath);
}

}  // namespace engine
