// A tester's call, set and wait lines name what the game's property tables have:
// a name they do not have stops the run before it starts, with the line; a line
// that finds nothing to act on when it falls due fails the run at its end.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/scenario/RunTitans.h"

namespace {

// Drives scripts of call, set and wait lines through the real executable and checks how it reports
// the ones that cannot work. RunScript puts the script in the run's own folder as play.txt, closed
// before the process starts because the stream is a temporary, and both tests then look for their
// messages in the captured output. Exit status tells the two kinds of failure apart: 2 for a line
// refused up front, 1 for a run that started and ended with failed lines.
scenario::RunResult RunScript(const scenario::TitansRun& run, const std::string& script, const char* length) {
  std::ofstream(run.dir() / "play.txt") << script;
  return run.Run(std::string("--headless --scene LevelScene ") + length + " --script '" +
                 (run.dir() / "play.txt").string() + "'");
}

TEST(ScriptCommandsScenario, NamesNoTableHasAreRefusedBeforeTheRunWithTheirLine) {
  struct Case {
    const char* line;
    const char* message;
  };
  // Every script here is a single line, so each message carries ":1". The near misses matter:
  // "Gaem" for Game, "speed" where the class has no such property, a bool argument left out or
  // given where none is taken.
  const Case cases[] = {
      {"0 call Gaem.Revive true", "play.txt:1: no component class 'Gaem'"},
      {"0 call Game.Start", "play.txt:1: Game has no method 'Start'"},
      {"0 call Game.Revive", "play.txt:1: Game.Revive takes true or false"},
      {"0 call Game.LevelFailed true", "play.txt:1: Game.LevelFailed takes nothing"},
      {"0 set PlayerController.speed 3", "play.txt:1: PlayerController has no property 'speed'"},
      {"0 set Game.titanAmount 3", "play.txt:1: Game.titanAmount cannot be set"},
      {"0 set PlayerController.run maybe", "play.txt:1: 'maybe' is not a JSON value"},
      {"0 set Node.localPosition [0, 1, 0]", "play.txt:1: 'set' names the object whose Node it moves"},
      {"0 call Player:Node.localPosition", "play.txt:1: only 'set' reaches a Node"},
      {"0 wait Player:Game.state = Play", "play.txt:1: 'wait' reads the state probe, Class.field, not an object's"},
      {"0 wait Gmae.state = Play", "play.txt:1: no component class 'Gmae'"},
  };
  // A fresh TitansRun per case gives each script its own folder and preferences, so no case can
  // lean on what an earlier one left behind.
  for (const Case& c : cases) {
    scenario::TitansRun run;
    const scenario::RunResult r = RunScript(run, c.line, "--frames 1");
    EXPECT_EQ(r.status, 2) << c.line << "\n" << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << c.line << "\n" << r.output;
  }
}

TEST(ScriptCommandsScenario, LinesThatFindNothingOrNeverHoldFailTheRunAtItsEnd) {
  scenario::TitansRun run;
  const scenario::RunResult r = RunScript(run,
                                          "0.1 call Nobody:Game.Revive true\n"
                                          "0.2 set PlayerController.Health \"lots\"\n"
                                          "0.3 wait Game.state = Success\n"
                                          "0.4 quit\n",
                                          "--seconds 1");
  EXPECT_EQ(r.status, 1) << r.output;
  // The path is joined to each ending below, so the second line must read "the run failed:
  // <folder>/play.txt:2: content: field 'Health': expected a number". All three are looked for in
  // one output, so an early failure must not hide the later ones.
  const std::string failed = "the run failed: " + (run.dir() / "play.txt").string();
  for (const char* said : {":1: no object named 'Nobody'", ":2: content: field 'Health': expected a number",
                           ":3: waited for Game.state = Success and the run ended"}) {
    EXPECT_NE(r.output.find(failed + said), std::string::npos) << said << "\n" << r.output;
  }
}

}  // namespace
