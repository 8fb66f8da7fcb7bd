// The extract and compress command lines: plain joins, and the form in
// which item 1 runs them.
#include "console/text.h"
#include "menu/command_lines.h"

#include <gtest/gtest.h>

#include <string>

#include "console/error.h"
#include "tests/support/error_number_printer.h"

namespace menu {
namespace {

// Serves both commands; the two fields with a note change their meaning between extract and
// compress.
struct CommandCase {
  const char* what;
  const char* arjDir;
  const char* archiveDir;
  const char* answer;  // the archive (extract) or the new archive (compress)
  const char* last;    // ExtractDir (extract) or the files answer (compress)
  const char* expected;
  friend void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.what; }
};

class ExtractCommandTest : public testing::TestWithParam<CommandCase> {};

TEST_P(ExtractCommandTest, JoinsThePiecesInOrder) {
  const CommandCase& c = GetParam();
  EXPECT_EQ(ExtractCommand(c.arjDir, c.archiveDir, c.answer, c.last), c.expected) << c.what;
}

// The backslashes between the pieces are added without looking at what is there, hence the doubled
// ones and the odd result for empty pieces. Quotes go around a directory only when a blank stands
// inside it: "C:\MY TOOLS" gets them, while "Work " with its blank at the end does not. The
// closing quote comes before the added backslash.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExtractCommandTest,
    testing::Values(
        CommandCase{"a typical extract", "C:\\ARJ", "C:\\ARC", "TOOLS.ARJ", "C:\\WORK",
                    "C:\\ARJ\\ARJ E C:\\ARC\\TOOLS.ARJ C:\\WORK\\ -i2"},
        CommandCase{"trailing backslashes are doubled", "C:\\ARJ\\", "C:\\ARC\\", "A.ARJ", "C:\\",
                    "C:\\ARJ\\\\ARJ E C:\\ARC\\\\A.ARJ C:\\\\ -i2"},
        CommandCase{"a full-path answer still gets ArchiveDir in front", "C:\\ARJ", "C:\\ARC",
                    "D:\\OTHER\\X.ARJ", "C:\\WORK", "C:\\ARJ\\ARJ E C:\\ARC\\D:\\OTHER\\X.ARJ C:\\WORK\\ -i2"},
        CommandCase{"blanks and mixed case are kept", " c:\\Arj ", "c:\\arc", "  my File.arj", "Work ",
                    " c:\\Arj \\ARJ E c:\\arc\\  my File.arj Work \\ -i2"},
        CommandCase{"all empty", "", "", "", "", "\\ARJ E \\ \\ -i2"},
        CommandCase{"directories with a blank inside are quoted", "C:\\MY TOOLS", "C:\\MY ARCHIVES", "A.ARJ",
                    "C:\\EXTRACTED FILES",
                    "\"C:\\MY TOOLS\"\\ARJ E \"C:\\MY ARCHIVES\"\\A.ARJ \"C:\\EXTRACTED FILES\"\\ -i2"}));

class CompressCommandTest : public testing::TestWithParam<CommandCase> {};

// Differs from the extract in the letter A and in the end: no backslash follows the last piece,
// since it holds files and not a directory.
TEST_P(CompressCommandTest, JoinsThePiecesInOrder) {
  const CommandCase& c = GetParam();
  EXPECT_EQ(CompressCommand(c.arjDir, c.archiveDir, c.answer, c.last), c.expected) << c.what;
}

// With everything empty, two blanks remain before -i2: one from before the files answer and one
// from after it. The files answer is never quoted, so "MY NOTES.TXT" goes in as two words.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompressCommandTest,
    testing::Values(
        CommandCase{"a typical compress", "C:\\ARJ", "C:\\ARC", "NEWDOCS", "C:\\DOCS\\*.DOC",
                    "C:\\ARJ\\ARJ A C:\\ARC\\NEWDOCS C:\\DOCS\\*.DOC -i2"},
        CommandCase{"trailing backslashes are doubled", "C:\\USR\\BIN\\", "C:\\ARC\\", "N", "*.*",
                    "C:\\USR\\BIN\\\\ARJ A C:\\ARC\\\\N *.* -i2"},
        CommandCase{"the files answer goes in as typed", "C:\\ARJ", "C:\\ARC", "new", " a.txt  b.TXT ",
                    "C:\\ARJ\\ARJ A C:\\ARC\\new  a.txt  b.TXT  -i2"},
        CommandCase{"all empty", "", "", "", "", "\\ARJ A \\  -i2"},
        CommandCase{"directories with a blank inside are quoted, answers are not", "C:\\USR\\BIN",
                    "C:\\MY ARCHIVES", "NEW", "MY NOTES.TXT",
                    "C:\\USR\\BIN\\ARJ A \"C:\\MY ARCHIVES\"\\NEW MY NOTES.TXT -i2"}));

// The long piece alone is 5 below the limit. The fixed text and the three single letters add 17
// characters, so only the joined line is too long, by 12.
TEST(CommandLineTest, AJoinPastTheLongestTextFails) {
  const std::string huge(console::kMaxText - 5, 'X');
  try {
    (void)ExtractCommand(huge, "A", "B", "C");
    // Reached only if the join returns; without it a missing error would pass unnoticed.
    FAIL() << "no failure";
  } catch (const console::DosError& error) {
    EXPECT_EQ(error.number(), console::ErrorNumber::IllegalFunctionCall);
  }
}

}  // namespace
}  // namespace menu
