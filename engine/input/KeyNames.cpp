/*
 * Maps key names to integer indices and back through one fixed table, where a key's index is
 * simply its position in the table. Input script parsing looks names up here and rejects a line
 * when the lookup gives kNone. Nothing is cached or changed at run time, so calls may come in any
 * order.
 */
#include "engine/input/KeyNames.h"

#include <iterator>

namespace engine {

namespace {
// Names follow the long-standing lowercase convention: letters and digits as
// themselves, keypad keys in brackets, modifiers with their side.
constexpr std::string_view kNames[] = {
    "a",          "b",          "c",         "d",         "e",   "f",      "g",          "h",           "i",
    "j",          "k",          "l",         "m",         "n",   "o",      "p",          "q",           "r",
    "s",          "t",          "u",         "v",         "w",   "x",      "y",          "z",           "0",
    "1",          "2",          "3",         "4",         "5",   "6",      "7",          "8",           "9",
    "space",      "return",     "escape",    "backspace", "tab", "delete", "insert",     "home",        "end",
    "page up",    "page down",  "left",      "right",     "up",  "down",   "left shift", "right shift", "left ctrl",
    "right ctrl", "left alt",   "right alt", "caps lock", "f1",  "f2",     "f3",         "f4",          "f5",
    "f6",         "f7",         "f8",        "f9",        "f10", "f11",    "f12",        "-",           "=",
    "[",          "]",          ";",         "'",         ",",   ".",      "/",          "\\",          "`",
    "[0]",        "[1]",        "[2]",       "[3]",       "[4]", "[5]",    "[6]",        "[7]",         "[8]",
    "[9]",        "[.]",        "[/]",       "[*]",       "[-]", "[+]",    "enter",      "pause",       "print screen",
    "menu",       "scroll lock"};
}  // namespace

// Scans the table from the front and returns the first match, so "P" gives 15 and "space" 36.
// Inserting or reordering names shifts the indices after them.
int KeyNames::Find(std::string_view name) {
  // Either case, so "P", "Space" and "Left Shift" find their keys as a keyboard labels them.
  auto same = [](std::string_view known, std::string_view asked) {
    // Equal lengths keep asked[i] in range below and stop "page" from matching "page up".
    if (known.size() != asked.size()) return false;
    for (size_t i = 0; i < known.size(); ++i) {
      const char c = asked[i];
      // Only the asked name is folded, so table entries must stay lowercase to be found.
      if (known[i] != (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c)) return false;
    }
    return true;
  };
  for (size_t i = 0; i < std::size(kNames); ++i) {
    if (same(kNames[i], name)) return static_cast<int>(i);
  }
  return kNone;
}

std::string_view KeyNames::Name(int index) {
  // The range check comes before the cast, so kNone yields an empty view instead of a huge index.
  return index >= 0 && index < count() ? kNames[static_cast<size_t>(index)] : std::string_view{};
}

int KeyNames::count() { return static_cast<int>(std::size(kNames)); }

}  // namespace engine
