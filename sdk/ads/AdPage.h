#pragma once
// A full-screen ad page of the local ad network, drawn with the UI toolkit over
// everything the game shows: an interstitial for another game with a countdown
// before it may be closed, or a rewarded video that grants its reward when it
// has played to the end. It counts real time, so a game standing still behind
// it does not stop it, and stops counting while the application is paused.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "sdk/ads/AdNetwork.h"

namespace engine {
class Button;
class Image;
class Node;
class RectTransform;
class SceneObject;
class Text;
}  // namespace engine

namespace sdk {

class AdPage : public engine::Component {
 public:
  static constexpr const char* kObjectName = "AdPage";
  // UI element names a script or a test taps.
  static constexpr const char* kCloseName = "AdClose";
  static constexpr const char* kActionName = "AdAction";

  AdPage(AdFormat format, const AdNetworkSettings& settings) : format_(format), settings_(settings) {}

  void Awake() override;
  void Update() override;
  // A page taken down by anything else (the game ending) still tells the network.
  void OnDestroy() override;

  // The viewer's close button: ends the ad, with its reward only once earned.
  void Close();
  // The viewer's "play" button on an interstitial: counts a click and leaves.
  void Click();

  AdFormat format() const { return format_; }
  float elapsed() const { return elapsed_; }
  bool rewarded() const { return rewarded_; }
  bool closable() const;

 private:
  void BuildInterstitial(engine::Node& root);
  void BuildVideo(engine::Node& root);
  void BuildCountdown(engine::Node& root);
  void BuildClose(engine::Node& root, bool topLeft);
  void ShowProgress();
  // Seconds until the page may be closed (interstitial) or pays (video).
  float Length() const;
  // Ends the page: the network hears it closed and the page goes.
  void Finish();

  AdFormat format_;
  AdNetworkSettings settings_;
  float elapsed_ = 0;
  bool rewarded_ = false;
  bool closed_ = false;
  engine::Ref<engine::Image> ring_;
  engine::Ref<engine::Text> ringText_;
  engine::Ref<engine::Image> progress_;
  engine::Ref<engine::Text> status_;
  engine::Ref<engine::Image> closeBack_;
  engine::Ref<engine::Image> timerBack_;
  engine::Ref<engine::Button> closeButton_;
  engine::Ref<engine::RectTransform> rocket_;
  int shownSeconds_ = -1;
};

}  // namespace sdk
