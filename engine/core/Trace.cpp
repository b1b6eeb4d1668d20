#include "engine/core/Trace.h"

#include <fstream>

#include "engine/core/Engine.h"

namespace engine {

namespace {
std::unique_ptr<std::ofstream>& File() {
  static std::unique_ptr<std::ofstream> file;
  return file;
}
}  // namespace

bool Trace::Open(const std::string& path) {
  auto f = std::make_unique<std::ofstream>(path, std::ios::trunc);
  if (!*f) return false;
  File() = std::move(f);
  return true;
}

void Trace::Close() { File().reset(); }

bool Trace::enabled() { return File() != nullptr; }

bool Trace::ok() { return !File() || File()->good(); }

void Trace::Write(const std::string& event, const nlohmann::json& fields) {
  auto& f = File();
  if (!f) return;
  nlohmann::json line = nlohmann::json::object();
  if (Engine::HasCurrent()) {
    const Clock& c = Engine::Current().clock();
    line["frame"] = c.frameCount;
    line["time"] = c.inPhysicsStep ? c.physicsTime : c.gameTime;
    line["realTime"] = c.realTime;
  } else {
    line["frame"] = 0;
    line["time"] = 0.0;
    line["realTime"] = 0.0;
  }
  line["event"] = event;
  for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
  // Log text is not always valid UTF-8 (a script line, a scene name, a path as the
  // user typed it); such bytes become U+FFFD rather than stopping the run.
  *f << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  f->flush();
}

}  // namespace engine
