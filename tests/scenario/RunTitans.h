#pragma once
// Runs the real `titans` executable in a fresh data folder and reads its trace.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace scenario {

struct RunResult {
  int status = -1;
  std::string output;  // stdout and stderr
  std::vector<nlohmann::json> trace;

  // Trace events of one kind, in order.
  std::vector<nlohmann::json> Events(const std::string& kind) const {
    std::vector<nlohmann::json> out;
    for (const auto& e : trace) {
      if (e.value("event", "") == kind) out.push_back(e);
    }
    return out;
  }
  bool Logged(const std::string& text) const {
    for (const auto& e : Events("log")) {
      if (e.value("text", "") == text) return true;
    }
    return false;
  }
  // The last probe's state.
  nlohmann::json LastProbe() const {
    auto probes = Events("probe");
    return probes.empty() ? nlohmann::json() : probes.back()["state"];
  }
};

// A wrapper for Run under which permission bits count: as root (CI is), the run
// gives up root; otherwise nothing is needed.
inline std::string Unprivileged() {
  return ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
}

class TitansRun {
 public:
  TitansRun() {
    static int counter = 0;
    dir_ = std::filesystem::temp_directory_path() /
           ("titans-scenario-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "data");
  }
  ~TitansRun() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  TitansRun(const TitansRun&) = delete;
  TitansRun& operator=(const TitansRun&) = delete;

  std::filesystem::path dir() const { return dir_; }
  std::filesystem::path data() const { return dir_ / "data"; }

  // Runs `titans <args>` with the data folder (and a trace); returns what happened.
  // `wrapper` goes before the command (see Unprivileged()).
  RunResult Run(const std::string& args, bool withTrace = true, const std::string& wrapper = "") const {
    const std::filesystem::path trace = dir_ / "trace.jsonl";
    if (withTrace) std::filesystem::remove(trace);
    std::string cmd = wrapper + "'" + TITANS_EXECUTABLE + "' " + args + " --data-dir '" + data().string() + "'";
    if (withTrace) cmd += " --trace '" + trace.string() + "'";
    cmd += " 2>&1";
    RunResult r;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    const int raw = ::pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    if (!withTrace) return r;
    std::ifstream in(trace);
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty()) r.trace.push_back(nlohmann::json::parse(line));
    }
    return r;
  }

 private:
  std::filesystem::path dir_;
};

}  // namespace scenario
