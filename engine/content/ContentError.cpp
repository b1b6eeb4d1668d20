/*
 * Describes where a value was read, such as "a.json: object 'Car', field 'tag'", leaving out empty
 * parts, and throws that description with the fault as a ContentError.
 */
#include "engine/content/ContentError.h"

namespace engine {

std::string ContentLocation::Describe() const {
  std::string s = file.empty() ? std::string("content") : file;
  if (!objectPath.empty()) s += ": object '" + objectPath + "'";
  if (!component.empty()) s += (objectPath.empty() ? ": " : ", ") + std::string("component '") + component + "'";
  if (!field.empty()) s += (objectPath.empty() && component.empty() ? ": " : ", ") + std::string("field '") + field + "'";
  return s;
}

void ContentLocation::Fail(const std::string& what) const { throw ContentError(Describe() + ": " + what); }

}  // namespace engine
