/*
 * The point enabled last becomes the module's listener point; disabling one clears it only if no
 * other has taken its place since.
 */
#include "engine/audio/AudioListenerPoint.h"

#include "engine/audio/AudioModule.h"
#include "engine/core/Engine.h"

namespace engine {

void AudioListenerPoint::OnEnable() {
  if (AudioModule* audio = AudioModule::Of(Engine::Current())) audio->listenerPoint(this);
}

void AudioListenerPoint::OnDisable() {
  AudioModule* audio = AudioModule::Of(Engine::Current());
  if (audio && audio->listenerPoint() == this) audio->listenerPoint(nullptr);
}

}  // namespace engine
