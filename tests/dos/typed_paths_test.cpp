// A typed path taken apart once: the drive, where it starts, its
// components as typed and upper-cased, the wildcard of its last component,
// a trailing separator, and what kind of word it is on a command line;
// names that begin with - or !, hold * or ?, blanks, accented letters or
// run long stay names.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "dos/drives.h"
#include "dos/home_directory.h"
#include "dos/typed_paths.h"
#include "tests/support/machine_test.h"
#include "tests/support/temp_dir.h"

namespace {

using dos::Rooted;
using dos::TypedPath;

// Gathers only the spelling as typed, so a component's upper-cased form is checked through Last()
// alone, never for the components in front of it.
std::vector<std::string> TypedComponents(const TypedPath& path) {
  std::vector<std::string> typed;
  for (const dos::PathComponent& component : path.Components()) typed.push_back(component.typed);
  return typed;
}

// One word and what TypedPath must make of it. A field here is the expected value of one accessor;
// NamesNoEntry and IsRelative have none of their own, since the loop works them out from last,
// drive and root.
struct Case {
  std::string word;
  std::optional<char> drive;
  Rooted root;
  std::vector<std::string> components;
  // The "-" stands for an absent component, so a row whose last component really is "-" could not
  // be told from one without any.
  std::string last;  // upper-cased; "-" for none
  bool wildcard;     // in the last component
};

// The rows pair forms that look alike: "d:x\y" has a drive but starts Here, while "C:\" starts at
// DriveRoot, and a leading "/" without a drive gives HostRoot where a leading "\" gives DriveRoot.
TEST(TypedPath, TakesTheWordApartOnce) {
  const std::string longName(200, 'n');
  const Case cases[] = {
      {"", std::nullopt, Rooted::Here, {}, "-", false},
      {"name.txt", std::nullopt, Rooted::Here, {"name.txt"}, "NAME.TXT", false},
      {"c:", 'C', Rooted::Here, {}, "-", false},
      {"d:x\\y", 'D', Rooted::Here, {"x", "y"}, "Y", false},
      {"C:\\", 'C', Rooted::DriveRoot, {}, "-", false},
      {"c:/usr/bin", 'C', Rooted::DriveRoot, {"usr", "bin"}, "BIN", false},
      {"\\dir\\", std::nullopt, Rooted::DriveRoot, {"dir"}, "-", false},
      {"/usr/bin", std::nullopt, Rooted::HostRoot, {"usr", "bin"}, "BIN", false},
      {"a//b\\\\c", std::nullopt, Rooted::Here, {"a", "b", "c"}, "C", false},
      {".\\..\\x", std::nullopt, Rooted::Here, {".", "..", "x"}, "X", false},
      {"t*\\x", std::nullopt, Rooted::Here, {"t*", "x"}, "X", false},
      {"dir\\a?.*", std::nullopt, Rooted::Here, {"dir", "a?.*"}, "A?.*", true},
      {"c:*.arj", 'C', Rooted::Here, {"*.arj"}, "*.ARJ", true},
      {"x*\\", std::nullopt, Rooted::Here, {"x*"}, "-", false},
      {"-name", std::nullopt, Rooted::Here, {"-name"}, "-NAME", false},
      {"!list", std::nullopt, Rooted::Here, {"!list"}, "!LIST", false},
      {"My Files\\a b.txt", std::nullopt, Rooted::Here, {"My Files", "a b.txt"}, "A B.TXT", false},
      {"\x82t\x82.txt", std::nullopt, Rooted::Here, {"\x82t\x82.txt"}, "\x82T\x82.TXT", false},  // a to z only
      {"1:x", std::nullopt, Rooted::Here, {"1:x"}, "1:X", false},  // no drive without a letter
      {"ab:c", std::nullopt, Rooted::Here, {"ab:c"}, "AB:C", false},
      {"/home/abcdefgh/" + longName, std::nullopt, Rooted::HostRoot, {"home", "abcdefgh", longName},
       std::string(200, 'N'), false},
  };
  for (const Case& c : cases) {
    const TypedPath path(c.word);
    EXPECT_EQ(path.Word(), c.word);
    EXPECT_EQ(path.Drive(), c.drive) << c.word;
    EXPECT_EQ(path.Root(), c.root) << c.word;
    EXPECT_EQ(TypedComponents(path), c.components) << c.word;
    // Last() is empty for words such as "c:" and "\dir\", so it is tested before its upper form is
    // read.
    EXPECT_EQ(path.Last() ? path.Last()->upper : "-", c.last) << c.word;
    EXPECT_EQ(path.WildcardInLast(), c.wildcard) << c.word;
    // A word can have components and still name no entry: "\dir\" holds "dir", but the separator
    // behind it leaves no last component.
    EXPECT_EQ(path.NamesNoEntry(), c.last == "-") << c.word;
    // Both conditions are needed: "d:x\y" starts Here, yet its drive keeps it from being relative.
    EXPECT_EQ(path.IsRelative(), !c.drive && c.root == Rooted::Here) << c.word;
  }
}

TEST(TypedPath, KindsOfWord) {
  // The flags are independent, not one kind per word: "-dir\x" is a switch and a DOS path at once,
  // and "!list" is neither. "/X" is a switch, while "/usr/bin", with a second separator, is a
  // path.
  struct Kind {
    const char* word;
    // fromHere needs something behind the leading dot and separator: ".\x" has it, ".\" only ends
    // in a separator.
    bool isSwitch, dosPath, endsInSeparator, fromHere;
  };
  const Kind kinds[] = {
      {"-x", true, false, false, false},
      {"-dir\\x", true, true, false, false},
      {"/X", true, false, false, false},
      {"/usr/bin", false, true, false, false},
      {"!list", false, false, false, false},
      {"c:x", false, true, false, false},
      {"a\\b", false, true, false, false},
      {"a/b", false, true, false, false},
      {"out\\", false, true, true, false},
      {"out/", false, true, true, false},
      {".\\x", false, true, false, true},
      {"./x", false, true, false, true},
      {".\\", false, true, true, false},
      {"name", false, false, false, false},
  };
  for (const Kind& k : kinds) {
    const TypedPath path(k.word);
    EXPECT_EQ(path.IsSwitch(), k.isSwitch) << k.word;
    EXPECT_EQ(path.IsDosPath(), k.dosPath) << k.word;
    EXPECT_EQ(path.EndsInSeparator(), k.endsInSeparator) << k.word;
    EXPECT_EQ(path.TypedFromHere(), k.fromHere) << k.word;
  }
}

TEST(TypedPath, DirectoryBaseAndSuffixWithoutTakingItApartAgain) {
  // Directory() drops "*.TXT" and keeps the drive and "dir". What is left names no entry, just as
  // if "c:dir\" had been typed, so "dir" is not taken for a last component.
  const TypedPath pattern("c:dir\\*.TXT");
  const TypedPath directory = pattern.Directory();
  EXPECT_EQ(directory.Drive(), 'C');
  EXPECT_EQ(TypedComponents(directory), std::vector<std::string>{"dir"});
  EXPECT_TRUE(directory.NamesNoEntry());
  EXPECT_EQ(TypedPath("x*\\").Directory().Components().size(), 1u);  // no last component to drop

  const TypedPath base("D:\\Out Dir\\");
  // Under() puts the base's components in front and takes its drive and root: "sub\new.txt"
  // becomes D, DriveRoot and "Out Dir", "sub", "new.txt".
  const TypedPath below = TypedPath("sub\\new.txt").Under(base);
  EXPECT_EQ(below.Drive(), 'D');
  EXPECT_EQ(below.Root(), Rooted::DriveRoot);
  EXPECT_EQ(TypedComponents(below), (std::vector<std::string>{"Out Dir", "sub", "new.txt"}));
  // An empty word adds nothing, so the result is the base itself, still without a last component.
  EXPECT_EQ(TypedComponents(TypedPath("").Under(base)), std::vector<std::string>{"Out Dir"});
  EXPECT_TRUE(TypedPath("").Under(base).NamesNoEntry());
  // A path with a drive or a separator in front is no relative one.
  EXPECT_EQ(TypedComponents(TypedPath("\\x").Under(base)), std::vector<std::string>{"x"});
  EXPECT_EQ(TypedPath("c:x").Under(base).Drive(), 'C');

  // The suffix goes on the end of the word and shows in both forms of the last component; only the
  // upper one changes the case of "backup".
  const TypedPath archive = TypedPath("dir\\backup").WithSuffix(".ARJ");
  EXPECT_EQ(archive.Word(), "dir\\backup.ARJ");
  EXPECT_EQ(archive.Last()->typed, "backup.ARJ");
  EXPECT_EQ(archive.Last()->upper, "BACKUP.ARJ");
  // "out\" has no last component to extend, so the suffix becomes one by itself.
  const TypedPath inDirectory = TypedPath("out\\").WithSuffix(".ARJ");
  EXPECT_EQ(inDirectory.Last()->typed, ".ARJ");
  EXPECT_FALSE(inDirectory.EndsInSeparator());  // the word is "out\.ARJ"
  // The directory comes from the base alone; "new" was typed without one.
  EXPECT_TRUE(TypedPath("new").Under(base).HasDirectory());
  EXPECT_TRUE(TypedPath("a*").WithSuffix(".ARJ").WildcardInLast());
}

// Gives each test a home directory of its own under a temporary directory, so that the expected H:
// paths do not hang on the account running the tests.
class TypedPathHome : public test_support::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    dir_.MakeDir("home/abcdefgh");
    // canonical() throws when the path does not exist, so the directory has to be made first. It
    // also resolves symbolic links in the temporary path.
    env_.Set("HOME", std::filesystem::canonical(dir_ / "home/abcdefgh").string());
    env_.Unset("VORN_DRIVES");
    // Comes after both changes to the environment, so that the tests start from a view that
    // follows them.
    dos::ResetDosView();
  }
  test_support::TempDir dir_;
};

