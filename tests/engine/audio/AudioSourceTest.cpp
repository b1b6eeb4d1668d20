// Sources in content, in a running engine without a sound device: a headless run
// plays silently, with sounds still starting and ending on time.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioComponents.h"
#include "engine/audio/AudioListenerPoint.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Node.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/AudioListener.h"
#include "tests/support/TestWorld.h"
#include "tests/support/WavFile.h"

namespace {

using engine::AudioModule;
using engine::AudioSource;

// Runs audio sources from scene JSON in an engine with a listener and an audio module but no sound
// device. Load boots a scene holding the source, the tests step the world, and MixedLevel asks the
// module's mixer for the level that would be heard. Volume and distance reach the mixer with a
// frame, so a step comes between such a change and the reading, while stopping, disabling and
// going to the background are checked with no step between.
class AudioSourceTest : public ::testing::Test {
 protected:
  AudioSourceTest()
      : listener(world.engine().AddModule(std::make_unique<engine::AudioListener>())),
        audio(world.engine().AddModule(std::make_unique<AudioModule>())) {
    engine::RegisterAudioComponents(world.registry());
    // The sound is constant at 0.5, so an expected level is 0.5 times the gains, wherever in the
    // sound it is read.
    world.WriteFile("sounds/beep.wav", testing_support::ConstantWav(0.5f, 16384, AudioModule::kOutputRate));
  }

  // The source's fields are pasted in after the type and need no leading comma. Further objects
  // follow a finished one, so more has to begin with a comma.
  AudioSource& Load(const std::string& sourceFields, const std::string& more = "") {
    world.Scene("Level", R"({"objects": [{"name": "Speaker", "components": [{"type": "AudioSource", )" + sourceFields +
                             "}]}" + more + "]}");
    world.engine().Boot("Level");
    AudioSource* s = world.engine().FindFirstObjectOfType<AudioSource>();
    EXPECT_NE(s, nullptr);
    return *s;
  }

  // Mixing takes frames from the playing sounds, so each reading also moves them on by four
  // frames.
  float MixedLevel() {
    float out[4];
    audio.mixer().Mix(out, 4);
    return out[0];
  }

