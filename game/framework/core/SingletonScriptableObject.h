#pragma once

#include <memory>
#include <string>

#include "engine/assets/Asset.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/TypeName.h"

// Base of the authored configuration assets. Each is one resource named
// "Config" followed by the asset type's full name ("ConfigOstrel.DB.ConfigWeapons"),
// loaded on first use and kept for the run.
//
// The full name is the type's registered reflection name (the name the
// asset file's "type" gives), or its C++ name with "." between the scopes
// when the type is not registered.
template <class T>
class SingletonScriptableObject : public engine::Asset {
public:
    // The kept asset; loaded when not yet held. Null (with the loader's
    // warning naming the path) when the resource is missing or of another
    // type; the load is tried again on the next call.
    [[nodiscard]] static std::shared_ptr<T> Instance() { return GetResource(); }
    [[nodiscard]] static std::shared_ptr<T> GetResource() {
        std::shared_ptr<T>& held = Held();
        if (!held) {
            held = engine::Resources::Load<T>(GeneratePathToResources());
        }
        return held;
    }

    [[nodiscard]] static std::string GeneratePathToResources() { return "Config" + FullTypeName(); }
    // Where the authoring tools create the asset.
    [[nodiscard]] static std::string GeneratePath() {
        return "Assets/Resources/Config" + FullTypeName() + ".asset";
    }
    [[nodiscard]] static std::string FullTypeName() {
        if (const engine::TypeDescription* type = engine::TypeRegistry::Find(typeid(T))) {
            return type->Name();
        }
        return engine::DottedTypeName(typeid(T));
    }

    // A hook for assets that keep data of their own; does nothing here.
    virtual void SaveInstanceData() {}

    // Forgets the kept asset (tests that change the resource folder).
    static void ResetForTests() { Held().reset(); }

protected:
    SingletonScriptableObject() = default;

private:
    static std::shared_ptr<T>& Held() {
        static std::shared_ptr<T> instance;
        return instance;
    }
};
