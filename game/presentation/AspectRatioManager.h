#pragma once
// The shape class of the device's screen, by its height over its width: phones of
// the older 16:9 kind, the tall notched ones, and tablet-shaped screens (which
// include every landscape window). Worked out once per run, on first use: later
// changes of the window's size are not seen.

namespace engine {
class Screen;
}

enum class AspectType { Null = 0, IPhone = 1, IPhoneX = 2, IPad = 3 };

class AspectRatioManager {
 public:
  // Screen height over width, as first measured.
  static inline float aspectRatio = 0.0f;
  // Null until first worked out.
  static inline AspectType CurrentAspectRatio = AspectType::Null;

  // The class of `screen` on the first call (which logs "Aspect ration is: " and the
  // ratio), the same class on every later one.
  static AspectType GetAspectRatio(const engine::Screen& screen);
  // The class of a height-over-width ratio: its tenths, rounded half to even, up to
  // 13 are a tablet, 14 to 19 a phone, 20 and more a tall phone.
  static AspectType Classify(float ratio);
  // Forgets the class, as a new run would (tests run several in one process).
  static void Forget();
};
