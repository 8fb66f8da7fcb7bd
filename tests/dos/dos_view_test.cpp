// The DOS view of a host directory tree: drives and current directories,
// host paths for DOS paths and typed paths, find first/next with its
// attributes, order and "." / "..", and entries that are hard to show.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "console/channels.h"
#include "console/file_commands.h"
#include "dos/resolver.h"
#include "tests/support/dos_fixture.h"
#include "tests/support/dos_view.h"
#include "tests/support/error_number_printer.h"
#include "tests/support/processes.h"

namespace {

using dos_test::DosTest;

// Returns just the names, in the order the search gave them, so callers can compare order as well
// as content. A search that fails is reported with its pattern but does not stop the test. Use it
// only for searches that should succeed, even if nothing matches.
std::vector<std::string> NamesFound(std::string_view pattern, std::uint8_t attributes) {
  std::vector<dos::DirEntry> found;
  EXPECT_EQ(test_support::FindFiles(pattern, attributes, found), dos::ErrorNumber::None) << pattern;
  std::vector<std::string> names;
  for (const dos::DirEntry& entry : found) names.push_back(entry.name);
  return names;
}

using Names = std::vector<std::string>;

// The fixture maps C: and D: and nothing else. An empty current directory means the root, while
// nullopt means there is no such drive, so the two must not be confused.
TEST_F(DosTest, DrivesAndTheirCurrentDirectories) {
  EXPECT_EQ(dos::CurrentDrive(), 'C');
  EXPECT_TRUE(dos::DriveExists('C'));
  EXPECT_TRUE(dos::DriveExists('d'));
  EXPECT_FALSE(dos::DriveExists('E'));
  EXPECT_EQ(dos::CurrentDirectory('C'), "");
  EXPECT_EQ(dos::CurrentDirectory('D'), "");
  EXPECT_EQ(dos::CurrentDirectory('E'), std::nullopt);
}

TEST_F(DosTest, StartsInTheWorkingDirectoryInDosNames) {
  MakeDir("Projects/long directory name");
  ASSERT_EQ(chdir(OnC("Projects/long directory name").c_str()), 0);
  // The view takes its starting directory from the process's working directory, so the reset has
  // to follow the chdir. SetUp's own reset saw C:'s root.
  dos::ResetDosView();
  EXPECT_EQ(dos::CurrentDrive(), 'C');
  // The result has neither a drive nor a leading backslash. "Projects" has eight letters and is
  // only upper-cased. "long directory name" loses its blanks, is cut to LONGDI and gets ~1.
  EXPECT_EQ(dos::CurrentDirectory('C'), "PROJECTS\\LONGDI~1");
}

TEST_F(DosTest, WorkingDirectoryOutsideEveryDriveStartsAtTheRoot) {
  ASSERT_EQ(chdir(dir_.path().c_str()), 0);  // above C:'s root
  dos::ResetDosView();
  EXPECT_EQ(dos::CurrentDirectory('C'), "");
  EXPECT_EQ(test_support::HostPath("C:\\X"), OnC("X"));
  char buffer[PATH_MAX];
  // The process itself must have been moved to C:'s root too, or relative host paths would
  // disagree with the view. OnC resolves symbolic links, as getcwd does, so the two strings can be
  // compared.
  EXPECT_EQ(std::string(getcwd(buffer, sizeof buffer)), OnC(""));
}

TEST_F(DosTest, ChangeDirectoryKeepsOneDirectoryPerDriveAndNeverTheDrive) {
  MakeDir("work/sub");
  dir_.MakeDir("D/Data");
  EXPECT_EQ(dos::ChangeDirectory("work\\sub"), dos::ErrorNumber::None);
  EXPECT_EQ(dos::CurrentDirectory('C'), "WORK\\SUB");
  char buffer[PATH_MAX];
  EXPECT_EQ(std::string(getcwd(buffer, sizeof buffer)), std::filesystem::canonical(OnC("work/sub")).string());

  // Naming another drive changes only the directory remembered for that drive. The current drive,
  // C:'s directory and the process's working directory all stay as they were, which the next four
  // checks confirm.
  EXPECT_EQ(dos::ChangeDirectory("D:\\DATA"), dos::ErrorNumber::None);
  EXPECT_EQ(dos::CurrentDrive(), 'C');
  EXPECT_EQ(dos::CurrentDirectory('D'), "DATA");
  EXPECT_EQ(dos::CurrentDirectory('C'), "WORK\\SUB");
  EXPECT_EQ(std::string(getcwd(buffer, sizeof buffer)), std::filesystem::canonical(OnC("work/sub")).string());

  EXPECT_EQ(dos::ChangeDirectory(".."), dos::ErrorNumber::None);
  EXPECT_EQ(dos::CurrentDirectory('C'), "WORK");
  // A forward slash is accepted as a separator, and alone it means the root of the current drive.
  EXPECT_EQ(dos::ChangeDirectory("/"), dos::ErrorNumber::None);
  EXPECT_EQ(dos::CurrentDirectory('C'), "");
}

TEST_F(DosTest, ChangeDirectoryErrors) {
  Write("file.txt", "x");
  EXPECT_EQ(dos::ChangeDirectory("nowhere"), dos::ErrorNumber::PathNotFound);
  EXPECT_EQ(dos::ChangeDirectory("file.txt"), dos::ErrorNumber::PathNotFound);
  EXPECT_EQ(dos::ChangeDirectory(".."), dos::ErrorNumber::PathNotFound);  // above the root
  EXPECT_EQ(dos::ChangeDirectory("Q:\\"), dos::ErrorNumber::PathNotFound);
  EXPECT_EQ(dos::ChangeDirectory(""), dos::ErrorNumber::PathNotFound);
  // None of the failed changes above may have moved the current directory, not even the ".." tried
  // at the root.
  EXPECT_EQ(dos::CurrentDirectory('C'), "");
}

TEST_F(DosTest, TypedPathsMatchLongNamesWholeIgnoringCase) {
  MakeDir("Downloads/My Files");
  EXPECT_EQ(dos::ChangeDirectory("\\downloads\\my files"), dos::ErrorNumber::None);
  // Whatever spelling was typed, the current directory is kept in DOS names. "Downloads" has nine
  // letters and becomes DOWNLO~1. "My Files" would fit without its blank, but dropping a character
  // already calls for an alias, MYFILE~1.
  EXPECT_EQ(dos::CurrentDirectory('C'), "DOWNLO~1\\MYFILE~1");
  EXPECT_EQ(dos::ChangeDirectory("C:/DOWNLOADS"), dos::ErrorNumber::None);
  EXPECT_EQ(dos::CurrentDirectory('C'), "DOWNLO~1");
  // Typed relative to DOWNLO~1, the long name and the alias both lead to the same entry, and the
  // answer carries the host's own spelling.
  EXPECT_EQ(dos::HostPathAsTyped("MY FILES"), OnC("Downloads/My Files"));
  EXPECT_EQ(dos::HostPathAsTyped("myfile~1"), OnC("Downloads/My Files"));
  // A file name that is not there is taken as it stands.
  EXPECT_EQ(dos::HostPathAsTyped("\\downloads\\new.txt"), OnC("Downloads/new.txt"));
  // Only the last part of a typed path may be missing. A missing directory before it gives no path
  // at all.
  EXPECT_EQ(dos::HostPathAsTyped("\\nowhere\\new.txt"), std::nullopt);
}

TEST_F(DosTest, HostPathsOfFullDosPaths) {
  MakeDir("Docs");
  Write("Docs/a.doc", "a");
  Write("Docs/Report 2024.doc", "r");
  EXPECT_EQ(test_support::HostPath("C:\\"), OnC(""));
  EXPECT_EQ(test_support::HostPath("C:\\DOCS\\A.DOC"), OnC("Docs/a.doc"));
  EXPECT_EQ(test_support::HostPath("C:\\DOCS\\REPORT~1.DOC"), OnC("Docs/Report 2024.doc"));
  EXPECT_EQ(test_support::HostPath("C:\\DOCS\\NEW.TXT"), OnC("Docs/NEW.TXT"));  // created with its DOS name
  EXPECT_EQ(test_support::HostPath("C:\\DOCS\\A.DOC\\X"), std::nullopt);       // a file is no directory
  EXPECT_EQ(test_support::HostPath("C:\\NODIR\\X"), std::nullopt);
  EXPECT_EQ(test_support::HostPath("Q:\\X"), std::nullopt);
}

TEST_F(DosTest, FindOrderAttributesAndDotEntries) {
  MakeDir("dir/sub");
  Write("dir/b.txt", "bb");
  Write("dir/A.TXT", "a");
  Write("dir/.hidden", "h");
  Write("dir/ro.txt", "r");
  ASSERT_EQ(chmod(OnC("dir/ro.txt").c_str(), 0444), 0);

  // With no attributes asked for, directories and hidden entries are left out, but a read-only
  // file is still listed.
  EXPECT_EQ(NamesFound("C:\\DIR\\*.*", 0), (Names{"A.TXT", "B.TXT", "RO.TXT"}));
  EXPECT_EQ(NamesFound("C:\\DIR\\*.*", dos::kDirectory), (Names{".", "..", "A.TXT", "B.TXT", "RO.TXT", "SUB"}));
  // HIDDEN~1 comes before A.TXT because the order is that of the host names, and the dot of
  // ".hidden" sorts before "A". Sorting by DOS name would put it after B.TXT.
  EXPECT_EQ(NamesFound("C:\\DIR\\*.*", dos::kDirectory | dos::kHidden),
            (Names{".", "..", "HIDDEN~1", "A.TXT", "B.TXT", "RO.TXT", "SUB"}));
  // One "?" stands for a single character here, so RO.TXT does not match.
  EXPECT_EQ(NamesFound("C:\\DIR\\?.TXT", 0), (Names{"A.TXT", "B.TXT"}));
  EXPECT_EQ(NamesFound("C:\\DIR\\b.txt", 0), (Names{"B.TXT"}));
  EXPECT_EQ(NamesFound("C:\\*.*", dos::kDirectory), (Names{"DIR"}));  // no dot entries at a root

  std::vector<dos::DirEntry> found;
  ASSERT_EQ(test_support::FindFiles("C:\\DIR\\*.*", dos::kDirectory | dos::kHidden, found), dos::ErrorNumber::None);
  for (const dos::DirEntry& entry : found) {
    const std::uint8_t expected = entry.name == "." || entry.name == ".." || entry.name == "SUB" ? dos::kDirectory
                                  : entry.name == "RO.TXT"                                      ? dos::kReadOnly
                                  : entry.name == "HIDDEN~1"                                    ? dos::kHidden
                                                                                                : 0;
    EXPECT_EQ(entry.attributes, expected) << entry.name;
  }
  // Index 4 is B.TXT, after ".", "..", HIDDEN~1 and A.TXT. Its size is the two bytes written
  // above.
  EXPECT_EQ(found[4].size, 2u);
  EXPECT_EQ(found[4].hostPath, OnC("dir/b.txt"));
  // The host path of ".." is that of the parent directory, here C:'s root.
  EXPECT_EQ(found[1].hostPath, OnC(""));
}

// The order of a listing is the bytewise order of the host names, however
// long the part they share and whatever bytes follow it.
TEST_F(DosTest, ListingsAreInTheBytewiseOrderOfHostNames) {
  // Several names share exactly 8 or 15 bytes, and others go on with a blank, a digit or a byte
  // above 0x7f. Bytes count as unsigned, so "a\x7f" comes before "a\xc3\xa9", and "abcdefgh0"
  // before "abcdefghijklmno", with "abcdefgh\xc3\xa9" after both.
  const std::vector<std::string> names = {
      "b", "a", "ab", "A", "a\xc3\xa9", "a\x7f", "abcdefgh", "abcdefgh0", "abcdefgh\xc3\xa9", "abcdefgh ",
      "abcdefghijklmnop", "abcdefghijklmnoq", "abcdefghijklmno", "~", "\xef\xbc\xa1", "long file name 12.txt",
      "long file name 2.txt", "long file name 102.txt"};
  for (const std::string& name : names) Write("order/" + name, "");
  std::vector<dos::DirEntry> found;
  ASSERT_EQ(dos::FindFilesIn(OnC("order"), "*.*", 0, false, found), dos::ErrorNumber::None);
  std::vector<std::string> listed;
  // The prefix removed includes the slash after the directory, so what is left is the bare host
  // name.
  for (const dos::DirEntry& entry : found) listed.push_back(entry.hostPath.substr(OnC("order/").size()));
  std::vector<std::string> sorted = names;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(listed, sorted);

  // A directory large enough to be sorted in parts by several threads.
  std::vector<std::string> many;
  // A fixed seed gives the same names on every run. The unsigned arithmetic wraps around, which is
  // well defined.
  std::uint32_t seed = 12345;
  for (int i = 0; i < 20000; ++i) {
    seed = seed * 1103515245 + 12345;
    many.push_back("f" + std::to_string(seed % 100000) + "-" + std::to_string(i % 7) + (i % 3 ? ".txt" : ""));
  }
  MakeDir("many");
  for (const std::string& name : many) {
    const int fd = open(OnC("many/" + name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    // Each file is closed at once, since thousands of open descriptors could exceed the process's
    // limit.
    close(fd);
  }
  // The vector still holds the entries of the first search, so the comparison below also needs the
  // search to replace them rather than add to them.
  ASSERT_EQ(dos::FindFilesIn(OnC("many"), "*.*", 0, false, found), dos::ErrorNumber::None);
  listed.clear();
  for (const dos::DirEntry& entry : found) listed.push_back(entry.hostPath.substr(OnC("many/").size()));
  std::sort(many.begin(), many.end());
  // The generator can make the same name twice. Opening it again just reuses the file, so the
  // directory holds it once and the expected list must too.
  many.erase(std::unique(many.begin(), many.end()), many.end());
  EXPECT_EQ(listed, many);
}

TEST_F(DosTest, FindErrors) {
  Write("file.txt", "x");
  std::vector<dos::DirEntry> found;
  // A search in a missing directory, or below a file, fails with FileNotFound, where
  // ChangeDirectory reports PathNotFound. A search in a real directory that matches nothing
  // succeeds with an empty list.
  EXPECT_EQ(test_support::FindFiles("C:\\NODIR\\*.*", 0, found), dos::ErrorNumber::FileNotFound);
  EXPECT_EQ(test_support::FindFiles("C:\\FILE.TXT\\*.*", 0, found), dos::ErrorNumber::FileNotFound);
  EXPECT_EQ(test_support::FindFiles("C:\\*.XYZ", 0, found), dos::ErrorNumber::None);
  EXPECT_TRUE(found.empty());
}

TEST_F(DosTest, UnreadableDirectoryIsAnAccessError) {
  if (const std::string why = test_support::WhyOrdinaryUserCannotReach(dir_.path()); !why.empty()) GTEST_SKIP() << why;
  MakeDir("locked");
  Write("locked/inside.txt", "x");
  ASSERT_EQ(chmod(OnC("locked").c_str(), 0311), 0);  // may be entered, not read
  const auto search = [] {
    std::vector<dos::DirEntry> found;
    return static_cast<int>(test_support::FindFiles("C:\\LOCKED\\*.*", 0, found));
  };
  // Permission bits do not stop root, so the search runs as an ordinary user. When root made the
  // tree, that user must be able to pass through the directories above "locked", or the search
  // would fail for the wrong reason.
  if (geteuid() == 0) {
    ASSERT_EQ(chmod(dir_.path().c_str(), 0711), 0);
    ASSERT_EQ(chmod(OnC("").c_str(), 0755), 0);
  }
  EXPECT_EQ(dos_test::AsOrdinaryUser(search), 75);
}

TEST_F(DosTest, NamesThatCannotBeShownAreListedByTheirAlias) {
  Write("bad\xff\x1b[2J.txt", "1");   // invalid UTF-8 and an escape sequence
  Write("tab\there.txt", "2");
  Write("\xe6\x97\xa5\xe6\x9c\xac.txt", "3");
  Write("caf\xc3\xa9.txt", "4");
  const Names names = NamesFound("C:\\*.*", 0);
  // The invalid byte, the escape and the bracket are dropped, leaving BAD2J, and the tab goes from
  // TABHER~1. CP437 has the accented letter, so that name needs no alias. The last name has no
  // usable character in its base, so only the number remains.
  EXPECT_EQ(names, (Names{"BAD2J~1.TXT", "CAF\x82.TXT", "TABHER~1.TXT", "~1.TXT"}));
  for (const std::string& name : names) {
    // The unsigned type matters: 0x82 held in a signed char would be negative and fail this check.
    for (const unsigned char c : name) EXPECT_GE(c, 32) << "raw byte in " << name;
  }
  // Each opens by the name shown.
  EXPECT_EQ(test_support::HostPath("C:\\BAD2J~1.TXT"), OnC("bad\xff\x1b[2J.txt"));
  EXPECT_EQ(test_support::HostPath("C:\\CAF\x82.TXT"), OnC("caf\xc3\xa9.txt"));
}

TEST_F(DosTest, BrokenSymbolicLinksAreFiles) {
  ASSERT_EQ(symlink(OnC("missing").c_str(), OnC("dangling").c_str()), 0);
  // A link to itself can never be resolved, unlike the first link, which simply has no target.
  // Both must still be listed.
  ASSERT_EQ(symlink(OnC("loop").c_str(), OnC("loop").c_str()), 0);
  MakeDir("real");
  ASSERT_EQ(symlink(OnC("real").c_str(), OnC("linked").c_str()), 0);
  std::vector<dos::DirEntry> found;
  ASSERT_EQ(test_support::FindFiles("C:\\*.*", dos::kDirectory, found), dos::ErrorNumber::None);
  ASSERT_EQ(found.size(), 4u);
  EXPECT_EQ(found[0].name, "DANGLING");
  EXPECT_EQ(found[0].attributes & dos::kDirectory, 0);
  EXPECT_EQ(found[1].name, "LINKED");
  // A link that does resolve takes the attributes of its target, so it counts as a directory.
  EXPECT_EQ(found[1].attributes, dos::kDirectory);
  EXPECT_EQ(found[2].name, "LOOP");
}

TEST_F(DosTest, ListingsFollowChangesMadeBehindTheirBack) {
  Write("a.txt", "a");
  EXPECT_EQ(NamesFound("C:\\*.*", 0), (Names{"A.TXT"}));
  Write("b.txt", "b");  // not through the DOS view, no cache invalidation
  // There is no reset between the two searches, so the second has to notice the new file by
  // itself.
  EXPECT_EQ(NamesFound("C:\\*.*", 0), (Names{"A.TXT", "B.TXT"}));
}

// The free space of the disk that holds the drive's current directory:
// under C:'s root, a directory on another disk (a memory disk where there
// is one) gives that disk's.
TEST_F(DosTest, FreeBytesOfADrive) {
  EXPECT_TRUE(dos_test::IsFreeSpaceOf(dos::FreeBytes('C'), OnC("")));
  EXPECT_EQ(dos::FreeBytes('Q'), 0u);
  const std::filesystem::path shm = "/dev/shm";
  struct stat onShm {}, onC {};
  // The rest proves something only if the two directories are on different disks; otherwise both
  // would give the same free space.
  if (stat(shm.c_str(), &onShm) != 0 || stat(OnC("").c_str(), &onC) != 0 || onShm.st_dev == onC.st_dev) return;
  env_.Set("VORN_DRIVES", "C=/");
  dos::ResetDosView();
  ASSERT_EQ(chdir(shm.c_str()), 0);
  // The second reset makes the view pick up the new working directory, so that C:'s current
  // directory lies on the memory disk while its root does not.
  dos::ResetDosView();
  EXPECT_TRUE(dos_test::IsFreeSpaceOf(dos::FreeBytes('C'), shm));
}

TEST_F(DosTest, ComspecDefaultsToTheBundledInterpreter) {
  env_.Unset("COMSPEC");
  // With C: mapped to the host's root, the interpreter has a path on C: wherever it is installed.
  env_.Set("VORN_DRIVES", "C=/");
  dos::ResetDosView();
  const std::optional<std::string> comspec = dos::GetEnv("COMSPEC");
  ASSERT_TRUE(comspec.has_value());
  EXPECT_EQ(comspec->substr(0, 3), "C:\\");
  // The last eight characters are the backslash and the seven letters of the name.
  EXPECT_EQ(comspec->substr(comspec->size() - 8), "\\VORNCMD");
}

TEST_F(DosTest, RunProgramStartsWithAnArgumentVector) {
  int error = 0;
  EXPECT_EQ(dos::RunHostProgram("/bin/sh", {"-c", "exit 7"}, error), 7);
  // The shell takes the argument after the command text as $0. It must arrive whole, with its
  // blank and semicolon, which would not happen if the arguments were joined into one command
  // line.
  EXPECT_EQ(dos::RunHostProgram("/bin/sh", {"-c", "test \"$0\" = 'a b;c'", "a b;c"}, error), 0);
  // A program that cannot be started gives -1, with the reason in error as an errno value, so it
  // is not mistaken for an exit status.
  EXPECT_EQ(dos::RunHostProgram(OnC("nothing"), {}, error), -1);
  EXPECT_EQ(error, ENOENT);
}

}  // namespace

// A sibling that sorts before the current directory would take its alias
// in a fresh listing; the alias stays with the directory for the run, and
// the program's own files are still those of the directory it is in.
TEST_F(DosTest, FilesOfTheCurrentDirectoryStayThoseWhenItsAliasMoves) {
  MakeDir("long directory b");
  Write("long directory b/VORNARJ.CFG", "mine\r\n");
  console::ChangeDir("long directory b");
  ASSERT_EQ(dos::CurrentDirectory('C'), "LONGDI~1");

  MakeDir("long directory a");
  Write("long directory a/VORNARJ.CFG", "theirs\r\n");
  ASSERT_EQ(dos::CurrentDirectory('C'), "LONGDI~1");
  // By name "long directory a" sorts first and would get ~1, but that alias is already held by the
  // current directory, so the newcomer gets ~2.
  ASSERT_EQ(test_support::HostPath("C:\\LONGDI~2"), OnC("long directory a"));

  // The name has no path, so it must lead to the directory the program is in. Reading, appending
  // and deleting are each tried, and the sibling's file of the same name must stay untouched.
  console::OpenFile("VORNARJ.CFG", 1, console::FileMode::Read);
  EXPECT_EQ(console::ReadFileLine(1), "mine");
  console::CloseFile(1);
  console::OpenFile("VORNARJ.CFG", 2, console::FileMode::Append);
  console::WriteFileLine(2, "more");
  console::CloseFile(2);
  // The line read came back without its CR LF, and the line written gets one.
  EXPECT_EQ(Read("long directory b/VORNARJ.CFG"), "mine\r\nmore\r\n");
  EXPECT_EQ(Read("long directory a/VORNARJ.CFG"), "theirs\r\n");

  console::DeleteFiles("VORNARJ.CFG");
  EXPECT_FALSE(Exists("long directory b/VORNARJ.CFG"));
  EXPECT_TRUE(Exists("long directory a/VORNARJ.CFG"));
}

namespace {

// A directory large enough that its entries are looked at by several
// threads, where the host gives no thread (the process limit is reached):
// the listing is whole all the same, looked at by the one thread.
TEST_F(DosTest, ALargeDirectoryIsListedWhereNoThreadCanStart) {
  constexpr int kFiles = 5000;
  const std::filesystem::path big = dir_.MakeDir("C/BIG");
  for (int i = 0; i < kFiles; ++i) {
    const int fd = open((big / ("F" + std::to_string(i))).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    close(fd);
  }
  // The ordinary user that the child becomes must see the tree.
  for (const std::filesystem::path& d : {dir_.path(), dir_ / "C", big}) ASSERT_EQ(chmod(d.c_str(), 0755), 0);
  // The limit is set in a child process so that the test program keeps its own. It must be an
  // ordinary user, because Linux does not hold root to this limit.
  const int status = test_support::InChild(true, [] {
    // The limit counts the user's threads as well as processes. The child already uses the one
    // allowed, so starting another thread fails.
    const rlimit none{1, 1};
    if (setrlimit(RLIMIT_NPROC, &none) != 0) return 101;
    std::vector<dos::DirEntry> found;
    if (test_support::FindFiles("C:\\BIG\\*.*", 0, found) != dos::ErrorNumber::None) return 102;
    // Each step that can fail returns its own code, so the status tells which one did: 101 for the
    // limit, 102 for the search, 103 for a wrong number of entries.
    return found.size() == static_cast<std::size_t>(kFiles) ? 0 : 103;
  });
  if (status == 100) GTEST_SKIP() << "cannot become an ordinary user";
  EXPECT_EQ(status, 0);
}

}  // namespace
