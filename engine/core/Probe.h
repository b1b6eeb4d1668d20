#pragma once
// A snapshot of the game's state for the trace: components add named fields
// through OnProbe, grouped under their class.

#include <nlohmann/json.hpp>
#include <string>

namespace engine {

class Engine;

class ProbeWriter {
 public:
  explicit ProbeWriter(nlohmann::json& out) : out_(out) {}
  template <class T>
  void Field(const std::string& name, const T& value) {
    out_[name] = value;
  }
  nlohmann::json& json() { return out_; }

 private:
  nlohmann::json& out_;
};

// The loaded and active scenes, plus every active component's fields under its
// class name (the first component of a class wins).
nlohmann::json CollectProbe(Engine& engine);

}  // namespace engine
