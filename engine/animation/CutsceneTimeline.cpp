/*
 * Declares the content fields of a cutscene timeline and checks a loaded one before it is used.
 * Resolve walks the tracks in order and hands each to ResolveTrack, which checks its clips and
 * signals, binds signal methods through the registry and pushes up a shared running end time. That
 * end time then supplies or checks the duration. The first fault stops the walk and comes back as
 * text that begins with the path of the field.
 */
#include "engine/animation/CutsceneTimeline.h"

#include <algorithm>

namespace engine {

void CutsceneTimeline::Clip::Properties(PropertyDeclaration<Clip>& p) {
  p.Add("start", &Clip::start).Add("end", &Clip::end).Add("state", &Clip::state).Add("layer", &Clip::layer);
}

void CutsceneTimeline::Signal::Properties(PropertyDeclaration<Signal>& p) {
  p.Add("time", &Signal::time).Add("method", &Signal::method);
}

void CutsceneTimeline::Track::Properties(PropertyDeclaration<Track>& p) {
  p.Add("name", &Track::name).Add("type", &Track::type).Add("clips", &Track::clips).Add("signals", &Track::signals);
}

void CutsceneTimeline::Properties(PropertyDeclaration<CutsceneTimeline>& p) {
  p.Add("tracks", &CutsceneTimeline::tracks).Add("duration", &CutsceneTimeline::duration);
}

// Returns the first match in track order, which the duplicate check in Resolve depends on.
int CutsceneTimeline::FindTrack(std::string_view name) const {
  for (size_t i = 0; i < tracks.size(); ++i) {
    if (tracks[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

std::string CutsceneTimeline::Resolve(const ComponentRegistry& registry) {
  float last = 0;
  for (size_t i = 0; i < tracks.size(); ++i) {
    Track& track = tracks[i];
    const std::string where = "tracks[" + std::to_string(i) + "]";
    if (track.name.empty()) return where + ".name: a track needs a name";
    // A repeated name finds the earlier track: if tracks 0 and 2 share one, the search at i = 2
    // returns 0 and the mismatch is reported.
    if (FindTrack(track.name) != static_cast<int>(i)) return where + ".name: track '" + track.name + "' is declared twice";
    const std::string fault = ResolveTrack(track, registry, last);
    if (!fault.empty()) return where + fault;
  }
  if (duration < 0) return "duration: a timeline cannot last a negative time";
  // Zero counts as not given. With clips ending at 2.5 and 3 and a signal at 1.2, the duration
  // becomes 3.
  if (duration == 0) duration = last;
  if (duration < last) {
    return "duration: the timeline lasts " + std::to_string(duration) + " s but its tracks run to " +
           std::to_string(last) + " s";
  }
  return {};
}

// Faults come back as the field below the track, starting with "." or ":".
std::string CutsceneTimeline::ResolveTrack(Track& track, const ComponentRegistry& registry, float& last) {
  if (track.type == CutsceneTrackType::Unset) return ".type: a track needs a type (Animation, Activation or Signal)";
  const bool signals = track.type == CutsceneTrackType::Signal;
  if (signals && !track.clips.empty()) return ".clips: a Signal track has signals, not clips";
  if (!signals && !track.signals.empty()) return ".signals: only a Signal track has signals";
  for (size_t k = 0; k < track.clips.size(); ++k) {
    const Clip& c = track.clips[k];
    const std::string where = ".clips[" + std::to_string(k) + "]";
    if (c.start < 0) return where + ".start: a clip cannot start before the timeline";
    if (c.end <= c.start) return where + ".end: a clip must end after it starts";
    // Touching clips pass: one may end at 2 and the next start at 2, since Clip::Contains excludes
    // the end time. Comparing neighbours is enough because each clip also ends after it starts.
    if (k > 0 && c.start < track.clips[k - 1].end) return where + ".start: clips come in order and do not overlap";
    if (track.type == CutsceneTrackType::Animation && c.state.empty()) {
      return where + ".state: an animation clip needs the state it drives";
    }
    if (track.type == CutsceneTrackType::Activation && !c.state.empty()) {
      return where + ".state: an activation clip drives no state";
    }
    if (c.layer < 0) return where + ".layer: a layer cannot be negative";
    last = std::max(last, c.end);
  }
  for (size_t k = 0; k < track.signals.size(); ++k) {
    Signal& s = track.signals[k];
    const std::string where = ".signals[" + std::to_string(k) + "]";
    if (s.time < 0) return where + ".time: a signal cannot come before the timeline";
    const std::string fault = s.target.ResolveMethod(s.method, registry);
    if (!fault.empty()) return where + ".method: " + fault;
    last = std::max(last, s.time);
  }
  // Sorting comes after the checks so that the index in a fault matches the order in the content.
  // The stable sort keeps signals with equal times in the order they were written.
  std::stable_sort(track.signals.begin(), track.signals.end(),
                   [](const Signal& a, const Signal& b) { return a.time < b.time; });
  return {};
}

}  // namespace engine
