// The one resolver, through the file name rules as every operation uses
// it and through the typed-path form of the command interpreter: whole
// long names in any case, the exact spelling first, aliases, new names,
// "..", symbolic links, wildcards on the way, and names that stay put for
// the run while the directory changes.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <map>

#include "console/file_commands.h"
#include "dos/drives.h"
#include "dos/name_lookup.h"
#include "dos/names.h"
#include "dos/resolver.h"
#include "tests/support/dos_fixture.h"
#include "tests/support/dos_view.h"
#include "tests/support/error_number_printer.h"
#include "tests/support/file_name.h"

namespace {

using dos_test::DosTest;
using dos_test::FailureOf;

class ResolverTest : public DosTest {
 protected:
  void SetUp() override {
    DosTest::SetUp();
    MakeDir("Downloads/My Files");
    MakeDir("tmp/nc-prefix/bin");
    MakeDir("verylongname");
    MakeDir("verylong.nam");
    Write("a.txt", "lower");
    Write("A.TXT", "upper");
    Write("long file name.txt", "long");
    Write("archive.tar.gz", "gz");
    ASSERT_EQ(symlink("tmp", OnC("linkdir").c_str()), 0);
    ASSERT_EQ(symlink("loop", OnC("loop").c_str()), 0);
  }

  // The host path (below C:'s root) and full DOS path a name resolves to
  // through the file name rules; "-" for no host path.
  static std::pair<std::string, std::string> Located(std::string_view name, const std::string& root) {
    const test_support::FileName located = test_support::LocateFileName(name);
    std::string host = "-";
    if (located.host) host = located.host->size() > root.size() ? located.host->substr(root.size() + 1) : "";
    return {host, located.full};
  }
};

struct ResolveCase {
  const char* typed;
  const char* host;  // below C:'s root; "-" where a directory on the way is missing
  const char* full;  // the DOS path
};

TEST_F(ResolverTest, FileNameRulesTable) {
  const ResolveCase cases[] = {
      // Two names that differ only by case: the exact spelling wins, else
      // the first in sorted order.
      {"a.txt", "a.txt", "C:\\A~1.TXT"},
      {"A.TXT", "A.TXT", "C:\\A.TXT"},
      {"A.txt", "A.TXT", "C:\\A.TXT"},
      // Long names whole, in any case, before the 8.3 cut.
      {"tmp\\nc-prefix\\bin", "tmp/nc-prefix/bin", "C:\\TMP\\NC-PRE~1\\BIN"},
      {"C:\\TMP\\NC-PREFIX\\BIN", "tmp/nc-prefix/bin", "C:\\TMP\\NC-PRE~1\\BIN"},
      {"downloads\\MY FILES", "Downloads/My Files", "C:\\DOWNLO~1\\MYFILE~1"},
      {"archive.tar.gz", "archive.tar.gz", "C:\\ARCHIV~1.GZ"},
      {"verylongname", "verylongname", "C:\\VERYLO~1"},
      // Names that name nothing: the rules as written, then a DOS name.
      {"verylongnamx", "verylong.nam", "C:\\VERYLONG.NAM"},
      {"newfile.text", "NEWFILE.TEX", "C:\\NEWFILE.TEX"},
      {"tmp\\nc-prefix\\vorn.bat", "tmp/nc-prefix/VORN.BAT", "C:\\TMP\\NC-PRE~1\\VORN.BAT"},
      // An alias.
      {"longfi~1.txt", "long file name.txt", "C:\\LONGFI~1.TXT"},
      {"\\DOWNLO~1\\myfile~1", "Downloads/My Files", "C:\\DOWNLO~1\\MYFILE~1"},
      // "..", symbolic links.
      {"tmp\\nc-prefix\\..\\..\\a.txt", "a.txt", "C:\\A~1.TXT"},
      {"linkdir\\nc-prefix", "linkdir/nc-prefix", "C:\\LINKDIR\\NC-PRE~1"},
      // ".." in the name takes back what names nothing as well.
      {"nope\\..\\tmp", "tmp", "C:\\TMP"},
      {"\\nope\\deeper\\..\\..\\tmp\\nc-prefix", "tmp/nc-prefix", "C:\\TMP\\NC-PRE~1"},
      {"a.txt\\..\\A.TXT", "A.TXT", "C:\\A.TXT"},
      {"t*\\..\\a.txt", "a.txt", "C:\\A~1.TXT"},
      {"nope\\..\\new.txt", "NEW.TXT", "C:\\NEW.TXT"},
      {"nope\\deeper\\..\\x", "-", "C:\\NOPE\\X"},
      // A directory on the way that is missing, a file, a loop, wildcards.
      {"nodir\\x.txt", "-", "C:\\NODIR\\X.TXT"},
      {"a.txt\\x", "-", "C:\\A~1.TXT\\X"},  // the file on the way, by its own DOS name
      {"loop\\x", "-", "C:\\LOOP\\X"},
      {"t*\\x", "-", "C:\\T*\\X"},
      {"tm?\\nc-prefix", "-", "C:\\TM?\\NC-PREFI.X"},
  };
  const std::string root = OnC("");
  for (const ResolveCase& c : cases) {
    const auto [host, full] = Located(c.typed, root);
    EXPECT_EQ(host, c.host) << c.typed;
    EXPECT_EQ(full, c.full) << c.typed;
  }
  // The rules still refuse what names nothing.
  for (const char* bad : {"bad+name", "x\\a,b", "nodir\\two.dots.here", "..\\..", "\\..", "nope\\..\\..",
                          "bad;dir\\..\\a.txt", "t*;\\x"}) {
    EXPECT_EQ(FailureOf([&] { test_support::LocateFileName(bad); }), 64) << bad;
  }
}

// Whatever DOS name a directory hands out for names that differ only by
// case, typed back it opens the entry it was shown for, in this process and
// (worked out afresh from the directory) in any other.
TEST_F(ResolverTest, ADosNameOfCaseTwinsOpensTheEntryItNames) {
  for (const char* name : {"twins/Dup", "twins/dup", "twins/dUp", "twins/Case.TXT", "twins/CASE.TXT"}) MakeDir(name);
  const std::string dir = OnC("twins");
  for (const char* name : {"Dup", "dup", "dUp", "Case.TXT", "CASE.TXT"}) {
    const std::string shown(dos::DosNameOf(dir, name).view());
    EXPECT_EQ(dos::HostPathAsTyped("C:\\TWINS\\" + shown), OnC(std::string("twins/") + name)) << name << " as " << shown;
  }
}

TEST_F(ResolverTest, TypedPathsForTheCommandInterpreter) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"a.txt", OnC("a.txt")},
      {"A.TXT", OnC("A.TXT")},
      {"a.TXT", OnC("A.TXT")},
      {"TMP\\NC-PREFIX\\BIN", OnC("tmp/nc-prefix/bin")},
      {"LONGFI~1.TXT", OnC("long file name.txt")},
      {"New Archive.arj", OnC("New Archive.arj")},  // a new name as typed
      {"nodir\\x", std::nullopt},
      {"nodir\\..\\TMP\\NC-PREFIX", OnC("tmp/nc-prefix")},
      {"*\\x", std::nullopt},
  };
  for (const auto& [typed, host] : cases) EXPECT_EQ(dos::HostPathAsTyped(typed), host) << typed;
  EXPECT_EQ(dos::FindHostEntry(OnC("tmp"), "NC-PREFIX"), OnC("tmp/nc-prefix"));
  EXPECT_EQ(dos::FindHostEntry(OnC(""), "nothing"), std::nullopt);
  // A small directory is read for any case and the DOS names; a large one
  // is asked for the exact, upper- and lower-case spellings only.
  EXPECT_EQ(dos::FindHostEntry(OnC(""), "DOWNLOADS"), OnC("Downloads"));
  EXPECT_EQ(dos::FindHostEntry(OnC(""), "longfi~1.txt"), OnC("long file name.txt"));
  MakeDir("big");
  for (int i = 0; i < 2000; ++i) Write("big/entry with a long name " + std::to_string(i), "");
  Write("big/Mixed.Case", "");
  Write("big/lower.case", "");
  EXPECT_EQ(dos::FindHostEntry(OnC("big"), "LOWER.CASE"), OnC("big/lower.case"));
  EXPECT_EQ(dos::FindHostEntry(OnC("big"), "MIXED.CASE"), std::nullopt);
  // A typed path finds every case there: a few case forms asked for, else
  // the listing.
  Write("big/Mix.Ed", "");
  EXPECT_EQ(dos::HostPathAsTyped("big\\MIX.ED"), OnC("big/Mix.Ed"));
  EXPECT_EQ(dos::HostPathAsTyped("big\\MIXED.CASE"), OnC("big/Mixed.Case"));
}