TEST_F(TypedPathHome, TildeIsTheHomeAsAShellReadsIt) {
  // Word() keeps the tilde as typed, while drive, root and components are those of the expanded
  // path; "~" itself is no component.
  const TypedPath home = TypedPath::AsShellReads("~/Work Dir/*.txt");
  EXPECT_EQ(home.Word(), "~/Work Dir/*.txt");
  EXPECT_EQ(home.Drive(), 'H');
  EXPECT_EQ(home.Root(), Rooted::DriveRoot);
  EXPECT_EQ(TypedComponents(home), (std::vector<std::string>{"Work Dir", "*.txt"}));
  EXPECT_TRUE(home.WildcardInLast());
  EXPECT_TRUE(home.IsDosPath());
  // The kinds are those of the word as typed: "~" is no path and names an entry.
  const TypedPath bare = TypedPath::AsShellReads("~");
  EXPECT_EQ(bare.Drive(), 'H');
  EXPECT_FALSE(bare.IsDosPath());
  EXPECT_FALSE(bare.EndsInSeparator());
  // "~name" and "~" with a suffix are names as they stand.
  EXPECT_EQ(TypedComponents(TypedPath::AsShellReads("~user/x")), (std::vector<std::string>{"~user", "x"}));
  // The suffix is added to the typed word, giving "~.ARJ", which no longer begins with a home. The
  // drive H that "~" had is therefore not carried over.
  const TypedPath suffixed = bare.WithSuffix(".ARJ");
  EXPECT_EQ(suffixed.Drive(), std::nullopt);
  EXPECT_EQ(TypedComponents(suffixed), std::vector<std::string>{"~.ARJ"});
}

