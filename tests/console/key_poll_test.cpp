// PollKey's one- and two-byte results, and Pause's ticks and key-down rule
// on the scripted clock.
#include <string>

#include "console/console.h"
#include "console/key_poll.h"
#include "console/line_editor.h"
#include "console/program.h"
#include "console_fixture.h"

namespace console_test {
namespace {

namespace key = terminal::key;
using terminal::InputEvent;
using terminal::MakeKey;

// A row of the key table. `result` is one byte for a key with a character, a zero byte and the
// scan code for a key without one, and empty for a key that gives nothing. `name` becomes part of
// the test's name, so GoogleTest needs it unique and made of letters, digits and underscores.
struct PollCase {
  const char* name;
  KeyCode key;
  std::string result;
  friend void PrintTo(const PollCase& c, std::ostream* os) { *os << c.name; }
};

class PollKeyResult : public ConsoleTest, public ::testing::WithParamInterface<PollCase> {};

TEST_P(PollKeyResult, GivesTheCodesAndTakesTheKey) {
  const auto& c = GetParam();
  // The 'z' behind the key shows that one key and no more is taken. Where the result is empty, the
  // second poll must still give "z", so the silent key has left the buffer.
  TypeAhead({c.key, 'z'});
  EXPECT_EQ(console::PollKey(), c.result) << terminal::KeyName(c.key);
  EXPECT_EQ(console::PollKey(), "z");
  EXPECT_EQ(console::PollKey(), "");
}

// The braces build the string from two characters, so the zero byte counts: Two(72) has size 2 and
// holds 0 and 0x48. A literal starting with \0 would convert to an empty string.
std::string Two(std::uint8_t scan) { return std::string{'\0', static_cast<char>(scan)}; }

// MakeKey takes the scan code, then the character. Character 200 without a scan code gives the
// byte 0xC8; scan code 45 without a character gives 0 and 45. Character 0xE0 beside scan code 0x48
// counts as no character, so the grey key gives the same two bytes as Up, while 0xE0 with scan
// code 0 gives nothing.
INSTANTIATE_TEST_SUITE_P(
    Keys, PollKeyResult,
    ::testing::Values(PollCase{"letter", 'a', "a"}, PollCase{"enter", key::Enter, "\r"},
                      PollCase{"esc", key::Esc, "\x1b"}, PollCase{"backspace", key::Backspace, "\b"},
                      PollCase{"tab", key::Tab, "\t"}, PollCase{"ctrl_a", terminal::CtrlLetter('a'), "\x01"},
                      PollCase{"ctrl_z", terminal::CtrlLetter('z'), "\x1a"},
                      PollCase{"alt_keypad_200", MakeKey(0, 200), "\xc8"}, PollCase{"up", key::Up, Two(72)},
                      PollCase{"f1", key::F1, Two(59)}, PollCase{"f12", key::F12, Two(0x86)},
                      PollCase{"alt_x", MakeKey(45, 0), Two(45)}, PollCase{"alt_equals", MakeKey(0x83, 0), Two(0x83)},
                      PollCase{"shift_f1", MakeKey(0x54, 0), Two(0x54)},
                      PollCase{"ctrl_f12", MakeKey(0x8A, 0), Two(0x8A)}, PollCase{"home", key::Home, Two(0x47)},
                      PollCase{"del", key::Del, Two(0x53)}, PollCase{"ctrl_left", key::CtrlLeft, Two(0x73)},
                      PollCase{"ctrl_prtsc", key::CtrlPrtSc, Two(0x72)},
                      PollCase{"shift_tab", key::ShiftTab, Two(0x0F)}, PollCase{"ctrl_2", key::Ctrl2, Two(3)},
                      PollCase{"grey_up_is_up", MakeKey(0x48, 0xE0), Two(72)},
                      PollCase{"alt_keypad_224_gives_nothing", MakeKey(0, 0xE0), ""},
                      PollCase{"alt_keypad_240_gives_nothing", MakeKey(0, 0xF0), ""},
                      PollCase{"ctrl_break_gives_nothing", 0, ""},
                      PollCase{"alt_esc_gives_nothing", MakeKey(0x01, 0), ""},
                      PollCase{"alt_backspace_gives_nothing", MakeKey(0x0E, 0), ""}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(ConsoleTest, PollKeyDoesNotWait) {
  // The key is 5 seconds ahead: a poll that waited for it would return "a" and move the clock.
  input_->KeyAt(5s, 'a');
  EXPECT_EQ(console::PollKey(), "");
  EXPECT_EQ(Now(), Start());
  EXPECT_FALSE(terminal::TheScreen().cursorVisible);
}

TEST_F(ConsoleTest, PollKeyEndsTheProgramWhenRedirectedInputIsUsedUp) {
  Reset(true, false);
  input_->Event(InputEvent::Of(InputEvent::Kind::EndOfInput));
  try {
    console::PollKey();
    // Reached when PollKey returns normally; without it the test would pass though nothing was
    // thrown.
    ADD_FAILURE() << "no end";
  } catch (const console::ProgramEnd& end) {
    EXPECT_EQ(end.status, 0);
  }
}

struct TickCase {
  std::int32_t seconds;
  std::int64_t ticks;  // 0: no time limit
  friend void PrintTo(const TickCase& c, std::ostream* os) { *os << c.seconds << " seconds"; }
};

class PauseTickCount : public ::testing::TestWithParam<TickCase> {};

TEST_P(PauseTickCount, Is18ASecondAndAFifthRounded) {
  EXPECT_EQ(console::PauseTicks(GetParam().seconds), GetParam().ticks) << GetParam().seconds;
}

// The count is 18.2 ticks a second, rounded to the nearest: 3 seconds are 54.6, so 55, and 7 are
// 127.4, so 127. 131071 seconds still have a limit (2385492.2 ticks); 131072 and the largest
// 32-bit number give 0, as zero and negative seconds do.
INSTANTIATE_TEST_SUITE_P(Seconds, PauseTickCount,
                         ::testing::Values(TickCase{0, 0}, TickCase{-1, 0}, TickCase{-100000, 0}, TickCase{1, 18},
                                           TickCase{2, 36}, TickCase{3, 55}, TickCase{4, 73}, TickCase{5, 91},
                                           TickCase{7, 127}, TickCase{10, 182}, TickCase{60, 1092},
                                           TickCase{131071, 2385492}, TickCase{131072, 0},
                                           TickCase{2147483647, 0}));

// The time of a number of PC timer ticks, in nanoseconds.
double TickTime(std::int64_t ticks) { return static_cast<double>(ticks) * 65536.0 * 1e9 / 1193182.0; }

double Elapsed(terminal::TimePoint from, terminal::TimePoint to) {
  return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(to - from).count());
}

TEST_F(ConsoleTest, PauseOf3SecondsEndsAfter55Ticks) {
  const auto started = Now();
  console::Pause(3);
  // The tolerance is 1000 nanoseconds and a tick lasts about 55 milliseconds, so a count wrong by
  // one tick fails. 55 ticks are about 3.0209 seconds.
  EXPECT_NEAR(Elapsed(started, Now()), TickTime(55), 1000.0);
  EXPECT_TRUE(console::TheConsole().KeyboardWatch);
}

TEST_F(ConsoleTest, PauseOf1SecondIs18TicksNot18Point2) {
  const auto started = Now();
  console::Pause(1);
  // 18 ticks take about 0.9887 seconds; 18.2 would take about 0.9996, far outside the tolerance.
  EXPECT_NEAR(Elapsed(started, Now()), TickTime(18), 1000.0);
}

TEST_F(ConsoleTest, AKeyEndsATimedPauseAndStaysInTheBuffer) {
  input_->KeyAt(2s, 'q');
  const auto started = Now();
  console::Pause(3);
  EXPECT_EQ(Now() - started, 2s);
  EXPECT_EQ(console::PollKey(), "q");
}

TEST_F(ConsoleTest, AKeyAfterTheTimeDoesNotEndItEarly) {
  // 55 ticks end at about 3020.897 ms. The cast cuts this to 3020 and 1 ms is added, so the key
  // comes at 3021 ms, just too late to be seen.
  input_->KeyAt(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::nanoseconds(
                    static_cast<std::int64_t>(TickTime(55)))) + 1ms,
                'q');
  const auto started = Now();
  console::Pause(3);
  EXPECT_NEAR(Elapsed(started, Now()), TickTime(55), 1000.0);
  EXPECT_EQ(terminal::keyboard::Buffered(), 0u);
}

TEST_F(ConsoleTest, AKeyAlreadyWaitingDoesNotEndAPause) {
  TypeAhead({'a'});
  input_->KeyAt(5s, 'b');
  console::Pause(0);
  // Had the waiting 'a' counted, the clock would not have moved. Both keys then come out in typing
  // order.
  EXPECT_EQ(Now() - Start(), 5s);
  EXPECT_EQ(console::PollKey(), "a");
  EXPECT_EQ(console::PollKey(), "b");
}

// The wait for a key to take, where Pause would wait on: a key already
// typed ends it at once and stays to be taken; a mouse move or a modifier
// alone does not end it.
TEST_F(ConsoleTest, WaitForKeyEndsAtAKeyAlreadyTypedOrTheNextKey) {
  TypeAhead({'a'});
  // If this key-down without a key ended the wait, the clock would show 3 seconds below, not 5.
  input_->EventAt(3s, InputEvent::Of(InputEvent::Kind::KeyDown));
  input_->KeyAt(5s, 'b');
  console::WaitForKey();
  EXPECT_EQ(Now(), Start());
  EXPECT_EQ(console::PollKey(), "a");
  console::WaitForKey();
  EXPECT_EQ(Now() - Start(), 5s);
  EXPECT_EQ(console::PollKey(), "b");
}

TEST_F(ConsoleTest, AModifierAloneEndsAPauseAndLeavesNothing) {
  input_->EventAt(1s, InputEvent::Of(InputEvent::Kind::KeyDown));
  input_->KeyAt(9s, 'x');
  console::Pause(3);
  // The limit would come after about 3.02 seconds and 'x' after 9, so 1 second points to the
  // modifier.
  EXPECT_EQ(Now() - Start(), 1s);
  EXPECT_EQ(console::PollKey(), "");
}

TEST_F(ConsoleTest, TheBreakKeyEndsAPause) {
  input_->EventAt(1s, InputEvent::Of(InputEvent::Kind::Break));
  console::Pause(0);
  EXPECT_EQ(Now() - Start(), 1s);
  // Pause returns with the break still pending.
  EXPECT_TRUE(terminal::keyboard::BreakPending());
}

TEST_F(ConsoleTest, TheEndOfInputEndsAPauseWithoutTime) {
  console::Pause(0);  // nothing will ever come: returns
  EXPECT_TRUE(terminal::keyboard::InputEnded());
}

TEST_F(ConsoleTest, AMouseMoveDoesNotEndAPause) {
  terminal::mouse::SetPresent(true);
  InputEvent move = InputEvent::Of(InputEvent::Kind::Mouse);
  move.mouse = {3, 4, 0};
  input_->EventAt(1s, move);
  input_->KeyAt(2s, 'k');
  console::Pause(0);
  EXPECT_EQ(Now() - Start(), 2s);
}

TEST_F(ConsoleTest, TheKeyThatEndsAPauseIsTheFirstKeyOfTheAnswer) {
  input_->KeyAt(1s, 'w');
  input_->KeyAt(2s, key::Enter);
  console::Pause(0);
  // Pause leaves the 'w' in the buffer, so ReadLine gets it first and then the Enter at 2 seconds.
  EXPECT_EQ(console::ReadLine(""), "w");
}

TEST_F(ConsoleTest, EnterEndingAPauseGivesAnEmptyAnswer) {
  input_->KeyAt(1s, key::Enter);
  input_->KeyAt(2s, 'x');
  input_->KeyAt(3s, key::Enter);
  console::Pause(0);
  // The Enter left by Pause ends the answer at once, before 'x' comes.
  EXPECT_EQ(console::ReadLine(""), "");
}

}  // namespace
}  // namespace console_test