// A host path typed from the host root, where no drive has that root, is
// the host's own: below the drive whose root holds it, found in any case
// there, never below another root; a path no drive holds starts at the
// current drive's root, as a leading backslash does.
TEST_F(ResolverTest, AHostPathIsTheHostsWhereNoDriveHasTheHostRoot) {
  ASSERT_FALSE(dos::HostRootDrive()) << "the fixture maps no drive at the host root";
  EXPECT_EQ(dos::HostPathAsTyped(OnC("TMP/NC-PREFIX/BIN")), OnC("tmp/nc-prefix/bin"));
  EXPECT_EQ(dos::HostPathAsTyped(OnC("Downloads/My Files/New.txt")), OnC("Downloads/My Files/New.txt"));
  EXPECT_EQ(dos::HostPathAsTyped(OnC("")), OnC(""));
  const dos::Resolution held = dos::ResolvePath(OnC("tmp/../a.txt"), {});
  ASSERT_TRUE(held.ok());
  EXPECT_EQ(held.location.hostPath(), OnC("a.txt"));
  EXPECT_EQ(held.location.drive, 'C');
  EXPECT_EQ(dos::HostPathAsTyped("/Downloads/My Files"), OnC("Downloads/My Files"));
}

// A path whose directories are missing still has a host path: the part
// that exists resolved, the rest as new names below it (as typed, or cut
// by the file name rules), ".." taking one back.
TEST_F(ResolverTest, MissingComponentsAreNewNamesBelowWhatExists) {
  struct Case {
    std::string typed;
    dos::NewNames newNames;
    std::optional<std::string> host;
  };
  const std::string name255(255, 'n');
  const Case cases[] = {
      {"DOWNLOADS\\NOSUCH\\Deep\\x.arj", dos::NewNames::AsTyped, OnC("Downloads/NOSUCH/Deep/x.arj")},
      {"C:\\NOSUCH\\LONGER NAME\\X", dos::NewNames::ShortNames, OnC("NOSUCH/LONGER N.AME/X")},
      {"\\nosuch\\x", dos::NewNames::AsTyped, OnC("nosuch/x")},  // missing from its first component
      {"a.txt\\under", dos::NewNames::AsTyped, OnC("a.txt/under")},  // a file on the way
      {"nosuch\\deep\\..\\x", dos::NewNames::AsTyped, OnC("nosuch/x")},
      {"T*\\x", dos::NewNames::AsTyped, OnC("T*/x")},
      {"nosuch\\" + name255 + "\\x", dos::NewNames::AsTyped, OnC("nosuch/" + name255 + "/x")},
      {"Q:\\nosuch\\x", dos::NewNames::AsTyped, std::nullopt},  // no such drive
      {"nosuch\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\x", dos::NewNames::AsTyped, std::nullopt},
      {"C:\\NOSUCH\\BAD|NAME\\X", dos::NewNames::ShortNames, std::nullopt},
  };
  for (const Case& c : cases) {
    const dos::Resolution resolved = dos::ResolvePath(c.typed, {c.newNames, dos::Last::Name, false});
    EXPECT_EQ(resolved.HostPathWithMissing(), c.host) << c.typed;
  }
}

