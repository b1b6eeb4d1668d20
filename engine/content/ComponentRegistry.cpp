/*
 * Cuts a type name after its last "::"; one without it comes back unchanged.
 */
#include "engine/content/ComponentRegistry.h"

namespace engine {

std::string UnqualifiedName(const std::string& demangled) {
  const size_t colons = demangled.rfind("::");
  return colons == std::string::npos ? demangled : demangled.substr(colons + 2);
}

}  // namespace engine
