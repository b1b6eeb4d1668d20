/*
 * Fans each log line out to the console, the open file and then the listeners, in that order,
 * before the logging call returns. One LogState shared by the whole process holds the console
 * switch, the file and the listeners, so the static functions need no object. LogCapture is an
 * ordinary listener: it registers when built, copies each line it hears and unregisters when
 * destroyed.
 */
#include "engine/core/Log.h"

#include <charconv>
#include <cstdio>
#include <exception>
#include <fstream>
#include <memory>

#include "engine/core/NumberText.h"

namespace engine {

namespace {

struct LogState {
  struct Entry {
    int id;
    Log::Listener fn;
  };
  std::vector<Entry> listeners;
  int nextId = 1;
  bool console = true;
  std::unique_ptr<std::ofstream> file;
};

// Built on first use, so code that logs while other statics are still being constructed finds it
// ready.
LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}

void Log::Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  if (s.console) {
    std::FILE* out = level == LogLevel::Info ? stdout : stderr;
    const char* prefix = level == LogLevel::Info ? "" : level == LogLevel::Warning ? "warning: " : "error: ";
    std::fprintf(out, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
    if (level != LogLevel::Info) std::fflush(out);
  }
  if (s.file) {
    *s.file << '[' << LogLevelName(level) << "] " << text << '\n';
    s.file->flush();
  }
  // Listeners may add or remove listeners; index so that appends are safe. Logging
  // never fails the code that logs: a listener that throws is reported on stderr and
  // the others still hear the line.
  for (size_t i = 0; i < s.listeners.size(); ++i) {
    // Calls a copy: a listener that adds or removes listeners can move or destroy the stored
    // function while it runs.
    auto fn = s.listeners[i].fn;
    try {
      fn(level, text);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "log listener failed: %s\n", e.what());
    } catch (...) {
      std::fprintf(stderr, "log listener failed\n");
    }
  }
}

int Log::AddListener(Listener listener) {
  LogState& s = State();
  // Ids count up from 1 and are not reused, so removing the same id twice does nothing the second
  // time.
  s.listeners.push_back({s.nextId, std::move(listener)});
  return s.nextId++;
}

void Log::RemoveListener(int id) {
  auto& l = State().listeners;
  for (auto it = l.begin(); it != l.end(); ++it) {
    if (it->id == id) {
      l.erase(it);
      return;
    }
  }
}

bool Log::OpenFile(const std::string& path) {
  LogState& s = State();
  // The old file closes first, so after a failed open no file is written until another call
  // succeeds.
  s.file.reset();
  if (path.empty()) return true;
  auto f = std::make_unique<std::ofstream>(path, std::ios::app);
  if (!*f) return false;
  s.file = std::move(f);
  return true;
}

void Log::ConsoleEnabled(bool enabled) { State().console = enabled; }

LogCapture::LogCapture() {
  id_ = Log::AddListener([this](LogLevel level, std::string_view text) { lines_.push_back({level, std::string(text)}); });
}

LogCapture::~LogCapture() { Log::RemoveListener(id_); }

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

int LogCapture::Count(std::string_view text) const {
  int n = 0;
  // Whole lines must match: "load" does not count a line "load done".
  for (const Line& l : lines_) n += l.text == text ? 1 : 0;
  return n;
}

std::string FormatFloat(float value) {
  char buf[64];
  // No terminator is written, so res.ptr alone marks where the text ends.
  auto res = ToChars(buf, buf + sizeof buf, value);
  return std::string(buf, res.ptr);
}

}  // namespace engine
