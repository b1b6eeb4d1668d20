#pragma once
// A cutscene as content makes it: named tracks laid out on one time line, which a
// CutsceneDirector plays. Content writes it as
//
//   {"duration": 4,
//    "tracks": [
//      {"name": "PlayerTrack", "type": "Animation", "clips": [{"start": 0, "end": 2.5, "state": "Kill"}]},
//      {"name": "Blood", "type": "Activation", "clips": [{"start": 1.2, "end": 3}]},
//      {"name": "Events", "type": "Signal", "signals": [{"time": 1.2, "method": "Titan:TitanHealth.GetKill"}]}]}
//
// An animation track drives a state of the Animator on the object bound to it
// ("layer" picks the layer, 0 by default) from the clip's start to its end. An
// activation track switches its object on during its clips and off between them.
// A signal track calls a method its table names ("Path:Type.Method", found below
// the bound object, or below the director's own object when the track is unbound)
// as the time passes the signal. A track's clips come in order and do not
// overlap. "duration" defaults to the end of the last clip or signal. Read once as
// an asset and shared by every director that plays it.

#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/PropertyPath.h"
#include "engine/content/ContentLibrary.h"
#include "engine/content/EnumNames.h"
#include "engine/content/PropertyTable.h"

namespace engine {

// Unset only until content names one: a track without a type is an error.
enum class CutsceneTrackType { Unset, Animation, Activation, Signal };
constexpr auto EnumNamesOf(CutsceneTrackType) {
  return engine::EnumNames<CutsceneTrackType>({{"Animation", CutsceneTrackType::Animation},
                                               {"Activation", CutsceneTrackType::Activation},
                                               {"Signal", CutsceneTrackType::Signal}});
}

class CutsceneTimeline {
 public:
  struct Clip {
    float start = 0;
    float end = 0;
    std::string state;  // animation tracks: the state the clip drives
    int layer = 0;
    bool Contains(float time) const { return time >= start && time < end; }
    static void Properties(PropertyDeclaration<Clip>& p);
  };
  struct Signal {
    float time = 0;
    std::string method;
    PropertyPath target;  // resolved
    static void Properties(PropertyDeclaration<Signal>& p);
  };
  struct Track {
    std::string name;
    CutsceneTrackType type = CutsceneTrackType::Unset;
    std::vector<Clip> clips;
    std::vector<Signal> signals;  // by time once resolved
    static void Properties(PropertyDeclaration<Track>& p);
  };

  std::vector<Track> tracks;
  float duration = 0;

  static void Properties(PropertyDeclaration<CutsceneTimeline>& p);

  // -1 when there is none of that name.
  int FindTrack(std::string_view name) const;

  // Checks the tracks and the signals' methods against the registry's tables;
  // returns the first fault, naming its field, or "" when the timeline is sound.
  std::string Resolve(const ComponentRegistry& registry);

 private:
  static std::string ResolveTrack(Track& track, const ComponentRegistry& registry, float& last);
};

template <>
struct FieldReader<CutsceneTimeline> {
  static void Read(CutsceneTimeline& out, const Json& j, ReadContext& ctx) {
    PropertiesOf<CutsceneTimeline>().ReadObject(&out, j, ctx);
    if (!ctx.library) ctx.Fail("a cutscene timeline needs the content library to check its methods");
    const std::string fault = out.Resolve(ctx.library->registry());
    if (!fault.empty()) ctx.Fail(fault);
  }
};

}  // namespace engine
