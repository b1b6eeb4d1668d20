#include "game/presentation/AspectRatioManager.h"

#include <charconv>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/platform/Screen.h"

AspectType AspectRatioManager::Classify(float ratio) {
  // nearbyint rounds in the default mode, to nearest with halves to even.
  const float tenths = std::nearbyint(ratio * 10.0f);
  if (tenths <= 13.0f) return AspectType::IPad;
  if (tenths <= 19.0f) return AspectType::IPhone;
  return AspectType::IPhoneX;
}

AspectType AspectRatioManager::GetAspectRatio(const engine::Screen& screen) {
  if (CurrentAspectRatio != AspectType::Null) return CurrentAspectRatio;
  // A screen that has no size yet reads as the phone screen the game is made for.
  const bool sized = screen.width() > 0 && screen.height() > 0;
  const int width = sized ? screen.width() : engine::Screen::kDefaultWidth;
  const int height = sized ? screen.height() : engine::Screen::kDefaultHeight;
  aspectRatio = static_cast<float>(height) / static_cast<float>(width);
  char text[32];
  const auto written = engine::ToChars(text, text + sizeof text, aspectRatio);
  engine::Log::Info("Aspect ration is: " + std::string(text, written.ptr));
  CurrentAspectRatio = Classify(aspectRatio);
  return CurrentAspectRatio;
}

void AspectRatioManager::Forget() {
  aspectRatio = 0.0f;
  CurrentAspectRatio = AspectType::Null;
}
