// Reading a host directory into a DOS listing, through the run's cache: the
// entries read, sorted, given their DOS names, and looked at by a few
// threads where there are many.
#include "dos/listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "dos/alias_table.h"
#include "dos/directory_cache.h"
#include "dos/entry_sort.h"
#include "dos/find.h"

namespace dos {

namespace {

std::uint8_t HiddenBit(std::string_view hostName) { return !hostName.empty() && hostName.front() == '.' ? kHidden : 0; }

// Everything a full listing knows of an entry, from what the host says of it.
void TakeStat(HostEntry& entry, std::uint64_t& size, std::string_view hostName, const struct stat& info) {
  size = S_ISREG(info.st_mode) ? static_cast<std::uint64_t>(info.st_size) : 0;
  entry.attributes = HiddenBit(hostName);
  if (S_ISDIR(info.st_mode)) entry.attributes |= kDirectory;
  if (ModeIsReadOnly(info.st_mode, info.st_uid, info.st_gid)) entry.attributes |= kReadOnly;
}

// The entries to look at: those named, or (none named) every one, in
// order, so that a full listing holds no list of all its entries.
struct Looked {
  const std::vector<std::uint32_t>* named = nullptr;
  std::size_t count = 0;
  std::uint32_t operator[](std::size_t i) const { return named ? (*named)[i] : static_cast<std::uint32_t>(i); }
  std::size_t size() const { return count; }
};

// Looks at entries [from, to) of those named in `which`: a broken symbolic
// link counts as the link itself, a file; an entry gone by now is marked.
void LookRange(int fd, Listing& listing, const Looked& which, Detail detail,
               std::vector<char>& gone, std::size_t from, std::size_t to) {
  std::string name;
  for (std::size_t i = from; i < to; ++i) {
    HostEntry& entry = listing.entries[which[i]];
    name.assign(listing.HostName(entry));
    struct stat info {};
    if (fstatat(fd, name.c_str(), &info, 0) != 0 && fstatat(fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
      gone[which[i]] = 1;
      continue;
    }
    if (detail == Detail::Full) {
      TakeStat(entry, listing.sizes[which[i]], name, info);
    } else {
      entry.attributes = HiddenBit(name) | (S_ISDIR(info.st_mode) ? kDirectory : 0);
    }
  }
}

// Looking at every entry is most of the cost of a large directory; a few
// threads share it and are done before this returns.
void LookAt(int fd, Listing& listing, const Looked& which, Detail detail,
            std::vector<char>& gone) {
  constexpr std::size_t kPerThread = 1024;
  std::size_t workers = std::min<std::size_t>(8, which.size() / kPerThread);
  // How many cores there are is worth asking only when there is work to share.
  if (workers > 1) workers = std::min<std::size_t>(workers, std::max(1u, std::thread::hardware_concurrency()));
  if (workers <= 1) {
    LookRange(fd, listing, which, detail, gone, 0, which.size());
    return;
  }
  std::vector<std::thread> threads;
  threads.reserve(workers);
  const std::size_t share = (which.size() + workers - 1) / workers;
  for (std::size_t from = share; from < which.size(); from += share) {
    const std::size_t to = std::min(which.size(), from + share);
    try {
      threads.emplace_back(LookRange, fd, std::ref(listing), std::cref(which), detail, std::ref(gone), from, to);
    } catch (const std::system_error&) {
      // The host has no thread to spare: this one looks at the range itself.
      LookRange(fd, listing, which, detail, gone, from, to);
    }
  }
  LookRange(fd, listing, which, detail, gone, 0, std::min(which.size(), share));
  for (std::thread& thread : threads) thread.join();
}

// Drops the entries marked gone, keeping the order (and what is held by
// entry index), in place: a large listing is not copied to lose a few.
void DropGone(Listing& listing, const std::vector<char>& gone) {
  if (std::find(gone.begin(), gone.end(), 1) == gone.end()) return;
  // What is held by entry index follows its entry to its new index.
  const auto keepHeld = [&gone](auto& held) {
    std::size_t keptHeld = 0, kept = 0, i = 0;
    for (const auto& [index, value] : held) {
      for (; i < index; ++i) kept += !gone[i];
      if (!gone[index]) held[keptHeld++] = {static_cast<std::uint32_t>(kept), value};
    }
    held.resize(keptHeld);
  };
  keepHeld(listing.aside);
  keepHeld(listing.asideNumbers);
  std::size_t kept = 0;
  for (std::size_t i = 0; i < listing.entries.size(); ++i) {
    if (gone[i]) continue;
    if (!listing.sizes.empty()) listing.sizes[kept] = listing.sizes[i];
    listing.entries[kept++] = listing.entries[i];
  }
  listing.entries.resize(kept);
  if (!listing.sizes.empty()) listing.sizes.resize(kept);
}

constexpr std::uint8_t kKindBits = 0x0F;   // DT_UNKNOWN 0 to DT_WHT 14
constexpr std::uint8_t kTildeMark = 0x80;

// Reads `hostDir`; the entries that `record` knows keep their DOS names.
// Each name is held once, as the host gave it; the entries are sorted
// where they stand.
int Load(const std::string& hostDir, Detail detail, const DirectoryRecord& record, const struct stat& now,
         Listing& listing) {
  const int fd = open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  DIR* dir = fdopendir(fd);
  if (!dir) {
    const int error = errno;
    close(fd);
    return error;
  }
  // The directory's own size is about the room its names take; room
  // reserved but never filled costs no memory.
  struct stat self {};
  if (fstat(fd, &self) == 0 && self.st_size > 0) {
    const auto bytes = static_cast<std::size_t>(std::min<off_t>(self.st_size, off_t{1} << 28));
    try {
      listing.names.reserve(bytes);
      listing.entries.reserve(bytes / 12);
    } catch (const std::bad_alloc&) {
      // A size the host cannot set aside: the listing grows as it reads.
    }
  }
  // Until the entries are looked at, an entry's attributes hold the kind
  // the directory gives (DT_DIR, DT_REG, ...; DT_UNKNOWN if it does not
  // say), and kTildeMark where the name holds a tilde (the alias generator
  // asks which do, and the name is at hand now).
  EntrySort sort(listing);
  errno = 0;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    sort.BeforeAppend(name.size());
    HostEntry& read = listing.entries.emplace_back();
    read.nameOffset = static_cast<std::uint32_t>(listing.names.size());
    read.nameLength = static_cast<std::uint8_t>(name.size());
    read.attributes = static_cast<std::uint8_t>(entry->d_type & kKindBits);
    if (name.find('~') != std::string_view::npos) read.attributes |= kTildeMark;
    listing.names.append(name);
    sort.Appended();
  }
  const int readError = errno;
  if (readError != 0) {
    closedir(dir);
    return readError;
  }
  sort.BeforeAppend(kNamePadding);
  listing.names.append(kNamePadding, '\0');
  sort.Finish();

  // The DOS names of every name read, whether or not its entry is still
  // there when it is looked at. Both listings are sorted by host name: one
  // walk through the two; a code kept with the same host name means the
  // same name.
  listing.detail = detail;
  // Whether these names are those the directory gives alone: nothing
  // carried over but names that were so themselves, of the directory as
  // it is now, and own names.
  bool alone = true;
  if (record.listing) {
    alone = record.listing->fromDirectoryAlone && SameTime(record.modified, now.st_mtim) &&
            SameTime(record.changed, now.st_ctim);
    const Listing& known = *record.listing;
    std::size_t k = 0;
    for (std::size_t i = 0; i < listing.entries.size() && k < known.entries.size(); ++i) {
      const std::string_view name = listing.HostName(listing.entries[i]);
      while (k < known.entries.size() && known.HostName(known.entries[k]) < name) ++k;
      if (k < known.entries.size() && known.HostName(known.entries[k]) == name) {
        if (known.entries[k].dosName == kNameAside || known.entries[k].dosName == kAliasNumberAside) {
          listing.Give(i, known.DosName(known.entries[k]));
        } else {
          listing.entries[i].dosName = known.entries[k].dosName;
        }
      }
    }
  }
  for (const auto& [hostName, dosName] : record.pinned) {
    const std::optional<ShortName> own = OwnShortName(hostName);
    if (!own || own->view() != dosName.view()) alone = false;
    if (const HostEntry* entry = listing.FindHost(hostName); entry && entry->dosName == kNoName) {
      listing.Give(static_cast<std::size_t>(entry - listing.entries.data()), dosName);
    }
  }
  // The inherited aliases of this directory, taken up at its first read;
  // a malformed directory of the table is left to the directory.
  if (const std::optional<AliasTable::Directory> inherited = InheritedAliases(record)) {
    const std::optional<DirectoryTimes>& given = inherited->AsTheDirectoryGives();
    if (given && *given != TimesOf(now)) alone = false;  // changed since: its names are not known here
    if (const auto entries = inherited->Entries(); entries && !entries->empty()) {
      alone = false;
      std::size_t i = 0;
      for (const auto& [hostName, alias] : *entries) {
        while (i < listing.entries.size() && listing.HostName(listing.entries[i]) < hostName) ++i;
        if (i < listing.entries.size() && listing.HostName(listing.entries[i]) == hostName &&
            listing.entries[i].dosName == kNoName) {
          listing.Give(i, alias);
        }
      }
    }
  }
  // An entry named here with anything but its own name may hold an alias
  // the table handed down does not: the next program gets a new one.
  const auto notOwn = [&listing] {
    return std::count_if(listing.entries.begin(), listing.entries.end(),
                         [](const HostEntry& entry) { return entry.dosName != kOwnName && entry.dosName != kNoName; });
  };
  const auto notOwnBefore = notOwn();
  std::vector<std::uint32_t> withTilde;
  for (std::size_t i = 0; i < listing.entries.size(); ++i) {
    if (listing.entries[i].attributes & kTildeMark) withTilde.push_back(static_cast<std::uint32_t>(i));
  }
  // Room for every alias number the generator may hold aside (past what a
  // code holds), set aside untouched: the list never moves as it grows.
  const auto unnamed = static_cast<std::size_t>(std::count_if(
      listing.entries.begin(), listing.entries.end(), [](const HostEntry& entry) { return entry.dosName == kNoName; }));
  listing.asideNumbers.reserve(listing.asideNumbers.size() + unnamed);
  AssignDosNames(listing, &withTilde);
  listing.fromDirectoryAlone = alone;
  // Names the directory gives alone go down as its times, whatever they are.
  if (!alone && notOwn() != notOwnBefore) KnownDirectories().namedSince = true;

  // What to look at: every entry for a full listing; for names alone only
  // those whose kind the directory does not tell (symbolic links, which
  // count as what they point to, and file systems that give no kinds).
  std::vector<std::uint32_t> looked;
  if (detail == Detail::Names) {
    for (std::size_t i = 0; i < listing.entries.size(); ++i) {
      HostEntry& entry = listing.entries[i];
      const unsigned char type = entry.attributes & kKindBits;
      if (type == DT_UNKNOWN || type == DT_LNK) {
        looked.push_back(static_cast<std::uint32_t>(i));
      } else {
        entry.attributes = HiddenBit(listing.HostName(entry)) | (type == DT_DIR ? kDirectory : 0);
      }
    }
  }
  if (detail == Detail::Full) listing.sizes.assign(listing.entries.size(), 0);
  std::vector<char> gone(listing.entries.size(), 0);
  LookAt(fd, listing, detail == Detail::Full ? Looked{nullptr, listing.entries.size()} : Looked{&looked, looked.size()},
         detail, gone);
  closedir(dir);
  DropGone(listing, gone);
  return 0;
}

// A full listing from a names listing of the same, unchanged directory:
// the same names, each entry looked at now.
int AddDetail(const std::string& hostDir, const Listing& names, Listing& full) {
  const int fd = open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  full = names;
  full.detail = Detail::Full;
  full.sizes.assign(full.entries.size(), 0);
  std::vector<char> gone(full.entries.size(), 0);
  LookAt(fd, full, Looked{nullptr, full.entries.size()}, Detail::Full, gone);
  close(fd);
  DropGone(full, gone);
  return 0;
}

}  // namespace

bool HostEntry::isDirectory() const { return (attributes & kDirectory) != 0; }

ShortName Listing::DosName(const HostEntry& entry) const {
  return NameAt(static_cast<std::size_t>(&entry - entries.data()));
}

std::uint64_t Listing::Size(const HostEntry& entry) const {
  return sizes.empty() ? 0 : sizes[static_cast<std::size_t>(&entry - entries.data())];
}

const HostEntry* Listing::FindDos(std::string_view dosName) const {
  // A DOS name as look-ups fold it, held in place as the name is.
  const auto folded = [this](std::size_t i) {
    ShortName name = NameAt(i);
    for (std::uint8_t k = 0; k < name.length; ++k) name.bytes[k] = FoldCase(name.bytes[k]);
    return name;
  };
  if (byDosName_.size() != entries.size()) {
    // Each DOS name worked out once, then the indices sorted by them as
    // look-ups fold them.
    std::vector<ShortName> foldedNames(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) foldedNames[i] = folded(i);
    byDosName_.resize(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) byDosName_[i] = static_cast<std::uint32_t>(i);
    std::sort(byDosName_.begin(), byDosName_.end(), [&](std::uint32_t a, std::uint32_t b) {
      return foldedNames[a].view() != foldedNames[b].view() ? foldedNames[a].view() < foldedNames[b].view() : a < b;
    });
  }
  const std::string wanted = FoldCase(dosName);
  const auto found = std::lower_bound(byDosName_.begin(), byDosName_.end(), wanted,
                                      [&](std::uint32_t i, const std::string& name) { return folded(i).view() < name; });
  // DOS names are unique in a directory; where two fold alike, the exact one.
  const HostEntry* first = nullptr;
  for (auto at = found; at != byDosName_.end() && folded(*at).view() == wanted; ++at) {
    if (NameAt(*at).view() == dosName) return &entries[*at];
    if (!first) first = &entries[*at];
  }
  return first;
}

const HostEntry* Listing::FindHost(std::string_view hostName) const {
  const auto found = std::lower_bound(entries.begin(), entries.end(), hostName,
                                      [&](const HostEntry& e, std::string_view name) { return HostName(e) < name; });
  return found != entries.end() && HostName(*found) == hostName ? &*found : nullptr;
}

const HostEntry* Listing::FindFolded(std::string_view upperCp437) const {
  const std::string wanted = FoldCase(upperCp437);
  for (const HostEntry& entry : entries) {
    const std::string_view hostName = HostName(entry);
    // A CP437 form is never longer than the host name.
    if (hostName.size() < wanted.size()) continue;
    bool complete = false;
    if (FoldCase(HostNameToCp437(hostName, complete)) == wanted && complete) return &entry;
  }
  return nullptr;
}

int ReadListing(const std::string& hostDir, Detail detail, std::shared_ptr<const Listing>& out) {
  struct stat now {};
  DirectoryRecord* record = RecordOf(hostDir, now);
  if (!record) return errno;
  if (Fresh(*record, now)) {
    if (detail == Detail::Names || record->listing->detail == Detail::Full) {
      out = record->listing;
      return 0;
    }
    auto full = std::make_shared<Listing>();
    if (const int error = AddDetail(hostDir, *record->listing, *full); error != 0) return error;
    record->listing = full;
    out = std::move(full);
    return 0;
  }
  auto listing = std::make_shared<Listing>();
  if (const int error = Load(hostDir, detail, *record, now, *listing); error != 0) return error;
  record->modified = now.st_mtim;
  record->changed = now.st_ctim;
  record->generation = KnownDirectories().generation;
  record->listing = listing;
  record->pinned.clear();  // the listing holds them now
  out = std::move(listing);
  return 0;
}

bool ModeIsReadOnly(unsigned mode, unsigned owner, unsigned group) {
  if (S_ISDIR(mode)) return false;
  // Who we are does not change while we run.
  static const uid_t user = geteuid();
  static const gid_t userGroup = getegid();
  if (user == 0) return (mode & 0222) == 0;
  if (owner == user) return (mode & S_IWUSR) == 0;
  if (group == userGroup) return (mode & S_IWGRP) == 0;
  return (mode & S_IWOTH) == 0;
}

}  // namespace dos
