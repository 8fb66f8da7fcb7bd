// The run's records of host directories, made on first use.
#include "dos/directory_cache.h"

#include <cerrno>

namespace dos {

namespace {

// What the run knows at its start: the aliases its parent handed down.
RunDirectories Inherited() {
  RunDirectories directories;
  directories.inherited = SealedAliasTable::Inherited();
  // Both pointers share one sealed table, so nothing is copied.
  directories.handedDown = directories.inherited;
  return directories;
}

}  // namespace

RunDirectories& KnownDirectories() {
  static RunDirectories directories = Inherited();
  return directories;
}

std::optional<AliasTable::Directory> InheritedAliases(const DirectoryRecord& record) {
  const RunDirectories& known = KnownDirectories();
  // Once this run has a listing, even a stale one, the inherited table is no longer consulted for
  // that directory.
  if (record.listing || !known.inherited) return std::nullopt;
  return known.inherited->table().Find(record.device, record.inode);
}

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

DirectoryTimes TimesOf(const struct stat& info) {
  return {info.st_mtim.tv_sec, info.st_mtim.tv_nsec, info.st_ctim.tv_sec, info.st_ctim.tv_nsec};
}

bool Fresh(const DirectoryRecord& record, const struct stat& now) {
  // The change time also catches an edit after which the modification time was set back.
  return record.listing && record.generation == KnownDirectories().generation && SameTime(record.modified, now.st_mtim) &&
         SameTime(record.changed, now.st_ctim);
}

DirectoryRecord* RecordOf(const std::string& hostDir, struct stat& now) {
  if (stat(hostDir.c_str(), &now) != 0) return nullptr;
  if (!S_ISDIR(now.st_mode)) {
    // stat succeeded here, so errno must be set by hand.
    errno = ENOTDIR;
    return nullptr;
  }
  // Keyed by identity, two paths to one directory share a record; map nodes stay put, so the
  // pointer survives later insertions.
  DirectoryRecord& record = KnownDirectories().records[{now.st_dev, now.st_ino}];
  record.device = static_cast<std::uint64_t>(now.st_dev);
  record.inode = static_cast<std::uint64_t>(now.st_ino);
  if (record.hostDir != hostDir) record.hostDir = hostDir;
  return &record;
}

// Going from 1 to 2 makes listings read at 1 fail Fresh, while the records keep their pinned
// names.
void InvalidateCache() { ++KnownDirectories().generation; }

// Destroys the old records, so pointers from RecordOf must not be kept across this call.
void ForgetDirectories() { KnownDirectories() = Inherited(); }

}  // namespace dos
