#pragma once
// Fakes ads for development: a request puts up a magenta page in the
// immediate-mode GUI with three answers (watched, not watched, error) and waits
// for one of them.

#include "game/ads/AdProvider.h"

class EditorProvider : public AdProvider {
 public:
  engine::Routine ShowInterstitial() override;
  bool VRAvailable() const override { return videosAmount > 0; }
  bool ISAvailable() const override { return true; }
  bool GotReward() const override { return gotReward; }
  void RunGui() override;
  engine::Routine ShowVideo() override;

  // The page's three answers.
  void Watched();
  void NotWatched();
  void Failed() { NotWatched(); }

  int videosAmount = 10;
  int interstitialAmount = 3;
  bool showingVR = false;
  bool showingIS = false;
  bool gotReward = false;

 private:
  static constexpr float kFontSize = 40;
};
