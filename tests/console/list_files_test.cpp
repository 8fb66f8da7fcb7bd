// ListFiles on the in-memory screen: the heading, 18-character entries
// four a line, the free-space line, and the error after the heading.
#include <sys/stat.h>

#include "console/console.h"
#include "console/file_commands.h"
#include "console/listing.h"
#include "terminal/screen.h"
#include "tests/support/dos_fixture.h"

namespace {

using dos_test::DosTest;
using dos_test::FailureOf;

std::string Row(int row) {
  std::string text;
  for (int column = 0; column < terminal::kColumns; ++column) {
    text.push_back(static_cast<char>(terminal::TheScreen().at(row - 1, column).ch));
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

class ListFilesTest : public DosTest {
 protected:
  void SetUp() override {
    DosTest::SetUp();
    console::ClearScreen();
  }
  // Whether `line` is " 123 Bytes free" with C:'s free space, worked out
  // without the DOS view.
  testing::AssertionResult IsFreeLine(const std::string& line) const {
    const std::string tail = " Bytes free";
    if (line.size() <= tail.size() + 1 || line.front() != ' ' || !line.ends_with(tail))
      return testing::AssertionFailure() << "not a free-space line: '" << line << "'";
    const std::string digits = line.substr(1, line.size() - 1 - tail.size());
    if (digits.find_first_not_of("0123456789") != std::string::npos)
      return testing::AssertionFailure() << "not a number of bytes: '" << line << "'";
    return dos_test::IsFreeSpaceOf(std::stoull(digits), OnC(""));
  }
};

TEST_F(ListFilesTest, FiveFilesAtTheRoot) {
  for (const char* name : {"a.txt", "b", "c.doc", "d.bat", "e.cfg"}) Write(name, "x");
  console::ListFiles("");
  EXPECT_EQ(Row(1), "C:\\");
  EXPECT_EQ(Row(2), "A       .TXT      " "B                 " "C       .DOC      " "D       .BAT");
  EXPECT_EQ(Row(3), "E       .CFG");
  EXPECT_TRUE(IsFreeLine(Row(4)));
  EXPECT_EQ(console::TheConsole().CursorRow, 4);
  EXPECT_EQ(console::TheConsole().CursorColumn, static_cast<int>(Row(4).size()) + 1);  // no line end
}

TEST_F(ListFilesTest, FourFilesLeaveAnEmptyLine) {
  for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"}) Write(name, "x");
  console::ListFiles("");
  EXPECT_EQ(Row(2), "A       .TXT      " "B       .TXT      " "C       .TXT      " "D       .TXT");
  EXPECT_EQ(Row(3), "");
  EXPECT_TRUE(IsFreeLine(Row(4)));
}

TEST_F(ListFilesTest, EmptyRootPrintsTheHeadingThenFails) {
  EXPECT_EQ(FailureOf([] { console::ListFiles(""); }), 53);
  EXPECT_EQ(Row(1), "C:\\");
  EXPECT_EQ(Row(2), "");
  EXPECT_EQ(console::TheConsole().CursorRow, 2);
}

TEST_F(ListFilesTest, DirectoriesDotEntriesAndTheHeadingOfTheCurrentDirectory) {
  MakeDir("work/Sub");
  Write("work/.hidden", "h");
  Write("work/long file name.txt", "x");
  Write("work/ro.txt", "x");
  ASSERT_EQ(chmod(OnC("work/ro.txt").c_str(), 0444), 0);
  MakeDir("work/rodir");
  ASSERT_EQ(chmod(OnC("work/rodir").c_str(), 0555), 0);
  console::ChangeDir("work");
  console::ListFiles("");
  EXPECT_EQ(Row(1), "C:\\WORK");
  EXPECT_EQ(Row(2), "        .   <DIR> " "        ..  <DIR> " "SUB         <DIR> " "LONGFI~1.TXT");
  // A directory the user cannot write carries the directory attribute
  // alone, as directories do on DOS: <DIR>.
  EXPECT_EQ(Row(3), "RO      .TXT      " "RODIR       <DIR>");
}

TEST_F(ListFilesTest, AnotherDirectoryStillShowsTheCurrentOneInTheHeading) {
  MakeDir("docs");
  Write("docs/x.doc", "x");
  console::ListFiles("DOCS\\");
  EXPECT_EQ(Row(1), "C:\\");
  EXPECT_EQ(Row(2), "        .   <DIR> " "        ..  <DIR> " "X       .DOC");
  console::ClearScreen();
  console::ListFiles("docs\\*.doc");
  EXPECT_EQ(Row(2), "X       .DOC");
}

TEST_F(ListFilesTest, Errors) {
  EXPECT_EQ(FailureOf([] { console::ListFiles("Q:"); }), 68);
  EXPECT_EQ(Row(1), "");  // nothing printed without a drive
  MapDrives("E=" + (dir_ / "absent").string());
  EXPECT_EQ(FailureOf([] { console::ListFiles("E:"); }), 68);  // a drive without its disk
  EXPECT_EQ(Row(1), "");
  EXPECT_EQ(FailureOf([] { console::ListFiles("A|B"); }), 64);
  EXPECT_EQ(FailureOf([] { console::ListFiles("NODIR\\"); }), 53);
  // A missing directory whose full name would pass 129 characters is still
  // on its drive: the heading, then the missing path.
  std::string deep;
  for (int i = 0; i < 15; ++i) deep += "\\NODIRXYZ";
  EXPECT_EQ(FailureOf([&] { console::ListFiles(deep + "\\"); }), 53);
  EXPECT_EQ(Row(1), "C:\\");
}

TEST_F(ListFilesTest, ManyEntriesScrollInsideTheTextWindow) {
  for (int i = 0; i < 120; ++i) Write("F" + std::to_string(1000 + i) + ".TXT", "x");
  console::ListFiles("");
  // 30 full lines, the empty line after them, the free-space line at row 24.
  EXPECT_EQ(Row(22), "F1116   .TXT      " "F1117   .TXT      " "F1118   .TXT      " "F1119   .TXT");
  EXPECT_EQ(Row(23), "");
  EXPECT_TRUE(IsFreeLine(Row(24)));
}

}  // namespace
