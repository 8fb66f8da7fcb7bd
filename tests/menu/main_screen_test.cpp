// The main screen: every row in its place, and what the fit rule of
// PrintLine does to texts too long for the rest of their row.
#include "menu/main_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "menu/program_state.h"
#include "tests/menu/menu_fixture.h"

namespace menu_test {
namespace {


// Paints the main screen on the in-memory console and compares whole rows of 80 bytes with
// expected ones. Each test first fills the program record, since PaintMainScreen takes the names,
// directories and command line from there, then reads the result back through Row. Rows and
// columns count from 1, and expected texts are padded or cut to 80 cells.
std::string At(int column, const std::string& text) {
  std::string row(static_cast<std::size_t>(column - 1), ' ');
  row += text;
  row.resize(80, ' ');
  return row;
}

const std::string kBar(80, '\xDC');
const std::string kBlank(80, ' ');

TEST_F(MenuTest, TheMainScreenRowByRow) {
  // The first name keeps its blanks and case on the screen, the directories come out in capitals
  // with the fourth field's trailing blank kept, and the command line loses its leading blanks.
  menu::TheProgram().ConfigRecord = {"  jo, \"x\"", "last", "c:\\out", "c:\\Arc ", "c:\\arj"};
  menu::TheProgram().CommandLine = "   c:\\arj\\arj e x -i2";
  menu::PaintMainScreen();
  const std::string expected[25] = {
      At(23, " Vorn ARJ Compression Menu Program"),
      At(10, "Written By Lester Q. Vantom, Sysop, Bramlow BBS Quarry, Norva"),
      At(33, "(555)010-4178"),
      kBar, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank, kBlank,
      At(14, "Press Number<1-7> Or Move Mouse And Click On Selection"),
      kBar,
      kBlank,
      At(2, "  jo, \"x\", Here Is The Current Arj Default Set Up"),
      At(2, "Arj Files Will Be Extracted Into Your C:\\OUT Directory"),
      At(2, "Compressed Files Will Be Placed In Your C:\\ARC  Directory"),
      At(2, "ARJ Command Line Is : C:\\ARJ\\ARJ E X -I2"),
      kBar,
      kBlank,
      kBlank,
  };
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(Row(row), expected[row - 1]) << "row " << row << "\n" << ScreenDump();
  // Colours: 9, 15, 12 and 10 on black.
  const struct { int row, column; std::uint8_t attr; } colours[] = {
      {1, 23, 0x09}, {2, 10, 0x09}, {3, 33, 0x09}, {4, 1, 0x0F}, {16, 14, 0x0F}, {17, 80, 0x0F},
      {19, 2, 0x0C}, {20, 2, 0x0A}, {21, 2, 0x0A}, {22, 2, 0x0C}, {23, 1, 0x0F}};
  // One cell stands for its row; the screen's own indices start at 0, hence the subtraction.
  for (const auto& c : colours)
    EXPECT_EQ(terminal::TheScreen().at(c.row - 1, c.column - 1).attr, c.attr) << "row " << c.row;
}

struct FitCase {
  const char* what;
  std::size_t commandLength;  // of the run form
  int commandRow;             // where "ARJ Command Line Is : " stands (0: nowhere)
  int commandColumn;
  int titleRow;               // where the title block starts
  friend void PrintTo(const FitCase& c, std::ostream* os) { *os << c.what; }
};

class CommandRowFitTest : public MenuTest, public testing::WithParamInterface<FitCase> {};

TEST_P(CommandRowFitTest, LongCommandLinesMoveDown) {
  const FitCase& c = GetParam();
  menu::TheProgram().ConfigRecord = {"A", "B", "C", "D", "E"};
  // The two leading blanks do not count towards the fit, so commandLength is exactly what follows
  // the 22-character label.
  menu::TheProgram().CommandLine = "  " + std::string(c.commandLength, 'x');
  menu::PaintMainScreen();
  const std::string shown = "ARJ Command Line Is : " + std::string(c.commandLength, 'X');
  if (c.commandRow) {
    EXPECT_EQ(Row(c.commandRow), At(c.commandColumn, shown).substr(0, 80)) << c.what << "\n" << ScreenDump();
  }
  EXPECT_EQ(Row(c.titleRow), At(10, "Written By Lester Q. Vantom, Sysop, Bramlow BBS Quarry, Norva"))
      << c.what << "\n" << ScreenDump();
  EXPECT_EQ(Row(23), kBar) << c.what;
}

// From column 2 a row has 79 cells, and the label's 22 leave 57. With 58 the text is 80 long and
// moves to row 23, where the bar covers it. With 100 and 138 it is 122 and 160 long, two rows
// either way, so both scroll by one and the bar covers the second row.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandRowFitTest,
    testing::Values(FitCase{"57 characters fit on row 22", 57, 22, 2, 2},
                    FitCase{"58 characters go under the bar of row 23", 58, 0, 0, 2},
                    FitCase{"100 characters scroll the screen up by one", 100, 22, 1, 1},
                    FitCase{"138 characters still scroll by one", 138, 22, 1, 1}));

TEST_F(MenuTest, FiftyEightCharactersLeaveRowTwentyTwoEmpty) {
  menu::TheProgram().ConfigRecord = {"A", "B", "C", "D", "E"};
  menu::TheProgram().CommandLine = std::string(58, 'y');
  menu::PaintMainScreen();
  EXPECT_EQ(Row(22), kBlank) << ScreenDump();
  // The title is still on row 1, so moving down one row did not scroll.
  EXPECT_EQ(Row(1), At(23, " Vorn ARJ Compression Menu Program"));
}

// Forty letters and the 40 characters printed after them make 80, one more than row 19 offers from
// column 2.
TEST_F(MenuTest, ALongFirstNameStartsOnTheNextRow) {
  menu::TheProgram().ConfigRecord = {std::string(40, 'n'), "B", "c", "d", "E"};
  menu::PaintMainScreen();
  EXPECT_EQ(Row(19), kBlank) << ScreenDump();
  // Row 20 is painted over it from column 2; column 1 keeps the name's start.
  EXPECT_EQ(Row(20).substr(0, 40), "nArj Files Will Be Extracted Into Your C");
}

}  // namespace
}  // namespace menu_test
