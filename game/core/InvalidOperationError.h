#pragma once
// A call the game's own code should never make: a one-instance lookup that finds
// nothing, a random pick from an empty list.

#include <stdexcept>
#include <string>

class InvalidOperationError : public std::logic_error {
 public:
  explicit InvalidOperationError(const std::string& message) : std::logic_error(message) {}
};
