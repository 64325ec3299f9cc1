/*
 * Stores shader values in separate tables for floats, vectors and textures, beside keyword and tag
 * sets, and builds materials from JSON. Colours are converted on the way in and out and live in
 * the vector table. The loader writes through the public setters, so authored data meets the same
 * clamping and empty-value rules as calls from code. Problems in the data are reported through the
 * read context, and loading carries on with the remaining keys.
 */
#include "engine/render/Material.h"

#include <nlohmann/json.hpp>

#include "engine/assets/JsonFields.h"
#include "engine/core/Debug.h"
#include "engine/render/PropertyTable.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace engine {

using property_table::Put;
using property_table::Read;

Material::Material(std::shared_ptr<Shader> shader) : shader_(std::move(shader)) {}

// The base is default-constructed instead of copied, which leaves the resource path empty; the
// name is then set by hand. Textures and the shader are shared with the source, not duplicated.
Material::Material(const Material& source) : Asset() {
    SetName(source.Name());
    shader_ = source.shader_;
    CopyPropertiesFrom(source);
}

int Material::RenderQueue() const {
    // Any negative value means the material has no queue of its own. Zero is a real queue, so the
    // test must include it.
    if (renderQueue_ >= 0) {
        return renderQueue_;
    }
    return shader_ ? shader_->RenderQueue() : kDefaultRenderQueue;
}

void Material::SetRenderQueue(int queue) {
    // -1 passes through unchanged as the reset value. -5 becomes an explicit 0, not a return to
    // the shader's queue, and 7000 becomes 5000.
    if (queue < -1 || queue > kMaxRenderQueue) {
        Debug::LogWarningFormat("Material '{0}': render queue {1} is outside 0..5000", Name(),
                                queue);
        queue = queue < 0 ? 0 : kMaxRenderQueue;
    }
    renderQueue_ = queue;
}

void Material::SetFloat(std::string_view name, float value) {
    Put(floats_, name, value);
}

float Material::GetFloat(std::string_view name) const {
    return Read(floats_, name);
}

void Material::SetVector(std::string_view name, const Vector4& value) {
    Put(vectors_, name, value);
}

Vector4 Material::GetVector(std::string_view name) const {
    return Read(vectors_, name);
}

void Material::SetColor(std::string_view name, const Color& value) {
    Put(vectors_, name, property_table::ColorAsVector(value));
}

Color Material::GetColor(std::string_view name) const {
    return property_table::ReadColor(vectors_, name);
}

void Material::SetTexture(std::string_view name, std::shared_ptr<Texture> value) {
    Put(textures_, name, std::move(value));
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view name) const {
    return Read(textures_, name);
}

bool Material::HasProperty(std::string_view name) const {
    // The three tables are independent, so one name may be a float and a texture at the same time.
    return floats_.contains(name) || vectors_.contains(name) || textures_.contains(name);
}

void Material::EnableKeyword(std::string_view keyword) {
    // The lookup works on the view itself, so a keyword that is already enabled costs no string
    // allocation.
    if (!keyword.empty() && !keywords_.contains(keyword)) {
        keywords_.emplace(keyword);
    }
}

void Material::DisableKeyword(std::string_view keyword) {
    // Found first and erased by iterator, because erasing by a string_view key needs a newer
    // standard library than looking one up does.
    if (auto it = keywords_.find(keyword); it != keywords_.end()) {
        keywords_.erase(it);
    }
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
    return keywords_.contains(keyword);
}

void Material::SetOverrideTag(std::string_view tag, std::string_view value) {
    // Empty values are never stored, so a tag found in the table always has text.
    if (value.empty()) {
        if (auto it = tags_.find(tag); it != tags_.end()) {
            tags_.erase(it);
        }
        return;
    }
    Put(tags_, tag, std::string(value));
}

std::string Material::GetTag(std::string_view tag, bool searchFallbacks,
                             std::string_view defaultValue) const {
    if (auto it = tags_.find(tag); it != tags_.end()) {
        return it->second;
    }
    if (searchFallbacks && shader_) {
        // An empty string from the shader counts as no tag and falls through to the default.
        if (std::string value = shader_->FindTag(tag); !value.empty()) {
            return value;
        }
    }
    return std::string(defaultValue);
}

void Material::CopyPropertiesFrom(const Material& source) {
    // Copying onto itself would change nothing, so the table copies are skipped.
    if (&source == this) {
        return;
    }
    // The copy constructor relies on this list too: a new property member must be added here or
    // copies will lose it.
    renderQueue_ = source.renderQueue_;
    floats_ = source.floats_;
    vectors_ = source.vectors_;
    textures_ = source.textures_;
    keywords_ = source.keywords_;
    tags_ = source.tags_;
}

