#pragma once
// A developer aid: saves a picture of the screen each time the P key goes down, into
// a "Screenshots" folder beside the data folder. It survives scene loads, so one
// instance serves the whole run. Content may rename the folder, but only to a plain
// name: content never chooses where on the disk the game writes.

#include <ctime>
#include <functional>
#include <locale>
#include <string>

#include "engine/content/PropertyTable.h"
#include "engine/core/Component.h"

class ScreenshotTaker : public engine::Component {
 public:
  static constexpr const char* kFolderName = "Screenshots";
  static constexpr const char* kKey = "p";
  static constexpr const char* kLogLine = "screenshot";
  // Beyond this a phone-sized capture is larger than any GPU draws.
  static constexpr int kMaxSupersize = 8;
  // dd-MMM-yyyy-HH_mm_ss, the month abbreviated in the device's language.
  static constexpr const char* kTimeFormat = "%d-%b-%Y-%H_%M_%S";

  // The local wall-clock time; tests hand in a fixed one.
  using LocalClock = std::function<std::tm()>;

  // The folder that holds `dataFolder` (with a closing "/") followed by `name`, or
  // "Screenshots" when it is empty: "/a/b/data" gives "/a/b/Screenshots".
  static std::string FolderPath(const std::string& name, const std::string& dataFolder);
  // Why `name` cannot be the folder's name (a path, "..", a NUL); empty when it can.
  static std::string NameProblem(const std::string& name);
  // Creates `folder` (and what leads to it) when nothing is there; an existing
  // folder is left as it is. False, with an error logged, when it cannot be made.
  static bool EnsureFolder(const std::string& folder);
  // "<folder>/18-Dec-2026-08_30_05.png" for that local time.
  static std::string FileName(const std::string& folder, const std::tm& localTime, const std::locale& locale);
  // The locale the environment names, or the classic one when it names none we have.
  static std::locale DeviceLocale();
  static std::tm LocalNow();

  int supersize() const { return supersize_; }
  void supersize(int value) { supersize_ = value; }
  // The screenshot folder once created; the folder's name from content before that.
  const std::string& path() const { return path_; }
  void path(std::string value) { path_ = std::move(value); }
  void clock(LocalClock value) { clock_ = std::move(value); }

  void Awake() override;
  void Update() override;

  static void Properties(engine::PropertyDeclaration<ScreenshotTaker>& s) {
    s.Add("supersize", &ScreenshotTaker::supersize_)
        .Range(1, kMaxSupersize)
        .Custom("path", [](ScreenshotTaker& taker, const engine::Json& j, engine::ReadContext& ctx) {
          std::string name;
          engine::FieldReader<std::string>::Read(name, j, ctx);
          if (const std::string problem = NameProblem(name); !problem.empty()) ctx.Fail(problem);
          taker.path_ = std::move(name);
        });
  }

 private:
  int supersize_ = 1;
  std::string path_;
  LocalClock clock_ = &ScreenshotTaker::LocalNow;
  // Made once: reading the environment's locale is not free and it does not change.
  std::locale locale_ = std::locale::classic();
};
