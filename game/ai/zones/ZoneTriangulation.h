#pragma once

#include <string>
#include <vector>

#include "game/ai/zones/PolygonZone.h"

// Cuts a simple polygon on the x-z plane into counter-clockwise triangles
// by ear clipping. The outline may be given in either turning direction;
// heights are ignored (the triangles keep the vertices' own). False, with
// `error` saying why, for fewer than 3 vertices, a zero area, or an outline
// that cannot be cut (a self-crossing one); `triangles` is then empty.
bool TriangulateZone(const std::vector<engine::Vector3>& outline,
                     std::vector<PolygonZone::Triangle>& triangles, std::string& error);

// Whether the triangle turns counter-clockwise on the x-z plane.
[[nodiscard]] bool IsCounterClockwise(const PolygonZone::Triangle& triangle);
