#pragma once
// The sound device: SDL's audio callback pulls the mix from the audio module.
// Opening can fail (no sound card, a server-less CI machine); the game then runs
// silently, and says so in one line of the log rather than the sound libraries'
// own pages of complaints on stderr.

#include <cstdint>
#include <memory>

namespace engine {

class AudioModule;
class SdlLibrary;

class AudioDevice {
 public:
  explicit AudioDevice(AudioModule& audio);
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  bool open() const { return device_ != 0; }

 private:
  AudioModule& audio_;
  std::shared_ptr<const SdlLibrary> sdl_;
  uint32_t device_ = 0;  // SDL's id; 0 while closed
};

}  // namespace engine
