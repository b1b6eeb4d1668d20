/*
 * Plays a cutscene timeline on bound scene objects: it drives animator states, switches objects on
 * and off, and calls methods at set times. Binding resolves each track once into flat tables,
 * which evaluation then reads by index. Play shows time 0, and Step moves the clock and evaluates
 * the span just crossed. A called method may itself play, stop or rebind, so these operations bump
 * a shared change counter, and code that is partway through an evaluation compares it and backs
 * out.
 */
#include "engine/animation/CutsceneDirector.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace engine {

// Play or SetBinding may have bound the tracks before this runs; binding again would throw away
// the activation states recorded by then.
void CutsceneDirector::Awake() {
  if (!bound_) BindAll();
}

void CutsceneDirector::Start() {
  if (playOnAwake_) Play();
}

void CutsceneDirector::Update() {
  if (updateMode_ == AnimatorUpdateMode::Normal) Step(Time::deltaTime(), true);
  if (updateMode_ == AnimatorUpdateMode::UnscaledTime) Step(Time::unscaledDeltaTime(), true);
}

void CutsceneDirector::FixedUpdate() {
  if (updateMode_ == AnimatorUpdateMode::AnimatePhysics) Step(Time::deltaTime(), true);
}

void CutsceneDirector::timeline(Asset<CutsceneTimeline> value) {
  // Stopping must come before the swap: RestoreActivation pairs tracks_ with the tracks of the
  // current timeline by index, and only the old timeline matches them.
  Stop();
  timeline_ = std::move(value);
  BindAll();
}

// Returns the first binding whose track the timeline lacks, or an empty text. With no timeline
// set, the first binding is reported whatever it names.
std::string CutsceneDirector::UnknownBinding() const {
  for (size_t i = 0; i < bindings_.size(); ++i) {
    const std::string& track = bindings_[i].track;
    if (!timeline_ || timeline_->FindTrack(track) < 0) {
      return "bindings[" + std::to_string(i) + "].track: the timeline has no track '" + track + "'";
    }
  }
  return {};
}

// ---------------------------------------------------------------- binding

bool CutsceneDirector::SetBinding(std::string_view track, SceneObject* object) {
  const int index = timeline_ ? timeline_->FindTrack(track) : -1;
  if (index < 0) {
    Log::Warning("CutsceneDirector on '" + name() + "': SetBinding of unknown track '" + std::string(track) + "'");
    return false;
  }
  // BindTrack indexes into tracks_ and the flat tables, so these must have been sized first.
  if (!bound_) BindAll();
  auto it = std::find_if(bindings_.begin(), bindings_.end(), [&](const Binding& b) { return b.track == track; });
  if (it == bindings_.end()) it = bindings_.insert(bindings_.end(), Binding{std::string(track), {}});
  it->object = Ref<SceneObject>(object);
  BindTrack(static_cast<size_t>(index));
  // Tells an evaluation in progress, when a signal led here, that the bindings it was working with
  // have changed.
  ++changes_;
  return true;
}

SceneObject* CutsceneDirector::GetBinding(std::string_view track) const { return BoundObject(track); }

SceneObject* CutsceneDirector::BoundObject(std::string_view track) const {
  for (const Binding& b : bindings_) {
    if (b.track == track) return b.object.get();
  }
  return nullptr;
}

// Rebuilds the tables from nothing. Clips of all tracks share one array, and signals another, with
// each track's first slot kept beside them: tracks with 2, 0 and 3 clips start at 0, 2 and 2 in an
// array of five. All slots are laid out before the first BindTrack, which writes into them.
void CutsceneDirector::BindAll() {
  ++changes_;
  tracks_.clear();
  trackFirstClip_.clear();
  clipStateLength_.clear();
  trackFirstSignal_.clear();
  signalTargets_.clear();
  if (const CutsceneTimeline* t = timeline_.get()) {
    tracks_.resize(t->tracks.size());
    for (const auto& track : t->tracks) {
      trackFirstClip_.push_back(clipStateLength_.size());
      trackFirstSignal_.push_back(signalTargets_.size());
      clipStateLength_.resize(clipStateLength_.size() + track.clips.size(), -1.0f);
      signalTargets_.resize(signalTargets_.size() + track.signals.size());
    }
    for (size_t i = 0; i < tracks_.size(); ++i) BindTrack(i);
  }
  bound_ = true;
}

