/*
 * Turns the command line into an Options value in one left-to-right pass, then checks the
 * combinations that no single option can judge. The pass and its value helper share one index, so
 * an option that takes a value consumes the next word as well. Numbers go through ParseNumber and
 * sizes through ParseSize. A refused command line leaves as std::invalid_argument, so the caller
 * never receives a half-filled Options.
 */
#include "app/Options.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "app/BotMenus.h"
#include "engine/core/NumberText.h"
#include "sdk/ads/AdNetwork.h"

namespace {

// A headless frame shorter than this would make any run of a few seconds take
// days; one longer than a second is no longer a frame.
constexpr double kShortestFixedDt = 1e-4;
constexpr double kLongestFixedDt = 1.0;

// The number must take up the whole text: for "12x" parsing stops at the x, ptr falls short of
// end, and the text is refused.
template <class T>
T ParseNumber(const std::string& option, const std::string& text) {
  T value{};
  const char* end = text.data() + text.size();
  auto [ptr, ec] = engine::FromChars(text.data(), end, value);
  // Tested before the general failure so that the message can tell a number too big for T from
  // text that is no number. "99999999999" for an int is read to its end but does not fit, so it is
  // reported as out of range.
  if (ec == std::errc::result_out_of_range && ptr == end) {
    throw std::invalid_argument(option + ": out of range: '" + text + "'");
  }
  if (ec != std::errc() || ptr != end) throw std::invalid_argument(option + ": not a number: '" + text + "'");
  if constexpr (std::is_floating_point_v<T>) {
    // nan and inf parse, but no time or length can be either: a run waiting for
    // nan seconds never ends.
    if (!std::isfinite(value)) throw std::invalid_argument(option + ": not a finite number: '" + text + "'");
  }
  return value;
}

// The string is built from the range up to ptr because nothing here puts a terminator into the
// buffer.
std::string FormatSeconds(double s) {
  char buf[32];
  auto [ptr, ec] = engine::ToChars(buf, buf + sizeof buf, s);
  return std::string(buf, ptr);
}

// Splits at the first x: "720x1280" gives 720 and 1280, while "720x1280x2" leaves "1280x2" for the
// height, which ParseNumber refuses.
void ParseSize(const std::string& text, int& w, int& h) {
  const size_t x = text.find('x');
  if (x == std::string::npos) throw std::invalid_argument("--size: expected WIDTHxHEIGHT, got '" + text + "'");
  w = ParseNumber<int>("--size", text.substr(0, x));
  h = ParseNumber<int>("--size", text.substr(x + 1));
  if (w <= 0 || h <= 0) throw std::invalid_argument("--size: width and height must be positive");
}

}  // namespace

// The option names, accepted words and defaults are written out by hand, so a change in
// ParseOptions or in the defaults of Options has to be repeated here. The text is a literal:
// callers must not free it.
const char* UsageText() {
  return "usage: titans [options]\n"
         "       titans prefs list|get KEY|set KEY VALUE|delete KEY [--data-dir DIR] [--type int|float|string]\n"
         "\n"
         "options:\n"
         "  --headless          run without a window, each frame --fixed-dt long, as fast as possible\n"
         "  --seconds S         stop after S seconds (real time; headless: frames x frame length)\n"
         "  --frames N          stop after N frames\n"
         "  --levels N          stop once N levels have been played (won or lost), as the next one starts\n"
         "  --data-dir DIR      keep preferences, logs, analytics records and screenshots in DIR\n"
         "  --content DIR       load the game's content from DIR instead of the built-in folder\n"
         "  --seed N            seed the random source (same seed, same content, same script: same run)\n"
         "  --scene NAME        start in scene NAME instead of \"LoaderScene\"\n"
         "  --fixed-dt DT       frame length in seconds (headless default 1/60; given, a window steps by it too)\n"
         "  --size WxH          screen size in pixels (headless default 1080x1920, window default 720x1280)\n"
         "  --trace FILE        write a JSON-lines trace of the run (scene loads, log lines, analytics, probes)\n"
         "  --probe-every S     write a state snapshot to the trace every S seconds\n"
         "  --script FILE       play scripted input from FILE\n"
         "  --bot               let the built-in player play the level (taps and drags, choices from --seed)\n"
         "  --bot-revive HOW    the bot's answer to a revive offer: accept (default), cancel, wait or mixed;\n"
         "                      at most three revives a level, then it cancels\n"
         "  --bot-multiply HOW  the coin multiplier videos the bot takes: none, x2, x3 (default) or mixed\n"
         "  --bot-shop WHEN     whether the bot buys a power-up on a start screen: never, sometimes (default) or always\n"
         "  --record FILE       record what the player does to FILE, in the script format\n"
         "  --screenshot FILE   capture the screen to FILE (PNG) at the time given by --at\n"
         "  --at S              when to take --screenshot, in seconds (default 0)\n"
         "  --ads MODE          how the local ad network answers: fill, nofill, fail, showfail or skip\n"
         "  --inspector         open the inspector over the game at start (F1 opens and closes it)\n"
         "  --help              show this help\n";
}

