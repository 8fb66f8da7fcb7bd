// The real input sources: a pseudo-terminal through the key decoder, and a
// pipe as redirected standard input; signal notes; the end of input.
#include "terminal/terminal_input.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "terminal/key_codes.h"
#include "terminal/signals.h"

namespace terminal {
namespace {

using Kind = InputEvent::Kind;

std::vector<InputEvent> ReadOnce(InputSource& source, bool wait, std::optional<TimePoint> deadline = std::nullopt) {
  std::vector<InputEvent> out;
  source.Read(wait, deadline, out);
  return out;
}

std::vector<KeyCode> KeysOf(const std::vector<InputEvent>& events) {
  std::vector<KeyCode> keys;
  for (const InputEvent& e : events) {
    if (e.kind == Kind::Key) keys.push_back(e.key);
  }
  return keys;
}

std::string Names(const std::vector<KeyCode>& keys) {
  std::string s;
  for (KeyCode k : keys) s += KeyName(k) + " ";
  return s;
}

bool Has(const std::vector<InputEvent>& events, Kind kind) {
  for (const InputEvent& e : events) {
    if (e.kind == kind) return true;
  }
  return false;
}

struct Pty {
  int master = -1, slave = -1;
  Pty() {
    EXPECT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    termios raw{};
    tcgetattr(slave, &raw);
    cfmakeraw(&raw);
    tcsetattr(slave, TCSANOW, &raw);
  }
  ~Pty() {
    if (master >= 0) close(master);
    if (slave >= 0) close(slave);
  }
  void Type(std::string_view bytes) const { ASSERT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }
};

TEST(TerminalInput, DecodesWhatTheTerminalSends) {
  Pty pty;
  TerminalInput input(pty.slave, {});
  pty.Type("a\x1b[A\x1b[1;5D\r");
  std::vector<KeyCode> keys;
  while (keys.size() < 4) {
    const auto got = KeysOf(ReadOnce(input, true, input.Now() + std::chrono::seconds(10)));
    if (got.empty()) break;
    keys.insert(keys.end(), got.begin(), got.end());
  }
  EXPECT_EQ(keys, (std::vector<KeyCode>{CharacterKey('a'), key::Up, key::CtrlLeft, key::Enter})) << Names(keys);
}

TEST(TerminalInput, ALoneEscIsTheEscKeyOnceItsTimeIsUp) {
  Pty pty;
  TerminalInput input(pty.slave, {});
  pty.Type("\x1b");
  // Waiting with no deadline of its own: the decoder's timeout ends the wait.
  const auto keys = KeysOf(ReadOnce(input, true));
  EXPECT_EQ(keys, std::vector<KeyCode>{key::Esc}) << Names(keys);
}

TEST(TerminalInput, ALookWithoutWaitingTakesOnlyWhatIsThere) {
  Pty pty;
  TerminalInput input(pty.slave, {});
  EXPECT_TRUE(ReadOnce(input, false).empty());
  // A wait with a deadline and nothing typed comes back empty.
  EXPECT_TRUE(ReadOnce(input, true, input.Now() + std::chrono::milliseconds(20)).empty());
}

TEST(TerminalInput, HangUpIsTheEndOfInputForGood) {
  Pty pty;
  TerminalInput input(pty.slave, {});
  close(pty.master);
  pty.master = -1;
  EXPECT_TRUE(Has(ReadOnce(input, true), Kind::EndOfInput));
  EXPECT_TRUE(Has(ReadOnce(input, true), Kind::EndOfInput)) << "a second wait must not block";
}

// A descriptor that poll() cannot watch ends the input at once, for good,
// instead of waking the wait again and again.
TEST(TerminalInput, ADescriptorThatCannotBeWatchedEndsTheInput) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);
  close(fds[1]);
  TerminalInput input(fds[0], {});
  EXPECT_TRUE(Has(ReadOnce(input, true), Kind::EndOfInput));
  EXPECT_TRUE(Has(ReadOnce(input, false), Kind::EndOfInput));
}

// A look straight after a read that took everything asks nothing (the
// next look does); once output has gone out, the user may have answered
// it, so the very next look asks.
TEST(TerminalInput, ALookAfterOutputSeesWhatCameSince) {
  Pty pty;
  TerminalInput input(pty.slave, {});
  const auto typeAndWaitTillThere = [&](std::string_view bytes) {
    pty.Type(bytes);
    pollfd there{pty.slave, POLLIN, 0};
    ASSERT_EQ(poll(&there, 1, 10000), 1);
  };
  const auto waitForKey = [&] { return KeysOf(ReadOnce(input, true, input.Now() + std::chrono::seconds(10))); };
  const auto ch = [](char c) { return std::vector<KeyCode>{CharacterKey(static_cast<std::uint8_t>(c))}; };

  typeAndWaitTillThere("a");
  EXPECT_EQ(waitForKey(), ch('a'));
  typeAndWaitTillThere("b");
  EXPECT_TRUE(ReadOnce(input, false).empty()) << "straight after the read";
  EXPECT_EQ(KeysOf(ReadOnce(input, false)), ch('b'));

  typeAndWaitTillThere("c");
  EXPECT_EQ(waitForKey(), ch('c'));
  NoteOutputSent();
  typeAndWaitTillThere("d");
  EXPECT_EQ(KeysOf(ReadOnce(input, false)), ch('d'));
}

// Every byte is the key of that character; CR, LF and CR LF are each one Enter.
TEST(StdinBytes, EveryByteIsAKeyAndEndOfFileEndsTheInput) {
  struct Case { std::string bytes; std::vector<KeyCode> keys; };
  const auto ch = [](char c) { return CharacterKey(static_cast<std::uint8_t>(c)); };
  const std::vector<Case> cases = {
      {"Hi\r\x1b[A\x03", {ch('H'), ch('i'), key::Enter, key::Esc, ch('['), ch('A'), ch('\x03')}},
      {"a\nb\r\nc\rd\n\n", {ch('a'), key::Enter, ch('b'), key::Enter, ch('c'), key::Enter, ch('d'),
                             key::Enter, key::Enter}},
      {"\n\r", {key::Enter, key::Enter}},
  };
  for (const Case& c : cases) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    StdinBytes input(fds[0], {});
    ASSERT_EQ(write(fds[1], c.bytes.data(), c.bytes.size()), static_cast<ssize_t>(c.bytes.size()));
    close(fds[1]);
    std::vector<InputEvent> events;
    while (!Has(events, Kind::EndOfInput)) {
      const auto got = ReadOnce(input, true);
      ASSERT_FALSE(got.empty());
      events.insert(events.end(), got.begin(), got.end());
    }
    EXPECT_EQ(KeysOf(events), c.keys) << Names(KeysOf(events));
    close(fds[0]);
  }
}

TEST(Signals, OutsideInterruptIsCtrlBreakAndResizeAsksForARepaint) {
  signals::Install();
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  int repaints = 0;
  StdinBytes input(fds[0], InputHooks{{}, [&](bool) { ++repaints; }, {}});
  raise(SIGINT);
  const auto events = ReadOnce(input, true);
  EXPECT_TRUE(Has(events, Kind::Break));
  raise(SIGWINCH);
  EXPECT_TRUE(Has(ReadOnce(input, true), Kind::Resize));
  EXPECT_EQ(repaints, 1);
  // While a child program has the terminal, an outside SIGINT is its own.
  signals::SetSuspended(true);
  raise(SIGINT);
  signals::SetSuspended(false);
  EXPECT_FALSE(Has(ReadOnce(input, false), Kind::Break));
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
}  // namespace terminal
