#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/assets/Template.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Vector3.h"

// The level's blood: it owns the templates of the pools and footprints that
// the characters' blood emitters make, and keeps numbered tracks of timed
// blood spots for the guards' blood-trail task. One per level scene; main
// thread only.
//
// The statics (the manager, the spare spots, the tracks and the last track
// id) belong to the level: a new manager replaces them when it is created.
// Spots are held by Ref, so a spot destroyed with its scene reads as empty
// and is never reused.
//
// Authored type "BloodTrackManager"; fields "Duration", "bloodFloor",
// "leftBloodStep", "rightBloodStep", "SpotTemplates".
class BloodTrackManager final : public engine::Behaviour {
public:
    using Spot = engine::Ref<engine::GameObject>;

    // Lifetime in seconds of a blood spot.
    float Duration = 4.0f;
    // The pool left under a dead character.
    std::shared_ptr<engine::Template> bloodFloor;
    // Footprints: index 0 is the faintest, used by the last prints of a run.
    std::vector<std::shared_ptr<engine::Template>> leftBloodStep;
    std::vector<std::shared_ptr<engine::Template>> rightBloodStep;
    // Templates of track spots (each should carry a BloodSpot); every entry
    // may be chosen.
    std::vector<std::shared_ptr<engine::Template>> SpotTemplates;

    // The current level's manager; null when none stands.
    [[nodiscard]] static BloodTrackManager* Instance() { return instance_.Get(); }
    // Spare spot objects (inactive), the last pushed on top.
    static inline std::vector<Spot> Pool;
    // Track id -> its spots in the order they were added.
    static inline std::map<int, std::vector<Spot>> Tracks;
    // The last track id handed out; -1 before the first.
    static inline int TrackCount = -1;
    // Running number appended to the names of new spot objects.
    static inline int x = 0;

    // A new empty track; returns its id (0, 1, ... per level).
    static int CreateTrack();
    // A spot at (srcPosition.x, 0.01, srcPosition.z) appended to `track`:
    // a spare one when the pool has one, else a new one from a template.
    // Without a manager, for a track that was never created, or without a
    // usable template: a warning naming what is missing, and no spot.
    static void AddPoint(int track, const engine::Vector3& srcPosition);
    // Takes `spot` off `track`, deactivates it and keeps it as a spare. A
    // spot that is not on the track is only deactivated (and kept once).
    static void RemovePoint(int track, engine::GameObject& spot);
    // The spots of `track`; null when there is no such track.
    [[nodiscard]] static const std::vector<Spot>* TrackPoints(int track);

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static inline engine::Ref<BloodTrackManager> instance_;

    [[nodiscard]] engine::GameObject* TakeSpare();
    [[nodiscard]] engine::GameObject* MakeSpot(const engine::Vector3& position);
};
