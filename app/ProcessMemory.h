#pragma once
// How much memory the process holds, for soak runs that watch it level by level.

#include <cstdint>

// The resident set size in kilobytes, read from the kernel's accounting of this
// process (one small file read, cheap enough once per level); 0 where the system
// does not tell.
std::int64_t ResidentKilobytes();
