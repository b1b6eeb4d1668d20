/*
 * Looks the listener up among the engine's modules; Current tests HasCurrent first, so it can be
 * asked with no engine running.
 */
#include "engine/platform/AudioListener.h"

#include "engine/core/Engine.h"

namespace engine {

AudioListener* AudioListener::Of(const Engine& engine) { return engine.GetModule<AudioListener>(); }

AudioListener* AudioListener::Current() { return Engine::HasCurrent() ? Of(Engine::Current()) : nullptr; }

}  // namespace engine
