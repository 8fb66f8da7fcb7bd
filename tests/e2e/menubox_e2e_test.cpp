// The menu box on a real terminal: the menu box demo (demo/menubox_demo.cpp)
// runs in a pseudo-terminal; keys and mouse reports go in as a terminal
// sends them and the screen is read back cell by cell.
//
// The demo shows the menu program's box over a field of dots (code 250,
// dark grey on black, rows 6-14), then "Choice=<n> ExitKeys=<n>" on row 20
// and "Any key ends the demo." on row 22, and waits for a key. Rows and columns here count from 1; the mouse
// helpers take the kit's cells, counted from 0.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/binaries.h"
#include "tests/support/pty_terminal.h"

namespace {

using test_support::BinaryPath;
using test_support::PtyTerminal;

constexpr int kTitleRow = 6;
constexpr int kResultRow = 20;
constexpr int kLeft = 22, kRight = 61;  // the frame's columns
constexpr int kBottom = 14;
const std::string kTitle = "╡ Vorn Arj Main Command Menu ╞";

// Terminal row of item k, and the kit's row for the mouse.
int ItemRow(int k) { return kTitleRow + k; }
int KitRow(int row) { return row - 1; }

std::string DotsRow() {
  std::string row;
  for (int i = 0; i < 80; ++i) row += "·";
  return row;
}

int Highlighted(const PtyTerminal& term);

std::unique_ptr<PtyTerminal> StartDemo(std::vector<std::string> env = {}) {
  auto term = std::make_unique<PtyTerminal>(
      PtyTerminal::Options{.argv = {BinaryPath("menubox_demo")}, .env = std::move(env)});
  // A frame may come in several reads: wait for its last cells too.
  EXPECT_TRUE(term->WaitFor([&] {
    return term->CellsText(kTitleRow, 27, 30) == kTitle && term->Glyph(kBottom, kRight) == U'╝' &&
           Highlighted(*term) == 1;
  })) << term->Dump();
  return term;
}

// The item whose interior row shows black on light grey; 0 for none. One
// cell may be the mouse pointer, shown with its colours swapped.
int Highlighted(const PtyTerminal& term) {
  int found = 0;
  for (int k = 1; k <= 7; ++k) {
    int lit = 0;
    for (int col = kLeft + 1; col < kRight; ++col) {
      lit += term.Fg(ItemRow(k), col) == 0 && term.Bg(ItemRow(k), col) == 7;
    }
    if (lit >= kRight - kLeft - 2) found = found == 0 ? k : -1;
  }
  return found;
}

bool WaitForHighlight(PtyTerminal& term, int k) {
  return term.WaitFor([&] { return Highlighted(term) == k; });
}

// Waits for the result line, checks that the box is gone, ends the demo.
std::string FinishAndReadResult(PtyTerminal& term) {
  EXPECT_TRUE(term.WaitForText(22, 1, "Any key ends the demo.")) << term.Dump();
  std::string result = term.RowText(kResultRow);
  result.erase(result.find_last_not_of(' ') + 1);
  for (int row = kTitleRow; row <= kBottom; ++row) {
    EXPECT_EQ(term.RowText(row), DotsRow()) << "row " << row << "\n" << term.Dump();
    EXPECT_EQ(term.Fg(row, kLeft), 8);
    EXPECT_EQ(term.Bg(row, kRight), 0);
  }
  EXPECT_FALSE(term.MouseReportingOn());
  term.Send("q");
  EXPECT_TRUE(term.WaitForExit()) << term.Dump();
  EXPECT_EQ(term.ExitStatus(), 0);
  return result;
}

TEST(MenuBoxTerminal, TheBoxAsTheMenuProgramShowsIt) {
  auto term = StartDemo();
  EXPECT_EQ(term->Glyph(kTitleRow, kLeft), U'╔');
  EXPECT_EQ(term->Glyph(kTitleRow, kRight), U'╗');
  EXPECT_EQ(term->Glyph(kBottom, kLeft), U'╚');
  EXPECT_EQ(term->Glyph(kBottom, kRight), U'╝');
  EXPECT_EQ(term->Glyph(kTitleRow, 23), U'═');
  EXPECT_EQ(term->Glyph(kBottom, 40), U'═');
  for (int row = kTitleRow + 1; row < kBottom; ++row) {
    EXPECT_EQ(term->Glyph(row, kLeft), U'║');
    EXPECT_EQ(term->Glyph(row, kRight), U'║');
    EXPECT_EQ(term->Fg(row, kLeft), 15);
    EXPECT_EQ(term->Bg(row, kLeft), 4);
  }
  EXPECT_EQ(term->CellsText(ItemRow(7), 23, 38), "  7} Quit Vorn Arj And Return To Dos  ");
  EXPECT_EQ(term->CellsText(ItemRow(2), 23, 38), "  2} Arj File to Extract              ");
  EXPECT_EQ(term->Fg(ItemRow(2), 30), 15);
  EXPECT_EQ(term->Bg(ItemRow(2), 60), 1);
  EXPECT_EQ(Highlighted(*term), 1);
  // The cells beside the box are untouched.
  EXPECT_EQ(term->Glyph(kTitleRow, kLeft - 1), U'·');
  EXPECT_EQ(term->Glyph(kBottom, kRight + 1), U'·');
  EXPECT_TRUE(term->MouseReportingOn());
  term->Enter();
  EXPECT_EQ(FinishAndReadResult(*term), "Choice=1 ExitKeys=0");
}

TEST(MenuBoxTerminal, ArrowKeysAndDigits) {
  auto term = StartDemo();
  term->Down();
  term->Down();
  EXPECT_TRUE(WaitForHighlight(*term, 3)) << term->Dump();
  term->Text("6");
  EXPECT_TRUE(WaitForHighlight(*term, 6)) << term->Dump();
  term->Up();
  EXPECT_TRUE(WaitForHighlight(*term, 5)) << term->Dump();
  term->End();
  EXPECT_TRUE(WaitForHighlight(*term, 7)) << term->Dump();
  term->Down();
  EXPECT_TRUE(WaitForHighlight(*term, 1)) << term->Dump();
  term->Text("4");
  EXPECT_TRUE(WaitForHighlight(*term, 4)) << term->Dump();
  term->Enter();
  EXPECT_EQ(FinishAndReadResult(*term), "Choice=4 ExitKeys=0");
}

TEST(MenuBoxTerminal, EscLeavesWithItsCode) {
  auto term = StartDemo();
  term->Esc();
  EXPECT_EQ(FinishAndReadResult(*term), "Choice=0 ExitKeys=283");
}

TEST(MenuBoxTerminal, ClickPicksTheItem) {
  auto term = StartDemo();
  term->MouseSgr(true, 0, KitRow(ItemRow(5)), 35);
  EXPECT_TRUE(WaitForHighlight(*term, 5)) << term->Dump();
  term->MouseSgr(false, 0, KitRow(ItemRow(5)), 35);
  EXPECT_EQ(FinishAndReadResult(*term), "Choice=5 ExitKeys=0");
}

TEST(MenuBoxTerminal, ClickInTheOldReportForm) {
  auto term = StartDemo();
  term->MouseX10(0, KitRow(ItemRow(2)), 30);
  EXPECT_TRUE(WaitForHighlight(*term, 2)) << term->Dump();
  term->MouseX10(3, KitRow(ItemRow(2)), 30);
  EXPECT_EQ(FinishAndReadResult(*term), "Choice=2 ExitKeys=0");
}

TEST(MenuBoxTerminal, PressAndReleaseInOneReadOnlyMovesTheHighlight) {
  auto term = StartDemo();
  std::string both;
  both += "\x1b[<0;31;" + std::to_string(ItemRow(3)) + "M";
  both += "\x1b[<0;31;" + std::to_string(ItemRow(3)) + "m";
  term->Send(both);
  EXPECT_TRUE(WaitForHighlight(*term, 3)) << term->Dump();
  term->Enter();
  EXPECT_EQ(FinishAndReadResult(*term), "Choice=3 ExitKeys=0");
}

TEST(MenuBoxTerminal, DragOffTheBoxSelectsNothing) {
  auto term = StartDemo();
  term->MouseSgr(true, 0, KitRow(ItemRow(4)), 30);
  EXPECT_TRUE(WaitForHighlight(*term, 4)) << term->Dump();
  term->Send("\x1b[<32;31;20M");  // motion with the left button held, off the box
  EXPECT_TRUE(WaitForHighlight(*term, 0)) << term->Dump();
  term->MouseSgr(false, 0, 19, 30);
  term->Enter();
  EXPECT_EQ(FinishAndReadResult(*term), "Choice=0 ExitKeys=0");
}

TEST(MenuBoxTerminal, PointerIsAnInvertedCellWhileShown) {
  auto term = StartDemo();
  // Row 3, column 6: a blank in light grey on black.
  term->MouseMove(2, 5);
  EXPECT_TRUE(term->WaitFor([&] { return term->Fg(3, 6) == 0 && term->Bg(3, 6) == 7; }))
      << test_support::DescribeCell(*term, 3, 6);
  EXPECT_EQ(Highlighted(*term), 1);  // moving without a button moves no highlight
  term->MouseMove(KitRow(ItemRow(2)), 40);
  EXPECT_TRUE(term->WaitFor([&] {
    return term->Fg(3, 6) == 7 && term->Bg(3, 6) == 0 && term->Fg(ItemRow(2), 41) == 1 &&
           term->Bg(ItemRow(2), 41) == 7;
  })) << test_support::DescribeCell(*term, ItemRow(2), 41);
  term->Enter();
  EXPECT_EQ(FinishAndReadResult(*term), "Choice=1 ExitKeys=0");
  // The program hid the pointer after the box.
  EXPECT_EQ(term->Bg(ItemRow(2), 41), 0);
}

TEST(MenuBoxTerminal, WithoutAMouseReportsAreIgnored) {
  auto term = StartDemo({"VORN_MOUSE=0"});
  EXPECT_FALSE(term->MouseReportingOn());
  term->MouseSgr(true, 0, KitRow(ItemRow(5)), 35);
  term->MouseSgr(false, 0, KitRow(ItemRow(5)), 35);
  term->Down();
  EXPECT_TRUE(WaitForHighlight(*term, 2)) << term->Dump();
  term->Enter();
  EXPECT_EQ(FinishAndReadResult(*term), "Choice=2 ExitKeys=0");
}

TEST(MenuBoxTerminal, ReportsOffTheScreenOrUnknownAreHarmless) {
  auto term = StartDemo();
  term->Send("\x1b[<0;500;300M\x1b[<0;500;300m");  // far outside the screen
  term->Send("\x1b[<0;0;0M\x1b[<0;0;0m");          // before the first cell
  term->Send("\x1b[<99;1;1M\x1b[<;;M\x1b[<0;1;1m");  // forms the decoder does not know
  // Once the pointer shows at row 3, column 6, every report before it has
  // been looked at: the presses took the highlight away (mouse used, pointer
  // off the items), and End brings it back.
  term->MouseMove(2, 5);
  EXPECT_TRUE(term->WaitFor([&] { return term->Bg(3, 6) == 7 && Highlighted(*term) == 0; }))
      << term->Dump();
  term->End();
  EXPECT_TRUE(WaitForHighlight(*term, 7)) << term->Dump();
  term->Enter();
  EXPECT_EQ(FinishAndReadResult(*term), "Choice=7 ExitKeys=0");
}

}  // namespace
