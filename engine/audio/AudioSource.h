#pragma once
// Plays one clip: once or looping, at a volume, from when it is first active
// ("playOnAwake") or when told to (Play, also as an animation event). With
// "spatial" on it fades linearly from full volume at minDistance from the
// listener to silence at maxDistance. Disabling or destroying it stops its sound.

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/content/PropertyTable.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSource : public Component {
 public:
  static void Properties(PropertyDeclaration<AudioSource>& p);

  void Play();
  void Stop();
  bool isPlaying() const;

  const AudioClipRef& clip() const { return clip_; }
  void clip(AudioClipRef value) { clip_ = std::move(value); }
  float volume() const { return volume_; }
  void volume(float value);
  bool loop() const { return loop_; }
  void loop(bool value) { loop_ = value; }

  // The gain the mixer gets: the volume, faded by the distance to the listener.
  float EffectiveGain() const;

  void OnEnable() override;
  void Update() override;
  void OnDisable() override;

 private:
  AudioMixer* Mixer() const;

  AudioClipRef clip_;
  float volume_ = 1;
  bool loop_ = false;
  bool playOnAwake_ = false;
  bool spatial_ = false;
  float minDistance_ = 5;
  float maxDistance_ = 60;
  AudioMixer::VoiceId voice_ = 0;
};

}  // namespace engine
