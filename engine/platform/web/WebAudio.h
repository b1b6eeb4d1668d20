#pragma once
// The browser's sound: the mix streamed into Web Audio through emscripten's
// OpenAL, a few short buffers queued ahead and refilled once a frame (the page
// has one thread, so the mixer runs in the frame, not on an audio thread).
// Browsers start sound only from a touch or a click: Start is called from the
// first one. Until then, and when Web Audio is missing, the game is silent.

#include <array>
#include <vector>

namespace engine {

class AudioModule;

class WebAudio {
 public:
  explicit WebAudio(AudioModule& audio) : audio_(audio) {}
  ~WebAudio();
  WebAudio(const WebAudio&) = delete;
  WebAudio& operator=(const WebAudio&) = delete;

  // Opens the device and starts streaming; from a user gesture's handler.
  void Start();
  // Refills the buffers that have played; once a frame.
  void Pump();
  bool open() const { return device_ != nullptr; }

 private:
  static constexpr int kBuffers = 4;
  static constexpr int kSamplesPerBuffer = 1024;  // about 46 ms at 22 kHz: 4 of them ride out a slow frame

  void Fill(unsigned buffer);

  AudioModule& audio_;
  void* device_ = nullptr;   // ALCdevice
  void* context_ = nullptr;  // ALCcontext
  unsigned source_ = 0;
  std::array<unsigned, kBuffers> buffers_{};
  std::vector<float> samples_ = std::vector<float>(kSamplesPerBuffer);
};

}  // namespace engine
