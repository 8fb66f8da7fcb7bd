// The alias table a run hands down to the programs it starts: its bytes,
// what a program takes up from the environment, and how the aliases it
// takes up meet the directory as it is now.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "dos/alias_table.h"
#include "dos/directory.h"
#include "tests/support/dos_fixture.h"

namespace {

using dos::DirectoryAliases;
using dos::ShortName;

// Follows the alias table from bytes to use: FormatAliasTable and ParseAliasTable convert it,
// InheritedAliasTable reads it from the descriptor named in the environment, and PinAliases
// applies it to directory lookups. HandedOutAliases and RunHostProgram cover the way out to the
// next program. Directories are known by device and inode, so the tests take both from real
// directories wherever lookups are involved. This helper ends each field with a NUL byte, the form
// the table has on the wire.
std::string Fields(std::initializer_list<std::string> fields) {
  std::string bytes;
  for (const std::string& field : fields) bytes += field + '\0';
  return bytes;
}

const std::string kHeader = "VORN-ALIAS-TABLE 1";

// The names include bytes that are not valid UTF-8 and one of 255 bytes, the longest accepted. The
// two directories share a device, so the inode has to tell them apart.
TEST(AliasTableBytesTest, ATableComesBackAsItWent) {
  const std::vector<DirectoryAliases> table = {
      {64769, 131, {{"longarchive_beta.arj", ShortName::Of("LONGAR~1.ARJ")}, {"bad\xff\x01name", ShortName::Of("BADNAM~1")}}},
      {64769, 7, {{std::string(255, 'n'), ShortName::Of("NNNNNN~1")}}},
  };
  const std::optional<std::vector<DirectoryAliases>> back = dos::ParseAliasTable(dos::FormatAliasTable(table));
  // Stops here on failure, because the lines below read through the optional.
  ASSERT_TRUE(back);
  ASSERT_EQ(back->size(), 2u);
  for (std::size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ((*back)[i].device, table[i].device);
    EXPECT_EQ((*back)[i].inode, table[i].inode);
    ASSERT_EQ((*back)[i].entries.size(), table[i].entries.size());
    for (std::size_t j = 0; j < table[i].entries.size(); ++j) {
      EXPECT_EQ((*back)[i].entries[j].first, table[i].entries[j].first);
      EXPECT_EQ((*back)[i].entries[j].second.view(), table[i].entries[j].second.view());
    }
  }
  // A header alone is a valid table with no directories, unlike empty input, which is no table at
  // all.
  EXPECT_EQ(dos::ParseAliasTable(Fields({kHeader})).value().size(), 0u);
}

TEST(AliasTableBytesTest, MalformedTablesAreNoTables) {
  // One valid directory: device, inode, number of entries, then a host name and its alias for each
  // entry. Most cases below spoil a single field of this form.
  const std::string entry = Fields({"1", "2", "1", "long_name.txt", "LONG_N~1.TXT"});
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"nothing", ""},
      {"another header", Fields({"VORN-ALIAS-TABLE 2"})},
      {"a header without its end", kHeader},
      {"cut short", Fields({kHeader}) + entry.substr(0, entry.size() - 3)},
      {"more entries than bytes", Fields({kHeader, "1", "2", "900", "a", "A"})},
      {"a device that is no number", Fields({kHeader, "x1", "2", "1", "long_name.txt", "LONG_N~1.TXT"})},
      {"a number out of range", Fields({kHeader, "1", "99999999999999999999999", "0"})},
      {"an alias in lower case", Fields({kHeader, "1", "2", "1", "long_name.txt", "long_n~1.txt"})},
      {"an alias that is no 8.3 name", Fields({kHeader, "1", "2", "1", "long_name.txt", "LONG_NAME~1.TXT"})},
      {"an alias with a blank", Fields({kHeader, "1", "2", "1", "long name.txt", "LONG N~1.TXT"})},
      {"a host name with a slash", Fields({kHeader, "1", "2", "1", "a/b", "AB~1"})},
      {"a host name that is the directory", Fields({kHeader, "1", "2", "1", "..", "X~1"})},
      {"an empty host name", Fields({kHeader, "1", "2", "1", "", "X~1"})},
      {"a host name of 256 bytes", Fields({kHeader, "1", "2", "1", std::string(256, 'n'), "NNNNNN~1"})},
      {"an entry twice", Fields({kHeader, "1", "2", "2", "long_a.txt", "LONG_A~1.TXT", "long_a.txt", "LONG_A~2.TXT"})},
      {"an alias twice", Fields({kHeader, "1", "2", "2", "long_a.txt", "LONG_A~1.TXT", "long_b.txt", "LONG_A~1.TXT"})},
      {"a directory twice", Fields({kHeader}) + entry + entry},
  };
  // One bad field refuses the whole table; the parser does not return the entries before it.
  for (const auto& c : cases) EXPECT_FALSE(dos::ParseAliasTable(c.bytes)) << c.what;
}

class AliasTableTest : public dos_test::DosTest {
 protected:
  // A directory's identity, as the table names it.
  static DirectoryAliases In(const std::string& hostDir, std::vector<std::pair<std::string, ShortName>> entries) {
    struct stat info {};
    // EXPECT and not ASSERT, since ASSERT can only be used in functions that return void.
    EXPECT_EQ(stat(hostDir.c_str(), &info), 0);
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino), std::move(entries)};
  }

  // An inherited descriptor holding `bytes`, as a parent hands one down.
  int Descriptor(const std::string& bytes) {
    // A file in memory that needs no cleaning up. Writing leaves its offset at the end, so a
    // reader must not count on finding it at the start. MFD_CLOEXEC keeps it out of programs
    // started meanwhile.
    const int fd = memfd_create("alias-table-test", MFD_CLOEXEC);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    return fd;
  }
  // Builds the variable's value, descriptor:device:inode. The identity shows whether the number
  // still refers to the file that was meant.
  static std::string Named(int fd) {
    struct stat info {};
    fstat(fd, &info);
    return std::to_string(fd) + ":" + std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
  }
  // F_GETFD only reads the descriptor's flags and fails once it is closed, so asking changes
  // nothing.
  static bool IsOpen(int fd) { return fcntl(fd, F_GETFD) != -1; }
};