Options ParseOptions(int argc, char** argv) {
  Options o;
  // Leaves out the program name, so argc must be at least 1.
  std::vector<std::string> args(argv + 1, argv + argc);
  size_t i = 0;
  // The word selects the preferences tool only in first place; later in an ordinary command line
  // it is an unknown option.
  if (!args.empty() && args[0] == "prefs") {
    o.prefsCommand = true;
    i = 1;
  }
  // Moves i onto the value, and the loop's own ++i then steps past it. The next word is taken
  // whatever it looks like: "--scene --bot" names a scene "--bot" and does not switch the bot on.
  auto value = [&](const std::string& option) -> std::string {
    if (i + 1 >= args.size()) throw std::invalid_argument(option + " needs a value");
    return args[++i];
  };
  std::string botPolicyGiven;  // the last bot policy option seen
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      // Parsing goes on after this, so a bad option later in the line still throws.
      o.help = true;
    } else if (a == "--data-dir") {
      o.dataDir = value(a);
    } else if (o.prefsCommand) {
      // This branch comes after --help and --data-dir, which therefore work for the preferences
      // tool too, and before the game's options, so a key or value that looks like one is passed
      // on untouched.
      o.prefsArgs.push_back(a);
      // Takes the type along with its option, so that a missing type is refused here and a type
      // word is never read as an option.
      if (a == "--type") o.prefsArgs.push_back(value(a));
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--inspector") {
      o.inspector = true;
    } else if (a == "--seconds") {
      o.seconds = ParseNumber<double>(a, value(a));
    } else if (a == "--frames") {
      o.frames = ParseNumber<long long>(a, value(a));
    } else if (a == "--levels") {
      o.levels = ParseNumber<long long>(a, value(a));
      // LevelCounter is done once more levels have started than the limit, so a limit of 0 would
      // end the run at its very first level.
      if (*o.levels <= 0) throw std::invalid_argument("--levels must be at least 1");
    } else if (a == "--content") {
      o.contentDir = value(a);
    } else if (a == "--seed") {
      o.seed = ParseNumber<std::uint32_t>(a, value(a));
      // Seed 0 can be asked for and is also the default; only this flag tells the two apart.
      o.seedGiven = true;
    } else if (a == "--scene") {
      o.scene = value(a);
    } else if (a == "--fixed-dt") {
      const std::string text = value(a);
      const double dt = ParseNumber<double>(a, text);
      // Checked on the double, before narrowing: 0.0001 as a float is slightly below 1e-4, so
      // checking the float would refuse the shortest length allowed.
      if (!(dt >= kShortestFixedDt && dt <= kLongestFixedDt)) {
        throw std::invalid_argument("--fixed-dt: out of range: '" + text + "' (from 0.0001 to 1 second)");
      }
      o.fixedDt = static_cast<float>(dt);
      o.fixedDtGiven = true;
    } else if (a == "--size") {
      ParseSize(value(a), o.width, o.height);
      // Asking for 1080x1920 leaves the same numbers as asking for nothing, so the flag records
      // that the size was chosen.
      o.sizeGiven = true;
    } else if (a == "--trace") {
      o.tracePath = value(a);
    } else if (a == "--probe-every") {
      o.probeEvery = ParseNumber<double>(a, value(a));
      if (!(*o.probeEvery > 0.0)) throw std::invalid_argument("--probe-every must be positive");
    } else if (a == "--script") {
      o.scriptPath = value(a);
    } else if (a == "--bot") {
      o.bot = true;
    } else if (a == "--bot-revive") {
      const std::string how = value(a);
      const auto revive = BotPanelsPolicy::ParseRevive(how);
      if (!revive) throw std::invalid_argument("--bot-revive: expected accept, cancel, wait or mixed, got '" + how + "'");
      o.botPanels.revive = *revive;
      botPolicyGiven = a;
    } else if (a == "--bot-multiply") {
      const std::string how = value(a);
      const auto multiply = BotPanelsPolicy::ParseMultiply(how);
      if (!multiply) throw std::invalid_argument("--bot-multiply: expected none, x2, x3 or mixed, got '" + how + "'");
      o.botPanels.multiply = *multiply;
      botPolicyGiven = a;
    } else if (a == "--bot-shop") {
      o.botShop = value(a);
      // The word itself is what Options keeps; it is parsed here only to refuse a wrong one at
      // once.
      if (!BotMenus::ParseShopPolicy(o.botShop)) {
        throw std::invalid_argument("--bot-shop: expected never, sometimes or always, got '" + o.botShop + "'");
      }
    } else if (a == "--record") {
      o.recordPath = value(a);
    } else if (a == "--ads") {
      o.adFill = value(a);
      if (!sdk::ParseAdFill(o.adFill)) {
        throw std::invalid_argument("--ads: expected fill, nofill, fail, showfail or skip, got '" + o.adFill + "'");
      }
    } else if (a == "--screenshot") {
      o.screenshotPath = value(a);
    } else if (a == "--at") {
      o.screenshotAt = ParseNumber<double>(a, value(a));
    } else {
      throw std::invalid_argument("unknown option '" + a + "' (see --help)");
    }
  }
  // These checks wait until all words are read because options may come in any order:
  // "--bot-revive cancel --bot" is valid, though the policy comes first.
  if (!botPolicyGiven.empty() && !o.bot) throw std::invalid_argument(botPolicyGiven + " tells the bot what to do: give --bot too");
  if (o.bot && !o.scriptPath.empty()) throw std::invalid_argument("--bot and --script both play the input: give one");
  if (o.seconds && *o.seconds < 0) throw std::invalid_argument("--seconds must not be negative");
  if (o.frames && *o.frames < 0) throw std::invalid_argument("--frames must not be negative");
  // The limit is half a frame: at the default 1/60 that is about 0.0083 seconds, so 0.005 is
  // refused and 0.01 passes. Zero is let through as a deliberate request for no time at all.
  if (o.headless && o.seconds && *o.seconds > 0 && *o.seconds < o.fixedDt * 0.5) {
    // The run would end before its first frame without a word.
    throw std::invalid_argument("--seconds " + FormatSeconds(*o.seconds) + " is shorter than one frame (--fixed-dt " +
                                FormatSeconds(o.fixedDt) + ")");
  }
  return o;
}
