#pragma once
// Plays a CutsceneTimeline on the objects bound to its tracks: content binds them
// by track name ("bindings"), and game code can bind another object to a track at
// run time (the kill sequence binds the player to "PlayerTrack").
//
// While a clip of an animation track runs, the director owns the time of the
// bound Animator's state: each step it puts the state at the clip's time, so
// the pose follows the cutscene exactly, whatever the animator's own update
// mode. After the clip the animator carries on from there on its own. Activation
// objects go back to how they were when the cutscene ends or stops.
//
// Everything a track touches is found when it binds (on Awake, on Play and on
// SetBinding); a step only compares times, writes poses and calls methods.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/CutsceneTimeline.h"
#include "engine/content/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class CutsceneDirector : public Component {
 public:
  struct Binding {
    std::string track;
    Ref<SceneObject> object;
    static void Properties(PropertyDeclaration<Binding>& p) {
      p.Add("track", &Binding::track).Add("object", &Binding::object);
    }
  };

  static void Properties(PropertyDeclaration<CutsceneDirector>& s) {
    s.Add("timeline", &CutsceneDirector::timeline_)
        .Add("bindings", &CutsceneDirector::bindings_)
        .Add("updateMode", &CutsceneDirector::updateMode_)
        .Add("playOnAwake", &CutsceneDirector::playOnAwake_)
        .Check([](const CutsceneDirector& d) { return d.UnknownBinding(); });
  }

  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;

  // Starts from time 0, showing the cutscene's first moment at once (signals at
  // 0 fire); its time runs from the next frame. Playing again restarts it.
  void Play();
  // Ends the cutscene where it is: time goes back to 0, activation objects to how
  // they were. Animators keep the pose they have.
  void Stop();
  // Moves the cutscene on by `deltaTime` seconds, firing the signals it passes;
  // at the end it stops playing and holds its time at the duration. The engine
  // calls it each frame (or physics step) on its own.
  void Advance(float deltaTime);

  // Binds `object` (or nothing) to the named track, from this step on. A name the
  // timeline lacks is logged and changes nothing (returns false).
  bool SetBinding(std::string_view track, SceneObject* object);
  SceneObject* GetBinding(std::string_view track) const;

  float time() const { return time_; }
  bool isPlaying() const { return playing_; }
  float duration() const { return timeline_ ? timeline_->duration : 0.0f; }
  AnimatorUpdateMode updateMode() const { return updateMode_; }
  void updateMode(AnimatorUpdateMode mode) { updateMode_ = mode; }
  const Asset<CutsceneTimeline>& timeline() const { return timeline_; }
  // A new timeline stops the one playing and binds its tracks afresh.
  void timeline(Asset<CutsceneTimeline> value);

  // The first binding that names a track the timeline lacks, for a content error.
  std::string UnknownBinding() const;

 private:
  // What one track drives, found when it binds.
  struct BoundTrack {
    Ref<SceneObject> object;
    Ref<Animator> animator;
    int drivenClip = -1;          // animation: the clip whose state was put last step
    bool activeBefore = false;    // activation: as the object was at Play
    bool restoreActive = false;
  };
  struct SignalTarget {
    std::shared_ptr<LifeToken> alive;
    void* object = nullptr;
    const PropertyMethod* method = nullptr;
  };

  void BindAll();
  void BindTrack(size_t track);
  SceneObject* BoundObject(std::string_view track) const;
  void Step(float deltaTime, bool fromFrame);
  // Brings every track to `to`, firing the signals after `from` (and at it when `inclusive`).
  void Evaluate(float from, float to, bool inclusive);
  void DriveAnimation(size_t track, float to);
  void DriveActivation(size_t track, float to);
  // False when a signal restarted, stopped or rebound the cutscene.
  bool FireSignals(size_t track, float from, float to, bool inclusive);
  void RestoreActivation();

  Asset<CutsceneTimeline> timeline_;
  std::vector<Binding> bindings_;
  AnimatorUpdateMode updateMode_ = AnimatorUpdateMode::Normal;
  bool playOnAwake_ = false;

  float time_ = 0;
  bool playing_ = false;
  bool bound_ = false;
  long long playedOnFrame_ = -1;
  // Counts plays, stops and rebinds, so a signal that does one stops the step.
  unsigned changes_ = 0;

  std::vector<BoundTrack> tracks_;
  // Per clip of every track, flat: the length of the state it drives, or -1 when
  // the bound animator lacks it.
  std::vector<size_t> trackFirstClip_;
  std::vector<float> clipStateLength_;
  std::vector<size_t> trackFirstSignal_;
  std::vector<SignalTarget> signalTargets_;
};

}  // namespace engine
