// The keyboard buffer and its waits, driven by scripted input on a clock
// that moves only when somebody waits.
#include "terminal/keyboard.h"

#include <gtest/gtest.h>

#include "terminal/mouse.h"
#include "tests/support/mouse_driver.h"
#include "tests/support/scripted_input.h"

namespace terminal::keyboard {
namespace {

using namespace std::chrono_literals;

// Installs a fresh script as the input source; the script stays reachable
// for the test to add to.
class KeyboardTest : public ::testing::Test {
 protected:
  // Mouse state is shared by the whole process, so it is reset on both sides of each test;
  // otherwise a report equal to the last one of an earlier test would count as no change.
  void SetUp() override {
    test_support::ResetMouseDriver();
    auto owned = std::make_unique<test_support::ScriptedInput>();
    // The plain pointer has to be taken before the move, which leaves `owned` null.
    script = owned.get();
    SetSource(std::move(owned));
  }
  void TearDown() override {
    SetSource(nullptr);
    test_support::ResetMouseDriver();
  }

  // Times count from the script's start, not from its current time: At(200ms) after a wait to 50
  // ms lies 150 ms ahead.
  TimePoint At(std::chrono::milliseconds ms) const { return script->Start() + ms; }

  // `buttons` is the full set held at that moment, so a click takes two events, one with 1 and one
  // with 0.
  static InputEvent MouseAt(int row, int column, std::uint8_t buttons) {
    InputEvent e = InputEvent::Of(InputEvent::Kind::Mouse);
    e.mouse = {row, column, buttons};
    return e;
  }

  test_support::ScriptedInput* script = nullptr;
};

// Gives an empty optional a name too, so one string comparison checks both presence and value and
// a failure prints readable keys.
std::string NameOf(std::optional<KeyCode> key) { return key ? KeyName(*key) : "(none)"; }

TEST_F(KeyboardTest, KeysTypedAheadComeOutInOrder) {
  script->Key(CharacterKey('a'));
  script->Key(key::F1);
  script->Key(CharacterKey('b'));
  // This poll brings all three due keys into the buffer, which is why the count is already 3
  // before any is taken.
  EXPECT_TRUE(KeyWaiting());
  EXPECT_EQ(Buffered(), 3u);
  EXPECT_EQ(NameOf(PeekKey()), "'a'");
  EXPECT_EQ(NameOf(TakeKey()), "'a'");
  EXPECT_EQ(NameOf(TakeKey()), "F1");
  EXPECT_EQ(NameOf(ReadKey()), "'b'");
  EXPECT_EQ(NameOf(TakeKey()), "(none)");
  EXPECT_FALSE(KeyWaiting());
  EXPECT_EQ(script->Now(), script->Start());  // nothing waited
}

// Each read hands over at most this many events, as a terminal read does.
class ChunkedInput final : public InputSource {
 public:
  explicit ChunkedInput(std::vector<KeyCode> keys) : keys_(std::move(keys)) {}
  void Read(bool, std::optional<TimePoint>, std::vector<InputEvent>& out) override {
    // `next_` carries on between reads: 10001 keys take ten reads of 1000 and an eleventh with the
    // last key and the end. Any later read reports the end again, so a reader that asks once more
    // gets an answer.
    for (int n = 0; n < 1000 && next_ < keys_.size(); ++n) out.push_back(InputEvent::OfKey(keys_[next_++]));
    if (next_ == keys_.size()) out.push_back(InputEvent::Of(InputEvent::Kind::EndOfInput));
  }
  TimePoint Now() override { return {}; }