namespace {

using nlohmann::json;

// Each entry of an object-valued key, with a warning when the key holds
// something else.
template <class F>
void ForEachEntry(const json& doc, const char* key, JsonReadContext& ctx, F&& visit) {
    // A missing key is normal and gives no warning. The test must come before doc[key], which is
    // undefined on a const object that lacks the key.
    if (!doc.contains(key)) {
        return;
    }
    const json& table = doc[key];
    if (!table.is_object()) {
        ctx.Warn(Format("'{0}' must be an object of names and values", key));
        return;
    }
    for (const auto& [name, value] : table.items()) {
        visit(name, value);
    }
}

// Each entry of `key` read as a T and set through `set`; an entry that
// warns is left unset.
template <class T, class Arg>
void ReadValueTable(Material& m, const json& doc, const char* key, JsonReadContext& ctx, T initial,
                    void (Material::*set)(std::string_view, Arg)) {
    // Arg is deduced apart from T because SetFloat takes its value directly while the colour and
    // vector setters take a const reference.
    ForEachEntry(doc, key, ctx, [&](const std::string& name, const json& value) {
        T v = initial;
        // The warning count tells whether this one entry was read: if it goes from 3 to 4, the
        // setter is skipped and the property stays unset instead of holding a half-read value.
        const int before = ctx.warnings;
        ReadValue(ValueTypeOf<T>(), &v, value, ctx, name);
        if (ctx.warnings == before) {
            (m.*set)(name, v);
        }
    });
}

void ReadValueTables(Material& m, const json& doc, JsonReadContext& ctx) {
    // Colours and vectors land in the same table, with vectors written after colours.
    ReadValueTable(m, doc, "floats", ctx, 0.0f, &Material::SetFloat);
    ReadValueTable(m, doc, "colors", ctx, Color::Clear(), &Material::SetColor);
    ReadValueTable(m, doc, "vectors", ctx, Vector4{}, &Material::SetVector);
}

void ReadTextures(Material& m, const json& doc, JsonReadContext& ctx) {
    ForEachEntry(doc, "textures", ctx, [&](const std::string& name, const json& value) {
        std::shared_ptr<Texture> texture;
        ReadValue(ValueTypeOf<std::shared_ptr<Texture>>(), &texture, value, ctx, name);
        // A texture that could not be read stays unset, so HasProperty is false for it unless
        // another table has the name.
        if (texture) {
            m.SetTexture(name, std::move(texture));
        }
    });
}

}  // namespace

std::shared_ptr<Material> Material::FromJson(const json& doc, JsonReadContext& ctx) {
    // The one case that yields no material at all; every later problem still returns what could be
    // read.
    if (!doc.is_object()) {
        ctx.Warn("a material must be a JSON object");
        return nullptr;
    }
    auto m = std::make_shared<Material>();
    if (doc.contains("shader")) {
        if (doc["shader"].is_string()) {
            // A null shader is a valid state here: RenderQueue then falls back to 2000 and GetTag
            // to its default.
            m->SetShader(Shader::Find(doc["shader"].get<std::string>()));
        } else {
            ctx.Warn("'shader' must be a shader name");
        }
    }
    if (doc.contains("renderQueue")) {
        // The JSON type decides, not the value: 3000 is accepted, while 3000.0 is a floating-point
        // number and only warns.
        if (doc["renderQueue"].is_number_integer()) {
            m->SetRenderQueue(doc["renderQueue"].get<int>());
        } else {
            ctx.Warn("'renderQueue' must be a whole number");
        }
    }
    ReadValueTables(*m, doc, ctx);
    ReadTextures(*m, doc, ctx);
    if (doc.contains("keywords")) {
        std::vector<std::string> keywords;
        ReadValue(ValueTypeOf<std::vector<std::string>>(), &keywords, doc["keywords"], ctx,
                  "keywords");
        // EnableKeyword drops empty strings and repeats, so the list needs no checking here.
        for (const std::string& k : keywords) {
            m->EnableKeyword(k);
        }
    }
    ForEachEntry(doc, "tags", ctx, [&](const std::string& name, const json& value) {
        if (value.is_string()) {
            // A tag with an empty string adds nothing, since the setter treats that as a removal.
            m->SetOverrideTag(name, value.get<std::string>());
        } else {
            ctx.Warn(Format("tag '{0}' must be a string", name));
        }
    });
    return m;
}

}  // namespace engine
