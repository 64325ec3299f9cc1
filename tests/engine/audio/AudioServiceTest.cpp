/*
 * Checks what AudioService tells its backend as sources play, pause, move and disappear. A
 * RecordingBackend stands where real output would be: starts, pauses and stops go into a list of
 * text lines, while parameters and listener state just overwrite the last value. The tests change
 * sources, step the world so that the service passes the changes on, and then compare. Voice ids
 * are turned into start-order numbers, so the expected text doesn't depend on how the service
 * picks ids.
 */
#include "engine/audio/AudioService.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {
namespace {

// Records what the service tells a backend, one line per call, into a log
// that outlives it.
class RecordingBackend final : public AudioBackend {
public:
    explicit RecordingBackend(std::vector<std::string>& log) : calls(log) {}

    std::vector<std::string>& calls;
    // The latest parameters for each voice; they are kept out of calls, where repeated updates
    // would drown the events being compared.
    std::map<std::uint64_t, AudioVoiceParameters> last;
    AudioListenerParameters listener;

    void SetListener(const AudioListenerParameters& l) override { listener = l; }
    void StartVoice(std::uint64_t voice, const std::shared_ptr<AudioClip>& clip, double time,
                    bool loop) override {
        // The start time is written in rounded tenths of a second, so 5 s reads as "at 50".
        calls.push_back("start " + clip->Name() + " at " + std::to_string(std::lround(time * 10)) +
                        (loop ? " loop" : ""));
        ids.push_back(voice);
    }
    void SetVoicePaused(std::uint64_t voice, bool paused) override {
        calls.push_back(std::string(paused ? "pause " : "resume ") + NameOf(voice));
    }
    void SetVoiceParameters(std::uint64_t voice, const AudioVoiceParameters& p) override {
        last[voice] = p;
    }
    void StopVoice(std::uint64_t voice) override { calls.push_back("stop " + NameOf(voice)); }

    std::vector<std::uint64_t> ids;  // in start order

private:
    // Gives a voice its place in start order, counted from #0, or "?" for an id that was never
    // started.
    std::string NameOf(std::uint64_t voice) const {
        for (std::size_t i = 0; i < ids.size(); ++i) {
            if (ids[i] == voice) {
                return "#" + std::to_string(i);
            }
        }
        return "?";
    }
};

class AudioServiceTest : public ::testing::Test {
protected:
    AudioServiceTest() {
        auto owned = std::make_unique<RecordingBackend>(calls);
        // The raw pointer is taken before ownership moves to the service, and is valid only as
        // long as the service keeps this backend.
        backend = owned.get();
        service.SetBackend(std::move(owned));
        // Pause and volume are static, shared by all listeners, so values left by an earlier test
        // have to be reset here.
        AudioListener::SetPause(false);
        AudioListener::SetVolume(1);
        listener.GetGameObject().GetTransform().SetPosition({0, 0, 0});
    }
    ~AudioServiceTest() override { AudioListener::SetPause(false); }

    AudioSource& Source(const char* clip, float seconds) {
        AudioSource& s = world.CreateGameObject(clip).AddComponent<AudioSource>();
        s.SetClip(AudioClip::CreateLengthOnly(clip, seconds));
        return s;
    }
    using Calls = std::vector<std::string>;

