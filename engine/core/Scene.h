#pragma once
// A loaded scene: a named group of scene objects that load and unload together.

#include <string>

namespace engine {

enum class LoadSceneMode { Single, Additive };

const char* LoadSceneModeName(LoadSceneMode mode);

class Scene {
 public:
  Scene(std::string name, int handle) : name_(std::move(name)), handle_(handle) {}
  const std::string& name() const { return name_; }
  int handle() const { return handle_; }
  bool isLoaded() const { return loaded_; }

 private:
  friend class Engine;
  std::string name_;
  int handle_;
  bool loaded_ = true;
};

}  // namespace engine
