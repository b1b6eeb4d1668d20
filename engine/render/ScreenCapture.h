#pragma once
// Captures the screen to a PNG file at a whole-number multiple of its size.

#include <string>

namespace engine {

class ScreenCapture {
 public:
  // The next rendered frame goes to `path` at `supersize` times the screen's width
  // and height. False (and a log line) when no file will be written: headless
  // runs, no renderer, a supersize below 1.
  static bool CaptureScreenshot(const std::string& path, int supersize = 1);
};

}  // namespace engine
