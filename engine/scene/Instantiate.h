#pragma once

#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"

namespace engine {

// Copies of templates and of live objects. The copy's root is named after
// the original with "(Clone)" appended; references between objects and
// components inside the copied tree point into the copy, references to
// anything outside it stay as they were. A copied object's asset fields hold
// the original's very assets (shared, whether or not they have a resource
// path); a template's name resource paths and load them. Awake and OnEnable of the whole
// copy run (in execution order) before Instantiate returns.
//
// Without a parent the copy is a root of the active scene. A template's
// root keeps its authored pose relative to the parent; a copied object
// keeps its world pose when `worldPositionStays`, else its local values.
GameObject& Instantiate(const Template& original, Transform* parent = nullptr);
GameObject& Instantiate(const Template& original, const Vector3& position,
                        const Quaternion& rotation, Transform* parent = nullptr);
GameObject& Instantiate(GameObject& original, Transform* parent = nullptr,
                        bool worldPositionStays = false);
GameObject& Instantiate(GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);

}  // namespace engine
