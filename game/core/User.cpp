#include "game/core/User.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Preferences.h"

namespace {

std::string Describe(const User& u) {
  return "Currency: " + std::to_string(u.currency) + " Playtime: " + engine::FormatFloat(u.playTime) +
         " Level: " + std::to_string(u.level);
}

}  // namespace

User& User::user() {
  if (!currentUser_) Load();
  return *currentUser_;
}

User& User::Load() {
  currentUser_ = LoadUser();
  return *currentUser_;
}

std::shared_ptr<User> User::LoadUser() {
  const engine::Preferences& prefs = engine::Preferences::Current();
  auto u = std::make_shared<User>();
  u->currentSessionFirstRun = false;
  u->currency = prefs.GetInt(keyCurrency, kDefaultCurrency);
  u->playTime = prefs.GetFloat(keyPlayTime, 0.0f);
  u->level = prefs.GetInt(keyLevel, kDefaultLevel);
  engine::Log::Info("USER LOADED: " + Describe(*u));
  return u;
}

void User::Save() {
  if (!currentUser_) Load();
  User& u = *currentUser_;
  const float now = engine::Time::time();
  u.playTime += now - timeLastSave_;
  timeLastSave_ = now;
  engine::Preferences& prefs = engine::Preferences::Current();
  prefs.SetInt(keyCurrency, u.currency);
  prefs.SetFloat(keyPlayTime, u.playTime);
  prefs.SetInt(keyLevel, u.level);
  engine::Log::Info("USER SAVED: " + Describe(u));
}

void User::Forget() {
  currentUser_.reset();
  timeLastSave_ = 0.0f;
}
