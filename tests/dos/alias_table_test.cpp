// The alias table a run hands down to the programs of this system it
// starts: its bytes searched in place, what a program takes up from the
// environment, how the aliases it takes up meet the directory as it is
// now, and which programs get it.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dos/alias_table.h"
#include "dos/directory_cache.h"
#include "dos/handed_aliases.h"
#include "dos/name_lookup.h"
#include "tests/support/dos_fixture.h"

namespace {

using dos::AliasTable;
using dos::DirectoryAliases;
using dos::ShortName;

// Every look-up of `hostName` in directory 1:2 of `bytes`, as text: the
// alias, or "-" where the table gives none.
std::string AliasIn(const std::string& bytes, std::string_view hostName) {
  const AliasTable table(bytes);
  const std::optional<AliasTable::Directory> directory = table.Find(1, 2);
  if (!directory) return "no directory";
  const std::optional<ShortName> alias = directory->AliasOf(hostName);
  return alias ? std::string(alias->view()) : "-";
}

TEST(AliasTableBytesTest, EveryEntryIsFoundInPlaceAndNothingElse) {
  std::vector<DirectoryAliases> table = {{64769, 131, {}, std::nullopt}, {1, 2, {}, std::nullopt}, {64769, 7, {}, std::nullopt}};
  for (int i = 999; i >= 0; --i) {  // written out of order: the table sorts
    table[0].entries.emplace_back("long archive " + std::to_string(i) + ".arj", ShortName::Of("LA~" + std::to_string(i + 1) + ".ARJ"));
  }
  table[1].entries = {{"bad\xff\x01name", ShortName::Of("BADNAM~1")}, {std::string(255, 'n'), ShortName::Of("NNNNNN~1")}};
  const std::string bytes = dos::FormatAliasTable(table);
  const AliasTable read(bytes);
  for (const DirectoryAliases& directory : table) {
    const std::optional<AliasTable::Directory> found = read.Find(directory.device, directory.inode);
    ASSERT_TRUE(found) << directory.inode;
    for (const auto& [hostName, alias] : directory.entries) {
      EXPECT_EQ(found->AliasOf(hostName).value_or(ShortName{}).view(), alias.view()) << hostName;
    }
    const auto entries = found->Entries();
    ASSERT_TRUE(entries);
    EXPECT_EQ(entries->size(), directory.entries.size());
  }
  EXPECT_EQ(AliasIn(bytes, "absent name"), "-");
  EXPECT_EQ(AliasIn(bytes, "bad\xff\x01nam"), "-");
  EXPECT_FALSE(read.Find(64769, 8)) << "a directory the table does not hold";
  EXPECT_FALSE(read.Find(1, 3));
  EXPECT_FALSE(AliasTable(dos::FormatAliasTable({})).Find(1, 2));
}

TEST(AliasTableBytesTest, MalformedTablesAndEntriesGiveNoAlias) {
  const auto table = [](std::vector<std::pair<std::string, std::string>> entries) {
    DirectoryAliases directory{1, 2, {}, std::nullopt};
    for (const auto& [hostName, alias] : entries) directory.entries.emplace_back(hostName, ShortName::Of(alias));
    return dos::FormatAliasTable({directory});
  };
  const std::string good = table({{"long_a.txt", "LONG_A~1.TXT"}, {"long_b.txt", "LONG_B~1.TXT"}, {"long_c.txt", "LONG_C~1.TXT"}});
  ASSERT_EQ(AliasIn(good, "long_b.txt"), "LONG_B~1.TXT");
  // Entries swapped in place: the table's order no longer holds.
  std::string unsorted = good;
  const std::size_t entriesAt = 32 + 72, entrySize = 19;
  std::swap_ranges(unsorted.begin() + entriesAt, unsorted.begin() + entriesAt + entrySize,
                   unsorted.begin() + entriesAt + 2 * entrySize);
  std::string otherMagic = good;
  otherMagic[7] = '2';
  const struct {
    const char* what;
    std::string bytes;
    std::string lookedUp;
  } cases[] = {
      {"truncated", good.substr(0, good.size() - 1), "long_b.txt"},
      {"a byte more", good + "x", "long_b.txt"},
      {"another layout", otherMagic, "long_b.txt"},
      {"nothing", "", "long_b.txt"},
      {"unsorted", unsorted, "long_a.txt"},
      {"an entry twice", table({{"long_a.txt", "LONG_A~1.TXT"}, {"long_a.txt", "LONG_A~2.TXT"}}), "long_a.txt"},
      {"an alias twice", table({{"long_a.txt", "LONG_A~1.TXT"}, {"long_b.txt", "LONG_A~1.TXT"}}), "long_b.txt"},
      {"an alias twice, the other", table({{"long_a.txt", "LONG_A~1.TXT"}, {"long_b.txt", "LONG_A~1.TXT"}}), "long_a.txt"},
      {"a host name with a slash", table({{"a/b", "AB~1"}}), "a/b"},
      {"a host name that is the parent", table({{"..", "X~1"}}), ".."},
      {"an empty host name", table({{"", "X~1"}}), ""},
      {"a host name with a NUL", table({{std::string("a\0b", 3), "AB~1"}}), std::string("a\0b", 3)},
      {"an alias in lower case", table({{"long_name.txt", "long_n~1.txt"}}), "long_name.txt"},
      {"an alias that is no 8.3 name", table({{"long_name.txt", "LONG_NAME~1"}}), "long_name.txt"},
      {"an alias with a blank", table({{"long name.txt", "LONG N~1.TXT"}}), "long name.txt"},
  };
  for (const auto& c : cases) {
    const std::string found = AliasIn(c.bytes, c.lookedUp);
    EXPECT_TRUE(found == "-" || found == "no directory") << c.what << ": " << found;
    const AliasTable read(c.bytes);
    if (const auto directory = read.Find(1, 2)) {
      EXPECT_FALSE(directory->Entries()) << c.what;
    }
  }
  // Two directories out of order: neither is trusted.
  std::string directories = dos::FormatAliasTable({{1, 2, {{"long_a.txt", ShortName::Of("LONG_A~1.TXT")}}, std::nullopt},
                                                   {1, 3, {{"long_b.txt", ShortName::Of("LONG_B~1.TXT")}}, std::nullopt}});
  std::swap_ranges(directories.begin() + 32, directories.begin() + 48, directories.begin() + 32 + 72);
  EXPECT_FALSE(AliasTable(directories).Find(1, 2));
  EXPECT_FALSE(AliasTable(directories).Find(1, 3));
}

class AliasTableTest : public dos_test::DosTest {
 protected:
  // A directory's identity, as the table names it.
  static DirectoryAliases In(const std::string& hostDir, std::vector<std::pair<std::string, ShortName>> entries) {
    struct stat info {};
    EXPECT_EQ(stat(hostDir.c_str(), &info), 0);
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino), std::move(entries), std::nullopt};
  }

  // A descriptor holding `bytes`, as a parent hands one down (sealed, or not).
  static int Descriptor(const std::string& bytes, bool sealed = true) {
    const int fd = memfd_create("alias-table-test", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    if (sealed) {
      EXPECT_EQ(fcntl(fd, F_ADD_SEALS, F_SEAL_WRITE | F_SEAL_SHRINK | F_SEAL_GROW), 0);
    }
    return fd;
  }
  static std::string Named(int fd) {
    struct stat info {};
    fstat(fd, &info);
    return std::to_string(fd) + ":" + std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
  }
  static bool IsOpen(int fd) { return fcntl(fd, F_GETFD) != -1; }
  // A new run of the DOS view that inherits `fd` as its table.
  void Inherit(int fd) {
    env_.Set(dos::kAliasTableVariable, Named(fd));
    dos::ForgetDirectories();
  }
  // The aliases of `hostDir` that go down to the next program, as
  // "host=ALIAS" lines.
  static std::vector<std::string> HandedOut(const std::string& hostDir) {
    const DirectoryAliases identity = In(hostDir, {});
    std::vector<std::string> entries;
    for (const DirectoryAliases& directory : dos::HandedOutAliases()) {
      if (directory.device != identity.device || directory.inode != identity.inode) continue;
      for (const auto& [hostName, alias] : directory.entries) entries.push_back(hostName + "=" + std::string(alias.view()));
    }
    std::sort(entries.begin(), entries.end());
    return entries;
  }
  void TearDown() override {
    dos::ForgetDirectories();
    DosTest::TearDown();
  }
};

