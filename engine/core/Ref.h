#pragma once
// engine::Ref<T>: a weak handle to a component, a scene object or a node. It reads
// empty from the moment its target is destroyed, so nothing ever touches a dead
// object through it.

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/LifeToken.h"

namespace engine {

[[noreturn]] void ThrowEmptyRef(const char* typeName);

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : ptr_(target), token_(target ? target->lifeToken() : nullptr) {}
  Ref(T& target) : Ref(&target) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) : ptr_(other.get()), token_(ptr_ ? other.token() : nullptr) {}

  T* get() const { return token_ && token_->alive ? ptr_ : nullptr; }
  T* operator->() const { return &deref(); }
  T& operator*() const { return deref(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void reset() {
    ptr_ = nullptr;
    token_.reset();
  }
  const std::shared_ptr<LifeToken>& token() const { return token_; }

 private:
  T& deref() const {
    T* p = get();
    if (!p) ThrowEmptyRef(typeid(T).name());
    return *p;
  }
  T* ptr_ = nullptr;
  std::shared_ptr<LifeToken> token_;
};

}  // namespace engine