void CutsceneDirector::BindTrack(size_t index) {
  const CutsceneTimeline::Track& track = timeline_->tracks[index];
  BoundTrack& bound = tracks_[index];
  // A track moved to another object leaves the old one as it was before the cutscene.
  SceneObject* object = BoundObject(track.name);
  if (bound.restoreActive && bound.object && bound.object.get() != object) {
    bound.object->SetActive(bound.activeBefore);
    bound.restoreActive = false;
  }
  bound.object = Ref<SceneObject>(object);
  bound.animator = nullptr;
  // Forgets the clip driven so far, so that DriveAnimation does not put its last pose on the newly
  // bound object.
  bound.drivenClip = -1;
  const auto problem = [&](const std::string& what) {
    Log::Error("CutsceneDirector on '" + name() + "': track '" + track.name + "' " + what);
  };

  if (track.type == CutsceneTrackType::Animation && object) {
    Animator* animator = object->GetComponent<Animator>();
    if (!animator) problem("is bound to '" + object->name() + "', which has no Animator");
    bound.animator = Ref<Animator>(animator);
    const AnimatorController* controller = animator ? animator->controller().get() : nullptr;
    for (size_t k = 0; k < track.clips.size(); ++k) {
      const CutsceneTimeline::Clip& clip = track.clips[k];
      float& length = clipStateLength_[trackFirstClip_[index] + k];
      // A negative length marks a clip that cannot be driven. It stays when there is no controller
      // or the state is not found, and DriveAnimation then skips the clip.
      length = -1;
      if (!controller) continue;
      const bool hasLayer = clip.layer < static_cast<int>(controller->layers.size());
      const int state = hasLayer ? controller->layers[static_cast<size_t>(clip.layer)].FindState(clip.state) : -1;
      if (state < 0) {
        problem("drives state '" + clip.state + "' on layer " + std::to_string(clip.layer) + ", which '" +
                object->name() + "' does not have");
        continue;
      }
      length = controller->layers[static_cast<size_t>(clip.layer)].states[static_cast<size_t>(state)].length;
    }
  }

  if (track.type == CutsceneTrackType::Signal) {
    // A signal track with no object bound looks for its targets from the director's own node.
    Node& root = object ? object->node() : node();
    for (size_t k = 0; k < track.signals.size(); ++k) {
      const CutsceneTimeline::Signal& signal = track.signals[k];
      SignalTarget& target = signalTargets_[trackFirstSignal_[index] + k];
      target = SignalTarget{};
      target.object = signal.target.Locate(root, target.alive);
      target.method = signal.target.method;
      if (!target.object) problem("calls '" + signal.method + "', which is not there");
    }
  }

  // An object bound while the cutscene runs missed the recording made in Play, so its active state
  // is noted here for the restore at the end.
  if (track.type == CutsceneTrackType::Activation && playing_ && object) {
    bound.activeBefore = object->activeSelf();
    bound.restoreActive = true;
  }
}

// ---------------------------------------------------------------- playing

void CutsceneDirector::Play() {
  if (!bound_) BindAll();
  // Puts back what an unfinished run changed before the states are recorded below; otherwise a
  // replay would record the cutscene's own changes as the original state.
  RestoreActivation();
  ++changes_;
  time_ = 0;
  playing_ = true;
  playedOnFrame_ = Time::frameCount();
  for (BoundTrack& t : tracks_) {
    t.drivenClip = -1;
    t.restoreActive = t.object != nullptr;
    if (t.restoreActive) t.activeBefore = t.object->activeSelf();
  }
  // Inclusive, so that signals placed at time 0 fire; the steps that follow leave out their
  // starting time.
  Evaluate(0, 0, true);
}

void CutsceneDirector::Stop() {
  ++changes_;
  playing_ = false;
  time_ = 0;
  RestoreActivation();
}

void CutsceneDirector::RestoreActivation() {
  if (!timeline_) return;
  for (size_t i = 0; i < tracks_.size(); ++i) {
    BoundTrack& t = tracks_[i];
    if (!t.restoreActive) continue;
    // Cleared before anything else, so a recorded state is put back at most once.
    t.restoreActive = false;
    if (timeline_->tracks[i].type != CutsceneTrackType::Activation || !t.object) continue;
    if (t.object->activeSelf() != t.activeBefore) t.object->SetActive(t.activeBefore);
  }
}

// Moves the cutscene by hand, whatever the update mode, and takes effect even in the frame Play
// was called.
void CutsceneDirector::Advance(float deltaTime) { Step(deltaTime, false); }

