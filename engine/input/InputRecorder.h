#pragma once
// Writes what a real player does as an input script (--record FILE), so the run can
// be replayed with the same seed and content. A press and release at one spot
// within a short time is written as a tap, a key let go on the next frame as a key;
// anything else as press / drag / release and keydown / keyup, one drag per frame
// of movement. Times are written in full so a replay lands on the same frames.

#include <deque>
#include <fstream>
#include <string>
#include <vector>

#include "engine/math/Vec3.h"

namespace engine {

class InputModule;

class InputRecorder {
 public:
  // A press released within this time without moving is a tap.
  static constexpr double kTapSeconds = 0.15;

  // Starts the file (truncating it); ok() is false when it cannot be written.
  explicit InputRecorder(const std::string& path);
  ~InputRecorder();
  InputRecorder(const InputRecorder&) = delete;
  InputRecorder& operator=(const InputRecorder&) = delete;

  bool ok() const { return out_.good(); }
  const std::string& path() const { return path_; }
  // Called by the input module after each frame's sampling.
  void Observe(double now, const InputModule& input);
  // Writes everything still held back, deciding open presses as press / keydown.
  void Finish();

 private:
  struct Entry {
    double time;
    std::string text;  // the action and its arguments, set when decided
    bool decided;
  };
  void WriteDecided();
  Entry& Add(double time, std::string text, bool decided);

  std::string path_;
  std::ofstream out_;
  std::deque<Entry> entries_;
  long long firstId_ = 0;  // id of entries_.front()
  long long nextId_ = 0;
  // The pointer's press in progress.
  long long pressEntry_ = -1;  // id of the undecided press, or -1
  bool pressDecided_ = false;
  bool moved_ = false;
  Vec2 pressAt_;
  double pressTime_ = 0;
  Vec2 lastAt_;
  double lastTime_ = 0;
  // Undecided key presses, by key index (-1 none).
  std::vector<long long> keyEntry_;
  std::vector<double> keyTime_;
  std::vector<long long> keyFrame_;
  long long frame_ = 0;  // frames observed
};

}  // namespace engine
