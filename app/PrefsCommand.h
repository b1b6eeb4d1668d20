#pragma once
// `titans prefs ...`: read and write the preferences store, so a tester can set up
// any saved profile.

#include <string>
#include <vector>

// Returns the process exit status.
int RunPrefsCommand(const std::string& dataDir, const std::vector<std::string>& args);