// Code page 437's case pairs fold in look-ups as a to z do; UpperCase
// keeps them as they are.
TEST_F(ResolverTest, CodePageCasePairsFoldInLookups) {
  Write("\xc3\x89t\xc3\xa9.txt", "summer");         // Été.txt
  Write("\xc3\xb1" "and\xc3\xba.txt", "rhea");          // ñandú.txt: ú has no upper case
  Write("\xcf\x83\xcf\x86 long name.txt", "greek");  // σφ long name.txt
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"\x90T\x90.TXT", OnC("\xc3\x89t\xc3\xa9.txt")},  // ÉTÉ.TXT
      {"\x82t\x82.txt", OnC("\xc3\x89t\xc3\xa9.txt")},  // été.txt
      {"\xa5" "AND\xa3.TXT", OnC("\xc3\xb1" "and\xc3\xba.txt")},  // ÑANDú.TXT
      {"\xa5" "AND\x97.TXT", OnC("\xc3\x91" "AND\xc3\xb9.TXT")},  // ù is no case of ú: a new name
      {"\xe4\xe8 LONG NAME.TXT", OnC("\xcf\x83\xcf\x86 long name.txt")},  // ΣΦ
  };
  for (const auto& [typed, host] : cases) EXPECT_EQ(dos::HostPathAsTyped(typed), host) << typed;
  // The alias of a name without a DOS name of its own, typed in the other
  // case, and a wildcard over DOS names.
  std::vector<dos::DirEntry> entries;
  ASSERT_EQ(dos::FindFilesIn(OnC(""), "\x82T\x82.*", 0, true, entries), dos::ErrorNumber::None);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].hostPath, OnC("\xc3\x89t\xc3\xa9.txt"));
  EXPECT_EQ(dos::HostPathAsTyped("\xe5\xedLONG~1.TXT"), OnC("\xcf\x83\xcf\x86 long name.txt"));
  // A file on the way is written by its own DOS name, in whichever case it
  // was found, also where the rules' cut drops a wildcard and leaves its
  // name: the path then names the same again.
  for (const char* typed : {"\x82T\x82.TXT\\X", "\x90T\x90.TXTX?\\X"}) {
    EXPECT_EQ(Located(typed, OnC("")), (std::pair<std::string, std::string>("-", "C:\\\x90T\x82.TXT\\X"))) << typed;
  }
}

