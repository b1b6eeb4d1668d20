#include "app/PrefsCommand.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "app/DataPaths.h"
#include "engine/core/Log.h"
#include "engine/platform/Preferences.h"

namespace {

std::string TypeName(const engine::Preferences::Value& v) {
  if (std::holds_alternative<int>(v)) return "int";
  if (std::holds_alternative<float>(v)) return "float";
  return "string";
}

std::string Text(const engine::Preferences::Value& v) {
  if (const int* i = std::get_if<int>(&v)) return std::to_string(*i);
  if (const float* f = std::get_if<float>(&v)) return engine::FormatFloat(*f);
  return std::get<std::string>(v);
}

bool ParseInt(const std::string& s, int& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

bool ParseFloat(const std::string& s, float& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

int Usage() {
  std::cerr << "usage: titans prefs list|get KEY|set KEY VALUE|delete KEY [--data-dir DIR] [--type int|float|string]\n";
  return 2;
}

}  // namespace

int RunPrefsCommand(const std::string& dataDir, const std::vector<std::string>& argsIn) {
  std::vector<std::string> args;
  std::string type;
  for (size_t i = 0; i < argsIn.size(); ++i) {
    if (argsIn[i] == "--type" && i + 1 < argsIn.size()) {
      type = argsIn[++i];
    } else {
      args.push_back(argsIn[i]);
    }
  }
  if (args.empty()) return Usage();
  if (!type.empty() && type != "int" && type != "float" && type != "string") return Usage();

  const std::string folder = PrepareDataFolder(dataDir);
  engine::Preferences prefs;
  prefs.Open(PreferencesPath(folder));
  const std::string& verb = args[0];

  if (verb == "list" && args.size() == 1) {
    for (const auto& e : prefs.All()) std::cout << e.key << '\t' << TypeName(e.value) << '\t' << Text(e.value) << '\n';
    return 0;
  }
  if (verb == "get" && args.size() == 2) {
    auto v = prefs.Get(args[1]);
    if (!v) {
      std::cerr << "no entry '" << args[1] << "'\n";
      return 1;
    }
    std::cout << Text(*v) << '\n';
    return 0;
  }
  if (verb == "set" && args.size() == 3) {
    const std::string& key = args[1];
    const std::string& text = args[2];
    int i = 0;
    float f = 0;
    if ((type.empty() || type == "int") && ParseInt(text, i)) {
      prefs.SetInt(key, i);
    } else if ((type.empty() || type == "float") && ParseFloat(text, f)) {
      prefs.SetFloat(key, f);
    } else if (type.empty() || type == "string") {
      prefs.SetString(key, text);
    } else {
      std::cerr << "'" << text << "' is not a valid " << type << '\n';
      return 1;
    }
    return 0;
  }
  if (verb == "delete" && args.size() == 2) {
    prefs.DeleteKey(args[1]);
    return 0;
  }
  return Usage();
}
