// The character rule, line end and scroll of the text window, PrintLine's
// fit rule, ClearScreen, SetColor and SetCursor.
#include <string>

#include "console/console.h"
#include "console/error.h"
#include "console_fixture.h"
#include "tests/support/error_number_printer.h"

namespace console_test {
namespace {

using console::TheConsole;

// A row of the character table: WriteText gets `text` with the cursor at `row`, `column`, and the
// end position, one cell and the bell count are checked. Column 81 is a valid cursor position
// here: it means that the row is full and that the wrap is still to come.
struct CharacterCase {
  const char* name;
  int row, column;           // cursor before
  std::string text;          // through WriteText
  int endRow, endColumn;     // cursor after
  int cellRow, cellColumn;   // a cell to look at (0: none)
  char cell;
  int bells;
  friend void PrintTo(const CharacterCase& c, std::ostream* os) { *os << c.name; }
};

class CharacterRule : public ConsoleTest, public ::testing::WithParamInterface<CharacterCase> {};

TEST_P(CharacterRule, ActsOrShows) {
  const auto& c = GetParam();
  // The cursor is stored directly because some rows start at column 81, which SetCursor refuses.
  TheConsole().CursorRow = c.row;
  TheConsole().CursorColumn = c.column;
  console::WriteText(c.text);
  EXPECT_EQ(TheConsole().CursorRow, c.endRow);
  EXPECT_EQ(TheConsole().CursorColumn, c.endColumn);
  if (c.cellRow) {
    // The cast matters for glyphs from 0x80 up: where char is signed, '\xdc' is negative and would
    // not equal the cell's 0xDC.
    EXPECT_EQ(CellAt(c.cellRow, c.cellColumn).ch, static_cast<std::uint8_t>(c.cell));
  }
  EXPECT_EQ(terminal::TheScreen().pendingBells, c.bells);
}

// Tabs stop at columns 9, 17 and so on, and the one from 73 leaves the row full at 81. A full row
// wraps when the next character comes: "xy" from column 80 puts x there, moves to 81, then puts y
// at column 1 of the next row. Cursor moves stop at the edges of rows 1 to 24, and from row 25 the
// moves listed go nowhere. The NUL row builds its string by length, as a literal would come out
// empty.
INSTANTIATE_TEST_SUITE_P(
    Codes, CharacterRule,
    ::testing::Values(
        CharacterCase{"printable", 3, 5, "ab", 3, 7, 3, 6, 'b', 0},
        CharacterCase{"face_glyph", 1, 1, "\x01", 1, 2, 1, 1, '\x01', 0},
        CharacterCase{"backspace_is_a_glyph", 1, 1, "\x08", 1, 2, 1, 1, '\x08', 0},
        CharacterCase{"escape_is_a_glyph", 1, 1, "\x1b", 1, 2, 1, 1, '\x1b', 0},
        CharacterCase{"nul_is_a_glyph", 1, 1, std::string(1, '\0'), 1, 2, 0, 0, 0, 0},
        CharacterCase{"bell", 4, 7, "\x07", 4, 7, 4, 7, ' ', 1},
        CharacterCase{"tab_from_1", 2, 1, "\t", 2, 9, 2, 1, ' ', 0},
        CharacterCase{"tab_from_8", 2, 8, "\t", 2, 9, 0, 0, 0, 0},
        CharacterCase{"tab_from_9", 2, 9, "\t", 2, 17, 0, 0, 0, 0},
        CharacterCase{"tab_at_73_fills_row", 2, 73, "\t", 2, 81, 0, 0, 0, 0},
        CharacterCase{"tab_on_full_row_wraps", 2, 81, "\t", 3, 9, 0, 0, 0, 0},
        CharacterCase{"line_feed", 5, 9, "\n", 6, 1, 0, 0, 0, 0},
        CharacterCase{"carriage_return", 5, 9, "\r", 6, 1, 0, 0, 0, 0},
        CharacterCase{"home", 5, 9, "\x0b", 1, 1, 0, 0, 0, 0},
        CharacterCase{"right", 5, 9, "\x1c", 5, 10, 0, 0, 0, 0},
        CharacterCase{"right_at_80_wraps", 5, 80, "\x1c", 6, 1, 0, 0, 0, 0},
        CharacterCase{"right_at_80_row_24_stays", 24, 80, "\x1c", 24, 80, 0, 0, 0, 0},
        CharacterCase{"right_at_80_row_25_stays", 25, 80, "\x1c", 25, 80, 0, 0, 0, 0},
        CharacterCase{"left", 5, 9, "\x1d", 5, 8, 0, 0, 0, 0},
        CharacterCase{"left_at_1_goes_up", 5, 1, "\x1d", 4, 80, 0, 0, 0, 0},
        CharacterCase{"left_at_1_row_1_stays", 1, 1, "\x1d", 1, 1, 0, 0, 0, 0},
        CharacterCase{"left_at_1_row_25_stays", 25, 1, "\x1d", 25, 1, 0, 0, 0, 0},
        CharacterCase{"up", 5, 9, "\x1e", 4, 9, 0, 0, 0, 0},
        CharacterCase{"up_row_1_stays", 1, 9, "\x1e", 1, 9, 0, 0, 0, 0},
        CharacterCase{"up_row_25_stays", 25, 9, "\x1e", 25, 9, 0, 0, 0, 0},
        CharacterCase{"down", 5, 9, "\x1f", 6, 9, 0, 0, 0, 0},
        CharacterCase{"down_row_24_stays", 24, 9, "\x1f", 24, 9, 0, 0, 0, 0},
        CharacterCase{"down_row_25_stays", 25, 9, "\x1f", 25, 9, 0, 0, 0, 0},
        CharacterCase{"full_row_wraps_before_next_char", 7, 80, "xy", 8, 2, 8, 1, 'y', 0},
        CharacterCase{"high_glyphs_shown", 1, 1, "\xdc\xff", 1, 3, 1, 1, '\xdc', 0}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(ConsoleTest, FormFeedClearsTheScreenLikeClearScreen) {
  // MarkRows gives each row its own letter, from A in row 1 to Y in row 25, so a scroll or a clear
  // shows in the row texts.
  MarkRows();
  TheConsole().CursorRow = 9;
  // The escape ends before Z because Z is no hexadecimal digit. Z then lands in the cleared corner
  // and leaves the cursor at column 2.
  console::WriteText("\x0cZ");
  EXPECT_EQ(Row(1), Padded("Z"));
  EXPECT_EQ(Row(25), Padded(""));
  EXPECT_EQ(TheConsole().CursorRow, 1);
  EXPECT_EQ(TheConsole().CursorColumn, 2);
}

TEST_F(ConsoleTest, CharactersTakeTheTextAttribute) {
  // Background 1 and foreground 14 make 1 * 16 + 14 = 0x1E. The tab runs from column 2 to 8 and
  // writes blanks in that colour; column 10 was not written and keeps 0x07.
  console::SetColor(14, 1);
  console::WriteText("a\tb");
  EXPECT_EQ(CellAt(1, 1).attr, 0x1E);
  EXPECT_EQ(CellAt(1, 5).attr, 0x1E);  // a blank of the tab
  EXPECT_EQ(CellAt(1, 9).attr, 0x1E);
  EXPECT_EQ(CellAt(1, 10).attr, 0x07);
}

TEST_F(ConsoleTest, LineEndOnRow24ScrollsTheWindowAndKeepsRow25) {
  MarkRows();
  console::SetColor(7, 4);
  TheConsole().CursorRow = 24;
  TheConsole().CursorColumn = 30;
  console::LineEnd();
  // Row 1 now holds what row 2 held, and row 23 what row 24 held. Row 25 lies outside the scrolled
  // window and keeps its Y.
  EXPECT_EQ(Row(1), Padded(std::string(80, 'B')));
  EXPECT_EQ(Row(23), Padded(std::string(80, 'X')));
  EXPECT_EQ(Row(24), Padded(""));
  EXPECT_EQ(CellAt(24, 1).attr, 0x47);  // the row brought in is in TextAttribute
  EXPECT_EQ(Row(25), std::string(80, 'Y'));
  EXPECT_EQ(TheConsole().CursorRow, 24);
  EXPECT_EQ(TheConsole().CursorColumn, 1);
}

// A row of the PrintLine table. `rows` lists just the screen rows worth checking, each without its
// trailing blanks, since the test pads them to the full width.
struct PrintCase {
  const char* name;
  int row, column;
  std::size_t length;  // of a text of 'a'...'z' repeated
  int endRow, endColumn;
  std::vector<std::pair<int, std::string>> rows;  // expected row contents
  friend void PrintTo(const PrintCase& c, std::ostream* os) { *os << c.name; }
};

// The letters start again after 26, so a wrapped remainder can be told from the start of the text:
// the 81st character has index 80, and 80 % 26 = 2 gives 'c'.
std::string Letters(std::size_t length) {
  std::string text;
  for (std::size_t i = 0; i < length; ++i) text.push_back(static_cast<char>('a' + i % 26));
  return text;
}

class PrintLineRule : public ConsoleTest, public ::testing::WithParamInterface<PrintCase> {};

TEST_P(PrintLineRule, FitsWrapsAndEndsTheLine) {
  const auto& c = GetParam();
  TheConsole().CursorRow = c.row;
  TheConsole().CursorColumn = c.column;
  console::PrintLine(Letters(c.length));
  EXPECT_EQ(TheConsole().CursorRow, c.endRow);
  EXPECT_EQ(TheConsole().CursorColumn, c.endColumn);
  for (const auto& [row, text] : c.rows) EXPECT_EQ(Row(row), Padded(text)) << "row " << row;
}

const std::string k80 = Letters(80);

// A text longer than the rest of its row first moves to a new row, unless it starts at column 1.
// From column 72 there are 9 cells left, so 10 letters go to row 4 and the cursor ends on row 5.
// The 85 letters from row 22, column 2 fill row 23 and put 5 on row 24; the closing line end then
// scrolls, so they are found on rows 22 and 23. Exactly 80 letters from column 1 cost one line
// end, not two.
INSTANTIATE_TEST_SUITE_P(
    Lines, PrintLineRule,
    ::testing::Values(
        PrintCase{"exactly_80_from_column_1", 3, 1, 80, 4, 1, {{3, k80}, {4, ""}}},
        PrintCase{"81_from_column_1", 3, 1, 81, 5, 1, {{3, k80}, {4, "c"}, {5, ""}}},
        PrintCase{"85_from_row_22_column_2",
                  22, 2, 85, 24, 1, {{21, ""}, {22, k80}, {23, Letters(85).substr(80)}, {24, ""}}},
        PrintCase{"fits_the_rest_of_the_row", 3, 71, 10, 4, 1, {{3, std::string(70, ' ') + "abcdefghij"}}},
        PrintCase{"one_too_long_for_the_row", 3, 72, 10, 5, 1, {{3, ""}, {4, "abcdefghij"}}},
        PrintCase{"empty_makes_a_line_end", 3, 40, 0, 4, 1, {{3, ""}}},
        PrintCase{"empty_on_full_row_one_line_end", 3, 81, 0, 4, 1, {}},
        PrintCase{"on_full_row_text_starts_next_row", 3, 81, 2, 5, 1, {{4, "ab"}}},
        PrintCase{"on_row_25_writes_there", 25, 1, 3, 24, 1, {{25, "abc"}}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(ConsoleTest, PrintLineOnRow25ScrollsRows1To24) {
  MarkRows();
  TheConsole().CursorRow = 25;
  TheConsole().CursorColumn = 1;
  console::PrintLine("zz");
  // The line end on row 25 scrolls the window above it and moves the cursor to row 24, so "zz"
  // stays where it was written.
  EXPECT_EQ(Row(1), std::string(80, 'B'));
  EXPECT_EQ(Row(24), Padded(""));
  EXPECT_EQ(Row(25), "zz" + std::string(78, 'Y'));
}

TEST_F(ConsoleTest, StartOnRow25MovesToRow24AndScrollsAtTheFirstWrite) {
  MarkRows();
  terminal::TheScreen().cursorRow = 24;  // row 25
  terminal::TheScreen().cursorColumn = 9;
  console::StartConsole();
  // Row 25 is no place to start, so the cursor goes to row 24 while the column is kept, counted
  // from 1: 9 becomes 10. The scroll that belongs to this move is put off until the first write.
  EXPECT_EQ(TheConsole().CursorRow, 24);
  EXPECT_EQ(TheConsole().CursorColumn, 10);
  EXPECT_EQ(Row(1), std::string(80, 'A'));  // nothing changes at start
  console::SetCursor(3, 1);                 // does not touch the screen
  EXPECT_EQ(Row(1), std::string(80, 'A'));
  console::WriteText("q");
  EXPECT_EQ(Row(1), std::string(80, 'B'));
  // The owed scroll comes before the character is placed: row 3 held C, now holds D, and q covers
  // its first cell.
  EXPECT_EQ(Row(3), "q" + std::string(79, 'D'));
  console::WriteText("r");  // only once
  EXPECT_EQ(Row(1), std::string(80, 'B'));
}

// A console taken apart from the terminal again starts afresh: the scroll
// that the last start owed is not paid by the next console's first write.
TEST_F(ConsoleTest, AConsoleApartFromTheTerminalOwesNoScrollOfAnEarlierStart) {
  terminal::TheScreen().cursorRow = 24;  // row 25: the first write owes a scroll
  console::StartConsole();
  console::WorkApartFromTerminal();
  // The rows are marked after the console is taken apart, so an owed scroll paid by the write
  // would show as B in row 1 and D in row 3.
  MarkRows();
  TheConsole().CursorRow = 3;
  console::WriteText("q");
  EXPECT_EQ(Row(1), std::string(80, 'A'));
  EXPECT_EQ(Row(3), "q" + std::string(79, 'C'));
}

TEST_F(ConsoleTest, StartKeepsTheCursorAndSetsTheColours) {
  terminal::TheScreen().cursorRow = 6;
  terminal::TheScreen().cursorColumn = 0;
  // A colour other than the default, so that the 7 expected below must have been set by
  // StartConsole.
  TheConsole().TextAttribute = 0x4F;
  console::StartConsole();
  EXPECT_EQ(TheConsole().CursorRow, 7);
  EXPECT_EQ(TheConsole().CursorColumn, 1);
  EXPECT_EQ(TheConsole().TextAttribute, 7);
  EXPECT_EQ(TheConsole().Foreground, 7);
  EXPECT_EQ(TheConsole().Background, 0);
  EXPECT_FALSE(TheConsole().KeyLineShown);
  EXPECT_FALSE(TheConsole().KeyboardWatch);
}

TEST_F(ConsoleTest, ClearScreenBlanksAll25RowsInTheCurrentColour) {
  MarkRows();
  console::SetColor(15, 1);
  TheConsole().CursorRow = 9;
  console::ClearScreen();
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(Row(row), Padded("")) << row;
    // ASSERT stops at the first wrong cell; EXPECT could report up to 2000 of them.
    for (int column = 1; column <= 80; ++column) ASSERT_EQ(CellAt(row, column).attr, 0x1F);
  }
  EXPECT_EQ(TheConsole().CursorRow, 1);
  EXPECT_EQ(TheConsole().CursorColumn, 1);
}

TEST_F(ConsoleTest, HardwareCursorFollowsTheConsoleCursorHidden) {
  console::SetCursor(5, 80);
  console::WriteText("x");  // the row is full: column 81
  EXPECT_EQ(TheConsole().CursorColumn, 81);
  const auto& screen = terminal::TheScreen();
  EXPECT_EQ(screen.cursorRow, 4);
  // Column 81 has no cell on the screen, so the hardware cursor stays on the last one, 79 counted
  // from 0.
  EXPECT_EQ(screen.cursorColumn, 79);
  EXPECT_FALSE(screen.cursorVisible);
}

// A row of the colour table, for a colour or a monochrome screen. An attribute of -1 marks a pair
// that SetColor must refuse.
struct ColorCase {
  int foreground, background;
  bool monochrome;
  int attribute;  // -1: fails with 5
  friend void PrintTo(const ColorCase& c, std::ostream* os) {
    *os << "foreground " << c.foreground << " background " << c.background
        << (c.monochrome ? " monochrome" : " colour");
  }
};

class SetColorRule : public ConsoleTest, public ::testing::WithParamInterface<ColorCase> {};

TEST_P(SetColorRule, GivesTheAttributeOrFailsWith5) {
  const auto& c = GetParam();
  terminal::TheScreen().monochrome = c.monochrome;
  // Sets a known state first, so a refused call can be seen to change nothing: 2 * 16 + 3 = 0x23
  // in colour, 0x03 in monochrome.
  console::SetColor(3, 2);
  if (c.attribute < 0) {
    try {
      console::SetColor(c.foreground, c.background);
      ADD_FAILURE() << "no failure";
    } catch (const console::DosError& error) {
      EXPECT_EQ(error.number(), console::ErrorNumber::IllegalFunctionCall);
    }
    EXPECT_EQ(TheConsole().TextAttribute, c.monochrome ? 0x03 : 0x23);
    EXPECT_EQ(TheConsole().Foreground, 3);
    EXPECT_EQ(TheConsole().Background, 2);
  } else {
    console::SetColor(c.foreground, c.background);
    EXPECT_EQ(TheConsole().TextAttribute, c.attribute);
    // The console keeps the numbers as given, not as they show: after 12 and 8 the background is
    // still 8 although the attribute is 0x0C.
    EXPECT_EQ(TheConsole().Foreground, c.foreground);
    EXPECT_EQ(TheConsole().Background, c.background);
  }
}

// Foregrounds run from 0 to 31 and backgrounds from 0 to 15, of which the low three bits count.
// For 20 and 2, 20 is 16 + 4: blinking gives 0x80, the background 0x20 and the colour 4, together
// 0xA4. 256 must fail and not be cut to a byte, which would make it 0. In monochrome, foreground 0
// or 8 on 7 or 15 gives reverse video, while 1 on 7 loses its background.
INSTANTIATE_TEST_SUITE_P(
    Colours, SetColorRule,
    ::testing::Values(ColorCase{12, 8, false, 0x0C},   // light red on black: 8 is 0
                      ColorCase{15, 1, false, 0x1F},
                      ColorCase{7, 0, false, 0x07},
                      ColorCase{20, 2, false, 0xA4},   // 16 and more: blinking
                      ColorCase{31, 15, false, 0xFF},
                      ColorCase{0, 7, false, 0x70},
                      ColorCase{12, 16, false, -1},
                      ColorCase{32, 0, false, -1},
                      ColorCase{-1, 0, false, -1},
                      ColorCase{0, -1, false, -1},
                      ColorCase{256, 0, false, -1},
                      ColorCase{15, 1, true, 0x0F},    // monochrome: no background
                      ColorCase{0, 7, true, 0x70},     // but reverse video
                      ColorCase{8, 15, true, 0x78},
                      ColorCase{1, 7, true, 0x01}));

struct CursorCase {
  int row, column;
  bool keyLine;
  bool fails;
  friend void PrintTo(const CursorCase& c, std::ostream* os) {
    *os << "row " << c.row << " column " << c.column << (c.keyLine ? " key line" : "");
  }
};

class SetCursorRule : public ConsoleTest, public ::testing::WithParamInterface<CursorCase> {};

TEST_P(SetCursorRule, MovesOrFailsWith5) {
  const auto& c = GetParam();
  // While the key line is shown, row 25 is refused; the table tries it both ways.
  TheConsole().KeyLineShown = c.keyLine;
  // A position valid in both cases, which a refused call must leave in place.
  console::SetCursor(7, 7);
  if (c.fails) {
    try {
      console::SetCursor(c.row, c.column);
      ADD_FAILURE() << "no failure";
    } catch (const console::DosError& error) {
      EXPECT_EQ(error.number(), console::ErrorNumber::IllegalFunctionCall);
    }
    EXPECT_EQ(TheConsole().CursorRow, 7);
    EXPECT_EQ(TheConsole().CursorColumn, 7);
  } else {
    console::SetCursor(c.row, c.column);
    EXPECT_EQ(TheConsole().CursorRow, c.row);
    EXPECT_EQ(TheConsole().CursorColumn, c.column);
  }
}

// Column 81 is refused here, though writing can bring the cursor there.
INSTANTIATE_TEST_SUITE_P(Places, SetCursorRule,
                         ::testing::Values(CursorCase{1, 1, false, false}, CursorCase{24, 80, false, false},
                                           CursorCase{25, 1, false, false}, CursorCase{25, 1, true, true},
                                           CursorCase{24, 1, true, false}, CursorCase{0, 1, false, true},
                                           CursorCase{1, 81, false, true}, CursorCase{1, 0, false, true},
                                           CursorCase{26, 1, false, true}, CursorCase{300, 1, false, true},
                                           CursorCase{-1, 1, false, true}));

TEST_F(ConsoleTest, WriteStandardOutputKeepsTheCellColours) {
  // Colours row 5 alone (index 4), so the text that wraps to row 6 meets cells with the ordinary
  // 0x07.
  for (int column = 1; column <= 80; ++column) terminal::TheScreen().at(4, column - 1) = {'.', 0x4F};
  console::SetColor(2, 0);
  console::SetCursor(5, 78);
  console::WriteStandardOutput("*Break*");
  // Three characters fit in columns 78 to 80 and the other four wrap. The cells keep 0x4F and
  // 0x07; the colour 2 set above is not used.
  EXPECT_EQ(Row(5), std::string(77, '.') + "*Br");
  EXPECT_EQ(Row(6), Padded("eak*"));
  EXPECT_EQ(CellAt(5, 78).attr, 0x4F);
  EXPECT_EQ(CellAt(6, 1).attr, 0x07);
  // The pair makes a single line end: from row 6 the x lands on row 7, not 8.
  console::WriteStandardOutput("\r\nx");
  EXPECT_EQ(CellAt(7, 1).ch, 'x');
  EXPECT_EQ(TheConsole().CursorRow, 7);
  EXPECT_EQ(TheConsole().CursorColumn, 2);
}

TEST_F(ConsoleTest, WriteStandardOutputScrollsAtTheBottom) {
  MarkRows();
  console::SetCursor(24, 5);
  console::WriteStandardOutput("\r\n");
  EXPECT_EQ(Row(1), std::string(80, 'B'));
  EXPECT_EQ(TheConsole().CursorRow, 24);
  EXPECT_EQ(Row(25), std::string(80, 'Y'));
}

TEST_F(ConsoleTest, RedirectedOutputTakesPrintedTextAsBytes) {
  Reset(false, true);
  MarkRows();
  console::SetCursor(3, 70);
  // On the screen, 16 characters would not fit in the 11 cells from column 70 and would move to a
  // new row; here the bytes go out unbroken.
  console::PrintLine("0123456789abcdef");  // no fit rule: the screen is not involved
  console::WriteText("\x07x");
  console::LineEnd();
  console::WriteStandardOutput("*Break*");
  EXPECT_EQ(test_support::StandardOutput(), "0123456789abcdef\r\n\x07x\r\n*Break*");
  EXPECT_EQ(Row(3), std::string(80, 'C'));
  // The bell went out as the byte 0x07, so none is pending on the screen, and the console's cursor
  // has not moved either.
  EXPECT_EQ(terminal::TheScreen().pendingBells, 0);
  EXPECT_EQ(TheConsole().CursorRow, 3);
  EXPECT_EQ(TheConsole().CursorColumn, 70);
  console::ClearScreen();  // still acts on the screen
  EXPECT_EQ(Row(3), Padded(""));
}

}  // namespace
}  // namespace console_test
