// What the run knows of each host directory (device and inode): its
// listing and when it was read, the DOS names handed out before a listing
// was read, the aliases named in paths, and the alias table inherited and
// handed down. The listings, the look-ups and the aliases handed down
// share it; callers outside the DOS view need only InvalidateCache and
// ForgetDirectories.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dos/alias_table.h"
#include "dos/listing.h"
#include "dos/names.h"

namespace dos {

// Whatever the run knows of one directory.
struct DirectoryRecord {
  timespec modified{};
  timespec changed{};
  unsigned generation = 0;  // of the cache when the listing was read
  std::shared_ptr<const Listing> listing;
  // DOS names handed out by a lookup before any listing was read: a
  // listing read later gives these entries these names.
  std::vector<std::pair<std::string, ShortName>> pinned;
  // Entries whose alias went into a path one at a time (a command, a
  // directory on the screen): they go down by name even where the
  // directory gives its names alone, so a program that finds the
  // directory changed meanwhile still finds them.
  std::vector<std::string> namedInPaths;
  std::uint64_t device = 0, inode = 0;
  std::string hostDir;  // by which it was last reached
};

// Every directory of the run, and the alias tables it took up and hands down.
struct RunDirectories {
  std::map<std::pair<dev_t, ino_t>, DirectoryRecord> records;
  unsigned generation = 1;
  // The table this program inherited, searched in place; and the table
  // that goes down to the next program that reads one, while no entry is
  // given an alias of this run's own making.
  std::shared_ptr<const SealedAliasTable> inherited;
  std::shared_ptr<const SealedAliasTable> handedDown;
  bool namedSince = false;
  // The directories that table gives by their times alone.
  std::vector<std::pair<dev_t, ino_t>> timesOnlyHandedDown;
};

// The run's directories, made at first use from the table the environment
// names.
RunDirectories& KnownDirectories();

// The record of a directory, made on first use, with `now` what the host
// says of it; none (errno set) where the host cannot say what the
// directory is.
DirectoryRecord* RecordOf(const std::string& hostDir, struct stat& now);

// Whether the record's listing is of the directory as it is `now` and
// read since the cache was last invalidated.
bool Fresh(const DirectoryRecord& record, const struct stat& now);

bool SameTime(const timespec& a, const timespec& b);

// A directory's modification and change times, as the alias table keeps them.
DirectoryTimes TimesOf(const struct stat& info);

// The inherited table's aliases of the directory of `record`, where the
// table holds it and this run has not read the directory since.
std::optional<AliasTable::Directory> InheritedAliases(const DirectoryRecord& record);

// Reads every directory again on its next use (after a child ran, after
// our own create or delete); the DOS names handed out stay with their
// entries.
void InvalidateCache();

// Forgets what is known of every directory, DOS names included: a new run
// of the DOS view (tests), which takes up the table the environment names
// as a program does at its start.
void ForgetDirectories();

}  // namespace dos