// Item 2 showed LONGAR~1.ARJ for the beta archive; the alpha archive, which
// takes that alias when the directory is worked out anew, appeared since.
TEST_F(AliasTableTest, InheritedAliasesKeepTheirEntriesAndStaleOnesAreLeftToTheDirectory) {
  Write("ARC/longarchive_beta.arj", "b");
  Write("ARC/longarchive_alpha.arj", "a");
  Write("ARC/longarchive_delta.arj", "d");
  const std::string arc = OnC("ARC");
  const int fd = Descriptor(dos::FormatAliasTable({In(arc, {{"longarchive_beta.arj", ShortName::Of("LONGAR~1.ARJ")},
                                                            {"longarchive_delta.arj", ShortName::Of("LONGAR~3.ARJ")},
                                                            {"longarchive_gone.arj", ShortName::Of("LONGAR~2.ARJ")}})}));
  Inherit(fd);
  // Looked up without a listing, then with one.
  EXPECT_EQ(dos::DosNameOf(arc, "longarchive_delta.arj").view(), "LONGAR~3.ARJ");
  EXPECT_EQ(dos::FindByDosName(arc, "LONGAR~1.ARJ"), "longarchive_beta.arj");
  // The entry that is gone holds no alias: the next free one is alpha's.
  EXPECT_EQ(dos::DosNameOf(arc, "longarchive_alpha.arj").view(), "LONGAR~2.ARJ");
  // Handed on: the aliases, not the entries' own names.
  Write("ARC/OWN.ARJ", "o");
  dos::InvalidateCache();
  EXPECT_EQ(HandedOut(arc), (std::vector<std::string>{"longarchive_alpha.arj=LONGAR~2.ARJ", "longarchive_beta.arj=LONGAR~1.ARJ",
                                                      "longarchive_delta.arj=LONGAR~3.ARJ"}));
}

