#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"

namespace engine {

// The audio facility's part in a world's frame. The host adds one per world
// (world.AddService<AudioService>(world)) before the first frame; without it
// sources keep their play time still.
//
// BeginFrame: every source of the world that is active and enabled moves on
// by the frame's unscaled time (held while the listener is paused), and
// every mixer's snapshot transition moves on by the same time. It runs
// before any game code of the frame, so all of the frame's updates see one
// consistent play state, and a clip started in an update is heard from that
// update's moment on.
// Render: with a backend, the frame's final state (after the after-update
// phase has moved cameras and sources) goes to it; see AudioBackend.
class AudioService final : public WorldService {
public:
    explicit AudioService(World& world) : world_(world) {}
    ~AudioService() override;

    // Takes over the backend (null: none); voices of a previous one are stopped.
    void SetBackend(std::unique_ptr<AudioBackend> backend);
    [[nodiscard]] AudioBackend* Backend() const { return backend_.get(); }

    void BeginFrame() override;
    void Render() override;

private:
    struct Known {
        bool paused = false;
        Vector3 lastPosition;
        bool seen = false;
    };

    void SyncVoices(const AudioListenerParameters& listener);
    // Tells the backend about one voice of `source`, heard at volume `heard`.
    void SendVoice(const AudioSource::Voice& voice, const AudioSource& source,
                   const Vector3& position, float heard, float dt);
    void StopAllVoices();

    World& world_;
    std::unique_ptr<AudioBackend> backend_;
    std::unordered_map<std::uint64_t, Known> known_;
    // The frame's voices and their sources, reused every frame.
    std::vector<AudioSource::Voice> voices_;
    std::vector<const AudioSource*> owners_;
    Vector3 lastListenerPosition_;
};

}  // namespace engine
