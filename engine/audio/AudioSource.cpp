/*
 * Plays a clip through the current engine's mixer and remembers just the voice id of its latest
 * play. Play, Stop and volume changes act on that id, and Update refreshes the gain of a spatial
 * source as it or the listener moves. Without an engine or sound module these calls leave the
 * mixer alone.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioModule.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"

namespace engine {

void AudioSource::Properties(PropertyDeclaration<AudioSource>& p) {
  p.Add("clip", &AudioSource::clip_)
      .Add<float>("volume", &AudioSource::volume, &AudioSource::volume)
      .Range(0, 1)
      .Add("loop", &AudioSource::loop_)
      .Add("playOnAwake", &AudioSource::playOnAwake_)
      .Add("spatial", &AudioSource::spatial_)
      .Add("minDistance", &AudioSource::minDistance_)
      .Range(0, 10000)
      .Add("maxDistance", &AudioSource::maxDistance_)
      .Range(0, 10000)
      .Check([](const AudioSource& s) -> std::string {
        // EffectiveGain divides by the difference of the two, so they must not be equal.
        return s.spatial_ && s.maxDistance_ <= s.minDistance_ ? "maxDistance must be above minDistance" : "";
      })
      .Method("Play", &AudioSource::Play)
      .Method("Stop", &AudioSource::Stop);
}

AudioMixer* AudioSource::Mixer() const {
  AudioModule* audio = Engine::HasCurrent() ? AudioModule::Of(Engine::Current()) : nullptr;
  return audio ? &audio->mixer() : nullptr;
}

void AudioSource::volume(float value) {
  volume_ = std::clamp(value, 0.0f, 1.0f);
  if (AudioMixer* mixer = Mixer(); mixer && voice_) mixer->SetGain(voice_, EffectiveGain());
}

float AudioSource::EffectiveGain() const {
  if (!spatial_) return volume_;
  AudioModule* audio = Engine::HasCurrent() ? AudioModule::Of(Engine::Current()) : nullptr;
  const std::optional<Vec3> listener = audio ? audio->listenerPosition() : std::nullopt;
  // With nowhere to hear from, the sound plays unfaded.
  if (!listener) return volume_;
  const float distance = (node().position() - *listener).magnitude();
  // With distances 5 and 60, a source 32.5 away gets 27.5 / 55 = 0.5; nearer than 5 exceeds 1 and
  // is clamped.
  const float fade = (maxDistance_ - distance) / (maxDistance_ - minDistance_);
  return volume_ * std::clamp(fade, 0.0f, 1.0f);
}

void AudioSource::Play() {
  AudioMixer* mixer = Mixer();
  if (!mixer || !clip_) return;
  // Ends the earlier play so one source never holds two voices; an id of 0 or one since reused
  // does nothing.
  mixer->Stop(voice_);
  // The mixer is told about looping only here, so a later change waits for the next Play.
  voice_ = mixer->Play(clip_.clip, EffectiveGain(), loop_);
}

void AudioSource::Stop() {
  if (AudioMixer* mixer = Mixer()) mixer->Stop(voice_);
  voice_ = 0;
}

bool AudioSource::isPlaying() const {
  AudioMixer* mixer = Mixer();
  return mixer && voice_ && mixer->IsPlaying(voice_);
}

void AudioSource::OnEnable() {
  if (playOnAwake_) Play();
}

void AudioSource::Update() {
  if (spatial_ && voice_) {
    if (AudioMixer* mixer = Mixer()) mixer->SetGain(voice_, EffectiveGain());
  }
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace engine
