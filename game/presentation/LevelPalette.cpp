/*
 * Scans the palette's sets in order for an exact key match.
 */
#include "game/presentation/LevelPalette.h"

const LevelColor* LevelPalette::Find(const std::string& key) const {
  for (const LevelColor& c : materials) {
    if (c.key == key) return &c;
  }
  return nullptr;
}
