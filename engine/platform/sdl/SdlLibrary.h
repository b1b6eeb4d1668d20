#pragma once
// SDL, opened when a window or a sound device is made instead of linked into the
// executable. SDL pulls in some forty libraries of its own (X11, Wayland, ALSA,
// PulseAudio and what those need); a headless run, which opens neither, then maps
// none of them and starts that much sooner. Each window and sound device holds the
// library open for as long as it lives.

#include <SDL.h>

#include <stdexcept>

namespace engine {

// SDL's shared library is missing, or lacks a function we call.
class SdlLibraryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SdlLibrary {
 public:
  // Opens SDL and finds every function below; throws SdlLibraryError.
  SdlLibrary();
  ~SdlLibrary();
  SdlLibrary(const SdlLibrary&) = delete;
  SdlLibrary& operator=(const SdlLibrary&) = delete;

  // The functions the platform layer calls, by SDL's own names without the prefix.
  decltype(&::SDL_InitSubSystem) InitSubSystem = nullptr;
  decltype(&::SDL_QuitSubSystem) QuitSubSystem = nullptr;
  decltype(&::SDL_GetError) GetError = nullptr;
  decltype(&::SDL_PollEvent) PollEvent = nullptr;
  decltype(&::SDL_CreateWindow) CreateWindow = nullptr;
  decltype(&::SDL_DestroyWindow) DestroyWindow = nullptr;
  decltype(&::SDL_GetWindowSize) GetWindowSize = nullptr;
  decltype(&::SDL_GL_SetAttribute) GL_SetAttribute = nullptr;
  decltype(&::SDL_GL_GetAttribute) GL_GetAttribute = nullptr;
  decltype(&::SDL_GL_CreateContext) GL_CreateContext = nullptr;
  decltype(&::SDL_GL_DeleteContext) GL_DeleteContext = nullptr;
  decltype(&::SDL_GL_MakeCurrent) GL_MakeCurrent = nullptr;
  decltype(&::SDL_GL_SetSwapInterval) GL_SetSwapInterval = nullptr;
  decltype(&::SDL_GL_SwapWindow) GL_SwapWindow = nullptr;
  decltype(&::SDL_GL_GetDrawableSize) GL_GetDrawableSize = nullptr;
  decltype(&::SDL_OpenAudioDevice) OpenAudioDevice = nullptr;
  decltype(&::SDL_CloseAudioDevice) CloseAudioDevice = nullptr;
  decltype(&::SDL_PauseAudioDevice) PauseAudioDevice = nullptr;

 private:
  void* handle_ = nullptr;
};

}  // namespace engine
