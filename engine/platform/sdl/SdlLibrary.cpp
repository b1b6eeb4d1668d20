/*
 * Loads SDL at run time and fills the table of function pointers through which the window and the
 * event pump call it. Construction is all or nothing: a missing library or function throws, so an
 * object that exists has every pointer set.
 */
#include "engine/platform/sdl/SdlLibrary.h"

#include <dlfcn.h>

#include <string>

namespace engine {
namespace {

constexpr const char* kLibraryName = "libSDL2-2.0.so.0";

// F is deduced from the member being filled, so the cast takes the signature SDL's header
// declares. A missing symbol throws a message such as "libSDL2-2.0.so.0 has no SDL_PollEvent".
template <typename F>
void Find(void* handle, F& out, const char* name) {
  out = reinterpret_cast<F>(::dlsym(handle, name));
  if (!out) throw SdlLibraryError(std::string(kLibraryName) + " has no " + name);
}

}  // namespace

SdlLibrary::SdlLibrary() {
  // Never unmapped: SDL leaves threads and exit handlers behind that must outlive
  // the last window, and a second window opens it again at no cost.
  handle_ = ::dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!handle_) throw SdlLibraryError(std::string("cannot load SDL: ") + ::dlerror());
  try {
    Find(handle_, InitSubSystem, "SDL_InitSubSystem");
    Find(handle_, QuitSubSystem, "SDL_QuitSubSystem");
    Find(handle_, GetError, "SDL_GetError");
    Find(handle_, PollEvent, "SDL_PollEvent");
    Find(handle_, CreateWindow, "SDL_CreateWindow");
    Find(handle_, DestroyWindow, "SDL_DestroyWindow");
    Find(handle_, GetWindowSize, "SDL_GetWindowSize");
    Find(handle_, GL_SetAttribute, "SDL_GL_SetAttribute");
    Find(handle_, GL_GetAttribute, "SDL_GL_GetAttribute");
    Find(handle_, GL_CreateContext, "SDL_GL_CreateContext");
    Find(handle_, GL_DeleteContext, "SDL_GL_DeleteContext");
    Find(handle_, GL_MakeCurrent, "SDL_GL_MakeCurrent");
    Find(handle_, GL_SetSwapInterval, "SDL_GL_SetSwapInterval");
    Find(handle_, GL_SwapWindow, "SDL_GL_SwapWindow");
    Find(handle_, GL_GetDrawableSize, "SDL_GL_GetDrawableSize");
    Find(handle_, OpenAudioDevice, "SDL_OpenAudioDevice");
    Find(handle_, CloseAudioDevice, "SDL_CloseAudioDevice");
    Find(handle_, PauseAudioDevice, "SDL_PauseAudioDevice");
  } catch (...) {
    ::dlclose(handle_);
    throw;
  }
}

// Gives back this object's hold on the library; RTLD_NODELETE keeps the code mapped even after the
// last one.
SdlLibrary::~SdlLibrary() { ::dlclose(handle_); }

}  // namespace engine