// Which words begin with a home: the user's own for a shell's words, any
// user's for a directory answer; a bare alias ("~1") never.
TEST_F(TypedPathHome, WhichWordsBeginWithAHome) {
  // Here own is the answer for the default users and any the one for HomeUsers::Any. Whatever
  // counts as the user's own home counts under Any too.
  struct HomeCase {
    const char* typed;
    bool own, any;
  };
  // The tilde must come first, which rules out "x~" and "-~". A digit right behind it makes an
  // alias, as in "~12.TXT\X", but a later digit does not: "~user.1\x" still counts under Any.
  const HomeCase cases[] = {
      {"~", true, true},          {"~/x", true, true},         {"~\\X", true, true},
      {"~root", false, true},     {"~root/x", false, true},    {"~user.1\\x", false, true},
      {"~1", false, false},       {"~12.TXT\\X", false, false}, {"x~", false, false},
      {"", false, false},         {"-~", false, false},
  };
  for (const HomeCase& c : cases) {
    EXPECT_EQ(dos::NamesAHome(c.typed), c.own) << c.typed;
    EXPECT_EQ(dos::NamesAHome(c.typed, dos::HomeUsers::Any), c.any) << c.typed;
  }
  // The run of separators behind the tilde becomes one backslash, and the rest keeps its case and
  // blanks.
  EXPECT_EQ(dos::HomeExpanded("~//Work Dir\\x"), "H:\\Work Dir\\x");
  EXPECT_EQ(dos::HomeExpanded("~"), "H:\\");
  EXPECT_EQ(dos::HomeExpanded("~root/x"), std::nullopt);  // not a shell's own home
  // The form of the word is one that Any accepts, but a user without a home to look up gives no
  // path, so callers must handle an empty result even then.
  EXPECT_EQ(dos::HomeExpanded("~nosuchuser7/x", dos::HomeUsers::Any), std::nullopt);
}

}  // namespace
