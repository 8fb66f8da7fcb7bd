// The progressive keyboard protocol on a real terminal: a scripted
// terminal that answers the protocol's query gets the flags pushed and,
// at the end, popped; keys in the protocol's forms work as their PC keys,
// Esc without waiting for more, and Shift pressed alone ends a Pause. A
// terminal that answers nothing is asked once and left as it was.

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <string>
#include <string_view>

#include "tests/support/binaries.h"
#include "tests/support/pty_terminal.h"

namespace {

using test_support::BinaryPath;
using test_support::PtyTerminal;

constexpr std::string_view kQuery = "\x1b[?u";
constexpr std::string_view kPush = "\x1b[>29u";
constexpr std::string_view kPop = "\x1b[<u";
const std::string kAnswer = "\x1b[?0u";

// Keys as a terminal sends them with the protocol's flags in force.
const std::string kEscKey = "\x1b[27u";
const std::string kEnterKey = "\x1b[13u";
const std::string kShiftAlone = "\x1b[57441;2u";

std::size_t Count(const std::string& text, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

std::unique_ptr<PtyTerminal> Start(const char* program, std::string answer) {
  return std::make_unique<PtyTerminal>(
      PtyTerminal::Options{.argv = {BinaryPath(program)}, .keyboardProtocolAnswer = std::move(answer)});
}

TEST(KeyboardProtocol, FlagsArePushedOnTheAnswerAndPoppedAtTheEnd) {
  auto term = Start("menubox_demo", kAnswer);
  ASSERT_TRUE(term->WaitForTextAnywhere("Vorn Arj Main Command Menu")) << term->Dump();
  ASSERT_TRUE(term->WaitFor([&] { return term->RawOutput().find(kPush) != std::string::npos; }))
      << "the flags go out once the terminal has answered";
  // Esc in the protocol's form leaves the box with the Esc key's code.
  term->Send(kEscKey);
  ASSERT_TRUE(term->WaitForText(20, 1, "Choice=0 ExitKeys=283")) << term->Dump();
  term->Send("\x1b[113u");  // q
  ASSERT_TRUE(term->WaitForExit()) << term->Dump();
  EXPECT_EQ(term->ExitStatus(), 0);
  const std::string& out = term->RawOutput();
  EXPECT_EQ(Count(out, kQuery), 1u);
  EXPECT_EQ(Count(out, kPush), 1u);
  EXPECT_EQ(Count(out, kPop), 1u);
  EXPECT_LT(out.find(kQuery), out.find(kPush));
  EXPECT_LT(out.find(kPush), out.rfind(kPop)) << "popped after it was pushed";
}

TEST(KeyboardProtocol, ShiftPressedAloneEndsAPause) {
  auto term = Start("console_demo", kAnswer);
  ASSERT_TRUE(term->WaitForText(20, 1, "Type: ")) << term->Dump();
  ASSERT_TRUE(term->WaitFor([&] { return term->RawOutput().find(kPush) != std::string::npos; }));
  term->Send("\x1b[104u\x1b[105;2u");  // h, Shift-i
  term->Send(kEnterKey);
  ASSERT_TRUE(term->WaitForText(22, 1, "You typed: hI")) << term->Dump();
  ASSERT_TRUE(term->WaitFor([&] { return !term->CursorVisible(); })) << "the Pause has begun";
  // Shift alone types nothing, yet it is a key going down: the Pause ends.
  EXPECT_TRUE(term->SendUntilExit(kShiftAlone)) << term->Dump();
  EXPECT_EQ(term->ExitStatus(), 0);
  EXPECT_LT(term->RawOutput().rfind(kPush), term->RawOutput().rfind(kPop));
}

// A way out by a signal pops the flags as the normal end does.
TEST(KeyboardProtocol, SigtermPopsTheFlags) {
  auto term = Start("menubox_demo", kAnswer);
  ASSERT_TRUE(term->WaitForTextAnywhere("Vorn Arj Main Command Menu")) << term->Dump();
  ASSERT_TRUE(term->WaitFor([&] { return term->RawOutput().find(kPush) != std::string::npos; }));
  term->Kill(SIGTERM);
  ASSERT_TRUE(term->WaitForExit()) << term->Dump();
  EXPECT_TRUE(term->Signaled());
  const std::string& out = term->RawOutput();
  ASSERT_NE(out.rfind(kPop), std::string::npos) << "the flags were left pushed";
  EXPECT_LT(out.rfind(kPush), out.rfind(kPop));
}

TEST(KeyboardProtocol, ATerminalThatAnswersNothingIsAskedOnceAndLeftAsItWas) {
  auto term = Start("menubox_demo", "");
  // The first frame does not wait for an answer that never comes.
  ASSERT_TRUE(term->WaitForTextAnywhere("Vorn Arj Main Command Menu")) << term->Dump();
  term->Esc();
  ASSERT_TRUE(term->WaitForText(20, 1, "Choice=0 ExitKeys=283")) << term->Dump();
  term->Send("q");
  ASSERT_TRUE(term->WaitForExit()) << term->Dump();
  const std::string& out = term->RawOutput();
  EXPECT_EQ(Count(out, kQuery), 1u);
  EXPECT_EQ(Count(out, kPush), 0u);
  EXPECT_EQ(Count(out, kPop), 0u);
}

}  // namespace
