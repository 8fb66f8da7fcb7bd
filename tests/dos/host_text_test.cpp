// Host text to and from code page 437 at the interpreter's edges: UTF-8 in
// a UTF-8 locale, bytes in any other; what comes in goes out as it came;
// text with no CP437 form is refused, never cut; a terminal never gets a
// control byte raw.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "dos/host_text.h"
#include "tests/support/scoped_environment.h"

namespace {

class HostTextTest : public testing::Test {
 protected:
  void Locale(const std::string& name) {
    env_.Unset("LC_CTYPE");
    env_.Set("LC_ALL", name);
  }
  test_support::ScopedEnvironment env_;
};

TEST_F(HostTextTest, Utf8LocaleTable) {
  Locale("C.UTF-8");
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"ECHO plain", "ECHO plain"},
      {"Docs Été", "Docs \x90t\x82"},
      {"café.txt", "caf\x82.txt"},
      {"\xe2\x94\x80\xc2\xa0", "\xc4\xff"},  // a line glyph and the second blank
      {"tab\tand \x1b esc", "tab\tand \x1b esc"},  // control characters are themselves
      {"日本", std::nullopt},                        // no CP437 form
      {"\xe2\x98\xba", std::nullopt},              // a face: the glyph of byte 1, not byte 1
      {"smør", std::nullopt},                      // a look-alike of phi is not phi
      {"bad \xff", std::nullopt},                  // no UTF-8
      {"cut \xc3", std::nullopt},
  };
  for (const auto& [host, cp437] : cases) {
    EXPECT_EQ(dos::HostTextToCp437(host), cp437) << host;
    if (cp437) {
      EXPECT_EQ(dos::Cp437ToHostText(*cp437), host) << host;
    }
  }
}

TEST_F(HostTextTest, OtherLocalesTakeBytesAsTheyStand) {
  Locale("C");
  const std::string bytes = "caf\x82 \xff \x1b";
  EXPECT_EQ(dos::HostTextToCp437(bytes), bytes);
  EXPECT_EQ(dos::Cp437ToHostText(bytes), bytes);
  EXPECT_EQ(dos::Cp437ToTerminalText("a\x1b[7m\tb\x01\n"), "a?[7m\tb?\n");
}

TEST_F(HostTextTest, TheTerminalGetsGlyphsForControlBytes) {
  Locale("C.UTF-8");
  EXPECT_EQ(dos::Cp437ToTerminalText("\x1b[31mred\x7f"), "\u2190[31mred\u2302");
  EXPECT_EQ(dos::Cp437ToTerminalText("\x01\x90t\x82"), "\u263a\u00c9t\u00e9");
  // What a teletype acts on stays.
  EXPECT_EQ(dos::Cp437ToTerminalText("a\a\b\t\r\n"), "a\a\b\t\r\n");
}

}  // namespace
