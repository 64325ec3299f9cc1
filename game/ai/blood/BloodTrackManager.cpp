/*
 * Keeps blood spots in numbered tracks and reuses expired ones before making new objects. A caller
 * creates a track, then adds points to it; each point takes a spare object or instantiates a
 * randomly picked template. The object's BloodSpot later calls back to have it taken off the track
 * and put among the spares. Tracks, spares and the id counter are static, and a manager resets
 * them when it awakes.
 */
#include "game/ai/blood/BloodTrackManager.h"

#include <algorithm>
#include <string>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/Transform.h"
#include "engine/core/math/Random.h"
#include "engine/scene/Instantiate.h"
#include "game/ai/blood/BloodSpot.h"
#include "game/ai/tree_tasks/ReportTasks.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<BloodTrackManager>("BloodTrackManager")
        .Base<engine::Behaviour>()
        .Field("Duration", &BloodTrackManager::Duration)
        .Field("bloodFloor", &BloodTrackManager::bloodFloor)
        .Field("leftBloodStep", &BloodTrackManager::leftBloodStep)
        .Field("rightBloodStep", &BloodTrackManager::rightBloodStep)
        .Field("SpotTemplates", &BloodTrackManager::SpotTemplates);
    return true;
}();

// The guards' blood-trail task follows the level's tracks.
std::vector<BloodTrackManager::Spot> SpotsOf(int track) {
    const auto* spots = BloodTrackManager::TrackPoints(track);
    // A copy is returned, so a reader's list does not change when spots expire later; an unknown
    // track gives an empty list.
    return spots != nullptr ? *spots : std::vector<BloodTrackManager::Spot>{};
}
const bool kTrailsFilled = Ostrel::AI::Tasks::BloodTrailSpots.Fill(&SpotsOf);

// Spots lie just above the floor (floors stand at height 0).
constexpr float kSpotHeight = 0.01f;

bool Contains(const std::vector<BloodTrackManager::Spot>& spots, const engine::GameObject& spot) {
    return std::any_of(spots.begin(), spots.end(),
                       [&](const BloodTrackManager::Spot& s) { return s.Get() == &spot; });
}

}  // namespace

void BloodTrackManager::Awake() {
    instance_ = engine::Ref<BloodTrackManager>(this);
    // Refs left from the previous level are dropped along with the ids, so the first track is 0
    // again. The name counter x is not reset and runs on across levels.
    Pool.clear();
    Tracks.clear();
    TrackCount = -1;
}

void BloodTrackManager::OnDestroy() {
    // A newer manager may already have taken the place, and its reference must then stay.
    if (instance_.Get() == this) {
        instance_ = {};
    }
}

int BloodTrackManager::CreateTrack() {
    ++TrackCount;
    Tracks[TrackCount].clear();
    return TrackCount;
}

const std::vector<BloodTrackManager::Spot>* BloodTrackManager::TrackPoints(int track) {
    const auto it = Tracks.find(track);
    return it == Tracks.end() ? nullptr : &it->second;
}

void BloodTrackManager::AddPoint(int track, const engine::Vector3& srcPosition) {
    BloodTrackManager* manager = Instance();
    if (manager == nullptr) {
        engine::Debug::LogWarning("Blood track: no BloodTrackManager in the level; no spot added");
        return;
    }
    const auto it = Tracks.find(track);
    if (it == Tracks.end()) {
        engine::Debug::LogWarningFormat(
            "Blood track {0}: no such track on '{1}' (create it first); no spot added", track,
            manager->Name());
        return;
    }
    const engine::Vector3 position(srcPosition.x, kSpotHeight, srcPosition.z);
    engine::GameObject* spot = manager->TakeSpare();
    if (spot != nullptr) {
        // Moved while still inactive, so that it does not show up for a moment at its old place.
        spot->GetTransform().SetPosition(position);
        spot->SetActive(true);
    } else {
        spot = manager->MakeSpot(position);
        if (spot == nullptr) {
            return;
        }
    }
    if (auto* blood = spot->GetComponent<BloodSpot>()) {
        // Track and lifetime go in before Arm, which copies the lifetime into the countdown; a
        // reused spot would otherwise run on its earlier values.
        blood->SetTrack(track);
        blood->SetLifeTime(manager->Duration);
        blood->Arm();
    } else {
        engine::Debug::LogWarningFormat(
            "Blood track {0}: spot '{1}' of '{2}' carries no BloodSpot; it never expires", track,
            spot->Name(), manager->Name());
    }
    it->second.push_back(Spot(spot));
}

engine::GameObject* BloodTrackManager::TakeSpare() {
    // Takes from the end, which shifts no other entries, and discards those whose object is gone
    // or being destroyed until a usable one turns up.
    while (!Pool.empty()) {
        engine::GameObject* spare = Pool.back().Get();
        Pool.pop_back();
        if (spare != nullptr && !spare->IsDestroying()) {
            return spare;
        }
    }
    return nullptr;
}

engine::GameObject* BloodTrackManager::MakeSpot(const engine::Vector3& position) {
    if (SpotTemplates.empty()) {
        engine::Debug::LogWarningFormat(
            "Blood track manager '{0}': SpotTemplates is empty; no spot added", Name());
        return nullptr;
    }
    // The result indexes the vector unchecked, so it must stay below the size: 0 to 2 for three
    // templates.
    const int pick = engine::Random::Shared().Range(0, static_cast<int>(SpotTemplates.size()));
    const std::shared_ptr<engine::Template>& chosen = SpotTemplates[static_cast<std::size_t>(pick)];
    if (!chosen) {
        engine::Debug::LogWarningFormat(
            "Blood track manager '{0}': SpotTemplates[{1}] is not set; no spot added", Name(),
            pick);
        return nullptr;
    }
    engine::GameObject& made = engine::Instantiate(*chosen);
    made.GetTransform().SetPosition(position);
    made.SetName(made.Name() + std::to_string(x));
    ++x;
    return &made;
}

void BloodTrackManager::RemovePoint(int track, engine::GameObject& spot) {
    if (const auto it = Tracks.find(track); it != Tracks.end()) {
        // Entries whose object has been destroyed are swept out in the same pass.
        std::erase_if(it->second, [&](const Spot& s) { return s.Get() == &spot || !s; });
    }
    // A second entry for the same object would let TakeSpare hand it out twice, putting one object
    // on two tracks at once.
    if (!Contains(Pool, spot)) {
        Pool.push_back(Spot(&spot));
    }
    spot.SetActive(false);
}
