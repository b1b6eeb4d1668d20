#pragma once
// The debug log: every diagnostic line of the engine and the game goes through here.
// Lines reach the console, an optional log file and any number of listeners (the
// trace writer, tests that capture what was logged).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

const char* LogLevelName(LogLevel level);

class Log {
 public:
  using Listener = std::function<void(LogLevel, std::string_view)>;

  static void Info(std::string_view text) { Write(LogLevel::Info, text); }
  static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  static void Error(std::string_view text) { Write(LogLevel::Error, text); }
  static void Write(LogLevel level, std::string_view text);

  // Returns an id for RemoveListener.
  static int AddListener(Listener listener);
  static void RemoveListener(int id);
  // Opens (appending) a log file; an empty path closes it. Returns false when it cannot be opened.
  static bool OpenFile(const std::string& path);
  static void ConsoleEnabled(bool enabled);
};

// Collects log lines while alive; used by tests and tools.
class LogCapture {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<Line>& lines() const { return lines_; }
  bool Contains(std::string_view text) const;
  int Count(std::string_view text) const;
  void Clear() { lines_.clear(); }

 private:
  std::vector<Line> lines_;
  int id_;
};

// Floats as the game's log lines print them: the shortest text that reads back
// as the same float ("0", "2.5", "0.1").
std::string FormatFloat(float value);

}  // namespace engine