    Calls calls;  // before the world: the backend writes to it until the world ends
    World world;
    // Member order matters: the world must exist before the service and the camera's listener are
    // created in it by these initialisers.
    AudioService& service = world.AddService<AudioService>(world);
    RecordingBackend* backend = nullptr;
    AudioListener& listener = world.CreateGameObject("Camera").AddComponent<AudioListener>();
};

TEST_F(AudioServiceTest, VoicesStartPauseAndStopOnceEach) {
    AudioSource& music = Source("Theme", 10);
    music.SetLoop(true);
    music.Play();
    world.RunFrames(2);
    music.Pause();
    world.RunFrames(2);
    music.UnPause();
    // A one-shot gets a voice of its own, #1, beside the looping #0. It lasts 0.05 s, so it ends
    // within the three frames that follow.
    music.PlayOneShot(AudioClip::CreateLengthOnly("Click", 0.05f));
    world.RunFrames(3);  // the click ends
    music.SetTime(5);    // a seek is a new voice
    world.RunFrames(1);
    music.Stop();
    world.RunFrames(1);
    // Although several frames pass between changes, each change appears once. The seek shows as a
    // stop of #0 and a start at 50 tenths, which makes the new voice #2.
    EXPECT_EQ(backend->calls,
              (Calls{"start Theme at 0 loop", "pause #0", "resume #0", "start Click at 0",
                     "stop #1", "stop #0", "start Theme at 50 loop", "stop #2"}));
}

TEST_F(AudioServiceTest, ParametersCarryTheEffectiveVolumeAndPlacement) {
    AudioSource& s = Source("Hum", 10);
    s.SetSpatialBlend(1);
    s.SetRolloffMode(AudioRolloffMode::Linear);
    s.SetMinDistance(0);
    s.SetMaxDistance(8);
    s.SetPitch(1.5f);
    s.GetTransform().SetPosition({2, 0, 0});
    s.Play();
    AudioListener::SetVolume(0.5f);
    world.Step(0.1f);
    ASSERT_EQ(backend->ids.size(), 1u);
    AudioVoiceParameters p = backend->last[backend->ids[0]];
    // Linear rolloff from 0 to 8 m leaves 1 - 2/8 = 0.75 at 2 m, times the listener volume of 0.5.
    // At 4 m the factor is 1 - 4/8 = 0.5.
    EXPECT_NEAR(p.volume, 0.5f * 0.75f, 1e-6f);
    EXPECT_EQ(p.pitch, 1.5f);
    EXPECT_EQ(p.position, Vector3(2, 0, 0));
    EXPECT_TRUE(backend->listener.present);

    s.GetTransform().SetPosition({4, 0, 0});
    world.Step(0.1f);
    p = backend->last[backend->ids[0]];
    EXPECT_NEAR(p.volume, 0.5f * 0.5f, 1e-6f);
    EXPECT_NEAR(p.velocity.x, 20.0f, 1e-3f) << "2 m in 0.1 s";

    listener.SetEnabled(false);
    world.Step(0.1f);
    EXPECT_FALSE(backend->listener.present);
    EXPECT_EQ(backend->last[backend->ids[0]].volume, 0.0f) << "no listener: nothing is heard";
}

TEST_F(AudioServiceTest, VoicesOfDestroyedSourcesStopAndTheListenerPauseIsPassedOn) {
    AudioSource& s = Source("Alarm", 10);
    s.Play();
    world.RunFrames(1);
    AudioListener::SetPause(true);
    world.RunFrames(1);
    // The listener's pause reaches the backend as listener state, not as a pause of each voice,
    // which is why the list below has no "pause #0".
    EXPECT_TRUE(backend->listener.paused);
    world.Destroy(&s.GetGameObject());
    // The voice must be stopped even though the listener is still paused. The reference s may not
    // be used after the destroy.
    world.RunFrames(2);
    EXPECT_EQ(backend->calls, (Calls{"start Alarm at 0", "stop #0"}));
}

TEST_F(AudioServiceTest, ReplacingTheBackendStopsWhatTheOldOneWasPlaying) {
    Source("Loop", 10).Play();
    world.RunFrames(1);
    service.SetBackend(nullptr);
    // The old backend is no longer the service's, so the pointer is cleared and the list is read
    // through the fixture's own calls, which still holds the final "stop #0".
    backend = nullptr;
    EXPECT_EQ(calls, (Calls{"start Loop at 0", "stop #0"}));
    world.RunFrames(1);  // no backend: nothing to tell, nothing breaks
}

}  // namespace
}  // namespace engine
