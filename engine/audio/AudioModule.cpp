/*
 * Passes the engine listener's pause and volume to the mixer each frame, and moves the voices on
 * itself when no device does. The mixer is paused while either the listener or the application is.
 */
#include "engine/audio/AudioModule.h"

#include "engine/audio/AudioListenerPoint.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/platform/AudioListener.h"

namespace engine {

void AudioModule::listenerPoint(AudioListenerPoint* value) { listenerPoint_ = value; }

std::optional<Vec3> AudioModule::listenerPosition() const {
  AudioListenerPoint* point = listenerPoint_.get();
  if (!point || !point->isActiveAndEnabled()) return std::nullopt;
  return point->node().position();
}

AudioModule* AudioModule::Of(const Engine& engine) { return engine.GetModule<AudioModule>(); }

// At once, not at the next frame: a phone may stop the frames as soon as the app
// is in the background.
void AudioModule::ApplicationPause(bool paused) {
  applicationPaused_ = paused;
  mixer_.paused(listenerPaused_ || applicationPaused_);
}

void AudioModule::Render() {
  if (!Engine::HasCurrent()) return;
  Engine& engine = Engine::Current();
  // Without a listener the last pause and volume stay in force.
  if (const AudioListener* listener = AudioListener::Of(engine)) {
    listenerPaused_ = listener->pause();
    mixer_.volume(listener->volume());
  }
  mixer_.paused(listenerPaused_ || applicationPaused_);
  // The device's own Mix calls move the voices; advancing here too would run them ahead.
  if (deviceAttached_) return;
  pendingFrames_ += static_cast<double>(engine.clock().realDeltaTime) * kOutputRate;
  const int frames = static_cast<int>(pendingFrames_);
  // Carries the fraction over: 352.8 frames due advances 352 and leaves 0.8 for next time.
  pendingFrames_ -= frames;
  if (frames > 0) mixer_.Advance(frames);
}

}  // namespace engine
