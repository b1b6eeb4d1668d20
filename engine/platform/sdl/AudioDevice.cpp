#include "engine/platform/sdl/AudioDevice.h"

#include <SDL.h>

#include <string>

#include "engine/audio/AudioModule.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// On SDL's audio thread.
void Callback(void* audio, Uint8* stream, int bytes) {
  static_cast<AudioModule*>(audio)->mixer().Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float)));
}

}  // namespace

AudioDevice::AudioDevice(AudioModule& audio) : audio_(audio) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Info(std::string("Sound is off: ") + SDL_GetError());
    return;
  }
  SDL_AudioSpec want{};
  want.freq = AudioModule::kOutputRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 512;  // about 23 ms: a tap is heard at once
  want.callback = &Callback;
  want.userdata = &audio_;
  // SDL converts our mono 22 kHz floats to whatever the device takes.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (device_ == 0) {
    Log::Info(std::string("Sound is off: ") + SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  audio_.deviceAttached(true);
  SDL_PauseAudioDevice(device_, 0);
}

AudioDevice::~AudioDevice() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  audio_.deviceAttached(false);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace engine
