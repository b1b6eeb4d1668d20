/*
 * Turns compiler type names into readable ones and builds the error for using an empty reference.
 */
#include "engine/core/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "engine/core/Ref.h"

namespace engine {

std::string Demangle(const char* mangled) {
  int status = 0;
  // The demangler allocates its result with malloc, hence std::free; on failure the mangled name
  // is returned.
  std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  return status == 0 && out ? std::string(out.get()) : std::string(mangled);
}

void ThrowEmptyRef(const char* typeName) {
  throw std::logic_error("used an empty reference to " + Demangle(typeName) +
                         " (its target was destroyed or never set)");
}

}  // namespace engine
