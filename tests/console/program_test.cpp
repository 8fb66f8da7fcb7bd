// Error numbers and call sites, the error trap used once per run, the fatal
// error report, the break, and the exit status of every way out.
#include <cerrno>
#include <functional>
#include <stdexcept>
#include <string>
#include <system_error>

#include "console/console.h"
#include "console/error.h"
#include "console/line_editor.h"
#include "console/program.h"
#include "console_fixture.h"
#include "tests/support/error_number_printer.h"

namespace console_test {
namespace {

namespace key = terminal::key;
using console::DosError;
using console::RunProgram;

// PrintTo is found by googletest through argument-dependent lookup, so a failing case is described
// as "error 53", say, rather than by the raw bytes of the struct.
struct MessageCase {
  int number;
  const char* message;
  friend void PrintTo(const MessageCase& c, std::ostream* os) { *os << "error " << c.number; }
};

class ErrorMessages : public ::testing::TestWithParam<MessageCase> {};

TEST_P(ErrorMessages, AreTheSystemsOwn) {
  // The cast lets the table pass any integer, so numbers without a message of their own, such as
  // 0, 6 or -3, go through the same two checks as the real ones.
  const auto number = static_cast<console::ErrorNumber>(GetParam().number);
  EXPECT_EQ(console::ErrorMessage(number), GetParam().message);
  // what() returns a C string, so the texts are compared with EXPECT_STREQ; EXPECT_EQ would
  // compare two pointers.
  EXPECT_STREQ(DosError(number, std::source_location::current()).what(), GetParam().message);
}

// The last five cases pin the fallback: 0, 1, 6, 255 and -3 must all give "Unprintable error". A
// number that gains its own message has to leave that group.
INSTANTIATE_TEST_SUITE_P(
    Numbers, ErrorMessages,
    ::testing::Values(MessageCase{5, "Illegal function call"}, MessageCase{7, "Out of memory"},
                      MessageCase{14, "Out of string space"}, MessageCase{16, "String formula too complex"},
                      MessageCase{52, "Bad file name or number"}, MessageCase{53, "File not found"},
                      MessageCase{54, "Bad file mode"}, MessageCase{55, "File already open"},
                      MessageCase{61, "Disk full"}, MessageCase{62, "Input past end of file"},
                      MessageCase{64, "Bad file name"}, MessageCase{67, "Too many files"},
                      MessageCase{68, "Device unavailable"}, MessageCase{70, "Permission denied"},
                      MessageCase{73, "Advanced feature unavailable"}, MessageCase{75, "Path/File access error"},
                      MessageCase{76, "Path not found"}, MessageCase{0, "Unprintable error"},
                      MessageCase{1, "Unprintable error"}, MessageCase{6, "Unprintable error"},
                      MessageCase{255, "Unprintable error"}, MessageCase{-3, "Unprintable error"}));

// Both halves are padded with zeros to four digits, so 0x42 prints as 0042 and the text is 9
// characters long whatever the values.
TEST(CallSite, PrintsFourAndFourUpperCaseHexDigits) {
  EXPECT_EQ((console::CallSite{0x1a2b, 0x42}.ToString()), "1A2B:0042");
  EXPECT_EQ((console::CallSite{0, 0}.ToString()), "0000:0000");
  EXPECT_EQ((console::CallSite{0xffff, 0xffff}.ToString()), "FFFF:FFFF");
}

TEST(CallSite, NumbersAPlaceByItsFileAndLine) {
  // Keep these two declarations on adjacent lines. The offset of a call site is its line number,
  // and the test expects the second to be exactly one more than the first, so even a comment
  // between them would break it.
  const auto first = std::source_location::current();
  const auto second = std::source_location::current();
  const auto a = console::CallSite::Of(first), b = console::CallSite::Of(second);
  EXPECT_EQ(a.segment, b.segment);
  EXPECT_EQ(a.offset, first.line());
  EXPECT_EQ(b.offset, a.offset + 1);
  EXPECT_EQ(console::CallSite::Of(first).ToString(), a.ToString());
}

TEST(DosError, CarriesTheNumberAndTheCallersPlace) {
  // The location is taken once and handed to Fail, so the site in the caught error can be compared
  // with one built from the same place.
  const auto where = std::source_location::current();
  try {
    console::Fail(console::ErrorNumber::FileNotFound, where);
  } catch (const DosError& error) {
    EXPECT_EQ(error.number(), console::ErrorNumber::FileNotFound);
    EXPECT_EQ(error.site().ToString(), console::CallSite::Of(where).ToString());
  }
}

// Builds the whole expected report, with a line end before and after it. The module name goes in
// as given, so callers pass it already padded to eight characters: "VORNBAT " gives two spaces
// before "at".
std::string Report(const char* message, const char* module, const std::source_location& where) {
  return std::string("\r\n") + message + " in module " + module + " at address " +
         console::CallSite::Of(where).ToString() + "\r\n";
}

TEST_F(ConsoleTest, TheEndOfTheBodyAndEndProgramGiveStatus0) {
  EXPECT_EQ(RunProgram("VORNBAT ", [] {}), 0);
  EXPECT_EQ(RunProgram("VORNBAT ", [] { console::EndProgram(); }), 0);
}

TEST_F(ConsoleTest, AFailureWithoutATrapEndsInTheFatalReportWithItsNumber) {
  Reset(false, true);
  // Declared outside the body because the expected report is built after the run has ended, from
  // the location the body recorded just before failing.
  std::source_location where;
  const int status = RunProgram("VORNBAT ", [&] {
    where = std::source_location::current();
    console::Fail(console::ErrorNumber::FileNotFound, where);
  });
  // The exit status is the error number itself, here 53 for FileNotFound.
  EXPECT_EQ(status, 53);
  EXPECT_EQ(test_support::StandardOutput(), Report("File not found", "VORNBAT ", where));
}

// RunProgram gets seven characters here, while the expected report has "VORNARJ " with a space
// added, so the padding must come from the program and not from the caller.
TEST_F(ConsoleTest, TheModuleNameHasEightCharacters) {
  Reset(false, true);
  std::source_location where;
  RunProgram("VORNARJ", [&] {
    where = std::source_location::current();
    console::Fail(console::ErrorNumber::DiskFull, where);
  });
  EXPECT_EQ(test_support::StandardOutput(), Report("Disk full", "VORNARJ ", where));
}

// The first failure, 53, runs the handler; the handler then fails with 62. As the trap is already
// used, that second failure is fatal: handled stays at 1, and both the status and the report
// belong to 62, not 53.
TEST_F(ConsoleTest, TheTrapTakesOneFailurePerRun) {
  Reset(false, true);
  int handled = 0;
  std::source_location second;
  const int status = RunProgram("VORNARJ ", [&] {
    console::ArmErrorTrap([&] {
      ++handled;
      EXPECT_TRUE(console::HandlerActive());
      console::ArmErrorTrap([&] { ++handled; });  // arming again does not help
      second = std::source_location::current();
      console::Fail(console::ErrorNumber::InputPastEndOfFile, second);
    });
    EXPECT_FALSE(console::HandlerActive());
    console::Fail(console::ErrorNumber::FileNotFound, std::source_location::current());
    // Fail leaves the body by an exception, and a handler does not resume the body where it
    // failed, so this line must not be reached.
    ADD_FAILURE() << "went on after the failure";
  });
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(status, 62);
  EXPECT_EQ(test_support::StandardOutput(), Report("Input past end of file", "VORNARJ ", second));
}

TEST_F(ConsoleTest, AHandlerThatEndsTheProgramGivesStatus0) {
  const int status = RunProgram("VORNARJ ", [] {
    console::ArmErrorTrap([] { console::EndProgram(); });
    console::SetColor(99, 0);
  });
  EXPECT_EQ(status, 0);
}

// The first run ends with its handler still marked active, and that state outlives RunProgram. The
// second run must clear it and must not reuse the old handler: the same failure now ends with
// status 5.
TEST_F(ConsoleTest, EachRunStartsWithAnUnarmedTrap) {
  Reset(false, true);
  RunProgram("VORNARJ ", [] {
    console::ArmErrorTrap([] {});
    console::Fail(console::ErrorNumber::IllegalFunctionCall, std::source_location::current());
  });
  EXPECT_TRUE(console::HandlerActive());
  EXPECT_EQ(RunProgram("VORNARJ ", [] { console::Fail(console::ErrorNumber::IllegalFunctionCall, std::source_location::current()); }), 5);
  EXPECT_FALSE(console::HandlerActive());
}

TEST_F(ConsoleTest, RunningOutOfMemoryIsOutOfStringSpace) {
  Reset(false, true);
  EXPECT_EQ(RunProgram("VORNBAT ", [] { throw std::bad_alloc(); }), 14);
  // The 21 characters are the line end (2) and the message (19). The rest holds an address inside
  // the thrower that the test does not know.
  EXPECT_EQ(test_support::StandardOutput().substr(0, 21), "\r\nOut of string space");
}

// What the library throws below an operation reaches the report too, with
// a fitting number, instead of ending the program in an abort.
struct LibraryFailure {
  // Also serves as the suffix of the test's name, so it must be unique in the table and hold
  // nothing but letters, digits and underscores.
  const char* name;
  std::function<void()> thrower;
  int number;
  const char* message;
  friend void PrintTo(const LibraryFailure& c, std::ostream* os) { *os << c.name; }
};

// ConsoleTest is already a googletest fixture, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class LibraryFailures : public ConsoleTest, public ::testing::WithParamInterface<LibraryFailure> {};

TEST_P(LibraryFailures, EndInTheFatalReport) {
  Reset(false, true);
  EXPECT_EQ(RunProgram("VORNBAT ", GetParam().thrower), GetParam().number);
  const std::string out = test_support::StandardOutput();
  // rfind with position 0 can match only at the start, so a result of 0 means that the output
  // begins with this text.
  EXPECT_EQ(out.rfind(std::string("\r\n") + GetParam().message + " in module VORNBAT  at address ", 0), 0u) << out;
}

// Two system errors get different numbers: EAGAIN gives 7 and ENOSYS gives 5. The thrown int does
// not derive from std::exception, so it needs a handler that catches everything.
INSTANTIATE_TEST_SUITE_P(
    Thrown, LibraryFailures,
    ::testing::Values(
        LibraryFailure{"NoThreadLeft", [] { throw std::system_error(EAGAIN, std::generic_category(), "thread"); }, 7,
                       "Out of memory"},
        LibraryFailure{"NoRandomSource", [] { throw std::system_error(ENOSYS, std::system_category(), "random"); },
                       5, "Illegal function call"},
        LibraryFailure{"TextTooLong", [] { throw std::length_error("basic_string"); }, 14, "Out of string space"},
        LibraryFailure{"AnyOther", [] { throw std::runtime_error("odd"); }, 5, "Illegal function call"},
        LibraryFailure{"NoStandardType", [] { throw 42; }, 5, "Illegal function call"}),
    [](const auto& test) { return std::string(test.param.name); });

// Such a failure is a failure like any other: the trap takes the first.
TEST_F(ConsoleTest, TheTrapTakesALibraryFailure) {
  Reset(false, true);
  bool handled = false;
  const int status = RunProgram("VORNARJ ", [&] {
    console::ArmErrorTrap([&] { handled = true; });
    throw std::system_error(ENOMEM, std::generic_category());
  });
  // A handler that returns normally ends the run with status 0 and no report.
  EXPECT_TRUE(handled);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(test_support::StandardOutput(), "");
}

TEST_F(ConsoleTest, TheFatalReportOnTheScreenWaitsForAKey) {
  // Fills screen row 6, index 5 counting from zero, with dots in a distinct attribute. The report
  // lands there, so the test can see which cells it overwrites and that it leaves their attributes
  // alone.
  for (int column = 0; column < 80; ++column) terminal::TheScreen().at(5, column) = {'.', 0x4F};
  TypeAhead({'z'});  // typed ahead: thrown away
  input_->KeyAt(10s, 'q');
  input_->KeyAt(11s, 'r');
  std::source_location where;
  const int status = RunProgram("VORNARJ ", [&] {
    // From row 5 the report's leading line end moves to row 6, column 1, whatever the column was.
    // The key prompt follows on row 8 and leaves the cursor on row 9.
    console::SetCursor(5, 10);
    where = std::source_location::current();
    console::Fail(console::ErrorNumber::PathFileAccessError, where);
  });
  EXPECT_EQ(status, 75);
  const std::string line = "Path/File access error in module VORNARJ  at address " +
                           console::CallSite::Of(where).ToString();
  EXPECT_EQ(Row(6), line + std::string(80 - line.size(), '.'));
  EXPECT_EQ(CellAt(6, 1).attr, 0x4F);  // the colours of the cells stay
  EXPECT_EQ(Row(8), Padded("Hit any key to return to system"));
  EXPECT_EQ(console::TheConsole().CursorRow, 9);
  EXPECT_EQ(console::TheConsole().CursorColumn, 1);
  // The clock stands at 10 s because 'q' ended the wait. Had 'z' counted, no time would have
  // passed; 'r' is due at 11 s and so is not in the buffer yet.
  EXPECT_EQ(Now() - Start(), 10s);                 // waited for the new key
  EXPECT_EQ(terminal::keyboard::Buffered(), 0u);   // 'z' thrown away, 'q' taken
  EXPECT_TRUE(terminal::TheScreen().cursorVisible);
}

TEST_F(ConsoleTest, RedirectedInputSkipsTheWaitForAKey) {
  Reset(true, false);
  input_->KeyAt(10s, 'q');
  RunProgram("VORNBAT ", [] { console::Fail(console::ErrorNumber::BadFileName, std::source_location::current()); });
  // The clock has not moved to the key due at 10 s, which shows that the program did not wait for
  // it.
  EXPECT_EQ(Now(), Start());
  EXPECT_EQ(Row(3), Padded(""));
  EXPECT_NE(Row(2).find("Bad file name in module VORNBAT "), std::string::npos);
}

TEST_F(ConsoleTest, CtrlCEndsTheProgramWithBreakAtTheEndOfTheAnswer) {
  bool handled = false;
  // Home puts the cursor back on 'a' before Ctrl-C arrives, so "*Break*" after "abc" shows that it
  // is written at the end of the answer and not at the cursor.
  TypeSlowly(Then(Chars("abc"), {key::Home, terminal::CtrlLetter('c'), 'x'}));
  input_->KeyAt(20s, 'k');
  const int status = RunProgram("VORNARJ ", [&] {
    console::ArmErrorTrap([&] { handled = true; });
    console::SetCursor(3, 1);
    console::ReadLine("> ");
    ADD_FAILURE() << "went on after the break";
  });
  EXPECT_EQ(status, 0);
  // A break is not a failure: it passes by the armed trap and ends the run with status 0.
  EXPECT_FALSE(handled);
  EXPECT_FALSE(console::HandlerActive());
  EXPECT_EQ(Row(3), Padded("> abc*Break*"));
  EXPECT_EQ(Row(4), Padded("Hit any key to return to system"));
  EXPECT_EQ(Now() - Start(), 20s);  // the 'x' typed ahead did not count
  EXPECT_EQ(terminal::keyboard::Buffered(), 0u);
}

// The break arrives here as an event of its own, not as a key, while ReadLine is waiting for more
// input. The prompt and "*Break*" go to the redirected output, but the typed "ab" is still echoed
// on the screen.
TEST_F(ConsoleTest, APendingBreakEndsAWaitingReadLine) {
  Reset(false, true);
  TypeSlowly(Chars("ab"));
  input_->EventAt(5s, terminal::InputEvent::Of(terminal::InputEvent::Kind::Break));
  const int status = RunProgram("VORNARJ ", [] {
    console::ReadLine("? ");
    ADD_FAILURE() << "went on after the break";
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(test_support::StandardOutput(), "? *Break*");  // redirected: no wait for a key
  EXPECT_EQ(Row(1), Padded("ab"));
}

TEST_F(ConsoleTest, ABreakPendingBeforeReadLineEndsItAtOnce) {
  Reset(true, false);
  input_->Event(terminal::InputEvent::Of(terminal::InputEvent::Kind::Break));
  input_->KeyAt(5s, 'a');
  EXPECT_EQ(RunProgram("VORNARJ ", [] { console::ReadLine(""); }), 0);
  EXPECT_EQ(Row(1), Padded("*Break*"));
  // No time has passed, so ReadLine saw the queued break before waiting for the 'a' due at 5 s,
  // and the redirected input spared the wait for a key at the end.
  EXPECT_EQ(Now(), Start());
}

}  // namespace
}  // namespace console_test
