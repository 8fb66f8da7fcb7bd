// The console on a real terminal: the console demo (demo/console_demo.cpp)
// runs in a pseudo-terminal and its screen is read back cell by cell.
//
// The demo's screen: all 256 codes on rows 1-8 (32 a row), every colour
// pair on rows 10-17 (background b on row 10 + b, foreground f in columns
// 1 + 4f to 4 + 4f as " fb "), a ReadLine "Type: " on row 20, "You typed: "
// and the answer on row 22, then a Pause for a key.

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/binaries.h"
#include "tests/support/pty_terminal.h"
#include "tests/support/run_piped.h"

namespace {

using test_support::BinaryPath;
using test_support::CtrlBytes;
using test_support::Key;
using test_support::KeyBytes;
using test_support::PtyTerminal;
using namespace std::chrono_literals;
using ColourForm = PtyTerminal::ColourForm;

constexpr int kPromptRow = 20;
constexpr int kAnswerColumn = 7;  // after "Type: "
constexpr int kEchoRow = 22;
const std::string kYouTyped = "You typed: ";

std::unique_ptr<PtyTerminal> StartDemo(std::vector<std::string> env = {}) {
  auto term = std::make_unique<PtyTerminal>(
      PtyTerminal::Options{.argv = {BinaryPath("console_demo")}, .env = std::move(env)});
  EXPECT_TRUE(term->WaitForText(kPromptRow, 1, "Type: ")) << term->Dump();
  return term;
}

// The row from `col` on, without the blanks at its end.
std::string TrimmedFrom(const PtyTerminal& term, int row, int col) {
  std::string text = term.CellsText(row, col, term.Cols() - col + 1);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Ends the demo: Enter finishes the answer, any key the closing Pause.
// Returns the answer as echoed on row 22.
std::string FinishAndReadEcho(PtyTerminal& term) {
  term.Enter();
  EXPECT_TRUE(term.WaitForText(kEchoRow, 1, kYouTyped)) << term.Dump();
  // The Pause after the echo waits for a key with the cursor hidden.
  EXPECT_TRUE(term.WaitFor([&] { return !term.CursorVisible(); })) << term.Dump();
  const std::string echo = TrimmedFrom(term, kEchoRow, 1 + static_cast<int>(kYouTyped.size()));
  // A key that comes just as the Pause starts may count as typed before it.
  EXPECT_TRUE(term.SendUntilExit("q")) << term.Dump();
  EXPECT_EQ(term.ExitStatus(), 0);
  return echo;
}

// --- Glyphs -----------------------------------------------------------------

// Code page 437 as the PC shows it, 32 codes a row; codes 0 and 255 are
// blanks, checked apart.
const std::u32string kCodePage[8] = {
    U" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼",
    U" !\"#$%&'()*+,-./0123456789:;<=>?",
    U"@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_",
    U"`abcdefghijklmnopqrstuvwxyz{|}~⌂",
    U"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒ",
    U"áíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐",
    U"└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀",
    U"αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■ ",
};

bool IsBlank(char32_t c) { return c == U' ' || c == U'\u00A0'; }

TEST(ConsoleGlyphs, EveryCodeShowsItsPcGlyph) {
  auto term = StartDemo();
  for (int code = 1; code < 255; ++code) {
    const int row = 1 + code / 32, col = 1 + code % 32;
    EXPECT_EQ(term->Glyph(row, col), kCodePage[code / 32][static_cast<std::size_t>(code % 32)])
        << "code " << code << ": " << DescribeCell(*term, row, col);
  }
  EXPECT_TRUE(IsBlank(term->Glyph(1, 1))) << "code 0: " << DescribeCell(*term, 1, 1);
  EXPECT_TRUE(IsBlank(term->Glyph(8, 32))) << "code 255: " << DescribeCell(*term, 8, 32);
  for (int code = 0; code < 256; ++code) {
    const int row = 1 + code / 32, col = 1 + code % 32;
    EXPECT_EQ(term->Fg(row, col), 7) << DescribeCell(*term, row, col);
    EXPECT_EQ(term->Bg(row, col), 0) << DescribeCell(*term, row, col);
  }
}

// Whatever the screen holds, the program sends the terminal only valid
// UTF-8 glyphs and its own control sequences: no C1 control, and of the C0
// controls only ESC (sequences), CR, LF, BS and BEL.
::testing::AssertionResult OnlySafeBytes(const std::string& raw) {
  for (std::size_t i = 0; i < raw.size();) {
    const unsigned char b = static_cast<unsigned char>(raw[i]);
    if (b < 0x20 || b == 0x7F) {
      if (b != 0x1B && b != '\r' && b != '\n' && b != '\b' && b != '\a')
        return ::testing::AssertionFailure() << "control byte " << int(b) << " at " << i;
      ++i;
      continue;
    }
    if (b < 0x80) {
      ++i;
      continue;
    }
    const int length = b >= 0xF0 && b < 0xF5 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b < 0xE0 ? 2 : 0;
    if (length == 0 || (b >= 0xF0 && length != 4) || i + length > raw.size())
      return ::testing::AssertionFailure() << "invalid UTF-8 lead byte " << int(b) << " at " << i;
    char32_t c = b & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(raw[i + k]);
      if ((next & 0xC0) != 0x80) return ::testing::AssertionFailure() << "broken UTF-8 at " << i;
      c = c << 6 | (next & 0x3F);
    }
    if (c >= 0x80 && c <= 0x9F) return ::testing::AssertionFailure() << "C1 control U+" << std::hex << static_cast<unsigned>(c);
    i += static_cast<std::size_t>(length);
  }
  return ::testing::AssertionSuccess();
}

TEST(ConsoleGlyphs, NoScreenByteReachesTheTerminalRaw) {
  auto term = StartDemo();
  term->Send(CtrlBytes('A') + CtrlBytes('Z') + "\xC3\xA9");  // typed codes 1, 26 and 130
  ASSERT_TRUE(term->WaitForText(kPromptRow, kAnswerColumn, "☺→é")) << term->Dump();
  EXPECT_EQ(FinishAndReadEcho(*term), "☺→é");
  EXPECT_TRUE(OnlySafeBytes(term->RawOutput()));
}

// --- Colours ------------------------------------------------------------------

struct ColourMode {
  const char* name;
  std::vector<std::string> env;
  // What the cells must look like in this mode.
  ColourForm form;
  int paletteSize;     // indexed colours: 16 or 8 (bright as bold)
};

void PrintTo(const ColourMode& mode, std::ostream* os) { *os << mode.name; }

class ConsoleColours : public ::testing::TestWithParam<ColourMode> {};

TEST_P(ConsoleColours, EveryPairShowsItsColours) {
  const ColourMode& mode = GetParam();
  auto term = StartDemo(mode.env);
  constexpr char kHex[] = "0123456789ABCDEF";
  for (int bg = 0; bg < 8; ++bg) {
    for (int fg = 0; fg < 16; ++fg) {
      const int row = 10 + bg, first = 1 + 4 * fg;
      const std::string field = {' ', kHex[fg], kHex[bg], ' '};
      EXPECT_EQ(term->CellsText(row, first, 4), field) << "fg " << fg << " bg " << bg;
      for (int col = first; col < first + 4; ++col) {
        const std::string where = DescribeCell(*term, row, col);
        EXPECT_EQ(term->Fg(row, col), fg) << where;
        EXPECT_EQ(term->Bg(row, col), bg) << where;
        EXPECT_FALSE(term->Blink(row, col)) << where;
        // The terminal's own default stands only for light grey on black.
        const ColourForm fgForm = term->FgForm(row, col), bgForm = term->BgForm(row, col);
        EXPECT_TRUE(fgForm == mode.form || (fgForm == ColourForm::Default && fg == 7)) << where;
        EXPECT_TRUE(bgForm == mode.form || (bgForm == ColourForm::Default && bg == 0)) << where;
        if (mode.form == ColourForm::Indexed && fgForm == ColourForm::Indexed) {
          EXPECT_LT(term->FgIndex(row, col), mode.paletteSize) << where;
          EXPECT_EQ(term->Bold(row, col), mode.paletteSize == 8 && fg >= 8) << where;
        }
      }
    }
  }
  EXPECT_TRUE(OnlySafeBytes(term->RawOutput()));
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ConsoleColours,
    ::testing::Values(ColourMode{"TrueColor", {}, ColourForm::Rgb, 0},
                      ColourMode{"Ansi16", {"COLORTERM"}, ColourForm::Indexed, 16},
                      ColourMode{"LinuxConsole", {"COLORTERM", "TERM=linux"}, ColourForm::Indexed, 8},
                      ColourMode{"Screen", {"COLORTERM", "TERM=screen"}, ColourForm::Indexed, 8}),
    [](const auto& param) { return std::string(param.param.name); });

// A monochrome display (NO_COLOR): no colours at all; bright is bold, blue
// is underlined, black on light grey is reverse, as a monochrome adapter
// shows attributes.
TEST(ConsoleColours, NoColorShowsAttributesAsMonochrome) {
  auto term = StartDemo({"NO_COLOR=1"});
  for (int bg = 0; bg < 8; ++bg) {
    for (int fg = 0; fg < 16; ++fg) {
      const int row = 10 + bg, col = 2 + 4 * fg;
      EXPECT_TRUE(term->DefaultFg(row, col)) << DescribeCell(*term, row, col);
      EXPECT_TRUE(term->DefaultBg(row, col)) << DescribeCell(*term, row, col);
    }
  }
  const int black = 10;  // background 0
  for (int fg = 2; fg < 8; ++fg) {
    const int col = 2 + 4 * fg;
    EXPECT_FALSE(term->Bold(black, col)) << DescribeCell(*term, black, col);
    EXPECT_FALSE(term->Reverse(black, col)) << DescribeCell(*term, black, col);
    EXPECT_TRUE(term->Bold(black, col + 32)) << DescribeCell(*term, black, col + 32);  // fg + 8
    EXPECT_FALSE(term->Underline(black, col + 32)) << DescribeCell(*term, black, col + 32);
  }
  EXPECT_TRUE(term->Underline(black, 2 + 4 * 1)) << DescribeCell(*term, black, 6);     // blue
  EXPECT_TRUE(term->Bold(black, 2 + 4 * 9)) << DescribeCell(*term, black, 38);         // light blue
  EXPECT_TRUE(term->Reverse(10 + 7, 2)) << DescribeCell(*term, 17, 2);                 // black on grey
  // The prompt is plain light grey on black.
  EXPECT_FALSE(term->Bold(kPromptRow, 1));
  EXPECT_FALSE(term->Reverse(kPromptRow, 1));
}

// --- The line editor --------------------------------------------------------------

struct EditCase {
  const char* name;
  std::string keys;    // as the terminal sends them
  std::string answer;  // UTF-8 of the answer's glyphs
};

void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class ConsoleReadLine : public ::testing::TestWithParam<EditCase> {};

TEST_P(ConsoleReadLine, KeysEditTheAnswer) {
  const EditCase& c = GetParam();
  auto term = StartDemo();
  term->Send(c.keys);
  // The echo on row 20 shows the answer as it is being edited.
  ASSERT_TRUE(term->WaitFor([&] { return TrimmedFrom(*term, kPromptRow, kAnswerColumn) == c.answer; }))
      << term->Dump();
  EXPECT_EQ(FinishAndReadEcho(*term), c.answer);
}

const std::string kLeft = KeyBytes(Key::Left), kRight = KeyBytes(Key::Right), kHome = KeyBytes(Key::Home),
                  kEnd = KeyBytes(Key::End), kIns = KeyBytes(Key::Ins), kDel = KeyBytes(Key::Del),
                  kBackspace = KeyBytes(Key::Backspace);

INSTANTIATE_TEST_SUITE_P(
    Keys, ConsoleReadLine,
    ::testing::Values(
        EditCase{"Typing", "abc", "abc"},
        EditCase{"LeftThenOverwrite", "abc" + kLeft + kLeft + "X", "aXc"},
        EditCase{"InsertAtHome", "abc" + kHome + kIns + "XY", "XYabc"},
        EditCase{"DelUnderCursor", "abc" + kHome + kDel, "bc"},
        EditCase{"DelAtEndDoesNothing", "abc" + kDel, "abc"},
        EditCase{"BackspaceDeletesBefore", "abc" + kBackspace, "ab"},
        EditCase{"BackspaceAtPlaceZeroDeletesUnder", "abc" + kHome + kBackspace, "bc"},
        EditCase{"CtrlHBackspaces", "abc" + CtrlBytes('H'), "ab"},
        EditCase{"EndAppends", "abc" + kHome + kEnd + "d", "abcd"},
        EditCase{"RightAtEndTypesBlank", "a" + kRight + "b", "a b"},
        EditCase{"LeftSwitchesInsertOff", "abc" + kIns + kLeft + "X", "abX"},
        EditCase{"TabToNextStop", "a\tb", "a       b"},
        EditCase{"CtrlLeftAndCtrlEnd", "hello world" + KeyBytes(Key::Left, test_support::kCtrlKey) +
                                           KeyBytes(Key::End, test_support::kCtrlKey),
                 "hello"},
        EditCase{"CtrlRightMovesToNextWord",
                 "ab cd" + kHome + KeyBytes(Key::Right, test_support::kCtrlKey) + "X", "ab Xd"},
        EditCase{"CtrlUClearsAll", "abc" + CtrlBytes('U') + "z", "z"},
        // Ctrl-Q, Ctrl-S and Ctrl-Z too: no flow control, no job control.
        EditCase{"CtrlLettersShowAsGlyphs",
                 CtrlBytes('A') + CtrlBytes('D') + CtrlBytes('Q') + CtrlBytes('S') + CtrlBytes('V') +
                     CtrlBytes('W') + CtrlBytes('Z'),
                 "☺♦◄‼▬↨→"},
        EditCase{"UpAndFunctionKeysAreNothing",
                 "a" + KeyBytes(Key::Up) + test_support::FunctionKeyBytes(1) +
                     test_support::FunctionKeyBytes(12) + "b",
                 "ab"},
        EditCase{"Cp437LettersFromUtf8", "\xC3\xA9\xC3\xB1\xE2\x96\x91", "éñ░"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(ConsoleReadLine, CursorShownWhileEditingUnderlineOrBlock) {
  auto term = StartDemo();
  term->Text("abc");
  // A frame may come in more than one read: wait for all of it.
  ASSERT_TRUE(term->WaitFor([&] {
    return term->CursorRow() == kPromptRow && term->CursorCol() == kAnswerColumn + 3 && term->CursorVisible();
  })) << term->Dump();
  EXPECT_EQ(term->CursorShape(), test_support::TerminalCursorShape::Underline);
  term->Press(Key::Ins);
  ASSERT_TRUE(term->WaitFor([&] { return term->CursorShape() == test_support::TerminalCursorShape::Block; }))
      << "insert mode shows a block cursor";
  term->Press(Key::Home);  // switches insert mode off
  ASSERT_TRUE(term->WaitFor([&] {
    return term->CursorCol() == kAnswerColumn && term->CursorShape() == test_support::TerminalCursorShape::Underline;
  })) << term->Dump();
  EXPECT_EQ(FinishAndReadEcho(*term), "abc");
}

TEST(ConsoleReadLine, EnterAloneGivesTheEmptyAnswer) {
  auto term = StartDemo();
  EXPECT_EQ(FinishAndReadEcho(*term), "");
}

// --- Bad input ----------------------------------------------------------------------

// Sequences the decoder does not know, or reports the program never asked
// for, give nothing: only the characters around them are typed.
TEST(ConsoleBadInput, UnknownSequencesTypeNothing) {
  auto term = StartDemo();
  term->Send("a\x1b[99~b\x1b[1;9X" "c\x1b[?1;2c" "d\x1b[<0;5;5M\x1b[<0;5;5m" "e\x1bO" "Zf\x1b[>0;276;0c" "g");
  ASSERT_TRUE(term->WaitFor([&] { return TrimmedFrom(*term, kPromptRow, kAnswerColumn).find('g') != std::string::npos; }))
      << term->Dump();
  EXPECT_EQ(FinishAndReadEcho(*term), "abcdefg");
}

TEST(ConsoleBadInput, InvalidUtf8TypesNothing) {
  auto term = StartDemo();
  // A stray continuation byte, bytes that never start UTF-8, an overlong
  // form of '/', a surrogate, and a sequence cut short by a new one.
  term->Send("a\x80" "b\xFF\xFE" "c\xC0\xAF" "d\xED\xA0\x80" "e\xE2\x82\xC3\xA9");
  ASSERT_TRUE(term->WaitFor([&] { return TrimmedFrom(*term, kPromptRow, kAnswerColumn).ends_with("é"); }))
      << term->Dump();
  EXPECT_EQ(FinishAndReadEcho(*term), "abcdeé");
}

TEST(ConsoleBadInput, CharactersWithoutCp437FormTypeNothing) {
  auto term = StartDemo();
  term->Text("a€b中c😀d");
  ASSERT_TRUE(term->WaitFor([&] { return TrimmedFrom(*term, kPromptRow, kAnswerColumn).ends_with("d"); }))
      << term->Dump();
  EXPECT_EQ(FinishAndReadEcho(*term), "abcd");
}

// 10,000 bytes typed ahead: the answer fills up to its limit of 255 (whole
// batches refused with a beep), nothing else is typed, and the program goes on.
TEST(ConsoleBadInput, BurstOfTypedAheadBytes) {
  auto term = StartDemo();
  term->Send(std::string(10000, 'x'));
  // An Enter behind the flood may be dropped with the keys that do not fit
  // the keyboard buffer; it is pressed again until the answer is taken.
  ASSERT_TRUE(term->SendUntil(KeyBytes(Key::Enter), [&] { return term->Find(kYouTyped).has_value(); }))
      << term->Dump();
  const auto at = term->Find(kYouTyped);
  ASSERT_TRUE(at.has_value());
  std::string echo = term->CellsText(at->first, at->second + static_cast<int>(kYouTyped.size()),
                                     term->Cols() - at->second - static_cast<int>(kYouTyped.size()) + 1);
  for (int row = at->first + 1; row <= 24; ++row) echo += term->RowText(row);
  echo.erase(echo.find_last_not_of(' ') + 1);
  EXPECT_EQ(echo.find_first_not_of('x'), std::string::npos) << term->Dump();
  EXPECT_GE(echo.size(), 240u) << term->Dump();
  EXPECT_LE(echo.size(), 255u) << term->Dump();
  EXPECT_GE(term->BellCount(), 1) << "a refused batch beeps";
  ASSERT_TRUE(term->SendUntilExit("q")) << term->Dump();
  EXPECT_EQ(term->ExitStatus(), 0);
}

bool EndedWithoutCrash(const PtyTerminal& term) {
  if (term.Exited()) return true;
  const int sig = term.TermSignal();
  return sig == SIGHUP || sig == SIGTERM;
}

// The window closes while the program waits for input: it ends, and does
// not spin or crash on a terminal that is gone.
TEST(ConsoleBadInput, ClosedTerminalEndsTheProgram) {
  auto term = StartDemo();
  term->Text("ab");
  ASSERT_TRUE(term->WaitForText(kPromptRow, kAnswerColumn, "ab"));
  term->CloseMaster();
  ASSERT_TRUE(term->WaitForExit());
  EXPECT_TRUE(EndedWithoutCrash(*term)) << "signal " << term->TermSignal();
}

TEST(ConsoleBadInput, ClosedTerminalDuringPauseEndsTheProgram) {
  auto term = StartDemo();
  term->Enter();
  ASSERT_TRUE(term->WaitForText(kEchoRow, 1, kYouTyped)) << term->Dump();
  term->CloseMaster();
  ASSERT_TRUE(term->WaitForExit());
  EXPECT_TRUE(EndedWithoutCrash(*term)) << "signal " << term->TermSignal();
}

// --- Redirection ------------------------------------------------------------------

// No terminal at all: the prompt and the printed line go to standard output
// with CR LF line ends, the answer comes from standard input, and the Pause
// at the end does not wait for ever on input that is used up.
// CR LF, CR and a lone LF each end an answer once.
TEST(ConsoleRedirection, RunsWithoutATerminal) {
  for (const char* input : {"hello\r\n", "hello\r", "hello\n"}) {
    const auto result = test_support::RunPiped({BinaryPath("console_demo")}, {}, {}, input, 20s);
    EXPECT_FALSE(result.timedOut);
    EXPECT_NE(result.stdoutBytes.find("Type: "), std::string::npos) << result.stdoutBytes;
    EXPECT_NE(result.stdoutBytes.find("You typed: hello\r\n"), std::string::npos) << result.stdoutBytes;
    EXPECT_EQ(result.stdoutBytes.find('\x1b'), std::string::npos) << "no escape sequences in redirected output";
  }
}

}  // namespace
