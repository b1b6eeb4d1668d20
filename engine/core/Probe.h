#pragma once
// What a component adds by hand to the game's state snapshot (OnProbe), beside
// the properties its table marks "probe" (engine/content/StateProbe.h).

#include <nlohmann/json.hpp>
#include <string>

namespace engine {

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

}  // namespace engine
