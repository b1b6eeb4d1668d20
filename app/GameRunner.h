#pragma once
// Runs the game: sets up the data folder, the log, the trace, the preferences and
// the content, boots the first scene and runs frames until told to stop.

#include "app/Options.h"

// Returns the process exit status.
int RunGame(const Options& options);