// Item 2 showed LONGAR~1.ARJ for the beta archive; the alpha archive, which
// takes that alias when the directory is worked out anew, appeared since.
TEST_F(AliasTableTest, AliasesTakenUpKeepTheirEntriesAndStaleOnesAreLeftToTheDirectory) {
  Write("ARC/longarchive_beta.arj", "b");
  Write("ARC/longarchive_alpha.arj", "a");
  const std::string arc = OnC("ARC");
  dos::PinAliases({In(arc, {{"longarchive_beta.arj", ShortName::Of("LONGAR~1.ARJ")},
                            {"longarchive_gone.arj", ShortName::Of("LONGAR~2.ARJ")}})});
  // Worked out from the directory alone, this alias would go to the alpha archive, so the answer
  // shows that the pinned one wins.
  EXPECT_EQ(dos::FindByDosName(arc, "LONGAR~1.ARJ"), "longarchive_beta.arj");
  // The entry that is gone holds no alias: the next free one is alpha's.
  EXPECT_EQ(dos::DosNameOf(arc, "longarchive_alpha.arj").view(), "LONGAR~2.ARJ");

  // Handed on: the aliases, not the entries' own names.
  Write("ARC/OWN.ARJ", "o");
  // Makes the directory be read again, so that OWN.ARJ is there to be left out.
  dos::InvalidateCache();
  const DirectoryAliases identity = In(arc, {});
  std::vector<std::string> entries;
  for (const DirectoryAliases& directory : dos::HandedOutAliases()) {
    // Other directories may have handed out aliases too; only an equal device and inode mean ARC.
    if (directory.device != identity.device || directory.inode != identity.inode) continue;
    for (const auto& [hostName, alias] : directory.entries) entries.push_back(hostName + "=" + std::string(alias.view()));
  }
  EXPECT_EQ(entries, (std::vector<std::string>{"longarchive_alpha.arj=LONGAR~2.ARJ", "longarchive_beta.arj=LONGAR~1.ARJ"}));
}

TEST_F(AliasTableTest, TheTableIsTakenUpOnlyFromTheDescriptorTheVariableNames) {
  Write("long_name.txt", "x");
  const DirectoryAliases table = In(OnC(""), {{"long_name.txt", ShortName::Of("LONG_N~7.TXT")}});
  const std::string bytes = dos::FormatAliasTable({table});

  const int good = Descriptor(bytes);
  env_.Set(dos::kAliasTableVariable, Named(good));
  const std::vector<DirectoryAliases> taken = dos::InheritedAliasTable();
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0].entries.at(0).second.view(), "LONG_N~7.TXT");
  EXPECT_FALSE(IsOpen(good)) << "closed once taken up";
  EXPECT_EQ(std::getenv(dos::kAliasTableVariable), nullptr);

  // Without the last NUL the final field is open and the table cannot be parsed, though the
  // descriptor and its identity are right.
  const int malformed = Descriptor(bytes.substr(0, bytes.size() - 1));
  const int other = Descriptor(bytes);  // open, but not the file named
  // Everything from the first colon on, device and inode, to be joined to the wrong descriptor
  // number below.
  const std::string otherIdentity = Named(other).substr(Named(other).find(':'));
  // In order: a bad table, a wrong identity, another file's identity, no numbers, nothing, a
  // descriptor that is not open, and one field too many.
  for (const std::string& value : std::vector<std::string>{Named(malformed), std::to_string(other) + ":1:2", std::to_string(malformed) + otherIdentity, "garbage", "", "99999:1:2", Named(other) + ":4"}) {
    env_.Set(dos::kAliasTableVariable, value);
    EXPECT_TRUE(dos::InheritedAliasTable().empty()) << value;
  }
  // The first value named this descriptor correctly, so it was closed although its table was
  // refused. No value named the other one correctly.
  EXPECT_FALSE(IsOpen(malformed));
  EXPECT_TRUE(IsOpen(other)) << "a descriptor not named is left alone";
  close(other);
}

TEST_F(AliasTableTest, AProgramStartedGetsTheTableAndTheVariableGoesAfterwards) {
  Write("ARC/longarchive_beta.arj", "b");
  // Asking for the name hands out the alias, which gives the table something to carry.
  EXPECT_EQ(dos::DosNameOf(OnC("ARC"), "longarchive_beta.arj").view(), "LONGAR~1.ARJ");
  // The script cuts the value at its first colon to get the descriptor number and turns NUL bytes
  // into line ends, so the table can be searched as text.
  const std::string child = dir_.WriteFile("show.sh", "#!/bin/sh\ntr '\\000' '\\n' < /proc/self/fd/${VORN_ALIAS_TABLE%%:*} > \"$1\"\n").string();
  chmod(child.c_str(), 0755);
  int error = 0;
  ASSERT_EQ(dos::RunHostProgram(child, {OnC("seen")}, error), 0) << error;
  const std::string seen = Read("seen");
  // Looks only for the pair, since the device and inode before it differ between machines.
  EXPECT_NE(seen.find("longarchive_beta.arj\nLONGAR~1.ARJ\n"), std::string::npos) << seen;
  // Left set, the variable would go on naming a descriptor meant for that one program.
  EXPECT_EQ(std::getenv(dos::kAliasTableVariable), nullptr);
}

}  // namespace
