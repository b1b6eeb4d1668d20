#include "engine/input/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/input/KeyNames.h"

namespace engine {

namespace {

// Actions due within this much of the frame's time run in that frame, so a time
// written as "0.5" is not missed by a clock that reads 0.49999997.
constexpr double kDueTolerance = 1e-6;

std::vector<std::string_view> Tokens(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
    if (j > i) out.push_back(line.substr(i, j - i));
    i = j;
  }
  return out;
}

std::string Join(const std::vector<std::string_view>& t, size_t from) {
  std::string s;
  for (size_t i = from; i < t.size(); ++i) {
    if (!s.empty()) s += ' ';
    s += t[i];
  }
  return s;
}

// A script longer than this is not a script (a recording of hours of play is a
// few tens of megabytes); reading stops there, so a device like /dev/zero ends.
constexpr size_t kMaxScriptBytes = 64 << 20;

// Text from the script as an error message shows it: bytes that are not
// printable ASCII as \xNN, so a binary file gives a readable line.
std::string Shown(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b < 0x7f) {
      out += c;
    } else {
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
  }
  return out;
}

struct LineParser {
  const std::string& file;
  int line;
  [[noreturn]] void Fail(const std::string& what) const {
    throw InputScriptError(file + ":" + std::to_string(line) + ": " + what);
  }
  // A finite number; `what` says what was expected ("a number", "a time in seconds").
  template <class T>
  T Parse(std::string_view t, const char* what) const {
    T v = 0;
    const char* end = t.data() + t.size();
    auto [ptr, ec] = FromChars(t.data(), end, v);
    if (ec == std::errc::result_out_of_range && ptr == end) Fail("out of range: '" + Shown(t) + "'");
    if (ec != std::errc() || ptr != end) Fail(std::string("expected ") + what + ", found '" + Shown(t) + "'");
    // nan and inf parse, but a line due at nan seconds never comes and a point at
    // inf is nowhere.
    if (!std::isfinite(v)) Fail("not a finite number: '" + Shown(t) + "'");
    return v;
  }
  float Number(std::string_view t) const { return Parse<float>(t, "a number"); }
  int Key(const std::vector<std::string_view>& t, std::string_view action) const {
    const std::string name = Join(t, 2);
    if (name.empty()) Fail("'" + std::string(action) + "' takes a key NAME");
    const int key = KeyNames::Find(name);
    if (key == KeyNames::kNone) Fail("unknown key '" + Shown(name) + "'");
    return key;
  }
};

}  // namespace

InputScript InputScript::Parse(std::string_view text, const std::string& fileName) {
  InputScript script;
  script.fileName_ = fileName;
  std::string_view previousTime;
  int lineNumber = 0;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view raw = text.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    const auto t = Tokens(raw);
    if (t.empty() || t[0].front() == '#') continue;

    const LineParser p{fileName, lineNumber};
    ScriptAction a;
    a.line = lineNumber;
    a.time = p.Parse<double>(t[0], "a time in seconds");
    if (a.time < 0) p.Fail("a time cannot be negative");
    if (!script.actions_.empty() && a.time < script.actions_.back().time) {
      p.Fail("time " + Shown(t[0]) + " is earlier than the line before (" + Shown(previousTime) + ")");
    }
    previousTime = t[0];
    if (t.size() < 2) p.Fail("missing an action after the time");
    const std::string_view action = t[1];
    const size_t args = t.size() - 2;
    if (action == "tap") {
      if (args == 1 && t[2].front() == '@') {
        a.kind = ScriptActionKind::TapTarget;
        a.text = std::string(t[2].substr(1));
        if (a.text.empty()) p.Fail("'tap @' needs the name of a target");
      } else if (args == 2) {
        a.kind = ScriptActionKind::Tap;
        a.from = {p.Number(t[2]), p.Number(t[3])};
      } else {
        p.Fail("'tap' takes X Y or @NAME");
      }
    } else if (action == "press" || action == "release") {
      if (args != 2) p.Fail("'" + std::string(action) + "' takes X Y");
      a.kind = action == "press" ? ScriptActionKind::Press : ScriptActionKind::Release;
      a.from = {p.Number(t[2]), p.Number(t[3])};
    } else if (action == "drag") {
      if (args != 5) p.Fail("'drag' takes X0 Y0 X1 Y1 SECONDS");
      a.kind = ScriptActionKind::Drag;
      a.from = {p.Number(t[2]), p.Number(t[3])};
      a.to = {p.Number(t[4]), p.Number(t[5])};
      a.seconds = p.Number(t[6]);
      if (!(a.seconds > 0)) p.Fail("a drag must last more than 0 seconds");
    } else if (action == "key" || action == "keydown" || action == "keyup") {
      a.kind = action == "key"       ? ScriptActionKind::Key
               : action == "keydown" ? ScriptActionKind::KeyDown
                                     : ScriptActionKind::KeyUp;
      a.key = p.Key(t, action);
    } else if (action == "probe" || action == "quit") {
      if (args != 0) p.Fail("'" + std::string(action) + "' takes nothing after it");
      a.kind = action == "probe" ? ScriptActionKind::Probe : ScriptActionKind::Quit;
    } else if (action == "screenshot") {
      if (args == 0) p.Fail("'screenshot' takes FILE");
      a.kind = ScriptActionKind::Screenshot;
      a.text = Join(t, 2);
    } else {
      p.Fail("unknown action '" + Shown(action) + "'");
    }
    script.actions_.push_back(std::move(a));
  }
  return script;
}

