#include "engine/audio/AudioModule.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"

namespace engine {

void AudioModule::listener(AudioListener* value) { listener_ = value; }

std::optional<Vec3> AudioModule::listenerPosition() const {
  AudioListener* l = listener_.get();
  if (!l || !l->isActiveAndEnabled()) return std::nullopt;
  return l->node().position();
}

AudioModule* AudioModule::Of(const Engine& engine) { return engine.GetModule<AudioModule>(); }

void AudioModule::Render() {
  if (deviceAttached_ || !Engine::HasCurrent()) return;
  pendingFrames_ += static_cast<double>(Engine::Current().clock().realDeltaTime) * kOutputRate;
  const int frames = static_cast<int>(pendingFrames_);
  pendingFrames_ -= frames;
  if (frames > 0) mixer_.Advance(frames);
}

}  // namespace engine
