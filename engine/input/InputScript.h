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
//
// A tester sets up what input alone cannot, through the app:
//
//   5.0 wait Game.state = Revive     holds the script until the state probe shows it;
//                                    the lines after it come as much later as it waited
//   5.5 call Game.Revive true        a method a component's class names (with true or false)
//   6.0 set PlayerController.run false   a property, as the inspector sets it (a JSON value)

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

enum class ScriptActionKind {
  Tap,
  TapTarget,
  Press,
  Release,
  Drag,
  Key,
  KeyDown,
  KeyUp,
  Probe,
  Screenshot,
  Quit,
  Wait,
  Call,
  Set
};

struct ScriptAction {
  double time = 0;
  ScriptActionKind kind = ScriptActionKind::Tap;
  Vec2 from;  // the point of tap, press and release; a drag's start
  Vec2 to;    // a drag's end
  float seconds = 0;
  int key = -1;
  std::string text;      // the target's name, the screenshot's file, or what a wait, call or set names
  std::string compare;   // a wait's comparison: = != < <= > >=
  std::string argument;  // a wait's value, a call's argument, a set's value
  int line = 0;
};

// What the app is asked to do: the script's probe, screenshot, quit, call and set lines.
struct ScriptCommand {
  ScriptActionKind kind;
  std::string argument;  // the screenshot's file; what a call or set names
  double time;
  std::string where;  // "file:line"
  std::string value;  // a call's argument, a set's value
};

// Finds the screen point of a named UI element or scene object; empty when there is none.
using InputTargetResolver = std::function<std::optional<Vec2>(const std::string&)>;
using ScriptCommandHandler = std::function<void(const ScriptCommand&)>;
// Whether a wait line's condition holds now.
using ScriptConditionCheck = std::function<bool(const ScriptAction&)>;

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
  // The wait the script is held on when the run ends there ("file:line: waited for ...");
  // empty when it holds on none. A run that ends waiting has failed too.
  std::string pendingWait() const;

  // Runs what is due at `now`, appending its events to `out`. True when the script
  // acted on this frame (its input then replaces the real input).
  // A wait holds until `holds` says its condition does (never, without one).
  bool Play(double now, std::vector<InputEvent>& out, const std::vector<InputTargetResolver>& resolvers,
            const ScriptCommandHandler& commands, const ScriptConditionCheck& holds = {});

 private:
  struct ActiveDrag {
    size_t action;  // index into actions_
    double start;   // when it began, on the script's clock shifted by its waits
    bool pressesItself;
  };
  std::string Where(const ScriptAction& a) const { return fileName_ + ":" + std::to_string(a.line); }

  std::string fileName_;
  std::vector<ScriptAction> actions_;
  size_t next_ = 0;
  // How much later than written the lines fall due: the time spent in waits.
  double waited_ = 0;
  std::optional<double> waitingSince_;  // when the wait due now was first looked at
  std::vector<ActiveDrag> drags_;
  bool held_ = false;  // the script holds the pointer down
  std::vector<std::string> failures_;
};

}  // namespace engine