TEST_F(ResolverTest, EveryOperationOpensTheEntryTheNameNames) {
  console::OpenFile("a.txt", 1, console::FileMode::Read);
  EXPECT_EQ(console::ReadFileLine(1), "lower");
  console::CloseFile(1);
  console::OpenFile("A.TXT", 1, console::FileMode::Read);
  EXPECT_EQ(console::ReadFileLine(1), "upper");
  console::CloseFile(1);

  // Appending into a long-named directory writes there, nowhere else.
  console::OpenFile("verylongname\\vorn.bat", 2, console::FileMode::Append);
  console::WriteFileLine(2, "@CD\\VERYLONGNAME");
  console::CloseFile(2);
  EXPECT_TRUE(Exists("verylongname/VORN.BAT"));
  EXPECT_FALSE(Exists("verylong.nam/VORN.BAT"));

  console::ChangeDir("tmp\\NC-PREFIX");
  EXPECT_EQ(dos::CurrentDirectory('C'), "TMP\\NC-PRE~1");
  console::ChangeDir("\\");

  console::DeleteFiles("a.txt");
  EXPECT_FALSE(Exists("a.txt"));
  EXPECT_TRUE(Exists("A.TXT"));

  EXPECT_EQ(FailureOf([] { console::OpenFile("nodir\\x", 1, console::FileMode::Read); }), 76);
  EXPECT_EQ(FailureOf([] { console::OpenFile("t*\\x", 1, console::FileMode::Append); }), 76);
  EXPECT_EQ(FailureOf([] { console::OpenFile("loop", 1, console::FileMode::Read); }), 53);
  EXPECT_EQ(FailureOf([] { console::DeleteFiles("t*\\*.*"); }), 53);
  EXPECT_EQ(FailureOf([] { console::ChangeDir("t*"); }), 76);
}

// The names that two DOS names could have by the order they are asked
// for: the same, whatever the order, as a full listing gives them.
TEST_F(ResolverTest, TheSameNamesWhateverOrderTheyAreAskedFor) {
  const std::vector<std::string> hostNames = {"Tmp", "tmp", "TMPX", "long name one", "long name two",
                                              "x.txt", "X.TXT", "ab", "aB"};
  for (const std::string& name : hostNames) MakeDir("set/" + name);
  std::vector<std::string> sorted = hostNames;
  std::sort(sorted.begin(), sorted.end());
  const std::vector<std::string> expected = test_support::MakeDosNames({sorted.begin(), sorted.end()});

  std::vector<std::string> order = sorted;
  for (int round = 0; round < 4; ++round) {
    dos::ResetDosView();
    if (round == 1) std::reverse(order.begin(), order.end());
    if (round >= 2) std::rotate(order.begin(), order.begin() + 3, order.end());
    std::map<std::string, std::string> named;
    for (const std::string& name : order) {
      const std::string dosName(dos::DosNameOf(OnC("set"), name).view());
      named[name] = dosName;
    }
    for (std::size_t i = 0; i < sorted.size(); ++i) EXPECT_EQ(named[sorted[i]], expected[i]) << sorted[i];
    // And a listing afterwards agrees.
    std::vector<dos::DirEntry> found;
    ASSERT_EQ(test_support::FindFiles("C:\\SET\\*.*", dos::kDirectory, found), dos::ErrorNumber::None);
    for (const dos::DirEntry& entry : found) {
      if (entry.name == "." || entry.name == "..") continue;
      const std::string host = entry.hostPath.substr(OnC("set").size() + 1);
      EXPECT_EQ(named[host], entry.name) << host;
    }
  }
}

