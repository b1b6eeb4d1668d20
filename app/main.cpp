// The `titans` executable: the game, or `titans prefs ...` for the preferences store.

#include <iostream>
#include <stdexcept>

#include "app/GameRunner.h"
#include "app/Options.h"
#include "app/PrefsCommand.h"

int main(int argc, char** argv) {
  Options options;
  try {
    options = ParseOptions(argc, argv);
  } catch (const std::invalid_argument& e) {
    std::cerr << "titans: " << e.what() << '\n';
    return 2;
  }
  if (options.help) {
    std::cout << UsageText();
    return 0;
  }
  if (options.prefsCommand) return RunPrefsCommand(options.dataDir, options.prefsArgs);
  return RunGame(options);
}
