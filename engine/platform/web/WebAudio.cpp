/*
 * Streams the mixer's output through a ring of OpenAL buffers on one source. Start fills and
 * queues them all, and Pump then refills the played ones and puts them at the back. A set device_
 * means that everything else is set up too; Pump and the destructor do nothing without it.
 */
#include "engine/platform/web/WebAudio.h"

#include <AL/al.h>
#include <AL/alc.h>

#include "engine/audio/AudioModule.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
constexpr ALenum kMonoFloat = 0x10010;  // AL_FORMAT_MONO_FLOAT32 (AL_EXT_float32)
}  // namespace

void WebAudio::Start() {
  if (device_) return;
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) {
    Log::Info("Sound is off: this browser has no Web Audio");
    return;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  // The order matters: a context must exist to be made current, and the extension query needs a
  // current one.
  if (!context || !alcMakeContextCurrent(context) || !alIsExtensionPresent("AL_EXT_float32")) {
    Log::Info("Sound is off: the browser's audio could not be started");
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    return;
  }
  // Stored only after every check has passed, so a failed start leaves the object closed and a
  // later call can try again.
  device_ = device;
  context_ = context;
  alGenSources(1, &source_);
  alGenBuffers(kBuffers, buffers_.data());
  for (unsigned buffer : buffers_) Fill(buffer);
  alSourceQueueBuffers(source_, kBuffers, buffers_.data());
  alSourcePlay(source_);
  audio_.deviceAttached(true);
}

WebAudio::~WebAudio() {
  if (!device_) return;
  audio_.deviceAttached(false);
  // OpenAL will not delete a buffer still attached to a source, so the source goes first.
  alSourceStop(source_);
  alDeleteSources(1, &source_);
  alDeleteBuffers(kBuffers, buffers_.data());
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(static_cast<ALCcontext*>(context_));
  alcCloseDevice(static_cast<ALCdevice*>(device_));
}

void WebAudio::Fill(unsigned buffer) {
  audio_.mixer().Mix(samples_.data(), kSamplesPerBuffer);
  // The size is in bytes: 1024 mono floats make 4096. OpenAL copies them, so one samples_ array
  // serves all buffers.
  alBufferData(buffer, kMonoFloat, samples_.data(), kSamplesPerBuffer * static_cast<ALsizei>(sizeof(float)),
               AudioModule::kOutputRate);
}

void WebAudio::Pump() {
  if (!device_) return;
  ALint played = 0;
  alGetSourcei(source_, AL_BUFFERS_PROCESSED, &played);
  while (played-- > 0) {
    ALuint buffer = 0;
    alSourceUnqueueBuffers(source_, 1, &buffer);
    Fill(buffer);
    alSourceQueueBuffers(source_, 1, &buffer);
  }
  // A frame too slow to refill in time drains the queue and stops the source.
  ALint state = 0;
  alGetSourcei(source_, AL_SOURCE_STATE, &state);
  // Restarted after the refill, so the source has fresh buffers to play.
  if (state != AL_PLAYING) alSourcePlay(source_);
}

}  // namespace engine
