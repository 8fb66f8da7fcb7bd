// Text values: UpperCase, TrimLeft, joining and the text length limit.
#include <gtest/gtest.h>

#include <string>

#include "console/error.h"
#include "console/text.h"
#include "tests/support/error_number_printer.h"

namespace {

// Checks the text helpers on byte strings: upper-casing, trimming, joining and the length limit of
// 32767 bytes. One pair of input and expected output serves both the UpperCase and the TrimLeft
// table. Join and CheckTextLength share the limit but report a breach with different error
// numbers.
struct TextCase {
  std::string in, out;
  friend void PrintTo(const TextCase& c, std::ostream* os) { *os << '"' << c.in << '"'; }
};

class UpperCaseRule : public ::testing::TestWithParam<TextCase> {};
TEST_P(UpperCaseRule, TouchesOnlyAToZ) { EXPECT_EQ(console::UpperCase(GetParam().in), GetParam().out); }
// Bytes from 0x80 up pass unchanged. The NUL case gives its length, since a plain literal would
// end at the NUL.
INSTANTIATE_TEST_SUITE_P(Texts, UpperCaseRule,
                         ::testing::Values(TextCase{"", ""}, TextCase{"abc xyz", "ABC XYZ"},
                                           TextCase{"c:\\arj\\a.b", "C:\\ARJ\\A.B"},
                                           TextCase{"`az{", "`AZ{"},                       // the neighbours stay
                                           TextCase{"\x81\x82\xa4", "\x81\x82\xa4"},       // u-umlaut, e-acute, n-tilde
                                           TextCase{std::string("a\0b", 3), std::string("A\0B", 3)}));

class TrimLeftRule : public ::testing::TestWithParam<TextCase> {};
TEST_P(TrimLeftRule, RemovesOnlyLeadingBlanks) { EXPECT_EQ(console::TrimLeft(GetParam().in), GetParam().out); }
// Only the blank counts, so a tab stops the trimming. The literal "\xff" "a" is split because a
// would otherwise be read as another hex digit.
INSTANTIATE_TEST_SUITE_P(Texts, TrimLeftRule,
                         ::testing::Values(TextCase{"", ""}, TextCase{"   ", ""}, TextCase{"  a b ", "a b "},
                                           TextCase{"\ta", "\ta"}, TextCase{" \ta", "\ta"},
                                           TextCase{"\xff" "a", "\xff" "a"}, TextCase{"x  ", "x  "}));

TEST(Join, GivesTheFirstThenTheSecond) {
  EXPECT_EQ(console::Join("ARJ E ", "X.ARJ"), "ARJ E X.ARJ");
  EXPECT_EQ(console::Join("", ""), "");
}

TEST(Join, FailsWith5Beyond32767Bytes) {
  const std::string half(16384, 'a');
  // 16384 + 16383 is exactly 32767, the longest result allowed; two halves of 16384 are one byte
  // too many.
  EXPECT_EQ(console::Join(half, std::string(16383, 'b')).size(), 32767u);
  try {
    console::Join(half, half);
    ADD_FAILURE() << "no failure";
  } catch (const console::DosError& error) {
    EXPECT_EQ(error.number(), console::ErrorNumber::IllegalFunctionCall);
  }
}

// The check takes only a length, so no text of that size has to be built.
TEST(CheckTextLength, FailsWith14Beyond32767Bytes) {
  EXPECT_NO_THROW(console::CheckTextLength(32767));
  try {
    console::CheckTextLength(32768);
    ADD_FAILURE() << "no failure";
  } catch (const console::DosError& error) {
    EXPECT_EQ(error.number(), console::ErrorNumber::OutOfStringSpace);
    EXPECT_STREQ(error.what(), "Out of string space");
  }
}

}  // namespace
