#pragma once
// What AdManager asks of whichever ad network stands behind it. The base answers
// like a network that is not there: nothing is available, requests end at once
// and a video never rewards.

#include "engine/core/Routine.h"

class AdProvider {
 public:
  virtual ~AdProvider() = default;

  bool ShowedIS() const { return showedIS_; }
  void ShowedIS(bool value) { showedIS_ = value; }
  bool ShowedVR() const { return showedVR_; }
  void ShowedVR(bool value) { showedVR_ = value; }

  virtual void Start() {}
  virtual engine::Routine ShowInterstitial();
  virtual bool VRAvailable() const { return false; }
  virtual bool ISAvailable() const { return false; }
  virtual bool GotReward() const { return gotReward_; }
  virtual void GotReward(bool value) { gotReward_ = value; }
  // Draws the provider's own page in the immediate-mode GUI pass, when it has one.
  virtual void RunGui() {}
  virtual engine::Routine ShowVideo();
  virtual void Enable() {}
  virtual void Disable() {}
  virtual void OnPause() {}
  virtual void OnResume() {}

 private:
  bool showedIS_ = false;
  bool showedVR_ = false;
  bool gotReward_ = false;
};

// Stands in where there is no ad network at all.
class NullProvider : public AdProvider {};
