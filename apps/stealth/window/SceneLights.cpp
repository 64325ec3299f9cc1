/*
 * Collects the lights that reach one layer into parallel float arrays, four floats per light in
 * each. The gathering walks all lights twice, directional ones first, and appends each match
 * through one packing helper until the arrays are full. If it met no enabled light, it packs a
 * fixed directional one instead.
 */
#include "apps/stealth/window/SceneLights.h"

#include <cmath>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/core/math/Mathf.h"
#include "engine/render/Light.h"

namespace stealth {

namespace {

// The three arrays share one offset: the third light fills elements 8 to 11 of each. The kind is 0
// for directional, 1 for point and 2 for spot. The caller must make sure that count is below kMax.
void Put(SceneLights& out, const engine::Vector3& where, float kind, const engine::Color& c,
         float range, const engine::Vector3& spotDirection, float spotCosine) {
    const int i = out.count * 4;
    out.position[i] = where.x;
    out.position[i + 1] = where.y;
    out.position[i + 2] = where.z;
    out.position[i + 3] = kind;
    out.color[i] = c.r;
    out.color[i + 1] = c.g;
    out.color[i + 2] = c.b;
    out.color[i + 3] = range;
    out.spot[i] = spotDirection.x;
    out.spot[i + 1] = spotDirection.y;
    out.spot[i + 2] = spotDirection.z;
    out.spot[i + 3] = spotCosine;
    ++out.count;
}

}  // namespace

SceneLights SceneLights::For(int layer) {
    SceneLights out;
    const std::vector<engine::Light*> lights = engine::Light::Instances();
    bool any = false;
    // Directional lights claim slots first. With 3 of them and 7 others on the layer, all 3 and
    // the first 5 others are kept.
    for (int pass = 0; pass < 2; ++pass) {
        for (const engine::Light* light : lights) {
            if (!light->IsActiveAndEnabled()) {
                continue;
            }
            // Set before the layer test, so a light that misses this layer still keeps the default
            // light away.
            any = true;
            const bool directional = light->Type() == engine::LightType::Directional;
            if (directional != (pass == 0) || !light->CullingMask().Contains(layer) ||
                out.count == kMax) {
                continue;
            }
            const engine::Transform& t = light->GetTransform();
            const engine::Color c = light->GetColor() * light->Intensity();
            if (directional) {
                Put(out, t.Forward(), 0.0f, c, 0.0f, {}, 0.0f);
            } else if (light->Type() == engine::LightType::Point) {
                Put(out, t.Position(), 1.0f, c, light->Range(), {}, 0.0f);
            } else {
                // The cone's full angle is halved: 60 degrees stores cos(30), about 0.866.
                const float half = light->SpotAngle() * 0.5f * engine::Mathf::Deg2Rad;
                Put(out, t.Position(), 2.0f, c, light->Range(), t.Forward(), std::cos(half));
            }
        }
    }
    if (!any) {
        const engine::Vector3 down = engine::Vector3(0.35f, -1.0f, 0.55f).Normalized();
        Put(out, down, 0.0f, engine::Color(0.75f, 0.75f, 0.72f, 1.0f), 0.0f, {}, 0.0f);
    }
    return out;
}

}  // namespace stealth