InputScript InputScript::Load(const std::string& path) {
  std::error_code ec;
  // A folder opens as a stream that reads nothing, which would play as an empty script.
  if (std::filesystem::is_directory(path, ec)) throw InputScriptError(path + ": is a folder, not an input script");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw InputScriptError(path + ": cannot read the input script");
  std::string text;
  char chunk[1 << 16];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    text.append(chunk, static_cast<size_t>(in.gcount()));
    if (text.size() > kMaxScriptBytes) {
      throw InputScriptError(path + ": longer than " + std::to_string(kMaxScriptBytes >> 20) +
                             " MiB, not an input script");
    }
  }
  if (in.bad()) throw InputScriptError(path + ": cannot read the input script");
  return Parse(text, path);
}

bool InputScript::Play(double now, std::vector<InputEvent>& out, const std::vector<InputTargetResolver>& resolvers,
                       const ScriptCommandHandler& commands) {
  bool acted = !drags_.empty();
  auto pointer = [&out](InputEventKind kind, Vec2 at) {
    InputEvent e;
    e.kind = kind;
    e.x = at.x;
    e.y = at.y;
    e.scripted = true;
    out.push_back(e);
  };
  auto key = [&out](InputEventKind kind, int k) {
    InputEvent e;
    e.kind = kind;
    e.key = k;
    e.scripted = true;
    out.push_back(e);
  };
  // Moves every drag under way to where it is at `now`; finished ones let go.
  auto advanceDrags = [&](size_t from) {
    for (size_t i = from; i < drags_.size();) {
      const ScriptAction& a = actions_[drags_[i].action];
      const double progress = std::min(1.0, (now - a.time) / a.seconds);
      const float f = static_cast<float>(std::max(0.0, progress));
      pointer(InputEventKind::PointerMove, a.from + (a.to - a.from) * f);
      if (progress >= 1.0) {
        if (drags_[i].pressesItself) {
          pointer(InputEventKind::PointerUp, a.to);
          held_ = false;
        }
        drags_.erase(drags_.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        ++i;
      }
    }
  };
  advanceDrags(0);

  const size_t firstNew = drags_.size();
  while (next_ < actions_.size() && actions_[next_].time <= now + kDueTolerance) {
    const size_t index = next_++;
    const ScriptAction& a = actions_[index];
    acted = true;
    switch (a.kind) {
      case ScriptActionKind::Tap:
        // Down and up in one batch: the input module holds the up back to the next frame.
        pointer(InputEventKind::PointerDown, a.from);
        pointer(InputEventKind::PointerUp, a.from);
        break;
      case ScriptActionKind::TapTarget: {
        std::optional<Vec2> at;
        for (const auto& resolve : resolvers) {
          if ((at = resolve(a.text))) break;
        }
        if (!at) {
          // The run goes on, so one look at the log shows every miss, but it fails at its end.
          failures_.push_back(Where(a) + ": no UI element or scene object named '" + a.text + "' on screen to tap");
          Log::Error(failures_.back());
          break;
        }
        pointer(InputEventKind::PointerDown, *at);
        pointer(InputEventKind::PointerUp, *at);
        break;
      }
      case ScriptActionKind::Press:
        pointer(InputEventKind::PointerDown, a.from);
        held_ = true;
        break;
      case ScriptActionKind::Release:
        pointer(InputEventKind::PointerUp, a.from);
        held_ = false;
        break;
      case ScriptActionKind::Drag: {
        const bool pressesItself = !held_;
        if (pressesItself) pointer(InputEventKind::PointerDown, a.from);
        held_ = true;
        drags_.push_back({index, pressesItself});
        break;
      }
      case ScriptActionKind::Key:
        key(InputEventKind::KeyDown, a.key);
        key(InputEventKind::KeyUp, a.key);
        break;
      case ScriptActionKind::KeyDown:
        key(InputEventKind::KeyDown, a.key);
        break;
      case ScriptActionKind::KeyUp:
        key(InputEventKind::KeyUp, a.key);
        break;
      case ScriptActionKind::Probe:
      case ScriptActionKind::Screenshot:
      case ScriptActionKind::Quit:
        if (commands) commands(ScriptCommand{a.kind, a.text, a.time, Where(a)});
        break;
    }
  }
  // Drags that began in this frame take their first step now.
  advanceDrags(firstNew);
  return acted;
}

}  // namespace engine
