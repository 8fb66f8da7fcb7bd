// The aliases of the run handed down to the programs it starts: noted as
// they go into paths, gathered into a table, and that table kept while
// nothing changes.
#include "dos/handed_aliases.h"

#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "dos/directory_cache.h"
#include "dos/listing.h"
#include "dos/name_lookup.h"

namespace dos {

namespace {

// An alias is BASE~N.EXT; a name without "~" is always the entry's own,
// and an ASCII host name's own name is the name upper-cased.
bool IsAliasOf(std::string_view hostName, const ShortName& dosName) {
  const std::string_view dos = dosName.view();
  if (dos.find('~') == std::string_view::npos) return false;
  if (IsAscii(hostName)) {
    return hostName.size() != dos.size() ||
           !std::equal(hostName.begin(), hostName.end(), dos.begin(), [](char h, char d) { return UpperAscii(h) == d; });
  }
  const std::optional<ShortName> own = OwnShortName(hostName);
  return !own || own->view() != dos;
}

// The directory the record read, as it still is: the same directory with
// the times it had when it was listed.
bool StillAsListed(const DirectoryRecord& record, struct stat& now) {
  return stat(record.hostDir.c_str(), &now) == 0 && static_cast<std::uint64_t>(now.st_dev) == record.device &&
         static_cast<std::uint64_t>(now.st_ino) == record.inode && SameTime(record.modified, now.st_mtim) &&
         SameTime(record.changed, now.st_ctim);
}

// Every entry of an inherited directory, as it came.
void AppendInherited(DirectoryAliases& to, const AliasTable::Directory& from) {
  if (const auto entries = from.Entries()) {
    for (const auto& [hostName, alias] : *entries) to.entries.emplace_back(std::string(hostName), alias);
  }
}

}  // namespace

// An alias given out for a path: the next program gets it by name.
void NoteNamedInPath(DirectoryRecord& record, std::string_view hostName, const ShortName& dosName) {
  if (!IsAliasOf(hostName, dosName)) return;
  if (std::find(record.namedInPaths.begin(), record.namedInPaths.end(), hostName) != record.namedInPaths.end()) return;
  record.namedInPaths.emplace_back(hostName);
  KnownDirectories().namedSince = true;
}

std::vector<DirectoryAliases> HandedOutAliases() {
  std::vector<DirectoryAliases> table;
  for (const auto& [identity, record] : KnownDirectories().records) {
    DirectoryAliases directory{identity.first, identity.second, {}, std::nullopt};
    // Names the directory gives alone, of the directory as it still is:
    // its times are enough.
    struct stat now {};
    if (record.listing && record.listing->fromDirectoryAlone && StillAsListed(record, now)) {
      directory.asTheDirectoryGives = TimesOf(now);
      for (const std::string& hostName : record.namedInPaths) {
        if (const HostEntry* entry = record.listing->FindHost(hostName)) {
          directory.entries.emplace_back(hostName, record.listing->DosName(*entry));
        }
      }
      table.push_back(std::move(directory));
      continue;
    }
    if (record.listing) {
      for (const HostEntry& entry : record.listing->entries) {
        if (entry.dosName == kOwnName) continue;
        const std::string_view hostName = record.listing->HostName(entry);
        const ShortName dosName = record.listing->DosName(entry);
        if (IsAliasOf(hostName, dosName)) directory.entries.emplace_back(std::string(hostName), dosName);
      }
    }
    // Taken up and not looked at since: handed on as they came.
    for (const auto& [hostName, dosName] : record.pinned) {
      if (record.listing && record.listing->FindHost(hostName)) continue;
      if (IsAliasOf(hostName, dosName)) directory.entries.emplace_back(hostName, dosName);
    }
    if (const std::optional<AliasTable::Directory> inherited = InheritedAliases(record)) {
      if (inherited->AsTheDirectoryGives() && record.pinned.empty()) {
        directory.asTheDirectoryGives = inherited->AsTheDirectoryGives();
        AppendInherited(directory, *inherited);
        table.push_back(std::move(directory));
        continue;
      }
      if (const auto entries = inherited->Entries()) {
        for (const auto& [hostName, alias] : *entries) {
          const bool pinned = std::any_of(record.pinned.begin(), record.pinned.end(),
                                          [&](const auto& p) { return p.first == hostName; });
          if (!pinned) directory.entries.emplace_back(std::string(hostName), alias);
        }
      }
    }
    if (!directory.entries.empty()) table.push_back(std::move(directory));
  }
  // The inherited directories this run never looked at, as they came.
  if (const std::shared_ptr<const SealedAliasTable>& inherited = KnownDirectories().inherited) {
    for (const auto& [device, inode] : inherited->table().Directories()) {
      if (KnownDirectories().records.count({static_cast<dev_t>(device), static_cast<ino_t>(inode)}) != 0) continue;
      const std::optional<AliasTable::Directory> directory = inherited->table().Find(device, inode);
      if (directory && directory->AsTheDirectoryGives()) {
        DirectoryAliases times{device, inode, {}, directory->AsTheDirectoryGives()};
        AppendInherited(times, *directory);
        table.push_back(std::move(times));
        continue;
      }
      if (!directory) continue;
      DirectoryAliases aliases{device, inode, {}, std::nullopt};
      AppendInherited(aliases, *directory);
      if (!aliases.entries.empty()) table.push_back(std::move(aliases));
    }
  }
  return table;
}

namespace {

// Whether a directory that the table handed down gives by its times alone
// has changed since: a program reading it now would name it afresh.
bool AnyChangedSinceHandedDown(const RunDirectories& known) {
  for (const auto& identity : known.timesOnlyHandedDown) {
    const auto found = known.records.find(identity);
    if (found == known.records.end()) continue;
    struct stat now {};
    if (!StillAsListed(found->second, now)) return true;
  }
  return false;
}

}  // namespace

std::shared_ptr<const SealedAliasTable> AliasTableToHandDown() {
  RunDirectories& known = KnownDirectories();
  if (!known.handedDown || known.namedSince || AnyChangedSinceHandedDown(known)) {
    std::vector<DirectoryAliases> table = HandedOutAliases();
    known.timesOnlyHandedDown.clear();
    for (const DirectoryAliases& directory : table) {
      const std::pair<dev_t, ino_t> identity{static_cast<dev_t>(directory.device), static_cast<ino_t>(directory.inode)};
      const auto found = known.records.find(identity);
      if (directory.asTheDirectoryGives && found != known.records.end() && found->second.listing &&
          found->second.listing->fromDirectoryAlone) {
        known.timesOnlyHandedDown.push_back(identity);
      }
    }
    known.handedDown = SealedAliasTable::Written(std::move(table));
    known.namedSince = !known.handedDown;
  }
  return known.handedDown;
}

}  // namespace dos
