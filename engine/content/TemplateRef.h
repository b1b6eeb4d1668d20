#pragma once
// A field naming an object template; the loader checks that the template exists.

#include <string>

#include "engine/content/FieldReader.h"

namespace engine {

struct TemplateRef {
  std::string name;
  bool empty() const { return name.empty(); }
};

template <>
struct FieldReader<TemplateRef> {
  static void Read(TemplateRef& out, const Json& j, ReadContext& ctx);
};

}  // namespace engine