// Item 2 listed a directory and nothing was carried over: a program it
// starts works the same aliases out from the unchanged directory, so only
// the directory's times go down. Once the directory changes, its aliases
// go down as entries.
TEST_F(AliasTableTest, NamesTheDirectoryGivesAloneGoDownAsItsTimesWhileItIsUnchanged) {
  Write("ARC/longarchive_beta.arj", "b");
  const std::string arc = OnC("ARC");
  EXPECT_EQ(dos::DosNameOf(arc, "longarchive_beta.arj").view(), "LONGAR~1.ARJ");
  const auto stampOf = [&]() -> std::optional<dos::DirectoryTimes> {
    const DirectoryAliases identity = In(arc, {});
    for (const DirectoryAliases& directory : dos::HandedOutAliases()) {
      if (directory.device == identity.device && directory.inode == identity.inode) return directory.asTheDirectoryGives;
    }
    return std::nullopt;
  };
  struct stat info {};
  stat(arc.c_str(), &info);
  EXPECT_EQ(stampOf(), (dos::DirectoryTimes{info.st_mtim.tv_sec, info.st_mtim.tv_nsec, info.st_ctim.tv_sec, info.st_ctim.tv_nsec}));
  // The alias went into a path: it goes down by name beside the times.
  EXPECT_EQ(HandedOut(arc), (std::vector<std::string>{"longarchive_beta.arj=LONGAR~1.ARJ"}));

  // The alpha archive appears, which would take LONGAR~1.ARJ worked out anew.
  Write("ARC/longarchive_alpha.arj", "a");
  EXPECT_FALSE(stampOf());
  EXPECT_EQ(HandedOut(arc), (std::vector<std::string>{"longarchive_beta.arj=LONGAR~1.ARJ"}));
  dos::InvalidateCache();
  EXPECT_EQ(dos::DosNameOf(arc, "longarchive_alpha.arj").view(), "LONGAR~2.ARJ");
  EXPECT_FALSE(stampOf());
  EXPECT_EQ(HandedOut(arc), (std::vector<std::string>{"longarchive_alpha.arj=LONGAR~2.ARJ", "longarchive_beta.arj=LONGAR~1.ARJ"}));

  // A program that inherits the times of a directory changed since works
  // its names out afresh, and hands on what it named, not the times.
  dos::ForgetDirectories();
  Inherit(Descriptor(dos::FormatAliasTable({{In(arc, {}).device, In(arc, {}).inode, {}, dos::DirectoryTimes{1, 2, 3, 4}}})));
  EXPECT_EQ(dos::DosNameOf(arc, "longarchive_alpha.arj").view(), "LONGAR~1.ARJ");
  EXPECT_FALSE(stampOf());

  // The directory changed between the table's writing and the program's
  // look at it (another program made alpha meanwhile): the alias that went
  // into the command still names the entry it named.
  Inherit(Descriptor(dos::FormatAliasTable({{In(arc, {}).device, In(arc, {}).inode,
                                             {{"longarchive_beta.arj", ShortName::Of("LONGAR~1.ARJ")}},
                                             dos::DirectoryTimes{1, 2, 3, 4}}})));
  EXPECT_EQ(dos::FindByDosName(arc, "LONGAR~1.ARJ"), "longarchive_beta.arj");
  EXPECT_EQ(dos::DosNameOf(arc, "longarchive_alpha.arj").view(), "LONGAR~2.ARJ");
}

