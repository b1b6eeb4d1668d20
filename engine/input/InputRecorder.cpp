/*
 * Writes the primary pointer's and the keys' activity as timed script lines. Observe runs once per
 * frame after input is sampled and compares the new state with what it remembers. A press or key
 * starts as an undecided, empty entry that holds its place in time order until later frames show
 * what it was. Only decided entries at the front of the queue are written, so an open one holds
 * back those after it. Finish settles what is still open.
 */
#include "engine/input/InputRecorder.h"

#include <charconv>

#include "engine/core/NumberText.h"
#include "engine/input/InputModule.h"
#include "engine/input/KeyNames.h"

namespace engine {

namespace {

template <class T>
std::string Shortest(T value) {
  char buf[64];
  auto [ptr, ec] = ToChars(buf, buf + sizeof buf, value);
  return std::string(buf, ptr);
}

std::string Point(Vec2 p) { return Shortest(p.x) + " " + Shortest(p.y); }

}  // namespace

InputRecorder::InputRecorder(const std::string& path)
    : path_(path),
      out_(path, std::ios::trunc),
      keyEntry_(static_cast<size_t>(KeyNames::count()), -1),
      keyTime_(static_cast<size_t>(KeyNames::count()), 0.0),
      keyFrame_(static_cast<size_t>(KeyNames::count()), 0) {
  if (!out_) return;
  out_ << "# input recorded from a play session: <seconds> <action> ...\n";
  out_.flush();
}

InputRecorder::~InputRecorder() { Finish(); }

InputRecorder::Entry& InputRecorder::Add(double time, std::string text, bool decided) {
  entries_.push_back({time, std::move(text), decided});
  // Ids keep counting while entries leave the front, so nextId_ is the id the next entry will get.
  ++nextId_;
  return entries_.back();
}

void InputRecorder::Observe(double now, const InputModule& input) {
  // An id becomes an index by subtracting the number already written: with firstId_ at 2, id 5 is
  // at index 3. It must not be used for an entry that has been written.
  auto entry = [this](long long id) -> Entry& { return entries_[static_cast<size_t>(id - firstId_)]; };

  // The primary pointer.
  const Vec3 p3 = input.mousePosition();
  const Vec2 at{p3.x, p3.y};
  auto decidePress = [&] {
    if (pressEntry_ >= 0 && !pressDecided_) {
      Entry& e = entry(pressEntry_);
      e.text = "press " + Point(pressAt_);
      e.decided = true;
      pressDecided_ = true;
    }
  };
  auto moveTo = [&] {
    if (at == lastAt_) return;
    moved_ = true;
    // Movement rules out a tap, so the press is settled before its first drag line.
    decidePress();
    // Each drag covers one frame step: with the previous frame at 1.0 s and this one at 1.25 s,
    // the line is stamped 1.0 and lasts 0.25.
    Add(lastTime_, "drag " + Point(lastAt_) + " " + Point(at) + " " + Shortest(now - lastTime_), true);
    lastAt_ = at;
  };
  if (input.GetMouseButtonDown(0)) {
    pressEntry_ = nextId_;
    pressDecided_ = false;
    moved_ = false;
    pressAt_ = lastAt_ = at;
    pressTime_ = now;
    // Text stays empty until the gesture is known to be a tap or a press.
    Add(now, "", false);
  } else if (pressEntry_ >= 0 && input.GetMouseButton(0)) {
    moveTo();
    // Once decided, the press may already be written and gone from the entries.
    if (now - pressTime_ > kTapSeconds) decidePress();
  } else if (pressEntry_ >= 0 && input.GetMouseButtonUp(0)) {
    moveTo();
    // A tap needs no movement and a short hold; its single line replaces the press and release
    // pair.
    if (!pressDecided_ && !moved_ && now - pressTime_ <= kTapSeconds) {
      Entry& e = entry(pressEntry_);
      e.text = "tap " + Point(pressAt_);
      e.decided = true;
    } else {
      decidePress();
      Add(now, "release " + Point(at), true);
    }
    pressEntry_ = -1;
  }
  // Keys after the pointer, whose drag lines start at the previous frame: lines stay
  // in time order. A key let go on the very next frame is a "key", any longer press
  // keydown ... keyup, so held keys (and the axes they drive) replay frame for frame.
  for (int k = 0; k < KeyNames::count(); ++k) {
    const size_t i = static_cast<size_t>(k);
    auto name = [k] { return std::string(KeyNames::Name(k)); };
    if (input.GetKeyDown(k)) {
      keyEntry_[i] = nextId_;
      keyTime_[i] = now;
      keyFrame_[i] = frame_;
      Add(now, "", false);
    } else if (input.GetKeyUp(k)) {
      // Down on frame 7 and up on frame 8 gives one "key" line. If it is still down on frame 8,
      // the branch below writes "keydown" and clears the entry, so the later release becomes a
      // "keyup".
      if (keyEntry_[i] >= 0 && keyFrame_[i] + 1 == frame_) {
        entry(keyEntry_[i]) = {keyTime_[i], "key " + name(), true};
        keyEntry_[i] = -1;
      } else {
        Add(now, "keyup " + name(), true);
      }
    } else if (keyEntry_[i] >= 0) {
      entry(keyEntry_[i]) = {keyTime_[i], "keydown " + name(), true};
      keyEntry_[i] = -1;
    }
  }

  lastTime_ = now;
  // Advanced after the key checks, which compare against the frame number stored at the press.
  ++frame_;
  WriteDecided();
}

void InputRecorder::WriteDecided() {
  bool wrote = false;
  while (!entries_.empty() && entries_.front().decided) {
    // Entries are removed even when the stream has failed, so the queue does not grow.
    if (out_) out_ << Shortest(entries_.front().time) << ' ' << entries_.front().text << '\n';
    entries_.pop_front();
    ++firstId_;
    wrote = true;
  }
  // Flushed as it goes, so a run that dies still leaves its recording.
  if (wrote && out_) out_.flush();
}

// Runs from the destructor too; a second call finds nothing open and writes nothing. A key pressed
// on the last observed frame becomes a "keydown".
void InputRecorder::Finish() {
  for (size_t i = 0; i < keyEntry_.size(); ++i) {
    if (keyEntry_[i] < 0) continue;
    entries_[static_cast<size_t>(keyEntry_[i] - firstId_)] = {
        keyTime_[i], "keydown " + std::string(KeyNames::Name(static_cast<int>(i))), true};
    keyEntry_[i] = -1;
  }
  // A press still undecided at the end has no release, so it is written as "press" and not as a
  // tap.
  if (pressEntry_ >= 0 && !pressDecided_) {
    Entry& e = entries_[static_cast<size_t>(pressEntry_ - firstId_)];
    e.text = "press " + Point(pressAt_);
    e.decided = true;
    pressDecided_ = true;
  }
  WriteDecided();
}

}  // namespace engine