void CutsceneDirector::Step(float deltaTime, bool fromFrame) {
  if (!playing_ || deltaTime <= 0) return;
  // Played this frame: its first moment shows, and its time runs from the next.
  if (fromFrame && playedOnFrame_ == Time::frameCount()) return;
  const float from = time_;
  // Clamped so the last step lands exactly on the end: at 4.9 of 5 s, a step of 0.3 evaluates up
  // to 5.
  time_ = std::min(time_ + deltaTime, duration());
  const unsigned changes = changes_;
  Evaluate(from, time_, false);
  // A signal may have restarted, stopped or rebound the director. The time and playing state then
  // belong to that call, and ending here would cut short a run it had just begun.
  if (changes_ != changes || time_ < duration()) return;
  playing_ = false;
  RestoreActivation();
}

void CutsceneDirector::Evaluate(float from, float to, bool inclusive) {
  if (!timeline_) return;
  // The timeline must outlive a signal that swaps it.
  const Asset<CutsceneTimeline> keep = timeline_;
  for (size_t i = 0; i < tracks_.size(); ++i) {
    switch (keep->tracks[i].type) {
      case CutsceneTrackType::Animation:
        DriveAnimation(i, to);
        break;
      case CutsceneTrackType::Activation:
        DriveActivation(i, to);
        break;
      case CutsceneTrackType::Signal:
        // False means the tables may have been rebuilt under this loop, so the remaining tracks
        // are left alone.
        if (!FireSignals(i, from, to, inclusive)) return;
        break;
      case CutsceneTrackType::Unset:
        break;
    }
  }
}

// Clips are played by absolute position, not by elapsed time, so step size does not add up to
// drift.
void CutsceneDirector::DriveAnimation(size_t index, float to) {
  BoundTrack& bound = tracks_[index];
  Animator* animator = bound.animator.get();
  if (!animator) return;
  const auto& clips = timeline_->tracks[index].clips;
  const size_t first = trackFirstClip_[index];
  const auto put = [&](int k, float at) {
    const CutsceneTimeline::Clip& clip = clips[static_cast<size_t>(k)];
    const float length = clipStateLength_[first + static_cast<size_t>(k)];
    if (length < 0) return;
    const float seconds = std::min(at, clip.end) - clip.start;
    // Turns seconds into the clip into normalised time: a clip starting at 2 with a state length
    // of 1.5 gives 1 at time 3.5. A zero length cannot be divided by and shows the state's end.
    animator->Play(clip.state, clip.layer, length > 0 ? seconds / length : 1.0f);
  };
  int now = -1;
  for (size_t k = 0; k < clips.size(); ++k) {
    // No break here: where clips overlap, the last in the list wins.
    if (clips[k].Contains(to)) now = static_cast<int>(k);
  }
  // The clip left behind ends on its last pose, even when a long step jumped past it.
  if (bound.drivenClip >= 0 && bound.drivenClip != now) put(bound.drivenClip, clips[static_cast<size_t>(bound.drivenClip)].end);
  bound.drivenClip = now;
  if (now >= 0) put(now, to);
}

void CutsceneDirector::DriveActivation(size_t index, float to) {
  SceneObject* object = tracks_[index].object.get();
  if (!object) return;
  // The object is on only while some clip contains the time, so gaps between clips switch it off.
  bool on = false;
  for (const auto& clip : timeline_->tracks[index].clips) on = on || clip.Contains(to);
  if (object->activeSelf() != on) object->SetActive(on);
}

bool CutsceneDirector::FireSignals(size_t index, float from, float to, bool inclusive) {
  const auto& signals = timeline_->tracks[index].signals;
  const size_t first = trackFirstSignal_[index];
  const unsigned changes = changes_;
  for (size_t k = 0; k < signals.size(); ++k) {
    const float t = signals[k].time;
    // The span leaves out its start and includes its end, so neighbouring steps share no moment:
    // with steps 0 to 0.5 and 0.5 to 1, a signal at 0.5 fires in the first alone.
    if (t < from || (t == from && !inclusive) || t > to) continue;
    const SignalTarget& target = signalTargets_[first + k];
    // Targets were located at binding time, so the alive flag is looked at again before every
    // call.
    if (!target.object || !target.alive || !target.alive->alive) continue;
    target.method->call(target.object);
    // After a change, target and the offsets may refer to rebuilt tables; leaving at once avoids
    // touching them.
    if (changes_ != changes) return false;
  }
  return true;
}

}  // namespace engine
