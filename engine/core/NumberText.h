#pragma once
// Numbers to text and back, locale-free, exactly as std::from_chars and
// std::to_chars do them. Call these instead of the std functions: the browser
// build's standard library (libc++ 14) has only the integer overloads, so there
// the floating-point ones fall back to the C library, made to give the same
// results: the same accepted forms, the shortest text that reads back to the same
// value, and the same choice between fixed and scientific notation.

#include <charconv>
#include <version>
#include <system_error>

namespace engine {

// Integers: the standard functions, under the same names as the floating-point ones.
template <class Int>
std::from_chars_result FromChars(const char* first, const char* last, Int& value) {
  return std::from_chars(first, last, value);
}
template <class Int>
std::to_chars_result ToChars(char* first, char* last, Int value) {
  return std::to_chars(first, last, value);
}

std::from_chars_result FromChars(const char* first, const char* last, float& value);
std::from_chars_result FromChars(const char* first, const char* last, double& value);
// The shortest text that reads back as `value`.
std::to_chars_result ToChars(char* first, char* last, float value);
std::to_chars_result ToChars(char* first, char* last, double value);
// The shortest text in scientific notation that reads back as `value`.
std::to_chars_result ToCharsScientific(char* first, char* last, float value);
// printf's "%.*g": `precision` significant digits, trailing zeros dropped.
std::to_chars_result ToCharsGeneral(char* first, char* last, float value, int precision);

// The C-library versions, in every build, so the native tests can hold them to
// the standard library's results.
namespace portable {
std::from_chars_result FromChars(const char* first, const char* last, float& value);
std::from_chars_result FromChars(const char* first, const char* last, double& value);
std::to_chars_result ToChars(char* first, char* last, float value);
std::to_chars_result ToChars(char* first, char* last, double value);
std::to_chars_result ToCharsScientific(char* first, char* last, float value);
std::to_chars_result ToCharsGeneral(char* first, char* last, float value, int precision);
}  // namespace portable

}  // namespace engine
