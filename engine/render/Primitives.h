#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class GameObject;
class Mesh;

enum class PrimitiveType : std::uint8_t { Sphere = 0, Cube = 1, Quad = 2 };

// Built-in shapes, all one unit across and centred on the origin: a UV
// sphere of diameter 1, a cube of side 1, a quad of side 1 in the xy plane
// facing -z. Each call makes a new mesh with positions, normals and uv0.
[[nodiscard]] std::shared_ptr<Mesh> MakePrimitiveMesh(PrimitiveType type);

// A new active object at the root of the current world's active scene,
// named after the shape, with a MeshFilter holding the shape's mesh and a
// MeshRenderer without a material (the host draws those with its default
// material). No collider is added: the physics layer does that.
GameObject& CreatePrimitive(PrimitiveType type);

}  // namespace engine
