#pragma once
// A running engine for tests: real engine, real content loader over a temporary
// content folder that the test fills with JSON files, stepped frame by frame.
// A test whose content names models (glTF files) gives the library its importer:
// engine::AddModelImporters(world.library()) from engine/assets/GltfImporter.h.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentError.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Engine.h"

namespace testing_support {

class TestWorld {
 public:
  explicit TestWorld(engine::EngineSettings settings = {})
      : root_(std::filesystem::temp_directory_path() / ("titans-test-" + std::to_string(::getpid()) + "-" +
                                                        std::to_string(counter_++))),
        engine_(settings) {
    std::filesystem::create_directories(root_ / "scenes");
    std::filesystem::create_directories(root_ / "templates");
    std::filesystem::create_directories(root_ / "assets");
    auto lib = std::make_unique<engine::ContentLibrary>(root_, registry_);
    library_ = lib.get();
    engine_.factory(std::move(lib));
  }
  ~TestWorld() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  engine::Engine& engine() { return engine_; }
  engine::ComponentRegistry& registry() { return registry_; }
  engine::ContentLibrary& library() { return *library_; }
  const std::filesystem::path& root() const { return root_; }

  // Writes a content file, e.g. WriteFile("scenes/Level.json", R"({"objects": []})").
  void WriteFile(const std::string& relative, const std::string& text) {
    std::filesystem::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative) << text;
  }
  void Scene(const std::string& name, const std::string& json) { WriteFile("scenes/" + name + ".json", json); }
  void Template(const std::string& name, const std::string& json) { WriteFile("templates/" + name + ".json", json); }

  // Writes `json` as a new scene file and builds it unrun: the ContentError's
  // text, or "" when it builds. Each call writes a new file (files are read once
  // and cached); `file` receives its path.
  std::string SceneError(const std::string& json, std::string* file = nullptr) {
    const std::string name = "Built" + std::to_string(scenesBuilt_++);
    Scene(name, json);
    if (file) *file = (root_ / "scenes" / (name + ".json")).string();
    try {
      engine_.BuildAndDiscard([&](engine::Scene& s) { library_->BuildScene(engine_, name, s); });
    } catch (const engine::ContentError& e) {
      return e.what();
    }
    return "";
  }

  // Runs `frames` frames of `dt` seconds each.
  void Step(int frames = 1, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < frames; ++i) engine_.Frame(dt);
  }
  // Runs frames until `seconds` of real time have passed.
  void RunFor(float seconds, float dt = 1.0f / 60.0f) {
    const int frames = static_cast<int>(seconds / dt + 0.5f);
    Step(frames, dt);
  }

 private:
  static inline int counter_ = 0;
  std::filesystem::path root_;
  engine::ComponentRegistry registry_;
  engine::Engine engine_;
  engine::ContentLibrary* library_ = nullptr;
  int scenesBuilt_ = 0;
};

}  // namespace testing_support
