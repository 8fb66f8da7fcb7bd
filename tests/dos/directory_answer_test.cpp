// Directory answers as a Linux user types them: "~" and "~/x" below the
// home directory, "~name", relative answers below the start directory
// whatever is current now, the arj program's own file as its directory,
// and the answers that fail: no such user, no home on a drive, a climb
// above the root.
#include <pwd.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "console/directory_answer.h"
#include "console/held_directory.h"
#include "dos/drives.h"
#include "dos/resolver.h"
#include "tests/dos/dos_fixture.h"

namespace {

using dos_test::DosTest;
using dos_test::FailureOf;

constexpr int kPathNotFound = 76;

class DirectoryAnswerTest : public DosTest {
 protected:
  void SetUp() override {
    DosTest::SetUp();
    MakeDir("HOME/alice/arc");
    MakeDir("WORK/arc");
    MakeDir("ELSE");
    MakeDir("BIN");
    Write("BIN/arj", "");
    Write("BIN/other", "");
    env_.Set("HOME", OnC("HOME/alice"));
    ASSERT_EQ(dos::ChangeDirectory("C:\\WORK"), dos::ErrorNumber::None);
    start_ = console::HoldCurrentDirectory();
    // The program has moved on since it started.
    ASSERT_EQ(dos::ChangeDirectory("C:\\ELSE"), dos::ErrorNumber::None);
  }

  // The directory an answer means, or "error N".
  std::string Meant(std::string_view answer, std::string_view program = {}) {
    std::string meant;
    const int error = FailureOf([&] { meant = console::DirectoryOfAnswer(answer, start_, program); });
    EXPECT_EQ(dos::CurrentDirectory('C'), "ELSE") << answer << ": the current directory moved";
    return error ? "error " + std::to_string(error) : meant;
  }

  console::HeldDirectory start_;
};

struct AnswerCase {
  const char* answer;
  const char* program;  // "" for a directory question
  const char* meant;    // the DOS path, or "error N"
};

TEST_F(DirectoryAnswerTest, Table) {
  const AnswerCase cases[] = {
      // The home directory, as a shell reads "~".
      {"~", "", "C:\\HOME\\ALICE"},
      {"~/arc", "", "C:\\HOME\\ALICE\\ARC"},
      {"~\\ARC", "", "C:\\HOME\\ALICE\\ARC"},
      {"~/", "", "C:\\HOME\\ALICE"},
      {"~/new", "", "C:\\HOME\\ALICE\\NEW"},
      {"~/no/such", "", "C:\\HOME\\ALICE\\no/such"},
      {"~/../../..", "", "error 76"},
      {"~nosuchuser7/x", "", "error 76"},
      // Relative answers below the start directory, not the current one.
      {"arc", "", "C:\\WORK\\ARC"},
      {"ARC", "", "C:\\WORK\\ARC"},
      {".\\arc", "", "C:\\WORK\\ARC"},
      {"  arc", "", "C:\\WORK\\ARC"},
      {".", "", "C:\\WORK"},
      {"..\\ELSE", "", "C:\\ELSE"},
      {"NEW", "", "C:\\WORK\\NEW"},
      {"NO\\SUCH", "", "C:\\WORK\\NO\\SUCH"},
      {"..\\..\\..\\..", "", "error 76"},
      // Answers with a drive or a root stand as typed.
      {"C:\\WORK\\ARC", "", "C:\\WORK\\ARC"},
      {"c:\\work\\arc", "", "c:\\work\\arc"},
      {"\\WORK", "", "\\WORK"},
      {"/bin/arj", "", "/bin/arj"},
      {"D:ARC", "", "D:ARC"},
      {"", "", ""},
      {"   ", "", "   "},
      // The arj question: the program's own file means its directory.
      {"C:\\BIN\\ARJ", "ARJ", "C:\\BIN"},
      {"c:\\bin\\arj", "ARJ", "C:\\BIN"},
      {"/bin/arj", "ARJ", "C:\\BIN"},
      {"..\\BIN\\ARJ", "ARJ", "C:\\BIN"},
      {"C:\\BIN", "ARJ", "C:\\BIN"},
      {"C:\\BIN\\OTHER", "ARJ", "C:\\BIN\\OTHER"},
      {"C:\\BIN\\ARJ\\", "ARJ", "C:\\BIN\\ARJ\\"},
      {"C:\\NO\\ARJ", "ARJ", "C:\\NO\\ARJ"},
      {"~/arc", "ARJ", "C:\\HOME\\ALICE\\ARC"},
  };
  for (const AnswerCase& c : cases) EXPECT_EQ(Meant(c.answer, c.program), c.meant) << "answer \"" << c.answer << "\"";
}

// HOME unset or empty: the user database's home, never the root; a home
// that lies on no drive is no directory of the DOS view.
TEST_F(DirectoryAnswerTest, HomeWithoutHome) {
  const passwd* self = getpwuid(getuid());
  ASSERT_NE(self, nullptr);
  const std::string name = self->pw_name;
  const std::string ownHome = self->pw_dir;
  MapDrives("E=/");
  const std::optional<std::string> expected = dos::DosPathOfHost(ownHome);
  ASSERT_TRUE(expected.has_value());
  std::string upperName = name;
  for (char& c : upperName) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

  for (const char* home : {"", "relative/dir"}) {
    env_.Set("HOME", home);
    EXPECT_EQ(Meant("~"), *expected) << "HOME=" << home;
  }
  env_.Unset("HOME");
  EXPECT_EQ(Meant("~"), *expected);
  // A named user, as the settings file keeps the name: upper-cased.
  EXPECT_EQ(Meant("~" + name), *expected);
  EXPECT_EQ(Meant("~" + upperName), *expected);

  MapDrives("");
  env_.Set("HOME", "/");
  EXPECT_EQ(Meant("~/x"), "error " + std::to_string(kPathNotFound)) << "the host root lies on no drive";
}

// The start directory gone: a relative answer has nothing to lie below.
TEST_F(DirectoryAnswerTest, ARelativeAnswerNeedsTheStartDirectory) {
  ASSERT_EQ(rmdir(OnC("WORK/arc").c_str()), 0);
  ASSERT_EQ(rmdir(OnC("WORK").c_str()), 0);
  EXPECT_EQ(Meant("arc"), "error " + std::to_string(kPathNotFound));
  EXPECT_EQ(Meant("C:\\ELSE"), "C:\\ELSE");
}

}  // namespace
