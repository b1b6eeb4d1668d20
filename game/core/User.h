#pragma once
// The player's saved profile: coin balance, level number and play time, kept in
// the preferences store under three fixed keys. One profile is current at a time.

#include <memory>
#include <string>

#include "engine/content/PropertyTable.h"

class User {
 public:
  int currency = kDefaultCurrency;
  int level = kDefaultLevel;
  float playTime = 0.0f;
  // True from start-up until the first level of this run starts; never saved.
  bool currentSessionFirstRun = false;

  // What the state probe shows of a profile.
  static void Properties(engine::PropertyDeclaration<User>& p) {
    p.Add("currency", &User::currency)
        .Add("level", &User::level)
        .Add("playTime", &User::playTime)
        .Add("currentSessionFirstRun", &User::currentSessionFirstRun);
  }

  static constexpr int kDefaultCurrency = 500;
  static constexpr int kDefaultLevel = 1;
  static inline const std::string keyCurrency = "user_currency";
  static inline const std::string keyPlayTime = "user_playTime";
  static inline const std::string keyLevel = "user_level";

  // The current profile, loaded first when there is none.
  static User& user();
  // Reads a fresh profile and makes it current; unsaved changes of the old one are dropped.
  static User& Load();
  // Reads a profile from the store without making it current.
  static std::shared_ptr<User> LoadUser();
  // Adds the play time since the previous save and writes the three saved fields.
  // A save the store cannot take logs one error; the profile stays in memory and
  // the next save writes it again.
  static void Save();

  static const std::shared_ptr<User>& currentUser() { return currentUser_; }
  static float timeLastSave() { return timeLastSave_; }
  // Forgets the current profile and the save clock (a new run, or a test).
  static void Forget();

 private:
  static inline std::shared_ptr<User> currentUser_;
  static inline float timeLastSave_ = 0.0f;
};
