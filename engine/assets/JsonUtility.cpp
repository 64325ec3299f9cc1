/*
 * Writes a described object as JSON text and overwrites one from such text, using WriteFields and
 * ReadFields with the authored and saved flags together. Text that does not parse, or is not an
 * object, is turned away before any field is touched.
 */
#include "engine/assets/JsonUtility.h"

#include "engine/assets/JsonFile.h"
#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"

namespace engine {

std::string JsonUtility::ToJson(Described object, bool pretty) {
    if (object.type == nullptr) {
        Debug::LogError("JsonUtility: the object's type is not registered");
        return {};
    }
    JsonWriteContext ctx;
    ctx.flags = kAuthored | kSaved;
    // `writeRef` is unset in this context, so references come out as null. An indent of -1 makes
    // dump write everything on one line.
    return WriteFields(*object.type, object.address, ctx).dump(pretty ? 2 : -1);
}

bool JsonUtility::FromJsonOverwrite(std::string_view text, Described object,
                                    std::string_view source) {
    JsonReadContext ctx;
    ctx.file = source.empty() ? "JSON text" : std::string(source);
    if (object.type == nullptr) {
        Debug::LogErrorFormat("{0}: the object's type is not registered", ctx.file);
        return false;
    }
    ctx.where = object.type->Name();
    ctx.loadAsset = &Resources::LoadAsset;
    auto parsed = ParseJson(text, ctx.file);
    if (!parsed.Ok()) {
        ctx.Warn(parsed.Error().what);
        return false;
    }
    if (!parsed.Value().is_object()) {
        ctx.Warn("not a JSON object");
        return false;
    }
    ReadFields(*object.type, object.address, parsed.Value(), ctx, kAuthored | kSaved);
    // References cannot be written as text; any that came in stay empty.
    ctx.pendingRefs.clear();
    return true;
}

}  // namespace engine
