// Parsing of input scripts: what each line becomes, and the exact message for each
// kind of malformed line.

#include <gtest/gtest.h>

#include "engine/input/InputScript.h"
#include "engine/input/KeyNames.h"

namespace engine {
namespace {

// Script text goes through InputScript::Parse, or a path through InputScript::Load, and the tests
// check the resulting actions field by field or the exact text of the InputScriptError thrown.
// Each action line starts with a time, then a keyword that decides how the rest of the line is
// read and which fields of the action are filled. Errors in a line begin with the file name and
// line number, while errors about a whole file carry just its path.
TEST(InputScriptParse, ReadsEveryActionSkippingCommentsAndBlankLines) {
  const auto s = InputScript::Parse(
      "# a comment\n"
      "\n"
      "0.5 tap 100 200\n"
      "  1   tap @PlayButton  \r\n"
      "1.5 press 10 20\n"
      "1.5 drag 10 20 30.5 40 0.25\n"
      "2 release 30.5 40\n"
      "3 key left shift\n"
      "3 keydown w\n"
      "4 keyup w\n"
      "5 probe\n"
      "5 screenshot shots/level one.png\n"
      "6 quit",
      "play.txt");
  const auto& a = s.actions();
  // Thirteen lines less the comment and the blank one. The last has no newline at its end and
  // still counts.
  ASSERT_EQ(a.size(), 11u);
  EXPECT_EQ(a[0].kind, ScriptActionKind::Tap);
  EXPECT_DOUBLE_EQ(a[0].time, 0.5);
  EXPECT_EQ(a[0].from, (Vec2{100, 200}));
  EXPECT_EQ(a[0].line, 3);
  EXPECT_EQ(a[1].kind, ScriptActionKind::TapTarget);
  // The @ is taken off, and so are the spaces and the carriage return that end this line.
  EXPECT_EQ(a[1].text, "PlayButton");
  EXPECT_EQ(a[2].kind, ScriptActionKind::Press);
  // Shares its time of 1.5 with the press before it: equal times are allowed and keep the order of
  // the text.
  EXPECT_EQ(a[3].kind, ScriptActionKind::Drag);
  EXPECT_EQ(a[3].from, (Vec2{10, 20}));
  EXPECT_EQ(a[3].to, (Vec2{30.5f, 40}));
  EXPECT_FLOAT_EQ(a[3].seconds, 0.25f);
  EXPECT_EQ(a[4].kind, ScriptActionKind::Release);
  EXPECT_EQ(a[5].kind, ScriptActionKind::Key);
  // A key name may hold a space, so everything after the keyword belongs to it.
  EXPECT_EQ(a[5].key, KeyNames::Find("left shift"));
  EXPECT_EQ(a[6].kind, ScriptActionKind::KeyDown);
  EXPECT_EQ(a[7].kind, ScriptActionKind::KeyUp);
  EXPECT_EQ(a[8].kind, ScriptActionKind::Probe);
  EXPECT_EQ(a[9].kind, ScriptActionKind::Screenshot);
  // The file name also runs to the end of the line, space included.
  EXPECT_EQ(a[9].text, "shots/level one.png");
  EXPECT_EQ(a[10].kind, ScriptActionKind::Quit);
  EXPECT_EQ(a[10].line, 13);
}

TEST(InputScriptParse, MalformedLinesNameTheFileAndLine) {
  struct Case {
    // A std::string rather than a plain pointer, because one case holds a zero byte, at which a C
    // string would end. That case passes its length, 5, for the digit, the space and three raw
    // bytes.
    std::string text;
    const char* message;
  };
  // Each entry is parsed alone and stops at its first error. The range limits differ by field:
  // 1e400 is too large even for a double and is refused as a time, while 1e39 would fit a double
  // but not a float and is refused as a coordinate.
  const Case cases[] = {
      {"0 tap 1 1\n\n1 tpa 3 4", "script.txt:3: unknown action 'tpa'"},
      {"soon tap 1 2", "script.txt:1: expected a time in seconds, found 'soon'"},
      {"-1 tap 1 2", "script.txt:1: a time cannot be negative"},
      {"2 tap 1 2\n1 tap 1 2", "script.txt:2: time 1 is earlier than the line before (2)"},
      {"1", "script.txt:1: missing an action after the time"},
      {"1 tap 5", "script.txt:1: 'tap' takes X Y or @NAME"},
      {"1 tap 5 6 7", "script.txt:1: 'tap' takes X Y or @NAME"},
      {"1 tap @", "script.txt:1: 'tap @' needs the name of a target"},
      {"1 tap 5 x", "script.txt:1: expected a number, found 'x'"},
      {"1 press 5", "script.txt:1: 'press' takes X Y"},
      {"1 release", "script.txt:1: 'release' takes X Y"},
      {"1 drag 0 0 1 1", "script.txt:1: 'drag' takes X0 Y0 X1 Y1 SECONDS"},
      {"1 drag 0 0 1 1 0", "script.txt:1: a drag must last more than 0 seconds"},
      {"1 key", "script.txt:1: 'key' takes a key NAME"},
      {"1 keydown jump", "script.txt:1: unknown key 'jump'"},
      {"1 quit now", "script.txt:1: 'quit' takes nothing after it"},
      {"1 probe x", "script.txt:1: 'probe' takes nothing after it"},
      {"1 screenshot", "script.txt:1: 'screenshot' takes FILE"},
      {"1 wait Game.state", "script.txt:1: 'wait' takes Class.field COMPARE VALUE"},
      {"1 wait Game.state == Play", "script.txt:1: 'wait' compares with = != < <= > >=, not '=='"},
      {"1 wait state = Play", "script.txt:1: 'wait' names a Class.member (or Object:Class.member), not 'state'"},
      {"1 call Game.", "script.txt:1: 'call' names a Class.member (or Object:Class.member), not 'Game.'"},
      {"1 call :Game.Revive", "script.txt:1: 'call' names a Class.member (or Object:Class.member), not ':Game.Revive'"},
      {"1 call Game.Revive yes", "script.txt:1: 'call' passes true or false, not 'yes'"},
      {"1 call Game.Revive true false", "script.txt:1: 'call' takes [OBJECT:]Class.Method and maybe true or false"},
      {"1 set Player:Node.localPosition", "script.txt:1: 'set' takes [OBJECT:]Class.property VALUE"},
      // Numbers that parse but can never be reached or placed: nan would never fall due.
      {"nan quit", "script.txt:1: not a finite number: 'nan'"},
      {"inf quit", "script.txt:1: not a finite number: 'inf'"},
      {"1e400 quit", "script.txt:1: out of range: '1e400'"},
      {"1 tap 1e39 5", "script.txt:1: out of range: '1e39'"},
      {"1 tap -inf 5", "script.txt:1: not a finite number: '-inf'"},
      {"1 drag 0 0 1 1 nan", "script.txt:1: not a finite number: 'nan'"},
      // Bytes that are not text are shown, not copied into the message.
      {std::string("1 \x01\xff\0", 5), "script.txt:1: unknown action '\\x01\\xff\\x00'"},
  };
  for (const auto& c : cases) {
    try {
      InputScript::Parse(c.text, "script.txt");
      // Reached only if Parse accepted the text. The failure is not fatal, so the remaining cases
      // still run.
      ADD_FAILURE() << "no error for: " << c.text;
    } catch (const InputScriptError& e) {
      // The whole message is compared, so a change of wording in the parser has to be made in the
      // table too.
      EXPECT_EQ(std::string(e.what()), c.message) << "for: " << c.text;
    }
  }
}

TEST(InputScriptParse, TesterLinesKeepWhatTheyName) {
  const auto s = InputScript::Parse(
      "1 wait Titan.titans.0.state != Idle\n"
      "2 call Titan:Titan.GetKill\n"
      "2 call Game.Revive false\n"
      "3 set Player:Node.localPosition [0, 1, 2]\n",
      "t.txt");
  const auto& a = s.actions();
  ASSERT_EQ(a.size(), 4u);
  EXPECT_EQ(a[0].kind, ScriptActionKind::Wait);
  // The wait is kept in three fields, which joined with spaces give back the line after its
  // keyword.
  EXPECT_EQ(a[0].text + " " + a[0].compare + " " + a[0].argument, "Titan.titans.0.state != Idle");
  EXPECT_EQ(a[1].kind, ScriptActionKind::Call);
  EXPECT_EQ(a[1].text, "Titan:Titan.GetKill");
  // A call without a value leaves the argument empty, which keeps it apart from one that passes
  // false.
  EXPECT_EQ(a[1].argument, "");
  EXPECT_EQ(a[2].argument, "false");
  EXPECT_EQ(a[3].kind, ScriptActionKind::Set);
  // The object before the colon stays in the text and is not split off by the parser.
  EXPECT_EQ(a[3].text, "Player:Node.localPosition");
  // The value of a set is the rest of the line, so the spaces inside the brackets survive.
  EXPECT_EQ(a[3].argument, "[0, 1, 2]");
}

TEST(InputScriptParse, KeyNamesAreFoundInEitherCase) {
  const auto s = InputScript::Parse("1 key P\n2 keydown Left Shift\n3 keyup SPACE\n4 key F1", "keys.txt");
  ASSERT_EQ(s.actions().size(), 4u);
  EXPECT_EQ(s.actions()[0].key, KeyNames::Find("p"));
  EXPECT_EQ(s.actions()[1].key, KeyNames::Find("left shift"));
  EXPECT_EQ(s.actions()[2].key, KeyNames::Find("space"));
  EXPECT_EQ(s.actions()[3].key, KeyNames::Find("f1"));
  // The comparisons above would also hold if both sides were kNone, so this makes sure that a real
  // key was found.
  EXPECT_NE(s.actions()[0].key, KeyNames::kNone);
}

// These paths assume a Unix-like system where /tmp is a folder and /dev/zero can be read. The
// latter never ends, so the size limit has to stop the load while it is reading.
TEST(InputScriptParse, FilesThatAreNoScriptAreErrorsNamingThem) {
  struct Case {
    const char* path;
    const char* message;
  };
  // A folder once played as an empty script, and /dev/zero was read for ever.
  const Case cases[] = {
      {"/nonexistent/play.txt", "/nonexistent/play.txt: cannot read the input script"},
      {"/tmp", "/tmp: is a folder, not an input script"},
      {"/dev/zero", "/dev/zero: longer than 64 MiB, not an input script"},
  };
  for (const auto& c : cases) {
    try {
      InputScript::Load(c.path);
      ADD_FAILURE() << "no error for " << c.path;
    } catch (const InputScriptError& e) {
      // No line number here, since the load fails before any line is parsed.
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

}  // namespace
}  // namespace engine