 private:
  std::vector<KeyCode> keys_;
  std::size_t next_ = 0;
};

TEST(KeyboardFlood, TenThousandKeysTypedAheadAreAllReadInOrder) {
  std::vector<KeyCode> keys;
  // The letters repeat every 26 keys, so a lost or doubled key shows as a mismatch at its index;
  // the Enter after them marks the true end.
  for (int i = 0; i < 10000; ++i) keys.push_back(CharacterKey(static_cast<std::uint8_t>('a' + i % 26)));
  keys.push_back(key::Enter);
  // The source gets a copy of `keys`, as the list is still needed below to compare with.
  SetSource(std::make_unique<ChunkedInput>(keys));
  EXPECT_TRUE(KeyWaiting());
  // The limit allows for one whole read on top of 4096: a read begun with 4095 keys buffered may
  // end at 5095.
  EXPECT_LE(Buffered(), 4096u + 1000u);  // the buffer stays bounded
  std::size_t taken = 0;
  while (const std::optional<KeyCode> key = TakeKey()) {
    // Stops at the first difference, since one missing key would put all those after it out of
    // step.
    ASSERT_EQ(NameOf(*key), NameOf(keys[taken])) << "key " << taken;
    ++taken;
    ASSERT_LE(Buffered(), 4096u + 1000u);
  }
  EXPECT_EQ(taken, keys.size());
  SetSource(nullptr);
}

TEST_F(KeyboardTest, AWaitWithAFullBufferDropsWhatDoesNotFit) {
  // The script hands over everything due in a single read, so 5000 keys arrive together and take
  // the buffer past 4096.
  for (int i = 0; i < 5000; ++i) script->Key(CharacterKey('a'));
  EXPECT_TRUE(KeyWaiting());
  EXPECT_EQ(Buffered(), 5000u);  // all of one read
  script->KeyAt(5ms, CharacterKey('b'));
  EXPECT_FALSE(KeyWaiting() && Buffered() > 5000u);  // no more read while full
  // The result is Input although 'b' is not stored: the count stays 5000, so a wait can report a
  // key that no reader will get.
  EXPECT_EQ(WaitForInput(At(10ms)), WaitResult::Input);  // a key went down
  EXPECT_EQ(Buffered(), 5000u);
  FlushBuffer();
  EXPECT_EQ(Buffered(), 0u);
}

TEST_F(KeyboardTest, PollingDoesNotMoveTheClock) {
  script->KeyAt(100ms, key::Enter);
  EXPECT_FALSE(KeyWaiting());
  EXPECT_EQ(script->Now(), script->Start());
  // Unlike the poll, ReadKey waits, and so moves the clock to the key's time.
  EXPECT_EQ(NameOf(ReadKey()), "Enter");
  EXPECT_EQ(script->Now(), At(100ms));
}

TEST_F(KeyboardTest, ReadKeyAfterTheLastKeyEndsTheInput) {
  script->Key(key::Esc);
  EXPECT_EQ(NameOf(ReadKey()), "Esc");
  // Taking the last key does not reveal the end; only the next read, which finds nothing more,
  // does.
  EXPECT_FALSE(InputEnded());
  EXPECT_EQ(NameOf(ReadKey()), "(none)");
  EXPECT_TRUE(InputEnded());
  EXPECT_EQ(WaitForInput(std::nullopt), WaitResult::EndOfInput);
}

TEST_F(KeyboardTest, BreakStopsReadKeyOnlyWhenAskedAndOnlyWithNoKeyWaiting) {
  script->Key(CharacterKey('x'));
  script->EventAt(10ms, InputEvent::Of(InputEvent::Kind::Break));
  script->KeyAt(20ms, CharacterKey('y'));
  EXPECT_EQ(NameOf(ReadKey(true)), "'x'");  // the key before the break
  // The break at 10 ms ends this read before 'y' is due, and stays pending until TakeBreak clears
  // it.
  EXPECT_EQ(NameOf(ReadKey(true)), "(none)");
  EXPECT_TRUE(BreakPending());
  // The break is still pending here, but without the flag ReadKey passes over it and waits until
  // 20 ms.
  EXPECT_EQ(NameOf(ReadKey(false)), "'y'");
  EXPECT_TRUE(TakeBreak());
  EXPECT_FALSE(TakeBreak());
}

TEST_F(KeyboardTest, WaitTimesOutAtTheDeadlineThenSeesTheKey) {
  script->KeyAt(100ms, CharacterKey('k'));
  EXPECT_EQ(WaitForInput(At(50ms)), WaitResult::Timeout);
  EXPECT_EQ(script->Now(), At(50ms));
  EXPECT_EQ(Buffered(), 0u);
  // Ends at the key's 100 ms, not at the 200 ms deadline.
  EXPECT_EQ(WaitForInput(At(200ms)), WaitResult::Input);
  EXPECT_EQ(script->Now(), At(100ms));
  EXPECT_EQ(NameOf(PeekKey()), "'k'");
}

TEST_F(KeyboardTest, AKeyAlreadyWaitingDoesNotEndAWait) {
  script->Key(CharacterKey('a'));
  // The poll moves 'a' into the buffer first; left in the script, it would arrive during the wait
  // and end it.
  ASSERT_TRUE(KeyWaiting());
  EXPECT_EQ(WaitForInput(At(1000ms)), WaitResult::Timeout);
  script->KeyAt(1500ms, CharacterKey('b'));
  EXPECT_EQ(WaitForInput(std::nullopt), WaitResult::Input);
  EXPECT_EQ(Buffered(), 2u);  // both stay for the next reader
}

TEST_F(KeyboardTest, AWaitWithNoDeadlineAndNothingComingEndsTheInput) {
  // With no deadline and an empty script nothing could ever end the wait, so the script reports
  // the end of input instead of hanging.
  EXPECT_EQ(WaitForInput(std::nullopt), WaitResult::EndOfInput);
  EXPECT_TRUE(InputEnded());
}

TEST_F(KeyboardTest, AWaitWithADeadlinePassedReturnsAtOnce) {
  script->KeyAt(10ms, CharacterKey('a'));
  EXPECT_EQ(WaitForInput(script->Start()), WaitResult::Timeout);
  EXPECT_EQ(script->Now(), script->Start());
}

TEST_F(KeyboardTest, AKeyDownEndsAWaitWithNothingBuffered) {
  script->EventAt(30ms, InputEvent::Of(InputEvent::Kind::KeyDown));
  EXPECT_EQ(WaitForInput(At(1000ms)), WaitResult::Input);
  EXPECT_EQ(script->Now(), At(30ms));
  // A KeyDown event brings no key to take, so a caller must not read WaitResult::Input as a
  // promise that one is buffered.
  EXPECT_EQ(Buffered(), 0u);
}

TEST_F(KeyboardTest, ABreakEndsAWait) {
  script->EventAt(5ms, InputEvent::Of(InputEvent::Kind::Break));
  // A break has no result of its own; the caller learns of it by asking for it afterwards.
  EXPECT_EQ(WaitForInput(std::nullopt), WaitResult::Input);
  EXPECT_TRUE(TakeBreak());
}

TEST_F(KeyboardTest, OnlyMouseReportsThatChangeTheStateEndAWait) {
  script->EventAt(10ms, MouseAt(3, 4, 0));
  script->EventAt(20ms, MouseAt(3, 4, 0));  // the same again
  script->EventAt(30ms, MouseAt(3, 4, 1));  // left button down
  // The first report counts as a change even with no button held, because the reset in SetUp left
  // the place unknown.
  EXPECT_EQ(WaitForInput(At(100ms)), WaitResult::Input);
  EXPECT_EQ(script->Now(), At(10ms));
  EXPECT_EQ(WaitForInput(At(100ms)), WaitResult::Input);
  EXPECT_EQ(script->Now(), At(30ms));  // the repeat at 20 ms was passed over
  const mouse::State state = mouse::Current();
  EXPECT_TRUE(state.known);
  EXPECT_EQ(state.row, 3);
  EXPECT_EQ(state.column, 4);
  EXPECT_EQ(state.buttons, 1);
  EXPECT_EQ(WaitForInput(At(100ms)), WaitResult::Timeout);
}

TEST_F(KeyboardTest, APressAndReleaseInOneReadLeaveTheirPressBehind) {
  script->EventAt(10ms, MouseAt(6, 30, 1));
  // Both events are due at 10 ms and so come in one read; the final state shows no button, and
  // only the remembered press tells of the click.
  script->EventAt(10ms, MouseAt(6, 30, 0));
  EXPECT_EQ(WaitForInput(std::nullopt), WaitResult::Input);
  EXPECT_EQ(mouse::Current().buttons, 0);
  EXPECT_EQ(mouse::TakePressed(), 1);
}

TEST_F(KeyboardTest, CursorReportIsWaitedForWhileKeysStayBuffered) {
  script->KeyAt(5ms, CharacterKey('a'));
  InputEvent report = InputEvent::Of(InputEvent::Kind::CursorReport);
  report.row = 11;
  report.column = 39;
  script->EventAt(10ms, report);
  // The key at 5 ms does not end this wait; it goes to the buffer and the wait runs on to the
  // report at 10 ms.
  const std::optional<CursorPosition> at = WaitForCursorReport(At(500ms));
  ASSERT_TRUE(at.has_value());
  EXPECT_EQ(at->row, 11);
  EXPECT_EQ(at->column, 39);
  EXPECT_EQ(NameOf(TakeKey()), "'a'");
  // The first wait used up the report, so this one runs to its deadline.
  EXPECT_FALSE(WaitForCursorReport(At(600ms)).has_value());
  EXPECT_EQ(script->Now(), At(600ms));
}

TEST_F(KeyboardTest, ANewSourceStartsClean) {
  script->Key(CharacterKey('a'));
  script->Event(InputEvent::Of(InputEvent::Kind::Break));
  // Brings the key and the break out of the script, so that there is something for the new source
  // to clear.
  ASSERT_TRUE(KeyWaiting());
  SetSource(std::make_unique<test_support::ScriptedInput>());
  EXPECT_EQ(Buffered(), 0u);
  EXPECT_FALSE(BreakPending());
  EXPECT_FALSE(InputEnded());
}

TEST(KeyboardDefaultSource, WithoutASourceTheInputHasEnded) {
  SetSource(nullptr);
  EXPECT_FALSE(KeyWaiting());
  EXPECT_EQ(NameOf(ReadKey()), "(none)");
  EXPECT_TRUE(InputEnded());
  EXPECT_EQ(WaitForInput(std::nullopt), WaitResult::EndOfInput);
}

// The script on its own.

TEST(ScriptedInputTest, DeliversWhatIsDueAndJumpsOnlyWhenWaiting) {
  test_support::ScriptedInput script;
  script.KeyAt(20ms, FunctionKey(2, kNone));
  script.KeyAt(10ms, key::F1);
  // Events are ordered by time and, within one time, by when they were added: the three come out
  // as F1, F2, F3.
  script.KeyAt(20ms, FunctionKey(3, kNone));  // same time: after F2
  std::vector<InputEvent> out;
  script.Read(false, std::nullopt, out);
  EXPECT_TRUE(out.empty());
  script.Read(true, script.Start() + 5ms, out);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(script.Now(), script.Start() + 5ms);
  // Jumps to the next event at 10 ms and delivers only what is due by then, leaving the two at 20
  // ms.
  script.Read(true, std::nullopt, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(KeyName(out[0].key), "F1");
  // Read appends to `out`, so without this the next count would include F1.
  out.clear();
  script.Read(true, script.Start() + 20ms, out);  // due exactly at the deadline
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(KeyName(out[0].key), "F2");
  EXPECT_EQ(KeyName(out[1].key), "F3");
  out.clear();
  script.Read(true, std::nullopt, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].kind, InputEvent::Kind::EndOfInput);
}

TEST(ScriptedInputTest, KeyNowComesAtTheCurrentTime) {
  test_support::ScriptedInput script;
  std::vector<InputEvent> out;
  // With a deadline, an empty script just moves the clock to 40 ms and adds nothing, not even an
  // end of input.
  script.Read(true, script.Start() + 40ms, out);
  script.Key(key::Up);
  script.Read(false, std::nullopt, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(KeyName(out[0].key), "Up");
  EXPECT_EQ(script.Now(), script.Start() + 40ms);
}

}  // namespace
}  // namespace terminal::keyboard
