#pragma once
// What a stand-in service remembers of its calls, for the tests that read them
// back. The event files keep every call; memory keeps only the latest, as hours
// of play would otherwise hold on to every call ever made.

#include <cstddef>
#include <utility>
#include <vector>

namespace sdk {

inline constexpr std::size_t kRecentRecords = 512;

// Adds `record`, dropping the older half once kRecentRecords are held.
template <class T>
void Remember(std::vector<T>& records, T record) {
  if (records.size() >= kRecentRecords) {
    records.erase(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(kRecentRecords / 2));
  }
  records.push_back(std::move(record));
}

}  // namespace sdk
