/*
 * Lists, reads, sets and deletes saved preferences from the command line. RunPrefsCommand takes
 * --type out of the words, then matches the verb with its exact word count, which is what lets
 * Read and Write index args without checking. Write settles the value's type before it touches the
 * data folder, so a refused value changes nothing on disk. The exit status is 0 for success, 1 for
 * a failed request and 2 for wrong usage.
 */
#include "app/PrefsCommand.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <iostream>
#include <optional>

#include "app/DataPaths.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/platform/Preferences.h"
#include "game/core/User.h"

namespace {

using engine::Preferences;

std::string TypeName(const Preferences::Value& v) {
  if (std::holds_alternative<int>(v)) return "int";
  if (std::holds_alternative<float>(v)) return "float";
  return "string";
}

// Whatever is neither int nor float is taken to be a string; with a further type in Value,
// std::get would throw here.
std::string Text(const Preferences::Value& v) {
  if (const int* i = std::get_if<int>(&v)) return std::to_string(*i);
  if (const float* f = std::get_if<float>(&v)) return engine::FormatFloat(*f);
  return std::get<std::string>(v);
}

// The type the game reads a profile key as, so that a value it would refuse is
// refused here already.
std::string ProfileType(const std::string& key) {
  if (key == User::keyCurrency || key == User::keyLevel) return "int";
  if (key == User::keyPlayTime) return "float";
  return "";
}

// Reads `text` as `type` ("" picks int, then float, then string); sets `error`
// when the text is a number the store cannot hold as asked.
std::optional<Preferences::Value> ParseValue(const std::string& text, const std::string& type, std::string& error) {
  const char* end = text.data() + text.size();
  // With no type given, the first reading that fits the whole text wins: "5" is an int, "5.0" a
  // float and "abc" a string. "3000000000" overflows an int and so becomes a float.
  if (type.empty() || type == "int") {
    int i = 0;
    const auto [p, ec] = std::from_chars(text.data(), end, i);
    if (ec == std::errc() && p == end) return Preferences::Value(i);
    if (type == "int") {
      // "1e10" is a whole number too, just not one an int can hold.
      double d = 0;
      // This second reading only chooses the message. For "1e10" the int parse stops at the e, but
      // the double is above INT_MAX, so it is out of range; "1.5" lies within the limits and is
      // simply not an int.
      const auto [q, dec] = engine::FromChars(text.data(), end, d);
      const bool beyond = dec == std::errc() && q == end && (d < INT_MIN || d > INT_MAX);
      const bool outOfRange = ec == std::errc::result_out_of_range || dec == std::errc::result_out_of_range || beyond;
      error = "'" + text + "' is " + (outOfRange ? "out of range for an int" : "not an int");
      return std::nullopt;
    }
  }
  if (type.empty() || type == "float") {
    float f = 0;
    const auto [p, ec] = engine::FromChars(text.data(), end, f);
    // Separates a number from text that merely starts like one. With no type given, "12 apples"
    // goes on to be stored as a string, while "1e99", a complete number too big for a float, is
    // refused.
    const bool whole = p == end && !text.empty();
    if (ec == std::errc() && whole && std::isfinite(f)) return Preferences::Value(f);
    if (whole && ec == std::errc()) error = "'" + text + "' is not a finite number";
    if (whole && ec == std::errc::result_out_of_range) error = "'" + text + "' is out of range for a float";
    if (type == "float" && error.empty()) error = "'" + text + "' is not a float";
    if (!error.empty()) {
      if (type.empty()) error += " (give --type string to keep it as text)";
      return std::nullopt;
    }
  }
  return Preferences::Value(text);
}

int Usage() {
  std::cerr << "usage: titans prefs list|get KEY|set KEY VALUE|delete KEY [--data-dir DIR] [--type int|float|string]\n";
  return 2;
}

int Fail(const std::string& message) {
  std::cerr << "titans prefs: " << message << '\n';
  return 1;
}

int Read(const std::string& path, const std::vector<std::string>& args) {
  Preferences prefs;
  const Preferences::OpenReport report = prefs.OpenToRead(path);
  if (!report.problem.empty()) return Fail("cannot read " + path + ": " + report.problem);
  if (args[0] == "list") {
    for (const auto& e : prefs.All()) std::cout << e.key << '\t' << TypeName(e.value) << '\t' << Text(e.value) << '\n';
    return 0;
  }
  const auto v = prefs.Get(args[1]);
  if (!v) return Fail("no entry '" + args[1] + "'");
  std::cout << Text(*v) << '\n';
  return 0;
}

int Write(const std::string& folder, const std::vector<std::string>& args, const std::string& type) {
  const std::string& key = args[1];
  std::optional<Preferences::Value> value;
  if (args[0] == "set") {
    std::string error;
    // The profile's type counts only when no --type is given: "2.5" for the level key then fails
    // instead of becoming a float.
    value = ParseValue(args[2], type.empty() ? ProfileType(key) : type, error);
    if (!value) return Fail(error + "; nothing stored");
  }
  const std::string problem = MakeDataFolderUsable(folder);
  if (!problem.empty()) return Fail("data folder " + folder + " cannot be used (" + problem + "); nothing stored");
  const std::string path = PreferencesPath(folder);
  Preferences prefs;
  const Preferences::OpenReport report = prefs.Open(path);
  // persistent() decides whether to go on; the reported problem is only quoted in the message.
  if (!prefs.persistent()) return Fail("cannot write " + path + " (" + report.problem + "); nothing stored");
  // From here on an empty value means delete, and a missing key is reported as a failure.
  if (!value && !prefs.HasKey(key)) return Fail("no entry '" + key + "'");
  const bool stored = value ? prefs.Set({{key, *value}}) : prefs.DeleteKey(key);
  if (!stored) return Fail(prefs.lastError() + "; nothing stored");
  return 0;
}

}  // namespace

int RunPrefsCommand(const std::string& dataDir, const std::vector<std::string>& argsIn) {
  std::vector<std::string> args;
  std::string type;
  for (size_t i = 0; i < argsIn.size(); ++i) {
    // The option may stand anywhere: "set --type int lives 3" and "set lives 3 --type int" leave
    // the same args. If it is repeated, the last one counts.
    if (argsIn[i] == "--type" && i + 1 < argsIn.size()) {
      type = argsIn[++i];
    } else {
      args.push_back(argsIn[i]);
    }
  }
  if (args.empty()) return Usage();
  if (!type.empty() && type != "int" && type != "float" && type != "string") return Usage();

  // Reading never creates the data folder, nor moves a damaged store aside.
  const std::string folder = DataFolderPath(dataDir);
  const std::string& verb = args[0];
  if ((verb == "list" && args.size() == 1) || (verb == "get" && args.size() == 2)) {
    return Read(PreferencesPath(folder), args);
  }
  // A type given with delete is checked above like any other, but only set makes use of it.
  if ((verb == "set" && args.size() == 3) || (verb == "delete" && args.size() == 2)) return Write(folder, args, type);
  return Usage();
}
