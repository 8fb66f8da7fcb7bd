// Several names found by one read of a directory: any case, as the DOS
// view's lookups fold it, the exact spelling first, then the DOS order of names that
// differ only by case; a directory that cannot be read answers nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include "dos/entry_search.h"
#include "tests/support/dos_fixture.h"

namespace {

using dos_test::AsOrdinaryUser;

TEST(EntrySearch, EachNameFindsItsEntryInAnyCase) {
  test_support::TempDir dir;
  for (const char* name : {"arj", "Arj.Bat", "ARJ.BAT", "arj.exe", "aRj.eXe", "Café.com", "-arj", "ARJ.COM.OLD"})
    dir.WriteFile(name, "x");
  struct Case {
    const char* typed;
    std::optional<std::string> found;
  };
  const Case cases[] = {
      {"ARJ", "arj"},
      {"arj.bat", "ARJ.BAT"},    // no exact spelling: upper case first
      {"Arj.Bat", "Arj.Bat"},    // the exact spelling
      {"ARJ.EXE", "arj.exe"},    // then lower case, then the others
      {"CAFé.COM", "Café.com"},  // an accented letter beside folded ones
      {"-ARJ", "-arj"},
      {"ARJ.COM", std::nullopt},  // a whole name only
      {"*.BAT", std::nullopt},    // never a wildcard
  };
  std::vector<std::string> names;
  for (const Case& c : cases) names.push_back(c.typed);
  const auto found = dos::FindHostEntries(dir.str(), names);
  ASSERT_TRUE(found);
  ASSERT_EQ(found->size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::optional<std::string> expected =
        cases[i].found ? std::optional<std::string>((dir / *cases[i].found).string()) : std::nullopt;
    EXPECT_EQ((*found)[i], expected) << cases[i].typed;
  }
}

// A directory that may be searched but not read (mode 0311), and one that
// is not there.
TEST(EntrySearch, ADirectoryThatCannotBeReadAnswersNothing) {
  test_support::TempDir dir(test_support::TempDir::Reach::EveryUser);
  const std::filesystem::path closed = dir.MakeDir("closed");
  dir.WriteFile("closed/arj", "x");
  ASSERT_EQ(chmod(closed.c_str(), 0311), 0);
  EXPECT_EQ(AsOrdinaryUser([&] { return dos::FindHostEntries(closed.string(), {"ARJ"}) ? 1 : 0; }), 0);
  EXPECT_FALSE(dos::FindHostEntries((dir / "missing").string(), {"ARJ"}));
  chmod(closed.c_str(), 0755);
}

}  // namespace
