/*
 * Feeds characters and lists of strings to a small window and checks the text, the colours and the
 * cursor that result. OpenTestWindow opens window 1 on the fixture's screen and sets its clip
 * flag; PutChar then takes one byte at a time, while WriteList places whole strings from the top
 * row down. Interior reads the three rows back as text, and colours are checked on single cells.
 * Cursor positions in the record count from 0 inside the interior, those of the screen from its
 * top left corner.
 */
#include "kit/window.h"
#include "kit/window_text.h"
#include "kit_test_env.h"

namespace kit_test {
namespace {

// A window with an interior of 10 columns by 3 rows: columns 11 to 20,
// rows 6 to 8; text colour 0x1F.
constexpr kit::Rectangle kFrame{10, 5, 21, 9};
constexpr std::uint8_t kText = 0x1F;
// Differs from kText, so a cell shows whether it was written with the caller's colour or blanked
// in the window's own.
constexpr std::uint8_t kInk = 0x2E;

// Uses EXPECT because the ASSERT macros return without a value and so cannot stand in a function
// that returns one. The clip flag is set after the opening, which leaves it at 0. The reference
// points into the kit's table.
kit::WindowRecord& OpenTestWindow(std::uint8_t clip) {
  EXPECT_TRUE(kit::OpenWindow(1, kFrame, 1, kText, "", kit::TheKit().SaveBuffer));
  kit::WindowRecord& w = kit::TheKit().WindowTable[1];
  w.ClipFlag = clip;
  return w;
}

std::vector<std::string> Interior() {
  std::vector<std::string> rows;
  for (int row = 6; row <= 8; ++row) rows.push_back(RowText(terminal::TheScreen(), row, 11, 20));
  return rows;
}

struct PutCase {
  // Also becomes the test's name suffix, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  std::string input;
  std::uint8_t clip;
  std::vector<std::string> rows;
  // Counted from 0 within the interior. The column can be 10, one past the last, when clipping
  // holds the cursor at the edge.
  int cursorRow, cursorColumn;
  friend void PrintTo(const PutCase& c, std::ostream* os) { *os << c.name; }
};

class PutCharTable : public KitTest, public ::testing::WithParamInterface<PutCase> {};

TEST_P(PutCharTable, WritesAndMovesTheCursor) {
  const PutCase& c = GetParam();
  kit::WindowRecord& w = OpenTestWindow(c.clip);
  // Plain char may be signed; the cast passes the byte value unchanged.
  for (char ch : c.input) kit::PutChar(w, static_cast<std::uint8_t>(ch), kInk);
  EXPECT_EQ(Interior(), c.rows);
  EXPECT_EQ(w.CursorRow, c.cursorRow);
  EXPECT_EQ(w.CursorColumn, c.cursorColumn);
}

const std::string kBlank(10, ' ');

// Line feed, carriage return and tilde each start a new row; 0x0B homes the cursor and keeps the
// text, 0x0C also clears. A tab writes blanks up to the next multiple of 8: from column 8 that is
// 8 blanks, two on this row and six on the next, so X lands in column 6. Without clipping the
// cursor wraps as soon as column 9 is filled, not at the next character. Only flag value 1 clips;
// there the surplus is dropped until a new line. Leaving the bottom row scrolls the text up.
INSTANTIATE_TEST_SUITE_P(
    Characters, PutCharTable,
    ::testing::Values(
        PutCase{"Plain", "abc", 0, {"abc       ", kBlank, kBlank}, 0, 3},
        PutCase{"LineFeed", "ab\ncd", 0, {"ab        ", "cd        ", kBlank}, 1, 2},
        PutCase{"CarriageReturn", "ab\rcd", 0, {"ab        ", "cd        ", kBlank}, 1, 2},
        PutCase{"Tilde", "ab~cd", 0, {"ab        ", "cd        ", kBlank}, 1, 2},
        PutCase{"Home", "abc\n12\x0Bxy", 0, {"xyc       ", "12        ", kBlank}, 0, 2},
        PutCase{"Clear", "abc\n12\x0Cx", 0, {"x         ", kBlank, kBlank}, 0, 1},
        PutCase{"TabFromColumnZero", "\tX", 0, {"        X ", kBlank, kBlank}, 0, 9},
        PutCase{"TabFromColumnThree", "abc\tX", 0, {"abc     X ", kBlank, kBlank}, 0, 9},
        PutCase{"TabAtColumnEight", "12345678\tX", 0, {"12345678  ", "      X   ", kBlank}, 1, 7},
        PutCase{"Wrap", "0123456789AB", 0, {"0123456789", "AB        ", kBlank}, 1, 2},
        PutCase{"WrapAtTheEdgeOnly", "0123456789", 0, {"0123456789", kBlank, kBlank}, 1, 0},
        PutCase{"Clip", "0123456789AB", 1, {"0123456789", kBlank, kBlank}, 0, 10},
        PutCase{"ClipThenNewLine", "0123456789AB\nZ", 1, {"0123456789", "Z         ", kBlank}, 1, 1},
        PutCase{"ClipFlagTwoWraps", "0123456789AB", 2, {"0123456789", "AB        ", kBlank}, 1, 2},
        PutCase{"Scroll", "1\n2\n3\n4", 0, {"2         ", "3         ", "4         "}, 2, 1},
        PutCase{"ScrollByWrap", "1\n2\n0123456789X", 0, {"2         ", "0123456789", "X         "}, 2, 1},
        PutCase{"ControlBytesAreCharacters", std::string("\x01\x1B\x7F", 3), 0,
                {"\x01\x1B\x7F       ", kBlank, kBlank}, 0, 3}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(KitTest, PutCharColours) {
  kit::WindowRecord& w = OpenTestWindow(0);
  for (char ch : std::string("a\tb")) kit::PutChar(w, static_cast<std::uint8_t>(ch), kInk);
  const terminal::Screen& s = terminal::TheScreen();
  EXPECT_EQ(s.at(6, 11), (terminal::Cell{'a', kInk}));
  EXPECT_EQ(s.at(6, 12), (terminal::Cell{' ', kText}));  // tab blanks in the text colour
  // The tab ran from column 1 to column 8, and 11 + 8 is screen column 19.
  EXPECT_EQ(s.at(6, 19), (terminal::Cell{'b', kInk}));
  // Two line feeds reach the bottom row and the third scrolls. The new row takes the colour passed
  // with that call, not the text colour.
  for (char ch : std::string("\n\n\n")) kit::PutChar(w, static_cast<std::uint8_t>(ch), 0x40);
  EXPECT_EQ(s.at(8, 15), (terminal::Cell{' ', 0x40}));  // the row scrolled in
  EXPECT_EQ(s.at(5, 11).ch, 0xC4);                     // the frame stays
  EXPECT_EQ(s.at(9, 11).ch, 0xC4);
  // Clearing through PutChar also uses the colour passed in, unlike ClearWindow, which uses
  // TextColor.
  kit::PutChar(w, 0x0C, 0x50);
  EXPECT_EQ(s.at(6, 11), (terminal::Cell{' ', 0x50}));
}

TEST_F(KitTest, CursorFollowMovesTheScreenCursor) {
  kit::WindowRecord& w = OpenTestWindow(0);
  kit::PutChar(w, 'a', kInk);
  EXPECT_EQ(terminal::TheScreen().cursorRow, 0);
  EXPECT_EQ(terminal::TheScreen().cursorColumn, 0);
  // With the flag at 0 the screen cursor stayed put. From here it follows: window row 1, column 1
  // is screen row 6 + 1 = 7, column 11 + 1 = 12.
  w.CursorFollow = 1;
  kit::PutChar(w, '\n', kInk);
  kit::PutChar(w, 'b', kInk);
  EXPECT_EQ(terminal::TheScreen().cursorRow, 7);
  EXPECT_EQ(terminal::TheScreen().cursorColumn, 12);
}

TEST_F(KitTest, WriteListFillsTheRowsAndKeepsTheCursor) {
  kit::WindowRecord& w = OpenTestWindow(1);
  // A position away from home and a set follow flag, so that the checks at the end can tell
  // restored values from reset ones.
  w.CursorColumn = 4;
  w.CursorRow = 2;
  w.CursorFollow = 1;
  const std::vector<std::string> list{"skip", "first", "second line too long", "3rd", "unseen"};
  const std::array<std::uint8_t, 3> colours{0x41, 0x42, 0x43};
  // Begins with string 1, so "skip" is left out, and at character 0. Three rows take three
  // strings; "unseen" has no row left. The clip flag cuts the second string to 10 characters.
  ASSERT_TRUE(kit::WriteList(1, list, 1, 0, colours));
  EXPECT_EQ(Interior(), (std::vector<std::string>{"first     ", "second lin", "3rd       "}));
  const terminal::Screen& s = terminal::TheScreen();
  EXPECT_EQ(s.at(6, 11).attr, 0x41);
  EXPECT_EQ(s.at(7, 20).attr, 0x42);
  EXPECT_EQ(s.at(8, 11).attr, 0x43);
  EXPECT_EQ(s.at(8, 14).attr, kText);  // after the text: the blanked interior
  EXPECT_EQ(w.CursorColumn, 4);
  EXPECT_EQ(w.CursorRow, 2);
  EXPECT_EQ(w.CursorFollow, 1);
  EXPECT_EQ(s.cursorRow, 0);  // the flag was off while writing
}

TEST_F(KitTest, WriteListFromALaterCharacter) {
  OpenTestWindow(1);
  const std::vector<std::string> list{"abcdef", "x", "abcd"};
  const std::array<std::uint8_t, 3> colours{kInk, kInk, kInk};
  // The fourth argument counts characters from 0, so 2 drops the first two of each string:
  // "abcdef" becomes "cdef".
  ASSERT_TRUE(kit::WriteList(1, list, 0, 2, colours));
  // "x" is shorter than the first character: its row stays blank.
  EXPECT_EQ(Interior(), (std::vector<std::string>{"cdef      ", kBlank, "cd        "}));
}

// The tilde makes the first string take two rows, so string number and row number part. Colours
// are picked by row: "c" is the second string but gets the third colour, and 0x42 is never used.
TEST_F(KitTest, WriteListColourFollowsTheRowALineStartsOn) {
  OpenTestWindow(1);
  const std::vector<std::string> list{"a~b", "c"};
  const std::array<std::uint8_t, 3> colours{0x41, 0x42, 0x43};
  ASSERT_TRUE(kit::WriteList(1, list, 0, 0, colours));
  EXPECT_EQ(Interior(), (std::vector<std::string>{"a         ", "b         ", "c         "}));
  const terminal::Screen& s = terminal::TheScreen();
  EXPECT_EQ(s.at(7, 11).attr, 0x41);  // "b": still the first string's colour
  EXPECT_EQ(s.at(8, 11).attr, 0x43);  // "c" starts on row 2
}

TEST_F(KitTest, WriteListStopsAtTheEndOfTheList) {
  OpenTestWindow(1);
  const std::vector<std::string> list{"only"};
  // One colour is enough, since only the first row gets a string.
  const std::array<std::uint8_t, 1> colours{kInk};
  ASSERT_TRUE(kit::WriteList(1, list, 0, 0, colours));
  EXPECT_EQ(Interior(), (std::vector<std::string>{"only      ", kBlank, kBlank}));
  // A start past the end of the list is no failure: the call still returns true.
  ASSERT_TRUE(kit::WriteList(1, list, 5, 0, colours));
}

}  // namespace
}  // namespace kit_test
