/*
 * Pins the arithmetic and text form of resource amounts. Parsing keeps the notation that was
 * written (binary suffix, decimal suffix or exponent), and String uses it to choose the canonical
 * form, while comparison looks at the value alone. Digits finer than a billionth are rounded away
 * from zero, as are conversions to whole units and thousandths.
 */
#include "lib/kube/quantity.h"

#include "tests/support/matchers.h"

namespace quarx::kube {
namespace {

Quantity Q(std::string_view text) { return Quantity::Parse(text); }

TEST(Quantity, PrintsCanonically) {
  // Canonical text uses the largest suffix that leaves a whole number, so 1.5Gi becomes 1536Mi and
  // 1.5G becomes 1500M. Exponents are multiples of three: 1E4 turns into 10e3. Binary notation
  // gives way to decimal for small or fractional results: 0.9765625Ki is 1000 and prints as 1k,
  // and 0.1Gi is 107374182.4 and prints in thousandths. 9Ei exceeds the signed 64-bit range and is
  // capped at its maximum.
  const std::pair<std::string_view, std::string_view> cases[] = {{"0Gi", "0"},
                                                                 {"-0", "0"},
                                                                 {"+007", "7"},
                                                                 {"1.", "1"},
                                                                 {".5", "500m"},
                                                                 {"1000m", "1"},
                                                                 {"1500m", "1500m"},
                                                                 {"1000", "1k"},
                                                                 {"1024", "1024"},
                                                                 {"1.5G", "1500M"},
                                                                 {"0.0001", "100u"},
                                                                 {"1000E", "1000E"},
                                                                 {"1024Mi", "1Gi"},
                                                                 {"1.5Gi", "1536Mi"},
                                                                 {"-2048Ki", "-2Mi"},
                                                                 {"0.5Ki", "512"},
                                                                 {"0.9765625Ki", "1k"},
                                                                 {"0.1Gi", "107374182400m"},
                                                                 {"9Ei", "9223372036854775807"},
                                                                 {"12e6", "12e6"},
                                                                 {"1E4", "10e3"},
                                                                 {"1e-2", "10e-3"},
                                                                 {"1e2", "100"},
                                                                 {"0.1n", "1n"},
                                                                 {"-1.0000000001", "-1000000001n"},
                                                                 {"1e-2000000000", "1e-9"},
                                                                 {"0e2000000000", "0"},
                                                                 {"9007199254740993", "9007199254740993"}};
  for (const auto& [text, canonical] : cases) EXPECT_EQ(Q(text).String(), canonical) << text;
}

TEST(Quantity, RefusesMalformedAndHugeAmounts) {
  // These do not have the shape of a number followed by a suffix. The next list does, but its
  // suffixes or exponents cannot be read.
  for (const char* text : {"", "abc", "Gi", ".", "1 Gi", "1.2.3", "1GB", "--1", "1e1.5"}) {
    EXPECT_THAT(ErrorOf([&] { Q(text); }), StartsWith("quantities must match the regular expression"))
        << text;
  }
  for (const char* text : {"1K", "1mi", "1e", "1Gi2", "1e99999999999999999999"}) {
    EXPECT_EQ(ErrorOf([&] { Q(text); }), "unable to parse quantity's suffix") << text;
  }
  // This exponent still fits an integer, so the complaint is about the size of the amount. The
  // twenty-digit exponent above does not fit 64 bits and counts as a bad suffix.
  EXPECT_EQ(ErrorOf([] { Q("1e2000000000"); }), "quantity is too large");
  EXPECT_EQ(ErrorOf([] { Q("9e27") + Q("9e27"); }), "quantity is too large");
}

TEST(Quantity, ComparesAndAddsAcrossFormats) {
  EXPECT_EQ(Q("1Ki"), Q("1024"));
  EXPECT_LT(Q("1G"), Q("1Gi"));
  // The two differ by one just above 2^53, where a double can no longer tell them apart, so
  // comparing through floating point would fail here.
  EXPECT_LT(Q("9007199254740992"), Q("9007199254740993"));
  // A default Quantity has no notation to impose, so the sum stays binary.
  EXPECT_EQ((Quantity() + Q("1Gi") + Q("512Mi")).String(), "1536Mi");
  EXPECT_EQ((Q("100m") - Q("1")).String(), "-900m");
  // The sum is 14 * 2^60, beyond the signed 64-bit range, yet it is kept exactly. The cap seen for
  // 9Ei applies to parsing, not to addition.
  EXPECT_EQ((Q("7Ei") + Q("7Ei")).String(), "16140901064495857664");
}

TEST(Quantity, RoundsAwayFromZero) {
  EXPECT_EQ(Q("500m").Units(), 1);
  // -1.001 goes to -2, away from zero, not up to -1.
  EXPECT_EQ(Q("-1001m").Units(), -2);
  EXPECT_EQ(Q("1Gi").Units(), 1 << 30);
  EXPECT_EQ(Q("1500u").MilliUnits(), 2);
  // 1E is 10^21 thousandths, so the result stops at the largest int64_t instead of wrapping
  // around.
  EXPECT_EQ(Q("1E").MilliUnits(), INT64_MAX);
}

TEST(Quantity, IsReadFromNumbersToo) {
  // The double nearest to 0.1 lies slightly above it. Rounding that exact value up to billionths
  // would give 100000001n, so the number has to be read by its short decimal form.
  EXPECT_EQ(Quantity::FromValue(0.1).ToValue(), "100m");
  EXPECT_EQ(Quantity::FromValue(2).ToValue(), "2");
  EXPECT_EQ(ErrorOf([] { Quantity::FromValue(true); }), "expected quantity, got boolean");
}

}  // namespace
}  // namespace quarx::kube
