#pragma once
// Scripted input: a file of timed actions, one per line "<seconds> <action> ...",
// played on the real clock since start (headless: frames × frame length). The
// script feeds the same raw events as a real player, so the game cannot tell them
// apart; probe, screenshot and quit go to the app through a callback.
//
//   0.5 tap 540 960          press in one frame, release in the next
//   1.0 tap @PlayButton      the centre of a named UI element or scene object
//   2.0 press 100 200        hold ...
//   2.0 drag 100 200 300 200 0.5   ... and move over 0.5 s (presses and releases by itself when not held)
//   2.6 release 300 200
//   3.0 key p                down in one frame, up in the next (keydown / keyup hold a key)
//   4.0 probe | screenshot FILE | quit

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputEvent.h"
#include "engine/math/Vec3.h"

namespace engine {

// A malformed script: the message names the file and line ("script.txt:3: unknown action 'tpa'").
class InputScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class ScriptActionKind { Tap, TapTarget, Press, Release, Drag, Key, KeyDown, KeyUp, Probe, Screenshot, Quit };

struct ScriptAction {
  double time = 0;
  ScriptActionKind kind = ScriptActionKind::Tap;
  Vec2 from;  // the point of tap, press and release; a drag's start
  Vec2 to;    // a drag's end
  float seconds = 0;
  int key = -1;
  std::string text;  // the target's name or the screenshot's file
  int line = 0;
};

// What the app is asked to do: the script's probe, screenshot and quit lines.
struct ScriptCommand {
  ScriptActionKind kind;
  std::string argument;  // the screenshot's file
  double time;
  std::string where;  // "file:line"
};

// Finds the screen point of a named UI element or scene object; empty when there is none.
using InputTargetResolver = std::function<std::optional<Vec2>(const std::string&)>;
using ScriptCommandHandler = std::function<void(const ScriptCommand&)>;

class InputScript {
 public:
  // Both throw InputScriptError.
  static InputScript Parse(std::string_view text, const std::string& fileName);
  static InputScript Load(const std::string& path);

  const std::vector<ScriptAction>& actions() const { return actions_; }
  const std::string& fileName() const { return fileName_; }
  // Every action has run and no drag is under way.
  bool finished() const { return next_ >= actions_.size() && drags_.empty(); }
  // Lines that could not do what they say ("file:line: no UI element ..."): a run
  // with any of them has failed.
  const std::vector<std::string>& failures() const { return failures_; }

  // Runs what is due at `now`, appending its events to `out`. True when the script
  // acted on this frame (its input then replaces the real input).
  bool Play(double now, std::vector<InputEvent>& out, const std::vector<InputTargetResolver>& resolvers,
            const ScriptCommandHandler& commands);

 private:
  struct ActiveDrag {
    size_t action;  // index into actions_
    bool pressesItself;
  };
  std::string Where(const ScriptAction& a) const { return fileName_ + ":" + std::to_string(a.line); }

  std::string fileName_;
  std::vector<ScriptAction> actions_;
  size_t next_ = 0;
  std::vector<ActiveDrag> drags_;
  bool held_ = false;  // the script holds the pointer down
  std::vector<std::string> failures_;
};

}  // namespace engine
