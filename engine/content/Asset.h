#pragma once
// A field holding a shared tuning asset (a curve, a palette, a material...):
// written as the path of a JSON file under content/assets (without ".json"), or
// inline as the asset's own JSON. Files are read once and shared.

#include <memory>
#include <string>

#include "engine/content/ContentLibrary.h"
#include "engine/content/FieldReader.h"

namespace engine {

template <class T>
class Asset {
 public:
  Asset() = default;
  explicit Asset(std::shared_ptr<const T> value) : value_(std::move(value)) {}
  const T* get() const { return value_.get(); }
  const T* operator->() const { return value_.get(); }
  const T& operator*() const { return *value_; }
  explicit operator bool() const { return value_ != nullptr; }

 private:
  std::shared_ptr<const T> value_;
};

template <class T>
struct FieldReader<Asset<T>> {
  static void Read(Asset<T>& out, const Json& j, ReadContext& ctx) {
    if (j.is_null()) {
      out = Asset<T>();
      return;
    }
    if (j.is_string()) {
      if (!ctx.library) ctx.Fail("assets cannot be loaded here");
      out = Asset<T>(ctx.library->template LoadAsset<T>(j.get<std::string>(), ctx));
      return;
    }
    auto value = std::make_shared<T>();
    FieldReader<T>::Read(*value, j, ctx);
    out = Asset<T>(std::move(value));
  }
};

}  // namespace engine
