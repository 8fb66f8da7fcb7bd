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
#include "dos/name_lookup.h"
#include "dos/names.h"
#include "dos/resolver.h"
#include "tests/support/dos_fixture.h"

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
      {"~", "", "C:\\HOME\\alice"},
      {"~/arc", "", "C:\\HOME\\alice\\arc"},
      {"~\\ARC", "", "C:\\HOME\\alice\\arc"},
      {"~/", "", "C:\\HOME\\alice"},
      {"~/new", "", "C:\\HOME\\alice\\NEW"},
      {"~/no/such", "", "C:\\HOME\\ALICE\\no/such"},
      {"~/../../..", "", "error 76"},
      {"~nosuchuser7/x", "", "error 76"},
      {"~1", "", "C:\\WORK\\~1"},  // an alias, not a user named 1
      {"~12.TXT\\X", "", "C:\\WORK\\~12.TXT\\X"},
      // Relative answers below the start directory, not the current one.
      {"arc", "", "C:\\WORK\\arc"},
      {"ARC", "", "C:\\WORK\\arc"},
      {".\\arc", "", "C:\\WORK\\arc"},
      {"  arc", "", "C:\\WORK\\arc"},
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
      {"~/arc", "ARJ", "C:\\HOME\\alice\\arc"},
  };
  for (const AnswerCase& c : cases) EXPECT_EQ(Meant(c.answer, c.program), c.meant) << "answer \"" << c.answer << "\"";
}

// The command line is upper-cased when it runs, and the interpreter works
// out aliases afresh: a long name is kept where it still names its entry
// upper-cased, and only a name that does not (a sibling differing by case,
// a name without a CP437 form) goes by its alias.
TEST_F(DirectoryAnswerTest, TheMeantPathNamesTheDirectoryUpperCased) {
  MakeDir("WORK/Dup");
  MakeDir("WORK/dup");
  MakeDir("WORK/long directory name");
  MakeDir("WORK/\xE6\x97\xA5\xE6\x9C\xAC");
  const struct {
    const char* answer;
    const char* host;  // below C:'s root
  } cases[] = {{"dup", "WORK/dup"},
               {"Dup", "WORK/Dup"},
               {"long directory name", "WORK/long directory name"},
               {"\xE6\x97\xA5\xE6\x9C\xAC", "WORK/\xE6\x97\xA5\xE6\x9C\xAC"}};
  for (const auto& c : cases) {
    // The user types the alias for a name without a CP437 form.
    std::string answer = c.answer;
    if (answer.front() & 0x80) {
      dos::Resolution typed = dos::ResolvePath("C:\\WORK", {});
      answer = std::string(dos::DosNameOf(typed.location.hostPath(), answer).view());
    }
    const std::string meant = Meant(answer);
    EXPECT_EQ(dos::HostPathAsTyped(dos::UpperAscii(meant)), OnC(c.host)) << c.answer << " meant " << meant;
  }
  EXPECT_EQ(Meant("long directory name"), "C:\\WORK\\long directory name");
}

// HOME unset or empty: the user database's home, never the root; a home
// that lies on no drive is no directory of the DOS view.
TEST_F(DirectoryAnswerTest, HomeWithoutHome) {
  const passwd* self = getpwuid(getuid());
  ASSERT_NE(self, nullptr);
  const std::string name = self->pw_name;
  const std::string ownHome = self->pw_dir;
  MapDrives("E=/");
  std::string upperName = name;
  for (char& c : upperName) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

  const auto hostOf = [&](const std::string& answer) { return dos::HostPathAsTyped(Meant(answer)); };
  for (const char* home : {"", "relative/dir"}) {
    env_.Set("HOME", home);
    EXPECT_EQ(hostOf("~"), ownHome) << "HOME=" << home;
  }
  env_.Unset("HOME");
  EXPECT_EQ(hostOf("~"), ownHome);
  // A named user, as the settings file keeps the name: upper-cased.
  EXPECT_EQ(hostOf("~" + name), ownHome);
  EXPECT_EQ(hostOf("~" + upperName), ownHome);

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

namespace {

// Item 3's files: each word that begins with the home ("~", "~/", "~\")
// is below it; "~name" and every other word stand as typed.
TEST_F(DirectoryAnswerTest, FilesBelowTheHomeAsAShellReadsThem) {
  const std::pair<const char*, const char*> cases[] = {
      {"~/arc/*.txt", "C:\\HOME\\ALICE\\arc/*.txt"},
      {"~", "C:\\HOME\\ALICE"},
      {"~\\A.TXT  ~/B.TXT C.TXT", "C:\\HOME\\ALICE\\A.TXT  C:\\HOME\\ALICE\\B.TXT C.TXT"},
      {" ~/x", " C:\\HOME\\ALICE\\x"},
      {"~alice/x ~1 a~/b", "~alice/x ~1 a~/b"},
  };
  for (const auto& [answer, paths] : cases) EXPECT_EQ(std::string(console::PathsOfAnswer(answer)), paths) << answer;
}

}  // namespace