  // Declared before the two references, which are filled from its engine when the fixture is
  // constructed.
  testing_support::TestWorld world;
  engine::AudioListener& listener;
  AudioModule& audio;
};

TEST_F(AudioSourceTest, PlaysOnAwakeAndEndsOnTimeWithoutADevice) {
  AudioSource& s = Load(R"("clip": "beep", "volume": 0.5, "playOnAwake": true)");
  ASSERT_FALSE(audio.deviceAttached());
  world.RunFor(0.4f);
  EXPECT_TRUE(s.isPlaying());
  // The clip's 0.5 times the source's 0.5. Halving the listener's volume below gives 0.125.
  EXPECT_FLOAT_EQ(MixedLevel(), 0.25f);
  listener.volume(0.5f);  // the mixer follows the listener from the next frame
  world.Step();
  EXPECT_FLOAT_EQ(MixedLevel(), 0.125f);
  world.RunFor(0.2f);
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, PauseHoldsEverySoundAndStopAndDisableEndThem) {
  AudioSource& s = Load(R"("clip": "beep", "loop": false)");
  EXPECT_FALSE(s.isPlaying());  // not on awake unless asked
  s.Play();
  listener.pause(true);
  // Longer than the sound lasts, so it would have ended if the pause did not hold it.
  world.RunFor(1.0f);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_EQ(MixedLevel(), 0.0f);
  listener.pause(false);
  s.Stop();
  EXPECT_FALSE(s.isPlaying());

  s.loop(true);
  s.Play();
  world.RunFor(1.0f);
  EXPECT_TRUE(s.isPlaying());
  s.sceneObject().SetActive(false);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(MixedLevel(), 0.0f);
}

TEST_F(AudioSourceTest, AnAppInTheBackgroundIsSilentUntilItIsBackWhateverTheListenerDoesMeanwhile) {
  AudioSource& s = Load(R"("clip": "beep", "volume": 0.5, "playOnAwake": true)");
  world.Step();
  ASSERT_FLOAT_EQ(MixedLevel(), 0.25f);
  world.engine().ApplicationPause(true);
  EXPECT_EQ(MixedLevel(), 0.0f) << "at once: a phone may run no further frame";
  world.RunFor(1.0f);  // longer than the whole sound
  EXPECT_TRUE(s.isPlaying()) << "it waits where it was";
  // An ad that ends while the app is away (it pauses and unpauses the listener).
  listener.pause(true);
  world.Step();
  listener.pause(false);
  world.Step();
  // The two silences are kept apart: unpausing the listener must not undo the one for the
  // background.
  EXPECT_EQ(MixedLevel(), 0.0f);
  world.engine().ApplicationPause(false);
  EXPECT_FLOAT_EQ(MixedLevel(), 0.25f);
  // And the other way round: back from the background while an ad still shows.
  listener.pause(true);
  world.Step();
  world.engine().ApplicationPause(true);
  world.engine().ApplicationPause(false);
  // The same rule from the other side: coming back does not lift the listener's own pause.
  EXPECT_EQ(MixedLevel(), 0.0f);
}

TEST_F(AudioSourceTest, ASpatialSourceFadesWithItsDistanceToTheListener) {
  AudioSource& s = Load(R"("clip": "beep", "loop": true, "playOnAwake": true, "spatial": true,
                           "minDistance": 10, "maxDistance": 30)",
                        R"(, {"name": "Camera", "components": [{"type": "AudioListenerPoint"}]})");
  // Between the two distances the gain falls in a straight line: at 20 it is (30 - 20) / (30 - 10)
  // = 0.5.
  const struct { float distance, gain; } cases[] = {{0, 1.0f}, {10, 1.0f}, {20, 0.5f}, {30, 0.0f}, {100, 0.0f}};
  for (const auto& c : cases) {
    s.node().position({0, 0, c.distance});
    world.Step();
    EXPECT_FLOAT_EQ(s.EffectiveGain(), c.gain) << c.distance;
    EXPECT_FLOAT_EQ(MixedLevel(), 0.5f * c.gain) << c.distance;  // what the mixer got
  }
  // Without a listener there is nothing to be far from.
  world.engine().FindObject("Camera")->SetActive(false);
  world.Step();
  // The source is still 100 away from the last case, yet plays at full gain.
  EXPECT_FLOAT_EQ(s.EffectiveGain(), 1.0f);
}

TEST_F(AudioSourceTest, SourcesNamingOneSoundShareItsClip) {
  Load(R"("clip": "beep")", R"(, {"name": "Other", "components": [{"type": "AudioSource", "clip": "beep"}]})");
  std::vector<const engine::AudioClip*> clips;
  for (const char* name : {"Speaker", "Other"}) {
    clips.push_back(world.engine().FindObject(name)->GetComponent<AudioSource>()->clip().clip.get());
  }
  // Without this check, two missing clips would pass as a shared one.
  ASSERT_NE(clips[0], nullptr);
  EXPECT_EQ(clips[0], clips[1]);
}

TEST_F(AudioSourceTest, BadSoundsAreContentErrorsNamingTheFile) {
  // Starts like a WAV but holds no chunks, so it gets past the first check and fails on the
  // missing format.
  world.WriteFile("sounds/broken.wav", "RIFF....WAVE");
  const struct {
    const char* clip;
    std::vector<std::string> named;
  } cases[] = {
      {R"("missing")", {"Speaker", "AudioSource", "clip", "no sound 'missing'", "sounds/missing.wav"}},
      {R"("broken")", {"sounds/broken.wav", "no format chunk"}},
      {R"("../beep")", {"a sound is named, not given as a path"}},
      {"3", {"expected the name of a sound"}},
      {R"("beep", "spatial": true, "minDistance": 9, "maxDistance": 9)", {"maxDistance must be above minDistance"}},
  };
  // The clip text is pasted in as raw JSON, which lets a row give a number or add further fields
  // after the name.
  for (const auto& c : cases) {
    std::string file;
    const std::string error = world.SceneError(
        std::string(R"({"objects": [{"name": "Speaker", "components": [{"type": "AudioSource", "clip": )") + c.clip +
            "}]}]}",
        &file);
    // SceneError fills in the scene's file, and the message must name that as well as the listed
    // parts.
    EXPECT_NE(error.find(file), std::string::npos) << error;
    for (const std::string& part : c.named) EXPECT_NE(error.find(part), std::string::npos) << part << " in " << error;
  }
}

}  // namespace
