// The model of a terminal's modes that the end-to-end tests replay a
// program's bytes through: what it must see as left on, and what not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/terminal_modes.h"

namespace {

using test_support::TerminalModes;

struct Replay {
  const char* name;
  std::string bytes;
  std::vector<std::string> changed;
  bool savesModes = true;
};

void PrintTo(const Replay& replay, std::ostream* os) { *os << replay.name; }

class TerminalModesModel : public testing::TestWithParam<Replay> {};

TEST_P(TerminalModesModel, TellsWhatIsLeftChanged) {
  TerminalModes modes(GetParam().savesModes);
  // Byte by byte: a sequence split between writes is still one sequence.
  for (char c : GetParam().bytes) modes.Feed(std::string_view(&c, 1));
  EXPECT_EQ(modes.Changed(), GetParam().changed);
}

INSTANTIATE_TEST_SUITE_P(
    Replays, TerminalModesModel,
    testing::Values(
        Replay{"SetAndReset", "\x1b[?1003h\x1b[?1006;1h text \x1b[?1006;1003l", {"?1 on"}},
        Replay{"AutowrapOffIsAChange", "\x1b[?7l", {"?7 off"}},
        // A restore puts back what the save found, whatever came between.
        Replay{"SaveThenRestore", "\x1b[?1;7;1003s\x1b[?1h\x1b[?7l\x1b[?1003h\x1b[?1;7;1003r", {}},
        // Saving the program's own modes makes the restore switch them on.
        Replay{"SecondSaveTakesTheProgramsModes",
               "\x1b[?1003s\x1b[?1003h\x1b[?1003s\x1b[?1003l\x1b[?1003r",
               {"?1003 on"}},
        Replay{"RestoreOfAModeNeverSaved", "\x1b[?1036h\x1b[?1036r", {"?1036 on"}},
        Replay{"NoSavingWhereTheTerminalHasNone", "\x1b[?1s\x1b[?1h\x1b[?1r", {"?1 on"}, false},
        Replay{"AlternateScreenLeftByAnotherOfTheThree", "\x1b[?1049h\x1b[?1047l", {}},
        Replay{"AlternateScreenLeftOn", "\x1b[?1049h", {"alternate screen"}},
        Replay{"Keypad", "\x1b=", {"keypad application"}},
        Replay{"CursorShape", "\x1b[4 q\x1b[2 q", {"cursor shape 2"}},
        Replay{"CursorShapeBackToTheUsers", "\x1b[4 q\x1b[0 q", {}},
        Replay{"KeyboardFlagsPushedAndPopped", "\x1b[>29u\x1b[<u", {}},
        Replay{"KeyboardFlagsLeftPushed", "\x1b[>29u\x1b[>1u\x1b[<u", {"keyboard flags pushed 1"}},
        Replay{"StringsAreSkipped", "\x1b]0;\x1b[?1h\a\x1bP\x1b[?1h\x1b\\", {}},
        Replay{"FullReset", "\x1b[?1h\x1b[?25l\x1b" "c", {}}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