// A table that gave a directory by its times goes down again, anew, once
// the directory has changed: the old one would have the next program name
// the directory afresh.
TEST_F(AliasTableTest, ATableOfADirectoryChangedSinceIsWrittenAgain) {
  Write("ARC/longarchive_beta.arj", "b");
  const std::string arc = OnC("ARC");
  ASSERT_EQ(dos::FindByDosName(arc, "LONGAR~1.ARJ"), "longarchive_beta.arj");
  const auto inode = [] {
    const dos::AliasTableHandedDown aliases(true);
    struct stat info {};
    fstat(std::atoi(std::getenv(dos::kAliasTableVariable)), &info);
    return info.st_ino;
  };
  const auto first = inode();
  EXPECT_EQ(inode(), first);
  Write("ARC/longarchive_alpha.arj", "a");
  EXPECT_NE(inode(), first);
  EXPECT_EQ(HandedOut(arc), (std::vector<std::string>{"longarchive_beta.arj=LONGAR~1.ARJ"}));
}

TEST_F(AliasTableTest, AMalformedDirectoryOfTheTableIsLeftToTheDirectory) {
  Write("ARC/longarchive_beta.arj", "b");
  Write("ARC/longarchive_alpha.arj", "a");
  const std::string arc = OnC("ARC");
  // Both entries claim one alias: neither keeps it.
  Inherit(Descriptor(dos::FormatAliasTable({In(arc, {{"longarchive_beta.arj", ShortName::Of("LONGAR~1.ARJ")},
                                                     {"longarchive_alpha.arj", ShortName::Of("LONGAR~1.ARJ")}})})));
  EXPECT_EQ(dos::DosNameOf(arc, "longarchive_beta.arj").view(), "LONGAR~2.ARJ");
  EXPECT_EQ(dos::DosNameOf(arc, "longarchive_alpha.arj").view(), "LONGAR~1.ARJ");
}

