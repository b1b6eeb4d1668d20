#include "app/ProcessMemory.h"

#include <fstream>

#include <unistd.h>

std::int64_t ResidentKilobytes() {
  // statm: the total program size, then the resident pages.
  std::ifstream statm("/proc/self/statm");
  std::int64_t total = 0, resident = 0;
  if (!(statm >> total >> resident)) return 0;
  const long pageBytes = ::sysconf(_SC_PAGESIZE);
  return pageBytes > 0 ? resident * (pageBytes / 1024) : 0;
}