// An alias once shown keeps naming its entry while the directory changes;
// new entries take the next free names.
TEST_F(ResolverTest, AliasesStayPutForTheRun) {
  Write("list/longfilename1.txt", "1");
  Write("list/longfilename2.txt", "2");
  Write("list/sub", "s");
  std::vector<dos::DirEntry> found;
  ASSERT_EQ(test_support::FindFiles("C:\\LIST\\*.*", 0, found), dos::ErrorNumber::None);
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].name, "LONGFI~1.TXT");
  EXPECT_EQ(found[1].name, "LONGFI~2.TXT");
  // "sub" was resolved by a lookup before anything took SUB.
  EXPECT_EQ(test_support::HostPath("C:\\LIST\\SUB"), OnC("list/sub"));

  Write("list/longfilename0.txt", "0");
  Write("list/SUB", "S");  // sorts before "sub", which keeps SUB
  std::map<std::string, std::string> names;
  ASSERT_EQ(test_support::FindFiles("C:\\LIST\\*.*", 0, found), dos::ErrorNumber::None);
  for (const dos::DirEntry& entry : found) names[entry.hostPath.substr(OnC("list").size() + 1)] = entry.name;
  EXPECT_EQ(names["longfilename1.txt"], "LONGFI~1.TXT");
  EXPECT_EQ(names["longfilename2.txt"], "LONGFI~2.TXT");
  EXPECT_EQ(names["longfilename0.txt"], "LONGFI~3.TXT");
  EXPECT_EQ(names["sub"], "SUB");
  EXPECT_EQ(names["SUB"], "SUB~1");
  console::OpenFile("C:\\LIST\\LONGFI~1.TXT", 1, console::FileMode::Read);
  EXPECT_EQ(console::ReadFileLine(1), "1");
  console::CloseFile(1);

  // Once an entry is gone its name is free again; the rest stay.
  ASSERT_EQ(unlink(OnC("list/longfilename1.txt").c_str()), 0);
  Write("list/longfilename9.txt", "9");
  names.clear();
  ASSERT_EQ(test_support::FindFiles("C:\\LIST\\*.*", 0, found), dos::ErrorNumber::None);
  for (const dos::DirEntry& entry : found) names[entry.hostPath.substr(OnC("list").size() + 1)] = entry.name;
  EXPECT_EQ(names["longfilename2.txt"], "LONGFI~2.TXT");
  EXPECT_EQ(names["longfilename0.txt"], "LONGFI~3.TXT");
  EXPECT_EQ(names["longfilename9.txt"], "LONGFI~1.TXT");
}

// The configuration file is found in whatever case the host holds it, and
// appending goes to that file rather than making a second one.
TEST_F(ResolverTest, AFileIsFoundInEveryCaseForm) {
  for (const char* hostName : {"VORNARJ.CFG", "vornarj.cfg", "Vornarj.Cfg", "vORNARJ.cFG"}) {
    MakeDir("cfg");
    Write(std::string("cfg/") + hostName, "settings\r\n");
    console::ChangeDir("cfg");
    console::OpenFile("VORNARJ.CFG", 1, console::FileMode::Read);
    EXPECT_EQ(console::ReadFileLine(1), "settings") << hostName;
    console::CloseFile(1);
    console::OpenFile("VORNARJ.CFG", 2, console::FileMode::Append);
    console::WriteFileLine(2, "more");
    console::CloseFile(2);
    console::ChangeDir("\\");
    EXPECT_EQ(Read(std::string("cfg/") + hostName), "settings\r\nmore\r\n") << hostName;
    std::filesystem::remove_all(OnC("cfg"));
  }
}

