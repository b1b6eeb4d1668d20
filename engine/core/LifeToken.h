#pragma once
// Every engine object carries a shared life token. Weak handles and event
// subscriptions hold the token, so they can tell a destroyed target without
// touching its memory.

#include <memory>

namespace engine {

struct LifeToken {
  bool alive = true;
};

class Object {
 public:
  Object() : token_(std::make_shared<LifeToken>()) {}
  virtual ~Object() { token_->alive = false; }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::shared_ptr<LifeToken>& lifeToken() const { return token_; }
  // True from the moment Destroy was called on it.
  bool destroyed() const { return !token_->alive; }

 protected:
  void MarkDestroyed() { token_->alive = false; }

 private:
  std::shared_ptr<LifeToken> token_;
};

}  // namespace engine
