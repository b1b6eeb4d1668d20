#include "game/devtools/ScreenshotTaker.h"

#include <filesystem>
#include <iomanip>
#include <sstream>
#include <string_view>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/platform/Device.h"
#include "engine/render/ScreenCapture.h"

std::string ScreenshotTaker::FolderPath(const std::string& name, const std::string& dataFolder) {
  // Every "/"-separated part but the last, each with its "/": the data folder's
  // parent, a leading "/" included.
  std::string folder;
  const size_t lastSlash = dataFolder.rfind('/');
  if (lastSlash != std::string::npos) folder.append(dataFolder, 0, lastSlash + 1);
  folder += name.empty() ? kFolderName : name;
  return folder;
}

std::string ScreenshotTaker::NameProblem(const std::string& name) {
  if (name.find_first_of(std::string_view("/\\\0", 3)) != std::string::npos) {
    return "expected the name of a folder beside the data folder, found a path (\"/\", \"\\\" or NUL)";
  }
  if (name == "." || name == "..") return "expected the name of a folder beside the data folder, found '" + name + "'";
  return {};
}

bool ScreenshotTaker::EnsureFolder(const std::string& folder) {
  std::error_code ec;
  if (std::filesystem::is_directory(folder, ec)) return true;
  std::filesystem::create_directories(folder, ec);
  if (ec || !std::filesystem::is_directory(folder)) {
    engine::Log::Error("cannot create the screenshot folder '" + folder +
                       "': " + (ec ? ec.message() : std::string("something else is there")));
    return false;
  }
  return true;
}

std::string ScreenshotTaker::FileName(const std::string& folder, const std::tm& localTime, const std::locale& locale) {
  std::ostringstream name;
  name.imbue(locale);
  name << folder << '/' << std::put_time(&localTime, kTimeFormat) << ".png";
  return name.str();
}

std::locale ScreenshotTaker::DeviceLocale() {
  // Only this name's stream gets the locale: making it global would also change how
  // every other stream and the C library print and read numbers.
  try {
    return std::locale("");
  } catch (const std::runtime_error&) {
    return std::locale::classic();
  }
}

std::tm ScreenshotTaker::LocalNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

void ScreenshotTaker::Awake() {
  sceneObject().DontDestroyOnLoad();
  // Content's name was checked when it loaded; code that sets one is held to it too.
  if (const std::string problem = NameProblem(path_); !problem.empty()) {
    engine::Log::Error("screenshot folder: " + problem + "; using \"" + kFolderName + "\"");
    path_.clear();
  }
  const engine::Device* device = engine::Device::Of(sceneObject().engine());
  path_ = FolderPath(path_, device ? device->dataFolder() : engine::Device::DefaultDataFolder());
  EnsureFolder(path_);
  locale_ = DeviceLocale();
}

void ScreenshotTaker::Update() {
  if (!engine::Input::GetKeyDown(kKey)) return;
  const std::string file = FileName(path_, clock_(), locale_);
  engine::ScreenCapture::CaptureScreenshot(file, supersize_);
  engine::Log::Info(kLogLine);
}
