/*
 * Converts numbers to and from text in two ways: through the standard library's floating-point
 * functions, or through strtod, strtof and snprintf in the portable namespace. The portable code
 * is compiled in every build; the feature macro near the end only picks which of the two the
 * engine-level functions call. Reading goes through Parse, which refuses or cuts short what the C
 * functions would take too freely. Writing goes through Shortest, which finds the fewest digits
 * that survive a round trip, lays them out in both notations and copies the chosen text to the
 * caller's range.
 */
#include "engine/core/NumberText.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace engine {
namespace portable {
namespace {

// The unnamed argument only selects the type. A float must be read back as a float: "1e-01" read
// as a double is not equal to 0.1f, and the search for digits would run on too long.
double ReadBack(const char* text, double) { return std::strtod(text, nullptr); }
float ReadBack(const char* text, float) { return std::strtof(text, nullptr); }

template <class T>
std::from_chars_result Parse(const char* first, const char* last, T& value) {
  // std::from_chars takes no leading space and no '+', and reads "0x1" as 0
  // followed by "x1"; strtod would take all three.
  const char* p = first;
  if (p != last && *p == '-') ++p;
  const bool starts = p != last && (std::isdigit(static_cast<unsigned char>(*p)) || *p == '.' ||
                                    std::tolower(static_cast<unsigned char>(*p)) == 'i' ||
                                    std::tolower(static_cast<unsigned char>(*p)) == 'n');
  // On failure the returned pointer is `first` and `value` is untouched, so callers can tell that
  // nothing was consumed.
  if (!starts) return {first, std::errc::invalid_argument};
  const char* stop = last;
  // "0x1f" is cut to "0" and "-0x1f" to "-0", so the C functions never see a hex number and the
  // result points at the 'x'.
  if (last - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) stop = p + 1;

  // The copy ends in a zero, which the C functions need and the caller's range may lack. It starts
  // at `first`, so offsets in it are also offsets in the input.
  const std::string text(first, stop);
  char* end = nullptr;
  // The C functions set errno on a range error but do not clear it on success, so an old ERANGE
  // would be taken for this call's.
  errno = 0;
  // Floats use strtof because going through a double would round twice.
  const T parsed = std::is_same_v<T, float> ? static_cast<T>(std::strtof(text.c_str(), &end))
                                            : static_cast<T>(std::strtod(text.c_str(), &end));
  const auto used = end - text.c_str();
  // Reached by text that starts well but holds no number, such as "." or "-i".
  if (used == 0) return {first, std::errc::invalid_argument};
  // Past the largest value, or so small it became zero: out of range, and the
  // value is left as it was, as the standard function leaves it.
  if (errno == ERANGE && (std::isinf(parsed) || parsed == 0)) return {first + used, std::errc::result_out_of_range};
  value = parsed;
  return {first + used, std::errc()};
}

// All or nothing: text that does not fit leaves the range unwritten. No terminator is added.
std::to_chars_result Copy(char* first, char* last, const std::string& text) {
  if (last - first < static_cast<std::ptrdiff_t>(text.size())) return {last, std::errc::value_too_large};
  std::memcpy(first, text.data(), text.size());
  return {first + text.size(), std::errc()};
}

// The fewest significant digits that read back as `value`, and the power of ten
// of the first: 1234.5 is {"12345", 3}.
struct Digits {
  std::string digits;
  int exponent = 0;
};

// Tries one digit, then two, until the text reads back as `value`; max_digits10 digits are enough
// for that, so the loop ends there. For 2.5, "2e+00" reads back as 2 and fails, then "2.5e+00"
// matches and gives {"25", 0}. The value must be finite and positive, which Shortest ensures by
// handling the special values first and passing the magnitude.
template <class T>
Digits ShortestDigits(T value) {
  char buf[64];
  constexpr int kMostDigits = std::numeric_limits<T>::max_digits10;
  for (int precision = 1;; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1, static_cast<double>(value));
    if (precision == kMostDigits || ReadBack(buf, T{}) == value) break;
  }
  Digits d;
  const char* p = buf;
  for (; *p && *p != 'e'; ++p) {
    if (std::isdigit(static_cast<unsigned char>(*p))) d.digits += *p;
  }
  d.exponent = std::atoi(p + 1);
  return d;
}

std::string Scientific(const Digits& d) {
  std::string out(1, d.digits[0]);
  if (d.digits.size() > 1) out += "." + d.digits.substr(1);
  char exponent[16];
  // The exponent has a sign and at least two digits, so 100000 becomes "1e+05".
  std::snprintf(exponent, sizeof exponent, "e%c%02d", d.exponent < 0 ? '-' : '+', std::abs(d.exponent));
  return out + exponent;
}

// A whole number in fixed notation shows all its digits, exactly: the shortest
// digits padded with zeros would name another number.
std::string Fixed(const Digits& d, double value) {
  const int n = static_cast<int>(d.digits.size());
  // Digits "15" with exponent -2 need one zero after the point: "0.015".
  if (d.exponent < 0) return "0." + std::string(static_cast<size_t>(-d.exponent - 1), '0') + d.digits;
  if (n <= d.exponent + 1) {
    // The largest double has 309 digits before the point, so the buffer holds any finite value.
    // The float 1073741824 has the shortest digits "10737418"; padding them would print
    // 1073741800.
    char whole[512];
    std::snprintf(whole, sizeof whole, "%.0f", value);
    return whole;
  }
  // The point goes after exponent + 1 digits: "12345" with exponent 3 splits into "1234.5".
  return d.digits.substr(0, static_cast<size_t>(d.exponent + 1)) + "." + d.digits.substr(static_cast<size_t>(d.exponent + 1));
}

// "inf", "-nan", "-0": the texts both notations share.
template <class T>
bool Special(T value, std::string& text) {
  // signbit also sees the minus of -0 and of a NaN, which a comparison with 0 would miss.
  const std::string sign = std::signbit(value) ? "-" : "";
  if (std::isnan(value)) text = sign + "nan";
  else if (std::isinf(value)) text = sign + "inf";
  else if (value == 0) text = sign + "0";
  else return false;
  return true;
}

template <class T>
std::to_chars_result Shortest(char* first, char* last, T value, bool scientificOnly) {
  std::string text;
  if (Special(value, text)) {
    // Zero still needs an exponent in scientific notation, "0e+00"; infinities and NaNs have none.
    if (scientificOnly && !std::isnan(value) && !std::isinf(value)) text += "e+00";
    return Copy(first, last, text);
  }
  const Digits d = ShortestDigits(std::fabs(value));
  const std::string sign = value < 0 ? "-" : "";
  const std::string scientific = Scientific(d);
  if (scientificOnly) return Copy(first, last, sign + scientific);
  // The shorter of the two notations; fixed on a tie.
  const std::string fixed = Fixed(d, std::fabs(static_cast<double>(value)));
  // Both texts lack the sign, so it does not affect the choice. 10000 ties with "1e+04" at five
  // characters and stays fixed, while 100000 loses to "1e+05".
  return Copy(first, last, sign + (scientific.size() < fixed.size() ? scientific : fixed));
}

}  // namespace

