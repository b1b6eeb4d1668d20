// Linked shader programs kept between runs: a renderer started over the programs an
// earlier run kept draws as one that linked them itself, and a kept file that is
// damaged, cut short, grown or not ours is never handed to the driver: the program
// is linked from source again and its file written anew.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>

#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/ScreenCapture.h"
#include "tests/render/WindowRenderFixture.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

void Write(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

std::map<std::string, std::string> Files(const fs::path& folder) {
  std::map<std::string, std::string> out;
  for (const auto& f : fs::directory_iterator(folder)) out[f.path().filename().string()] = Bytes(f.path());
  return out;
}

struct Damage {
  const char* what;
  std::function<std::string(std::string)> apply;
};

const Damage kDamages[] = {
    {"a byte of the binary changed",
     [](std::string b) {
       b[b.size() / 2] ^= 0x5a;
       return b;
     }},
    {"cut short", [](std::string b) { return b.substr(0, b.size() - 9); }},
    {"a byte more", [](std::string b) { return b + 'x'; }},
    {"not ours", [](std::string b) { return "PNG" + b.substr(3); }},
};

// An earlier run keeps its programs, then each but one of its files is damaged in
// its own way, before the fixture's renderer starts over them.
class KeptProgramsWindowRender : public WindowRender {
 protected:
  void SetUp() override {
    if (testing_support::VirtualDisplay::Get().empty()) GTEST_SKIP() << "Xvfb is not installed";
    folder_ = fs::temp_directory_path() / ("titans-kept-programs-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    {
      WindowSettings s = testing_support::GameWindowSettings();
      s.width = 64;
      s.height = 64;
      s.hidden = true;
      Window earlierRun(s);
      GlRenderer linkedFromSource(folder_, earlierRun.frameSamples());
    }
    kept_ = Files(folder_);
    ASSERT_GT(kept_.size(), std::size(kDamages)) << "every program kept, one of them left whole";
    auto file = kept_.begin();
    for (const Damage& d : kDamages) {
      Write(folder_ / file->first, d.apply(file->second));
      damaged_[file->first] = d.what;
      ++file;
    }
    programCache_ = folder_;
    WindowRender::SetUp();
  }
  void TearDown() override {
    WindowRender::TearDown();
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }

  fs::path folder_;
  std::map<std::string, std::string> kept_;
  std::map<std::string, const char*> damaged_;  // file name: how
};

TEST_F(KeptProgramsWindowRender, DrawsFromKeptProgramsAndLinksDamagedOnesAgain) {
  world_->Scene("Cube", R"({"objects": [
    {"name": "Camera", "position": [0, 0, -5],
     "components": [{"type": "Camera", "main": true, "fieldOfView": 60, "backgroundColor": [0.2, 0.4, 0.6]}]},
    {"name": "Sun", "components": [{"type": "Light", "intensity": 0.5}]},
    {"name": "Settings", "components": [{"type": "SceneRenderSettings", "ambientLight": [0.2, 0.2, 0.2],
                                         "hemisphereAmbient": false, "sky": false}]},
    {"name": "Cube", "scale": [2, 2, 2],
     "components": [{"type": "MeshRenderer", "mesh": "cube", "material": {"color": [1, 0.5, 0.25]}}]}]})");
  world_->engine().Boot("Cube");
  const std::string path = Temp("cube.png");
  ASSERT_TRUE(ScreenCapture::CaptureScreenshot(path, 1));
  Frame();
  const Png png = ReadPng(path);
  ASSERT_EQ(png.width, kWidth);
  ExpectColor(png.At(2, 2), 0.2f, 0.4f, 0.6f, "background");
  ExpectColor(png.At(kWidth / 2, kHeight / 2), 0.7f, 0.35f, 0.175f, "the lit cube");

  // Each damaged file was refused and written anew, as the driver links it; the
  // whole one was used as it was.
  const std::map<std::string, std::string> now = Files(folder_);
  ASSERT_EQ(now.size(), kept_.size()) << "nothing left half written beside them";
  for (const auto& [name, bytes] : kept_) {
    const auto how = damaged_.find(name);
    SCOPED_TRACE(how == damaged_.end() ? "whole" : how->second);
    const std::string& found = now.at(name);
    EXPECT_TRUE(found == bytes) << found.size() << " bytes where " << bytes.size() << " were kept";
  }
}

}  // namespace
}  // namespace engine
