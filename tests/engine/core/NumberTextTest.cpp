// The C-library number conversions the browser build falls back on must read and
// write exactly what the standard library does here: saved preferences, traces
// and scripts are the same text on every build.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "engine/core/NumberText.h"

namespace {

template <class T>
std::string Std(T value) {
  char buf[64];
  // to_chars writes no terminating null, so the string is built from the returned end pointer. 64
  // bytes are ample for the shortest text of a float or double.
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, value).ptr);
}
template <class T>
std::string Portable(T value) {
  char buf[64];
  return std::string(buf, engine::portable::ToChars(buf, buf + sizeof buf, value).ptr);
}

// Copies the bits with memcpy, which is defined behaviour where a pointer cast would break the
// aliasing rules. A four-byte T takes the low 32 bits.
template <class T>
T FromBits(uint64_t bits) {
  T value;
  if constexpr (sizeof(T) == 4) {
    const auto narrow = static_cast<uint32_t>(bits);
    std::memcpy(&value, &narrow, 4);
  } else {
    std::memcpy(&value, &bits, 8);
  }
  return value;
}

TEST(NumberText, ShortestTextMatchesTheStandardLibrary) {
  // Covers both signs of zero, the largest float, the smallest normal and smallest subnormal ones,
  // and values near the switch between fixed and scientific text.
  const float floats[] = {0.0f, -0.0f, 1.0f, -1.5f, 0.1f, 1.0f / 3.0f, 100000.0f, 1e5f, 123456.0f, 1234567.0f,
                          1e-5f, 0.00012f, 3.4028235e38f, 1.17549435e-38f, 1.4e-45f, 16777216.0f, 2.5e-3f,
                          std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN()};
  for (float f : floats) EXPECT_EQ(Portable(f), Std(f)) << "float " << Std(f);
  const double doubles[] = {0.0, 1.0, 0.1, 1.0 / 3.0, 1e21, 1e22, 123456789012345678.0, 5e-324, 1.7976931348623157e308,
                            0.30000000000000004, 60.0, 1.0 / 60.0};
  for (double d : doubles) EXPECT_EQ(Portable(d), Std(d)) << "double " << Std(d);

  // And across the whole range, by a fixed walk through the bit patterns.
  uint64_t bits = 0x9E3779B97F4A7C15ull;
  for (int i = 0; i < 20000; ++i) {
    // Unsigned overflow wraps, so the walk is the same on every run and a failure can be repeated.
    bits = bits * 6364136223846793005ull + 1442695040888963407ull;
    // The float takes the high half because the low bits of such a multiply-and-add sequence
    // repeat after short periods.
    const float f = FromBits<float>(bits >> 32);
    const double d = FromBits<double>(bits);
    if (!std::isnan(f)) {
      // ASSERT stops at the first mismatch rather than reporting thousands.
      ASSERT_EQ(Portable(f), Std(f));
    }
    if (!std::isnan(d)) {
      ASSERT_EQ(Portable(d), Std(d));
    }
  }
}

TEST(NumberText, ScientificAndGeneralMatchTheStandardLibrary) {
  for (float f : {0.0f, 1.0f, 100000.0f, 12.000001f, 0.15f, -2.5e-7f, 3.4028235e38f}) {
    char a[64], b[64];
    const auto sa = engine::portable::ToCharsScientific(a, a + sizeof a, f).ptr;
    const auto sb = std::to_chars(b, b + sizeof b, f, std::chars_format::scientific).ptr;
    EXPECT_EQ(std::string(a, sa), std::string(b, sb));
    // Precision counts significant digits: 12.000001f is "1e+01" at 1, "12" at 6 and "12.000001"
    // at 9, so both notations and the dropping of trailing zeros are met.
    for (int precision : {1, 6, 9}) {
      const auto ga = engine::portable::ToCharsGeneral(a, a + sizeof a, f, precision).ptr;
      const auto gb = std::to_chars(b, b + sizeof b, f, std::chars_format::general, precision).ptr;
      EXPECT_EQ(std::string(a, ga), std::string(b, gb)) << precision;
    }
  }
}

TEST(NumberText, ReadingAcceptsAndRefusesWhatTheStandardLibraryDoes) {
  // The text, then how much of it is read.
  const char* cases[] = {"1.5", "-0.25", "1e3", "1e", "1.5x", ".5", "5.", "inf", "-infinity", "nan", "1e400", "-1e400",
                         "1e-400", "0x1p3", "+1", " 1", "-", "", "x", "--1", "-.e1", "12abc"};
  for (const char* text : cases) {
    const char* end = text + std::strlen(text);
    // from_chars leaves the value alone when it fails, so the 7 must survive in both; a fallback
    // that stored zero or infinity would show up.
    double a = 7, b = 7;
    const auto ra = engine::portable::FromChars(text, end, a);
    const auto rb = std::from_chars(text, end, b);
    EXPECT_EQ(ra.ec, rb.ec) << "'" << text << "'";
    EXPECT_EQ(ra.ptr - text, rb.ptr - text) << "'" << text << "'";
    // NaN never equals itself, so for "nan" only the error code and the length read are compared.
    if (!std::isnan(b)) {
      EXPECT_EQ(a, b) << "'" << text << "'";
    }
    float fa = 7, fb = 7;
    const auto fra = engine::portable::FromChars(text, end, fa);
    const auto frb = std::from_chars(text, end, fb);
    EXPECT_EQ(fra.ec, frb.ec) << "float '" << text << "'";
    EXPECT_EQ(fra.ptr - text, frb.ptr - text) << "float '" << text << "'";
    if (!std::isnan(fb)) {
      EXPECT_EQ(fa, fb) << "float '" << text << "'";
    }
  }
}

TEST(NumberText, AShortBufferIsReportedNotOverrun) {
  char buf[4];
  // The shortest text, "0.33333334", needs ten characters and the buffer has four. As with
  // std::to_chars, the error comes with a pointer to the buffer's end.
  const auto r = engine::portable::ToChars(buf, buf + sizeof buf, 1.0f / 3.0f);
  EXPECT_EQ(r.ec, std::errc::value_too_large);
  EXPECT_EQ(r.ptr, buf + sizeof buf);
}

}  // namespace