// An entry that goes between two lookups is not found by the second; one
// that comes is.
TEST_F(ResolverTest, ADirectoryThatChangesBetweenTwoLookups) {
  Write("moving/long name one", "1");
  EXPECT_EQ(test_support::HostPath("C:\\MOVING\\LONGNA~1"), OnC("moving/long name one"));
  ASSERT_EQ(unlink(OnC("moving/long name one").c_str()), 0);
  Write("moving/long name two", "2");
  // The name that went is new now, cut by the rules; its alias is free
  // again and names the entry that came.
  EXPECT_EQ(test_support::HostPath("C:\\MOVING\\long name one"), OnC("moving/LONG NAM.E O"));
  EXPECT_EQ(test_support::HostPath("C:\\MOVING\\LONGNA~1"), OnC("moving/long name two"));
  EXPECT_EQ(FailureOf([] { console::OpenFile("moving\\long name one", 1, console::FileMode::Read); }), 53);
}

TEST_F(ResolverTest, DirectoriesNeverCarryReadOnly) {
  MakeDir("attrs/rodir");
  MakeDir("attrs/rwdir");
  Write("attrs/ro.txt", "r");
  Write("attrs/rw.txt", "w");
  ASSERT_EQ(chmod(OnC("attrs/rodir").c_str(), 0555), 0);
  ASSERT_EQ(chmod(OnC("attrs/ro.txt").c_str(), 0444), 0);
  std::vector<dos::DirEntry> found;
  ASSERT_EQ(test_support::FindFiles("C:\\ATTRS\\*.*", dos::kDirectory, found), dos::ErrorNumber::None);
  std::map<std::string, std::uint8_t> attributes;
  for (const dos::DirEntry& entry : found) attributes[entry.name] = entry.attributes;
  EXPECT_EQ(attributes["RODIR"], dos::kDirectory);
  EXPECT_EQ(attributes["RWDIR"], dos::kDirectory);
  EXPECT_EQ(attributes["RO.TXT"], dos::kReadOnly);
  EXPECT_EQ(attributes["RW.TXT"], 0);
  ASSERT_EQ(chmod(OnC("attrs/rodir").c_str(), 0755), 0);
}

// In a directory that may be entered but not read, names the host can be
// asked for are found; what only a listing could tell is not there.
TEST_F(ResolverTest, AnUnreadableParentDirectory) {
  if (const std::string why = test_support::WhyOrdinaryUserCannotReach(dir_.path()); !why.empty()) GTEST_SKIP() << why;
  Write("locked/inside.txt", "in");
  Write("locked/long inside name.txt", "long");
  ASSERT_EQ(chmod(OnC("locked").c_str(), 0311), 0);
  const auto check = [this]() -> int {
    int wrong = 0;
    if (test_support::HostPath("C:\\LOCKED\\INSIDE.TXT") != OnC("locked/inside.txt")) wrong |= 1;
    if (dos::HostPathAsTyped("locked\\Inside.TXT") != OnC("locked/inside.txt")) wrong |= 2;
    // Its alias needs a listing: a new name as it stands.
    if (test_support::HostPath("C:\\LOCKED\\LONGIN~1.TXT") != OnC("locked/LONGIN~1.TXT")) wrong |= 4;
    std::vector<dos::DirEntry> found;
    if (test_support::FindFiles("C:\\LOCKED\\*.*", 0, found) != dos::ErrorNumber::PathFileAccessError) wrong |= 8;
    return wrong;
  };
  if (geteuid() == 0) {
    ASSERT_EQ(chmod(dir_.path().c_str(), 0711), 0);
    ASSERT_EQ(chmod(OnC("").c_str(), 0755), 0);
  }
  EXPECT_EQ(dos_test::AsOrdinaryUser(check), 0);
  ASSERT_EQ(chmod(OnC("locked").c_str(), 0755), 0);
}

TEST_F(ResolverTest, AStartDirectoryThatIsGoneIsReported) {
  EXPECT_EQ(dos::StartDirectoryFault(), std::nullopt);
  MakeDir("gone");
  ASSERT_EQ(chdir(OnC("gone").c_str()), 0);
  ASSERT_EQ(rmdir(OnC("gone").c_str()), 0);
  dos::ResetDosView();
  const std::optional<std::string> fault = dos::StartDirectoryFault();
  ASSERT_TRUE(fault.has_value());
  EXPECT_NE(fault->find("current directory"), std::string::npos);
  ASSERT_EQ(chdir(OnC("").c_str()), 0);
  dos::ResetDosView();
  EXPECT_EQ(dos::StartDirectoryFault(), std::nullopt);
}

}  // namespace
