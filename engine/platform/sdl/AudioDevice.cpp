#include "engine/platform/sdl/AudioDevice.h"

#include <SDL.h>
#include <dlfcn.h>

#include <string>

#include "engine/audio/AudioModule.h"
#include "engine/core/Log.h"
#include "engine/platform/sdl/SdlLibrary.h"

namespace engine {
namespace {

// On SDL's audio thread.
void Callback(void* audio, Uint8* stream, int bytes) {
  static_cast<AudioModule*>(audio)->mixer().Mix(reinterpret_cast<float*>(stream),
                                                bytes / static_cast<int>(sizeof(float)));
}

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// ALSA writes every step of a failed search for a sound card to stderr (a dozen
// lines on a machine without one). SDL reports the failure to us anyway, and we
// log it once, so ALSA is asked to keep quiet. SDL links ALSA, so it is loaded by
// now; a build of SDL without it leaves nothing to quieten.
void QuietenAlsa() {
  void* alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD);
  if (!alsa) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(::dlsym(alsa, "snd_lib_error_set_handler"))) set(&IgnoreAlsaError);
  ::dlclose(alsa);
}

}  // namespace

AudioDevice::AudioDevice(AudioModule& audio) : audio_(audio) {
  try {
    sdl_ = std::make_shared<const SdlLibrary>();
  } catch (const SdlLibraryError& e) {
    Log::Info(std::string("No sound: ") + e.what() + "; the game plays silently");
    return;
  }
  const SdlLibrary& sdl = *sdl_;
  QuietenAlsa();
  if (sdl.InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Info(std::string("No sound device (") + sdl.GetError() + "); the game plays silently");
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
  device_ = sdl.OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (device_ == 0) {
    Log::Info(std::string("No sound device (") + sdl.GetError() + "); the game plays silently");
    sdl.QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  audio_.deviceAttached(true);
  sdl.PauseAudioDevice(device_, 0);
}

AudioDevice::~AudioDevice() {
  if (device_ == 0) return;
  sdl_->CloseAudioDevice(device_);
  audio_.deviceAttached(false);
  sdl_->QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace engine
