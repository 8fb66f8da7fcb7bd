// Capability strings as they are sent: padding marks never reach the
// terminal; the built-in description where TERM names no entry; and the
// feature table of terminal families.
#include "terminal/terminfo.h"

#include <gtest/gtest.h>

#include <string>

#include "terminal/terminal_features.h"

namespace {

using namespace terminal;

// Loaded without a terminal: the line's speed is unknown, so no delay is
// made of pad characters and every mark goes.
struct PaddingCase {
  const char* capability;
  const char* sent;
};

TEST(TerminfoPadding, MarksAreTakenOutAndOtherTextKept) {
  ASSERT_TRUE(terminfo::Setup("vt100", -1));
  const PaddingCase cases[] = {
      {"\x1b[H$<5>", "\x1b[H"},
      {"\x1b[%i%p1%d;%p2%dH$<5>", "\x1b[%i%p1%d;%p2%dH"},
      {"$<2>\x1b[K$<3*>", "\x1b[K"},
      {"\x1b[?5h$<200/>\x1b[?5l", "\x1b[?5h\x1b[?5l"},
      {"$<1.5*/>x", "x"},
      {"$5 $<> $<x> $<", "$5 $<> $<x> $<"},  // not padding marks: as they are
      {"\x1b[m", "\x1b[m"},
  };
  for (const PaddingCase& c : cases) EXPECT_EQ(terminfo::Padded(c.capability), c.sent) << c.capability;
}

TEST(TerminfoPadding, Vt100StringsCarryNoMarkOnceSent) {
  ASSERT_TRUE(terminfo::Setup("vt100", -1));
  for (const char* name : {"cup", "el", "ed", "sgr0", "smkx", "rmkx", "bold", "rev", "smso"}) {
    EXPECT_EQ(terminfo::Output(name).find("$<"), std::string::npos) << name;
  }
  EXPECT_EQ(terminfo::Padded(terminfo::Fill(terminfo::String("cup"), 4, 9)), "\x1b[5;10H");
}

TEST(TerminfoBuiltIn, DescribesAnXtermCompatibleTerminal) {
  ASSERT_FALSE(terminfo::Setup("vorn-test-terminal-with-no-entry", -1));
  terminfo::UseBuiltIn(16);
  EXPECT_EQ(terminfo::Fill(terminfo::String("cup"), 0, 0), "\x1b[1;1H");
  EXPECT_EQ(terminfo::Number("colors"), 16);
  EXPECT_TRUE(terminfo::Flag("bce"));
  EXPECT_EQ(terminfo::Output("el"), "\x1b[K");
  EXPECT_EQ(terminfo::Fill(terminfo::String("ech"), 7), "\x1b[7X");
  EXPECT_EQ(terminfo::String("kmous"), "\x1b[<");
  EXPECT_TRUE(terminfo::String("no-such-capability").empty());
  terminfo::UseBuiltIn(256);
  EXPECT_EQ(terminfo::Number("colors"), 256);
}

struct FamilyCase {
  const char* term;
  bool entryFound;
  bool savesModes, keyboardProtocol, altSendsEscape, backgroundErase, mouse;
};

TEST(TerminalFeatures, OneTableForEveryFamily) {
  const FamilyCase cases[] = {
      {"xterm-256color", true, true, true, true, true, true},
      {"xterm-kitty", false, false, true, false, true, true},  // kitty, not xterm: the longest prefix
      {"tmux-256color", true, false, true, false, false, true},
      {"screen", true, false, true, false, false, true},
      {"rxvt-unicode-256color", true, false, true, false, true, true},
      {"linux", true, false, false, false, true, true},  // its entry names a mouse (kmous)
      {"vt100", true, false, true, false, false, false},
      {"vorn-test-terminal-with-no-entry", false, true, true, true, true, true},  // the built-in xterm
  };
  for (const FamilyCase& c : cases) {
    if (c.entryFound) {
      ASSERT_TRUE(terminfo::Setup(c.term, -1)) << c.term;
    } else {
      terminfo::UseBuiltIn(16);
    }
    const TerminalFeatures f = FeaturesOf(c.term, c.entryFound);
    EXPECT_EQ(f.savesModes, c.savesModes) << c.term;
    EXPECT_EQ(f.keyboardProtocol, c.keyboardProtocol) << c.term;
    EXPECT_EQ(f.altSendsEscape, c.altSendsEscape) << c.term;
    EXPECT_EQ(f.backgroundErase, c.backgroundErase) << c.term;
    EXPECT_EQ(f.mouse, c.mouse) << c.term;
  }
}

}  // namespace