// A directory the run never reads is handed on as it came, and costs it
// no listing.
TEST_F(AliasTableTest, DirectoriesNeverLookedAtAreHandedOnAsTheyCame) {
  Write("ARC/longarchive_beta.arj", "b");
  Write("OTHER/long other name.txt", "o");
  const std::string arc = OnC("ARC"), other = OnC("OTHER");
  Inherit(Descriptor(dos::FormatAliasTable({In(arc, {{"longarchive_beta.arj", ShortName::Of("LONGAR~4.ARJ")}}),
                                            In(other, {{"long other name.txt", ShortName::Of("LONGOT~9.TXT")}})})));
  EXPECT_EQ(dos::DosNameOf(arc, "longarchive_beta.arj").view(), "LONGAR~4.ARJ");
  EXPECT_EQ(HandedOut(other), (std::vector<std::string>{"long other name.txt=LONGOT~9.TXT"}));
  EXPECT_EQ(HandedOut(arc), (std::vector<std::string>{"longarchive_beta.arj=LONGAR~4.ARJ"}));
}

TEST_F(AliasTableTest, TheTableIsTakenUpOnlyFromTheSealedDescriptorTheVariableNames) {
  Write("long_name.txt", "x");
  const std::string bytes = dos::FormatAliasTable({In(OnC(""), {{"long_name.txt", ShortName::Of("LONG_N~7.TXT")}})});
  const int good = Descriptor(bytes);
  Inherit(good);
  EXPECT_EQ(std::getenv(dos::kAliasTableVariable), nullptr);
  EXPECT_EQ(dos::DosNameOf(OnC(""), "long_name.txt").view(), "LONG_N~7.TXT");
  EXPECT_EQ(fcntl(good, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC) << "kept, but for the programs that read it";

  const int unsealed = Descriptor(bytes, false);
  const int truncated = Descriptor(bytes.substr(0, bytes.size() - 1));
  const int other = Descriptor(bytes);  // open, but not the file named
  const std::string otherIdentity = Named(other).substr(Named(other).find(':'));
  for (const std::string& value : std::vector<std::string>{Named(unsealed), Named(truncated), std::to_string(other) + ":1:2",
                                                           std::to_string(truncated) + otherIdentity, "garbage", "",
                                                           "99999:1:2", Named(other) + ":4"}) {
    env_.Set(dos::kAliasTableVariable, value);
    dos::ForgetDirectories();
    EXPECT_EQ(dos::DosNameOf(OnC(""), "long_name.txt").view(), "LONG_N~1.TXT") << value;
  }
  EXPECT_TRUE(IsOpen(other)) << "a descriptor not named is left alone";
  for (const int fd : {unsealed, truncated, other}) close(fd);
}

TEST_F(AliasTableTest, OnlyThisSystemsProgramsReadTheTable) {
  for (const char* name : {"vornarj", "vorn", "vorncmd", "arj", "vorncmd.sh"}) dir_.WriteFile(std::string("bin/") + name, "");
  dir_.WriteFile("elsewhere/vorncmd", "");
  const std::string bin = (dir_ / "bin").string();
  const struct {
    std::string program;
    bool reads;
  } cases[] = {
      {bin + "/vornarj", true},          {bin + "/vorn", true},
      {bin + "/vorncmd", true},          {bin + "/../bin/vorncmd", true},
      {bin + "/arj", false},             {bin + "/vorncmd.sh", false},
      {(dir_ / "elsewhere/vorncmd").string(), false}, {bin + "/absent", false},
      {"/bin/sh", false},
  };
  for (const auto& c : cases) EXPECT_EQ(dos::ReadsAliasTable(c.program, bin), c.reads) << c.program;
}

TEST_F(AliasTableTest, AnotherProgramGetsNeitherTheVariableNorTheDescriptor) {
  Write("ARC/longarchive_beta.arj", "b");
  EXPECT_EQ(dos::DosNameOf(OnC("ARC"), "longarchive_beta.arj").view(), "LONGAR~1.ARJ");
  const std::string child =
      dir_.WriteFile("show.sh", "#!/bin/sh\necho \"${VORN_ALIAS_TABLE-none}\" > \"$1\"\nls -l /proc/$$/fd >> \"$1\"\n").string();
  chmod(child.c_str(), 0755);
  int error = 0;
  ASSERT_EQ(dos::RunHostProgram(child, {OnC("seen")}, error), 0) << error;
  const std::string seen = Read("seen");
  EXPECT_EQ(seen.substr(0, 5), "none\n") << seen;
  EXPECT_EQ(seen.find("alias-table"), std::string::npos) << seen;
}

TEST_F(AliasTableTest, AReaderGetsASealedTableThatIsPassedOnUntilANewAliasIsNamed) {
  Write("ARC/longarchive_beta.arj", "b");
  const std::string arc = OnC("ARC");
  EXPECT_EQ(dos::DosNameOf(arc, "longarchive_beta.arj").view(), "LONGAR~1.ARJ");
  const auto handedDown = []() {
    const dos::AliasTableHandedDown aliases(true);
    const char* value = std::getenv(dos::kAliasTableVariable);
    EXPECT_NE(value, nullptr);
    const int fd = value != nullptr ? std::atoi(value) : -1;
    EXPECT_EQ(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0) << "inherited by the program";
    const int seals = fcntl(fd, F_GET_SEALS);
    EXPECT_EQ(seals & (F_SEAL_WRITE | F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL),
              F_SEAL_WRITE | F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL);
    struct stat info {};
    fstat(fd, &info);
    return std::make_pair(fd, info.st_ino);
  };
  const auto first = handedDown();
  EXPECT_EQ(std::getenv(dos::kAliasTableVariable), nullptr);
  EXPECT_EQ(fcntl(first.first, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
  {
    // What the program is handed.
    const dos::AliasTableHandedDown aliases(true);
    const int fd = std::atoi(std::getenv(dos::kAliasTableVariable));
    struct stat info {};
    fstat(fd, &info);
    void* mapped = mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    const AliasTable table(std::string_view(static_cast<const char*>(mapped), static_cast<std::size_t>(info.st_size)));
    const DirectoryAliases identity = In(arc, {});
    const auto directory = table.Find(identity.device, identity.inode);
    ASSERT_TRUE(directory);
    // Named from the directory alone: its times go down, not its entries.
    struct stat times {};
    stat(arc.c_str(), &times);
    EXPECT_EQ(directory->AsTheDirectoryGives(), (dos::DirectoryTimes{times.st_mtim.tv_sec, times.st_mtim.tv_nsec,
                                                                     times.st_ctim.tv_sec, times.st_ctim.tv_nsec}));
    munmap(mapped, static_cast<std::size_t>(info.st_size));
    EXPECT_EQ(write(fd, "x", 1), -1) << "sealed";
  }
  // Read again after a child ran, nothing new named: the same table.
  dos::InvalidateCache();
  EXPECT_EQ(dos::DosNameOf(arc, "longarchive_beta.arj").view(), "LONGAR~1.ARJ");
  EXPECT_EQ(handedDown().second, first.second);
  // A new alias: a new table.
  Write("ARC/longarchive_gamma.arj", "g");
  dos::InvalidateCache();
  EXPECT_EQ(dos::DosNameOf(arc, "longarchive_gamma.arj").view(), "LONGAR~2.ARJ");
  EXPECT_NE(handedDown().second, first.second);
  // No aliases for a program that does not read them.
  const dos::AliasTableHandedDown none(false);
  EXPECT_EQ(std::getenv(dos::kAliasTableVariable), nullptr);
}

}  // namespace
