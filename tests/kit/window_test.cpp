/*
 * Opens, draws, clears, recolours and closes numbered text windows and compares the resulting
 * cells with a known pattern screen. OpenWindow takes a number, a frame, a style, a colour
 * attribute, a title and a save buffer, and it fills a record in WindowTable that the later calls
 * look up by number. Closing puts back the covered cells, so several tests end by checking that
 * the screen equals PatternScreen() again. The state is global: the kit, its SaveBuffer and the
 * screen are shared by every call within a test.
 */
#include "kit/frames.h"
#include "kit/video.h"
#include "kit/window.h"
#include "kit/window_text.h"
#include "kit_test_env.h"

namespace kit_test {
namespace {

using kit::Rectangle;

// The tests hand the kit's own SaveBuffer to every opening except the one that is refused for a
// buffer that is too small.
std::span<std::uint8_t> Save() { return kit::TheKit().SaveBuffer; }
// Takes row before column, while a Rectangle is written left, top, right, bottom. The reference is
// to the live cell, so it shows later drawing too.
const terminal::Cell& At(int row, int column) { return terminal::TheScreen().at(row, column); }

// The frame takes the outer ring of the rectangle, so the interior is one cell smaller on each
// side: columns 11 to 28 (18 wide) and rows 5 to 8 (4 high).
TEST_F(KitTest, OpenFillsTheRecordAndBlanksTheInterior) {
  ASSERT_TRUE(kit::OpenWindow(3, {10, 4, 29, 9}, 2, 0x4F, "", Save()));
  const kit::WindowRecord& w = kit::TheKit().WindowTable[3];
  EXPECT_EQ(w.OpenMark, 1);
  EXPECT_EQ(kit::TheKit().OpenCount, 1);
  EXPECT_EQ((std::array<int, 8>{w.FrameLeft, w.FrameTop, w.FrameRight, w.FrameBottom,
                                w.InteriorLeft, w.InteriorTop, w.InteriorRight, w.InteriorBottom}),
            (std::array<int, 8>{10, 4, 29, 9, 11, 5, 28, 8}));
  EXPECT_EQ(w.InteriorWidth, 18);
  EXPECT_EQ(w.InteriorHeight, 4);
  EXPECT_EQ(w.CursorFollow, 0);
  EXPECT_EQ(w.ClipFlag, 0);
  EXPECT_EQ(w.TextColor, 0x4F);
  EXPECT_EQ(w.FrameStyle, 2);
  for (int row = 5; row <= 8; ++row) {
    for (int column = 11; column <= 28; ++column) {
      ASSERT_EQ(At(row, column), (terminal::Cell{' ', 0x4F})) << row << "," << column;
    }
  }
  // One cell above the top left corner and one diagonally past the bottom right corner: the
  // drawing must not spill over the rectangle there.
  EXPECT_EQ(At(3, 10), PatternScreen().at(3, 10));
  EXPECT_EQ(At(10, 30), PatternScreen().at(10, 30));

  // OpenMark numbers the windows in order of opening: the second one gets 2, whatever its window
  // number.
  ASSERT_TRUE(kit::OpenWindow(7, {40, 4, 50, 9}, 1, 0x1F, "", kit::TheKit().SaveBuffer));
  EXPECT_EQ(kit::TheKit().WindowTable[7].OpenMark, 2);
}

TEST_F(KitTest, EveryStyleDrawsItsFrame) {
  // Starts at 1 because style 0 draws no frame and has its own test. kFrameStyles is one past the
  // last style.
  for (int style = 1; style < kit::kFrameStyles; ++style) {
    SCOPED_TRACE(style);
    const kit::FrameSet& set = kit::FrameTable[static_cast<std::size_t>(style)];
    ASSERT_TRUE(kit::OpenWindow(1, {5, 2, 14, 7}, style, 0x2E, "", Save()));
    EXPECT_EQ(At(2, 5), (terminal::Cell{set.TopLeft, 0x2E}));
    EXPECT_EQ(At(2, 14), (terminal::Cell{set.TopRight, 0x2E}));
    EXPECT_EQ(At(7, 5), (terminal::Cell{set.BottomLeft, 0x2E}));
    EXPECT_EQ(At(7, 14), (terminal::Cell{set.BottomRight, 0x2E}));
    for (int column = 6; column <= 13; ++column) {
      EXPECT_EQ(At(2, column), (terminal::Cell{set.TopEdge, 0x2E}));
      EXPECT_EQ(At(7, column), (terminal::Cell{set.BottomEdge, 0x2E}));
    }
    for (int row = 3; row <= 6; ++row) {
      EXPECT_EQ(At(row, 5), (terminal::Cell{set.SideEdge, 0x2E}));
      EXPECT_EQ(At(row, 14), (terminal::Cell{set.SideEdge, 0x2E}));
    }
    // Needed in each round: an open number is refused, so the next style could not use window 1,
    // and the old frame would still be on the screen.
    ASSERT_TRUE(kit::CloseWindow(1));
    ASSERT_EQ(FirstDifference(terminal::TheScreen(), PatternScreen()), "");
  }
}

// Reads only the constant table, so it needs neither the fixture nor an open window.
TEST(FrameTable, CharactersOfTheStyles) {
  const auto row = [](int style) {
    const kit::FrameSet& s = kit::FrameTable[static_cast<std::size_t>(style)];
    return std::array<int, 9>{s.TopLeft,    s.TopRight, s.TopEdge,          s.BottomLeft,
                              s.BottomRight, s.BottomEdge, s.SideEdge, s.LeftTitleBracket,
                              s.RightTitleBracket};
  };
  EXPECT_EQ(row(1), (std::array<int, 9>{0xDA, 0xBF, 0xC4, 0xC0, 0xD9, 0xC4, 0xB3, 0xB4, 0xC3}));
  EXPECT_EQ(row(2), (std::array<int, 9>{0xC9, 0xBB, 0xCD, 0xC8, 0xBC, 0xCD, 0xBA, 0xB5, 0xC6}));
  // Style 7 shares the edges and title brackets of style 2; only its four corners differ.
  EXPECT_EQ(row(7), (std::array<int, 9>{0xFE, 0xFE, 0xCD, 0xFE, 0xFE, 0xCD, 0xBA, 0xB5, 0xC6}));
  // Styles 3 to 6 use one character for all nine places. Style 5, for example, takes index 5 - 3 =
  // 2, which is 0xB2.
  for (int style = 3; style <= 6; ++style) {
    const int ch = std::array<int, 4>{0xB0, 0xB1, 0xB2, 0xDB}[static_cast<std::size_t>(style - 3)];
    EXPECT_EQ(row(style), (std::array<int, 9>{ch, ch, ch, ch, ch, ch, ch, ch, ch})) << style;
  }
}

// Without a frame the interior is the whole rectangle, 14 - 5 + 1 = 10 columns wide. A title is
// passed on purpose: row 2 must still come out blank, since there is no edge to carry it.
TEST_F(KitTest, StyleZeroHasNoFrameAndAWholeInterior) {
  ASSERT_TRUE(kit::OpenWindow(1, {5, 2, 14, 7}, 0, 0x30, "Title", Save()));
  const kit::WindowRecord& w = kit::TheKit().WindowTable[1];
  EXPECT_EQ(w.InteriorLeft, 5);
  EXPECT_EQ(w.InteriorBottom, 7);
  EXPECT_EQ(w.InteriorWidth, 10);
  for (int row = 2; row <= 7; ++row) {
    for (int column = 5; column <= 14; ++column) {
      ASSERT_EQ(At(row, column), (terminal::Cell{' ', 0x30}));
    }
  }
}

// The title in a frame from column 21 to 60 (W = 38): drawn for 1 to 34
// characters, centred; plain for 0 and for 35 or more.
struct TitleCase {
  std::size_t length;
  // Screen column of the left bracket, not an offset within the frame.
  int bracketColumn;  // -1: no title
  friend void PrintTo(const TitleCase& c, std::ostream* os) { *os << "length " << c.length; }
};

class TitleRule : public KitTest, public ::testing::WithParamInterface<TitleCase> {};

// The title takes its length plus 4 cells: a bracket and a blank on each side. The left bracket
// stands at 21 + 1 + (35 - length) / 2, rounded down: length 26 gives 21 + 1 + 4 = 26, and length
// 1 gives 21 + 1 + 17 = 39.
TEST_P(TitleRule, PlacesOrLeavesOutTheTitle) {
  const std::string title(GetParam().length, 'x');
  ASSERT_TRUE(kit::OpenWindow(0, {21, 5, 60, 13}, 2, 0x4F, title, Save()));
  const std::string top = RowText(terminal::TheScreen(), 5, 22, 59);
  const int at = GetParam().bracketColumn;
  if (at < 0) {
    EXPECT_EQ(top, std::string(38, '\xCD'));
    return;
  }
  std::string expected(38, '\xCD');
  // Subtracting 22, the first column of the edge, turns the screen column into an index in the 38
  // characters. The two brackets are those of style 2 in FrameTable.
  expected.replace(static_cast<std::size_t>(at - 22), title.size() + 4,
                   "\xB5 " + title + " \xC6");
  EXPECT_EQ(top, expected);
  // Runs from corner to corner: title, brackets and edge share the one attribute.
  for (int column = 21; column <= 60; ++column) EXPECT_EQ(At(5, column).attr, 0x4F);
}

// Length 34 fills the edge exactly, 34 + 4 = 38, with its bracket in the first column, 22. Length
// 35 would need 39 cells, so the title is left out rather than shortened.
INSTANTIATE_TEST_SUITE_P(Lengths, TitleRule,
                         ::testing::Values(TitleCase{26, 26}, TitleCase{1, 39}, TitleCase{2, 38},
                                           TitleCase{33, 23}, TitleCase{34, 22},
                                           TitleCase{35, -1}, TitleCase{36, -1},
                                           TitleCase{37, -1}, TitleCase{40, -1},
                                           TitleCase{0, -1}));

// The cut comes before the centring: all 44 characters would have started at 1 + (75 - 44) / 2 =
// 16 instead of 18. Column 62 must already be plain edge again.
TEST_F(KitTest, TitleIsCutToFortyCharacters) {
  const std::string title = std::string(40, 'a') + "TAIL";
  ASSERT_TRUE(kit::OpenWindow(0, {0, 0, 79, 3}, 1, 0x07, title, Save()));
  // W = 78: start at 1 + (75 - 40) / 2 = 18.
  EXPECT_EQ(RowText(terminal::TheScreen(), 0, 18, 61), "\xB4 " + std::string(40, 'a') + " \xC3");
  EXPECT_EQ(At(0, 62).ch, 0xC4);
}

TEST_F(KitTest, CloseWritesBackEveryCell) {
  ASSERT_TRUE(kit::OpenWindow(0, {0, 0, 79, 24}, 2, 0x4F, "Whole screen", Save()));
  // Proves that the window was drawn; otherwise the comparison after the close would also pass if
  // neither call did anything.
  EXPECT_NE(FirstDifference(terminal::TheScreen(), PatternScreen()), "");
  ASSERT_TRUE(kit::CloseWindow(0));
  EXPECT_EQ(FirstDifference(terminal::TheScreen(), PatternScreen()), "");
  EXPECT_EQ(kit::TheKit().OpenCount, 0);
  EXPECT_EQ(kit::LookUpWindow(0), nullptr);
  // A closed window cannot be closed twice: the lookup finds no open record.
  EXPECT_FALSE(kit::CloseWindow(0));
}

TEST_F(KitTest, RefusedOpeningsChangeNothing) {
  ASSERT_TRUE(kit::OpenWindow(2, {10, 10, 20, 15}, 2, 0x4F, "", Save()));
  // Both this and the record below are copies, not references, so they keep the state from before
  // the refused calls.
  const terminal::Screen before = terminal::TheScreen();
  const kit::WindowRecord record = kit::TheKit().WindowTable[2];
  struct Refused {
    int number;
    Rectangle frame;
    int style;
  };
  // Each entry breaks one rule and is otherwise acceptable. The screen ends at column 79 and row
  // 24, so 80 and 25 are the first values outside. A frame two columns or two rows across leaves
  // nothing between its sides.
  for (const Refused& r : {
           Refused{2, {40, 10, 50, 15}, 2},    // already open
           Refused{33, {40, 10, 50, 15}, 2},   // number above 32
           Refused{-1, {40, 10, 50, 15}, 2},
           Refused{4, {40, 10, 50, 15}, 8},    // style outside the table
           Refused{4, {40, 10, 50, 15}, -1},
           Refused{4, {70, 10, 80, 15}, 2},    // past the right edge
           Refused{4, {40, 20, 50, 25}, 2},    // past the bottom
           Refused{4, {-1, 10, 50, 15}, 2},
           Refused{4, {40, -2, 50, 15}, 2},
           Refused{4, {50, 10, 40, 15}, 2},    // turned inside out
           Refused{4, {40, 10, 41, 15}, 2},    // a frame with no interior
           Refused{4, {40, 10, 50, 11}, 1},
       }) {
    EXPECT_FALSE(kit::OpenWindow(r.number, r.frame, r.style, 0x1F, "x", Save())) << r.number;
  }
  // Far too small for the 11 by 6 cells under the frame. Number, frame and style are good here, so
  // the buffer is the only cause of the refusal.
  std::array<std::uint8_t, 10> small{};
  EXPECT_FALSE(kit::OpenWindow(4, {40, 10, 50, 15}, 2, 0x1F, "", small));
  EXPECT_EQ(FirstDifference(terminal::TheScreen(), before), "");
  EXPECT_EQ(kit::TheKit().OpenCount, 1);
  EXPECT_EQ(kit::TheKit().WindowTable[2].OpenMark, record.OpenMark);
  EXPECT_EQ(kit::TheKit().WindowTable[4].OpenMark, 0);
  // The same frame and style as in the refused calls succeed with a free number and a large enough
  // buffer.
  EXPECT_TRUE(kit::OpenWindow(32, {40, 10, 50, 15}, 2, 0x4F, "", Save()));  // the last number
}

TEST_F(KitTest, ServicesOnAClosedWindowDoNothing) {
  std::array<std::uint8_t, 1> colours{0x1F};
  std::vector<std::string> list{"abc"};
  EXPECT_FALSE(kit::ClearWindow(5));
  EXPECT_FALSE(kit::CloseWindow(5));
  // Number 40 lies past the last window, 32, and must be refused like a closed one.
  EXPECT_FALSE(kit::CloseWindow(40));
  EXPECT_FALSE(kit::WriteList(5, list, 0, 0, colours));
  EXPECT_EQ(FirstDifference(terminal::TheScreen(), PatternScreen()), "");
}

TEST_F(KitTest, NumberZeroIsTheCurrentWindow) {
  ASSERT_TRUE(kit::OpenWindow(6, {10, 10, 20, 15}, 2, 0x4F, "", Save()));
  // Opening window 6 did not make it the current one; CurrentWindow has to be set separately. With
  // record 0 closed as well, the lookup finds nothing.
  EXPECT_EQ(kit::LookUpWindow(0), nullptr);
  kit::TheKit().CurrentWindow = 6;
  EXPECT_EQ(kit::LookUpWindow(0), &kit::TheKit().WindowTable[6]);
  EXPECT_TRUE(kit::CloseWindow(0));
  EXPECT_EQ(FirstDifference(terminal::TheScreen(), PatternScreen()), "");
}

TEST_F(KitTest, ClearBlanksInTheTextColourAndHomesTheCursor) {
  ASSERT_TRUE(kit::OpenWindow(1, {10, 10, 20, 15}, 2, 0x4F, "", Save()));
  kit::WindowRecord& w = kit::TheKit().WindowTable[1];
  kit::PutChar(w, 'Q', 0x12);
  // Changed after the opening, so the clear has to read the record's present colour and not the
  // 0x4F the window was opened with. The character put before it moves the cursor, which makes the
  // homing visible.
  w.TextColor = 0x1F;
  ASSERT_TRUE(kit::ClearWindow(1));
  EXPECT_EQ(w.CursorColumn, 0);
  EXPECT_EQ(w.CursorRow, 0);
  EXPECT_EQ(At(11, 11), (terminal::Cell{' ', 0x1F}));
  // The last interior cell: row 14, column 19, just inside the frame's corner at row 15, column
  // 20.
  EXPECT_EQ(At(14, 19), (terminal::Cell{' ', 0x1F}));
  EXPECT_EQ(At(10, 10).attr, 0x4F);  // the frame stays
}

// The rectangle includes its borders: columns 3 to 6 by rows 2 to 4, 12 cells. The loop covers the
// whole screen, so a changed character or a colour outside the rectangle is caught too.
TEST_F(KitTest, PaintColorChangesOnlyColours) {
  kit::PaintColor({3, 2, 6, 4}, 0x70);
  const terminal::Screen pattern = PatternScreen();
  for (int row = 0; row < terminal::kRows; ++row) {
    for (int column = 0; column < terminal::kColumns; ++column) {
      const bool inside = row >= 2 && row <= 4 && column >= 3 && column <= 6;
      EXPECT_EQ(At(row, column).ch, pattern.at(row, column).ch);
      EXPECT_EQ(At(row, column).attr, inside ? 0x70 : pattern.at(row, column).attr);
    }
  }
}

TEST_F(KitTest, FindVideoFollowsTheDisplay) {
  kit::FindVideo();
  EXPECT_EQ(kit::TheKit().VideoSegment, kit::kColourSegment);
  terminal::TheScreen().monochrome = true;
  kit::FindVideo();
  EXPECT_EQ(kit::TheKit().VideoSegment, kit::kMonochromeSegment);
  EXPECT_EQ(kit::ActiveHighlightColor(), 0x70);
  kit::TheKit().MonochromeHighlightColor = 0x0F;
  EXPECT_EQ(kit::ActiveHighlightColor(), 0x0F);
  terminal::TheScreen().monochrome = false;
  EXPECT_TRUE(kit::OpenWindow(1, {10, 10, 20, 15}, 2, 0x4F, "", Save()));  // finds it again
  EXPECT_EQ(kit::TheKit().VideoSegment, kit::kColourSegment);
  // MonochromeHighlightColor still holds 0x0F here, so on a colour display the highlight must come
  // from somewhere else.
  EXPECT_EQ(kit::ActiveHighlightColor(), 0x70);
}

}  // namespace
}  // namespace kit_test
