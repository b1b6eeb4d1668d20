/*
 * Announces itself to the current engine's sound module when enabled, and on disabling withdraws
 * only if it is still the one set.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioModule.h"
#include "engine/core/Engine.h"

namespace engine {

void AudioListener::OnEnable() {
  if (AudioModule* audio = AudioModule::Of(Engine::Current())) audio->listener(this);
}

void AudioListener::OnDisable() {
  AudioModule* audio = AudioModule::Of(Engine::Current());
  if (audio && audio->listener() == this) audio->listener(nullptr);
}

}  // namespace engine