std::from_chars_result FromChars(const char* first, const char* last, float& value) { return Parse(first, last, value); }
std::from_chars_result FromChars(const char* first, const char* last, double& value) { return Parse(first, last, value); }
std::to_chars_result ToChars(char* first, char* last, float value) { return Shortest(first, last, value, false); }
std::to_chars_result ToChars(char* first, char* last, double value) { return Shortest(first, last, value, false); }
std::to_chars_result ToCharsScientific(char* first, char* last, float value) {
  return Shortest(first, last, value, true);
}
// Formats into its own buffer first because snprintf also writes a terminator, while the caller's
// range may be exactly as long as the text.
std::to_chars_result ToCharsGeneral(char* first, char* last, float value, int precision) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(value));
  return Copy(first, last, buf);
}

}  // namespace portable

#if defined(__cpp_lib_to_chars)
// For float and double these plain overloads win over the integer templates of the same name in
// the header.
std::from_chars_result FromChars(const char* first, const char* last, float& value) {
  return std::from_chars(first, last, value);
}
std::from_chars_result FromChars(const char* first, const char* last, double& value) {
  return std::from_chars(first, last, value);
}
std::to_chars_result ToChars(char* first, char* last, float value) { return std::to_chars(first, last, value); }
std::to_chars_result ToChars(char* first, char* last, double value) { return std::to_chars(first, last, value); }
std::to_chars_result ToCharsScientific(char* first, char* last, float value) {
  return std::to_chars(first, last, value, std::chars_format::scientific);
}
std::to_chars_result ToCharsGeneral(char* first, char* last, float value, int precision) {
  return std::to_chars(first, last, value, std::chars_format::general, precision);
}
#else
std::from_chars_result FromChars(const char* first, const char* last, float& value) {
  return portable::FromChars(first, last, value);
}
std::from_chars_result FromChars(const char* first, const char* last, double& value) {
  return portable::FromChars(first, last, value);
}
std::to_chars_result ToChars(char* first, char* last, float value) { return portable::ToChars(first, last, value); }
std::to_chars_result ToChars(char* first, char* last, double value) { return portable::ToChars(first, last, value); }
std::to_chars_result ToCharsScientific(char* first, char* last, float value) {
  return portable::ToCharsScientific(first, last, value);
}
std::to_chars_result ToCharsGeneral(char* first, char* last, float value, int precision) {
  return portable::ToCharsGeneral(first, last, value, precision);
}
#endif

}  // namespace engine
