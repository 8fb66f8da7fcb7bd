// The aliases a run has handed out, handed down to the programs of this
// system it starts (vornarj, vorn, vorncmd), so that an alias shown names
// the same entry in each of them. Other programs (arj) never get it.
//
// Before such a program starts, the table goes into an anonymous in-memory
// file, sealed against every change, that the program inherits; the
// environment variable VORN_ALIAS_TABLE names its descriptor and identity
// ("FD:DEVICE:INODE"). A program of this system maps the table at its
// first look at a directory and searches it in place: the directories are
// sorted by identity, each one's entries by host name and again by alias,
// so a look-up reads a few records and checks only those. A directory of
// the table is taken up whole only where the program reads that directory.
// The table is handed on as it came while the program names no alias of
// its own. A program started some other way, or a table that is missing,
// unsealed, malformed or not the file the variable names, leaves the
// aliases to the directory; so does an entry of the table that is no
// longer there, or one that is out of order, twice, or holds a name no
// directory can hold.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dos/names.h"

namespace dos {

inline constexpr const char* kAliasTableVariable = "VORN_ALIAS_TABLE";

// A directory's modification and change times, to the nanosecond.
struct DirectoryTimes {
  std::int64_t modified = 0, modifiedNs = 0, changed = 0, changedNs = 0;
  bool operator==(const DirectoryTimes&) const = default;
};

// One directory's aliases, by the directory's device and inode, each with
// the host name of its entry; or, where the run's names of it are those
// the directory gives alone (worked out from its sorted entries, nothing
// carried over), the times it had then and only the aliases that went
// into a path: a reader that finds it unchanged works the same names out
// itself, and one that finds it changed still has those aliases.
struct DirectoryAliases {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::vector<std::pair<std::string, ShortName>> entries;  // host name, alias
  std::optional<DirectoryTimes> asTheDirectoryGives;
};

// The table as bytes, its directories and entries sorted as a reader
// searches them.
std::string FormatAliasTable(std::vector<DirectoryAliases> table);

// A table read in place from bytes it does not own; empty where the bytes
// are no table (another header, sizes that do not add up to the bytes).
class AliasTable {
 public:
  AliasTable() = default;
  explicit AliasTable(std::string_view bytes);

  // The aliases of one directory of the table.
  class Directory {
   public:
    // The alias of entry `hostName`; none where the table holds no entry
    // of that name, or holds it not as a table must (out of order, twice,
    // its alias held twice, a name no directory or DOS can hold).
    std::optional<ShortName> AliasOf(std::string_view hostName) const;
    // Every entry, sorted by host name; none where any is malformed.
    std::optional<std::vector<std::pair<std::string_view, ShortName>>> Entries() const;
    // Where the directory's names are those it gives alone: its times then.
    const std::optional<DirectoryTimes>& AsTheDirectoryGives() const { return asTheDirectoryGives_; }

   private:
    friend class AliasTable;
    struct Entry {
      std::string_view hostName;
      ShortName alias;
    };
    std::optional<Entry> At(std::uint64_t i) const;
    std::optional<std::uint64_t> ByAliasAt(std::uint64_t i) const;
    const AliasTable* table_ = nullptr;
    std::uint64_t first_ = 0, count_ = 0;
    std::optional<DirectoryTimes> asTheDirectoryGives_;
  };

  std::optional<Directory> Find(std::uint64_t device, std::uint64_t inode) const;
  // Every directory's identity, in order; a malformed record ends it.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> Directories() const;
  bool empty() const { return directories_ == 0; }

 private:
  struct DirectoryRecord {
    std::uint64_t device, inode, first, count;
    std::optional<DirectoryTimes> asTheDirectoryGives;
  };
  std::optional<DirectoryRecord> DirectoryAt(std::uint64_t i) const;
  std::string_view bytes_;
  std::uint64_t directories_ = 0, entries_ = 0, namesSize_ = 0;
};

// A table in a sealed in-memory file, mapped: the one this program
// inherited, or one it wrote to hand down. Its descriptor is closed on
// exec except while it is handed down.
class SealedAliasTable {
 public:
  SealedAliasTable() = default;
  ~SealedAliasTable();
  SealedAliasTable(const SealedAliasTable&) = delete;
  SealedAliasTable& operator=(const SealedAliasTable&) = delete;

  // The table the environment names, taken up once (the variable is then
  // removed); none where there is none or it is not sealed or not valid.
  static std::shared_ptr<const SealedAliasTable> Inherited();
  // A new sealed file holding `table`; none where the host refuses one.
  static std::shared_ptr<const SealedAliasTable> Written(std::vector<DirectoryAliases> table);

  int fd() const { return fd_; }
  const AliasTable& table() const { return table_; }

 private:
  bool Map(std::size_t size);
  int fd_ = -1;
  void* mapped_ = nullptr;
  std::size_t size_ = 0;
  AliasTable table_;
};

// Whether `hostPath` is one of this system's programs, which read the
// table: vornarj, vorn or vorncmd in `programsDirectory` (the running
// program's), by identity.
bool ReadsAliasTable(const std::string& hostPath, const std::string& programsDirectory);

// Hands the run's table down to the program started while it lives, where
// that program reads it (else nothing goes down), and takes it back
// afterwards.
class AliasTableHandedDown {
 public:
  explicit AliasTableHandedDown(bool toReader);
  ~AliasTableHandedDown();
  AliasTableHandedDown(const AliasTableHandedDown&) = delete;
  AliasTableHandedDown& operator=(const AliasTableHandedDown&) = delete;

 private:
  std::shared_ptr<const SealedAliasTable> table_;
};

}  // namespace dos
