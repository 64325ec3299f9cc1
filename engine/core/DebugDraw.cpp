/*
 * Records debug lines and wire spheres in a service of the current world and hands them back as
 * spans over that service's vectors. Recording goes through Made, which adds the service on first
 * use, while reading and clearing go through Existing, so they never create one. Both lookups
 * return null without a current world, and each public call checks for that before touching the
 * vectors.
 */
#include "engine/core/DebugDraw.h"

#include <algorithm>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/World.h"

namespace engine {

namespace {

// The shapes of one world, emptied as each of its frames starts.
class DebugDrawService final : public WorldService {
public:
    std::vector<DebugLine> lines;
    std::vector<DebugWireSphere> spheres;

    void BeginFrame() override {
        lines.clear();
        spheres.clear();
        warned_ = false;
    }

    // Room for one more shape in `shapes`; warns once per frame when full.
    template <class Shape>
    bool HasRoom(const std::vector<Shape>& shapes) {
        // The limit applies to each vector separately, but warned_ is shared: once full lines have
        // warned, full spheres stay silent until BeginFrame resets the flag.
        if (shapes.size() < DebugDraw::kMaxShapes) {
            return true;
        }
        if (!warned_) {
            warned_ = true;
            Debug::LogWarningFormat(
                "DebugDraw: more than {0} shapes of one kind in a frame; the rest are dropped",
                DebugDraw::kMaxShapes);
        }
        return false;
    }

private:
    bool warned_ = false;
};

DebugDrawService* Existing() {
    World* world = World::CurrentOrNull();
    return world != nullptr ? world->GetService<DebugDrawService>() : nullptr;
}

DebugDrawService* Made() {
    World* world = World::CurrentOrNull();
    if (world == nullptr) {
        return nullptr;
    }
    if (auto* service = world->GetService<DebugDrawService>()) {
        return service;
    }
    return &world->AddService<DebugDrawService>();
}

}  // namespace

void DebugDraw::Line(const Vector3& from, const Vector3& to, const Color& color) {
    DebugDrawService* service = Made();
    if (service != nullptr && service->HasRoom(service->lines)) {
        service->lines.push_back({from, to, color});
    }
}

void DebugDraw::WireSphere(const Vector3& center, float radius, const Color& color) {
    DebugDrawService* service = Made();
    if (service != nullptr && service->HasRoom(service->spheres)) {
        // A radius of -2 is stored as 0, so readers never see a negative one.
        service->spheres.push_back({center, std::max(radius, 0.0f), color});
    }
}

std::span<const DebugLine> DebugDraw::Lines() {
    const DebugDrawService* service = Existing();
    return service != nullptr ? std::span<const DebugLine>(service->lines)
                              : std::span<const DebugLine>();
}

std::span<const DebugWireSphere> DebugDraw::WireSpheres() {
    const DebugDrawService* service = Existing();
    return service != nullptr ? std::span<const DebugWireSphere>(service->spheres)
                              : std::span<const DebugWireSphere>();
}

void DebugDraw::Clear() {
    if (DebugDrawService* service = Existing()) {
        // Resets the warning flag as well, so an overflow after Clear is reported again within the
        // same frame.
        service->BeginFrame();
    }
}

}  // namespace engine
