// The device of a run: its data folder, made when missing and named without a
// closing slash, and the identifier it keeps there across runs.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/platform/Device.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class DeviceTest : public ::testing::Test {
 protected:
  ~DeviceTest() override {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  fs::path root = fs::temp_directory_path() / ("titans-device-" + std::to_string(::getpid()));
};

TEST_F(DeviceTest, EachDataFolderKeepsItsOwnIdentifierAcrossRuns) {
  Device first((root / "one/").string());
  EXPECT_EQ(first.dataFolder(), (root / "one").string());
  EXPECT_TRUE(fs::is_directory(root / "one"));
  const std::string id = first.uniqueIdentifier();
  EXPECT_EQ(id.size(), 32u);

  Device other((root / "two").string());
  EXPECT_NE(other.uniqueIdentifier(), id);
  Device again((root / "one").string());
  EXPECT_EQ(again.uniqueIdentifier(), id) << "kept in the data folder";

  // A damaged file gets a fresh identifier, written back.
  std::ofstream(root / "one" / "device_id") << "short\n";
  Device repaired((root / "one").string());
  const std::string fresh = repaired.uniqueIdentifier();
  EXPECT_EQ(fresh.size(), 32u);
  EXPECT_EQ(Device((root / "one").string()).uniqueIdentifier(), fresh);
}

TEST_F(DeviceTest, AnEngineHasTheDeviceItWasGivenOrNone) {
  Engine engine;
  EXPECT_EQ(Device::Of(engine), nullptr);
  Device& device = engine.AddModule(std::make_unique<Device>((root / "run").string()));
  EXPECT_EQ(Device::Of(engine), &device);
}

}  // namespace
}  // namespace engine
