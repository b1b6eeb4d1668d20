// Any bytes given as a scene or a template file either build, with every
// component the game knows, or are refused with a ContentError; nothing else
// escapes, crashes or hangs. The file sits in a copy of the shipped content, so
// it can name the real templates, assets and fonts.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentError.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/GameComponents.h"

namespace {

namespace fs = std::filesystem;

// The copied content folder, made once per process and removed at exit.
struct FuzzContent {
  fs::path root;
  engine::ComponentRegistry registry;

  FuzzContent() {
    char pattern[] = "/tmp/titans-content-fuzz-XXXXXX";
    root = ::mkdtemp(pattern);
    fs::copy(TITANS_SOURCE_DIR "/content", root, fs::copy_options::recursive);
    RegisterGameComponents(registry);
    std::atexit([] { Get().Remove(); });
  }
  void Remove() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  static FuzzContent& Get() {
    static FuzzContent content;
    return content;
  }
};

void Write(const fs::path& file, const uint8_t* data, size_t size) {
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzContent& content = FuzzContent::Get();
  // The same bytes as a scene and as a template, so a scene may instantiate itself.
  Write(content.root / "scenes" / "Fuzz.json", data, size);
  Write(content.root / "templates" / "Fuzz.json", data, size);
  engine::LogCapture quiet;
  engine::Engine engine;
  auto owned = std::make_unique<engine::ContentLibrary>(content.root, content.registry);
  engine::ContentLibrary& library = *owned;
  engine.factory(std::move(owned));
  try {
    library.LoadLayers(engine.layers());
    engine.BuildAndDiscard([&](engine::Scene& s) { library.BuildScene(engine, "Fuzz", s); });
  } catch (const engine::ContentError&) {
  }
  try {
    engine.BuildAndDiscard(
        [&](engine::Scene& s) { library.BuildTemplate(engine, "Fuzz", s, nullptr, {}, engine::Quat::identity()); });
  } catch (const engine::ContentError&) {
  }
  return 0;
}
