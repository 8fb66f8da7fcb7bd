// The file name rules as a table: drive, current directory, upper case,
// "." and "..", 8.3, and every case of error 64, as every operation takes
// a name (what names nothing yet, below directories that are missing).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dos/resolver.h"
#include "tests/support/dos_fixture.h"
#include "tests/support/file_name.h"

namespace {

struct NameCase {
  std::string name;
  std::string full;  // expected full path; empty: fails with 64
};

// C: is current at C:\WORK\SUB, which holds nothing; D: is at its root;
// E: is no drive. C:'s root holds 13 nested directories ABCDEFGH.
class FileNames : public dos_test::DosTest {
 protected:
  void SetUp() override {
    DosTest::SetUp();
    std::string deep;
    for (int i = 0; i < 13; ++i) deep += "ABCDEFGH/";
    MakeDir(deep);
    MakeDir("WORK/SUB");
    ASSERT_EQ(dos::ChangeDirectory("C:\\WORK\\SUB"), dos::ErrorNumber::None);
  }

  static int Build(const std::string& name, std::string& full) {
    return dos_test::FailureOf([&] { full = test_support::LocateFileName(name).full; });
  }

  static void ExpectCases(const std::vector<NameCase>& cases) {
    for (const NameCase& c : cases) {
      std::string full;
      const int error = Build(c.name, full);
      if (c.full.empty()) {
        EXPECT_EQ(error, 64) << "name \"" << c.name << "\" gave " << full;
      } else {
        EXPECT_EQ(error, 0) << "name \"" << c.name << "\"";
        EXPECT_EQ(full, c.full) << "name \"" << c.name << "\"";
      }
    }
  }
};

TEST_F(FileNames, DriveDirectoryAndCase) {
  ExpectCases({
      {"vornarj.cfg", "C:\\WORK\\SUB\\VORNARJ.CFG"},
      {"C:vornarj.cfg", "C:\\WORK\\SUB\\VORNARJ.CFG"},
      {"c:\\vorn.bat", "C:\\VORN.BAT"},
      {"/menu/vorn.bat", "C:\\MENU\\VORN.BAT"},
      {"d:x.txt", "D:\\X.TXT"},
      {"D:\\", "D:\\"},
      {"e:x", "E:\\X"},
      {"", "C:\\WORK\\SUB\\"},
      {"C:", "C:\\WORK\\SUB\\"},
      {"docs\\", "C:\\WORK\\SUB\\DOCS\\"},
      {"a/b\\c", "C:\\WORK\\SUB\\A\\B\\C"},
      {"\\\\double\\\\sep", "C:\\DOUBLE\\SEP"},
      {"*.doc", "C:\\WORK\\SUB\\*.DOC"},
      {"a?.*", "C:\\WORK\\SUB\\A?.*"},
      {"\x82t\x82.txt", "C:\\WORK\\SUB\\\x82T\x82.TXT"},  // only a to z change
      {"my file.txt", "C:\\WORK\\SUB\\MY FILE.TXT"},
  });
}

TEST_F(FileNames, DotAndDotDot) {
  ExpectCases({
      {".", "C:\\WORK\\SUB"},
      {"..", "C:\\WORK"},
      {"..\\..", "C:\\"},
      {"..\\..\\..", ""},  // above the root
      {"\\..", ""},
      {"d:..", ""},
      {".\\x\\.\\y", "C:\\WORK\\SUB\\X\\Y"},
      {"x\\..\\y", "C:\\WORK\\SUB\\Y"},
      {"\\a\\b\\..\\..\\c", "C:\\C"},
  });
}

TEST_F(FileNames, EightDotThree) {
  ExpectCases({
      {"\\abcdefgh", "C:\\ABCDEFGH"},
      {"\\abcdefghi", "C:\\ABCDEFGH.I"},        // a dot before the ninth character
      {"\\abcdefghijkl", "C:\\ABCDEFGH.IJK"},   // and the extension cut to 3
      {"\\abc.defg", "C:\\ABC.DEF"},
      {"\\abcdefghij.txt", ""},                 // the inserted dot makes the second
      {"\\abc.de.f", ""},                       // a second dot
      {"\\abc.", "C:\\ABC"},                    // an empty extension is none
      {"\\*.", "C:\\*"},
      {"\\longdirectory\\f", "C:\\LONGDIRE.CTO\\F"},
      {"\\...", ""},
  });
}

TEST_F(FileNames, EveryBadCharacter) {
  for (const char bad : std::string("\"+,:;<=>[]|")) {
    for (const std::string& name : {std::string("\\A") + bad + "B", std::string(1, bad),
                                    std::string("\\ABC.T") + bad, std::string("\\ABCDEFGHIJK") + bad}) {
      std::string full;
      EXPECT_EQ(Build(name, full), 64) << "name " << name;
    }
  }
  for (int control = 1; control < 32; ++control) {
    std::string full;
    EXPECT_EQ(Build("A" + std::string(1, static_cast<char>(control)), full), 64) << "control " << control;
  }
  std::string full;
  EXPECT_EQ(Build(std::string("A\0B", 3), full), 64);
  // The characters just beside the forbidden ones are fine.
  ExpectCases({{"\\a!#$%&'()-@^_`{}~", "C:\\A!#$%&'(.)-@"}, {"\\\x7f\xff", "C:\\\x7f\xff"}});
}

TEST_F(FileNames, DriveLetterNeedsALetter) {
  ExpectCases({{"1:x", ""}, {"::x", ""}, {"ab:c", ""}});
}

TEST_F(FileNames, LengthLimitIs129Characters) {
  std::string base;
  for (int i = 0; i < 13; ++i) base += "\\ABCDEFGH";  // "C:" + 117 characters
  ExpectCases({
      {base + "\\ABCDEF.GH", "C:" + base + "\\ABCDEF.GH"},  // 129
      {base + "\\ABCDEFG.HI", ""},                          // 130
      {base + "\\X\\..\\ABCDEFG.HI", ""},                   // 130 once resolved
      {base + "\\ABCDEFGH\\..\\X", "C:" + base + "\\X"},    // longer only on the way
  });
}

}  // namespace
