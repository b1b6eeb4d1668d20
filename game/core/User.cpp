#include "game/core/User.h"

#include <algorithm>
#include <charconv>

#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/Time.h"
#include "engine/platform/Preferences.h"

namespace {

// The general format ("%g") that the profile lines use, with as many significant
// digits as reading the number back needs but never fewer than its usual six: a
// round play time prints as "100000", not "1e+05", and 12.000001 keeps its digits.
std::string GeneralFormat(float value) {
  char buf[64];
  const auto shortest = engine::ToCharsScientific(buf, buf + sizeof buf, value);
  const std::string_view text(buf, static_cast<size_t>(shortest.ptr - buf));
  const std::string_view mantissa = text.substr(0, text.find('e'));
  const int digits =
      static_cast<int>(std::count_if(mantissa.begin(), mantissa.end(), [](char c) { return c >= '0' && c <= '9'; }));
  const auto general = engine::ToCharsGeneral(buf, buf + sizeof buf, value, std::max(digits, 6));
  return std::string(buf, general.ptr);
}

std::string Describe(const User& u) {
  return "Currency: " + std::to_string(u.currency) + " Playtime: " + GeneralFormat(u.playTime) +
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
  // The three fields go in one transaction, so the store never holds half a save.
  engine::Preferences& prefs = engine::Preferences::Current();
  if (!prefs.Set({{keyCurrency, u.currency}, {keyPlayTime, u.playTime}, {keyLevel, u.level}})) {
    // The profile stays in memory; the next save writes it again.
    engine::Log::Error("USER NOT SAVED: " + Describe(u) + " (" + prefs.lastError() + ")");
    return;
  }
  engine::Log::Info("USER SAVED: " + Describe(u));
}

void User::Forget() {
  currentUser_.reset();
  timeLastSave_ = 0.0f;
}
