#pragma once
// The one failure the game raises itself: a one-instance lookup that finds nothing.

#include <stdexcept>
#include <string>

class InvalidOperationError : public std::logic_error {
 public:
  explicit InvalidOperationError(const std::string& message) : std::logic_error(message) {}
};
