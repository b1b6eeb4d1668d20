#pragma once
// The files a run reads and writes by name on the command line (the script, the
// recording, the trace, the screenshot). Writing one truncates it, so no output may
// be the script being played or another output.

#include <string>

#include "app/Options.h"

// True when the two paths name one file: the same file on disk (through links or
// different spellings), or, for files not made yet, the same place. Devices and
// pipes never clash: /dev/null takes any number of outputs.
bool SameFile(const std::string& a, const std::string& b);

// A message for the user naming the two options that share a file; empty when none do.
std::string SharedRunFile(const Options& options);
