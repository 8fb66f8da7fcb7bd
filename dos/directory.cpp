// Reading host directories into DOS listings, the DOS names kept for a
// run, and looking names up without a listing where the host can answer.
#include "dos/directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

#include "dos/find.h"
#include "dos/host_paths.h"
#include "dos/names.h"

namespace dos {

namespace {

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

struct Directories {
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

void Pin(Directories& directories, std::vector<DirectoryAliases> table) {
  for (DirectoryAliases& directory : table) {
    DirectoryRecord& record =
        directories.records[{static_cast<dev_t>(directory.device), static_cast<ino_t>(directory.inode)}];
    record.pinned.insert(record.pinned.end(), std::make_move_iterator(directory.entries.begin()),
                         std::make_move_iterator(directory.entries.end()));
  }
}

// What the run knows at its start: the aliases its parent handed down.
Directories Inherited() {
  Directories directories;
  directories.inherited = SealedAliasTable::Inherited();
  directories.handedDown = directories.inherited;
  return directories;
}

Directories& Known() {
  static Directories directories = Inherited();
  return directories;
}

// The inherited table's aliases of the directory of `record`, where the
// table holds it and this run has not read the directory since.
std::optional<AliasTable::Directory> InheritedAliases(const DirectoryRecord& record) {
  const Directories& known = Known();
  if (record.listing || !known.inherited) return std::nullopt;
  return known.inherited->table().Find(record.device, record.inode);
}

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

DirectoryTimes TimesOf(const struct stat& info) {
  return {info.st_mtim.tv_sec, info.st_mtim.tv_nsec, info.st_ctim.tv_sec, info.st_ctim.tv_nsec};
}

bool Fresh(const DirectoryRecord& record, const struct stat& now) {
  return record.listing && record.generation == Known().generation && SameTime(record.modified, now.st_mtim) &&
         SameTime(record.changed, now.st_ctim);
}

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
  std::size_t kept = 0, keptAside = 0;
  auto aside = listing.aside.begin();
  for (std::size_t i = 0; i < listing.entries.size(); ++i) {
    const bool heldAside = aside != listing.aside.end() && aside->first == i;
    if (!gone[i]) {
      if (heldAside) listing.aside[keptAside++] = {static_cast<std::uint32_t>(kept), aside->second};
      if (!listing.sizes.empty()) listing.sizes[kept] = listing.sizes[i];
      listing.entries[kept++] = listing.entries[i];
    }
    if (heldAside) ++aside;
  }
  listing.entries.resize(kept);
  if (!listing.sizes.empty()) listing.sizes.resize(kept);
  listing.aside.resize(keptAside);
}

// Sorts entries [from, to) by host name; a large range is split around
// its middle element and the two halves sorted by two threads at once,
// `depth` times over, in place.
// Bytewise order of two host names, eight bytes at a time; the names
// buffer ends in kNamePadding bytes, so a load never reads past it.
constexpr std::size_t kNamePadding = 8;

std::uint64_t BigEndianAt(const char* at) {
  std::uint64_t word = 0;
  std::memcpy(&word, at, sizeof word);
  return __builtin_bswap64(word);
}

bool NameBefore(const char* a, std::size_t aLength, const char* b, std::size_t bLength) {
  const std::size_t common = std::min(aLength, bLength);
  std::size_t i = 0;
  for (; i + 8 <= common; i += 8) {
    const std::uint64_t x = BigEndianAt(a + i), y = BigEndianAt(b + i);
    if (x != y) return x < y;
  }
  if (i < common) {
    // The bytes that remain, in the high end of the words.
    const std::uint64_t keep = ~std::uint64_t{0} << (8 * (8 - (common - i)));
    const std::uint64_t x = BigEndianAt(a + i) & keep, y = BigEndianAt(b + i) & keep;
    if (x != y) return x < y;
  }
  return aLength < bLength;
}

void SortRange(const Listing& listing, HostEntry* from, HostEntry* to, int depth) {
  const char* names = listing.names.data();
  const auto byName = [names](const HostEntry& a, const HostEntry& b) {
    return NameBefore(names + a.nameOffset, a.nameLength, names + b.nameOffset, b.nameLength);
  };
  constexpr std::ptrdiff_t kSplitAbove = 16384;
  if (depth == 0 || to - from <= kSplitAbove) {
    std::sort(from, to, byName);
    return;
  }
  HostEntry* middle = from + (to - from) / 2;
  std::nth_element(from, middle, to, byName);
  std::thread left;
  try {
    left = std::thread(SortRange, std::cref(listing), from, middle, depth - 1);
  } catch (const std::system_error&) {
    SortRange(listing, from, middle, 0);  // no thread to be had: here
  }
  SortRange(listing, middle, to, depth - 1);
  if (left.joinable()) left.join();
}

void SortByHostName(Listing& listing) {
  // Sorting is most of the work on a large directory after reading it.
  int depth = 0;
  if (listing.entries.size() > 16384) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    depth = cores >= 4 ? 2 : cores >= 2 ? 1 : 0;
  }
  SortRange(listing, listing.entries.data(), listing.entries.data() + listing.entries.size(), depth);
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
  errno = 0;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    HostEntry& read = listing.entries.emplace_back();
    read.nameOffset = static_cast<std::uint32_t>(listing.names.size());
    read.nameLength = static_cast<std::uint8_t>(name.size());
    read.attributes = static_cast<std::uint8_t>(entry->d_type & kKindBits);
    if (name.find('~') != std::string_view::npos) read.attributes |= kTildeMark;
    listing.names.append(name);
  }
  const int readError = errno;
  if (readError != 0) {
    closedir(dir);
    return readError;
  }
  listing.names.append(kNamePadding, '\0');
  SortByHostName(listing);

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
        if (known.entries[k].dosName == kNameAside) {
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
  // Room for every name the generator may hold aside (beyond the alias
  // numbers a code holds), set aside untouched: the list never moves as
  // it grows.
  listing.aside.reserve(listing.aside.size() + static_cast<std::size_t>(std::count_if(
      listing.entries.begin(), listing.entries.end(), [](const HostEntry& entry) { return entry.dosName == kNoName; })));
  AssignDosNames(listing, &withTilde);
  listing.fromDirectoryAlone = alone;
  // Names the directory gives alone go down as its times, whatever they are.
  if (!alone && notOwn() != notOwnBefore) Known().namedSince = true;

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

// The record of a directory, made on first use; none where the host cannot
// say what the directory is.
DirectoryRecord* RecordOf(const std::string& hostDir, struct stat& now) {
  if (stat(hostDir.c_str(), &now) != 0) return nullptr;
  if (!S_ISDIR(now.st_mode)) {
    errno = ENOTDIR;
    return nullptr;
  }
  DirectoryRecord& record = Known().records[{now.st_dev, now.st_ino}];
  record.device = static_cast<std::uint64_t>(now.st_dev);
  record.inode = static_cast<std::uint64_t>(now.st_ino);
  if (record.hostDir != hostDir) record.hostDir = hostDir;
  return &record;
}

bool EntryExists(const std::string& hostDir, std::string_view hostName) {
  struct stat info {};
  return lstat(JoinHost(hostDir, hostName).c_str(), &info) == 0;
}

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Asking the host for every case form of a name is cheaper than reading a
// large directory up to this many forms.
constexpr std::size_t kMostCaseForms = 256;

// Whether an ASCII name has at most kMostCaseForms case forms.
bool CaseFormsAreFew(std::string_view name) {
  const auto letters = std::count_if(name.begin(), name.end(),
                                     [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
  return letters < 64 && (std::size_t{1} << letters) <= kMostCaseForms;
}

// Every form of an ASCII name that differs from it in the case of a to z
// only, sorted; none when there are more than kMostCaseForms.
std::optional<std::vector<std::string>> CaseForms(std::string_view name) {
  std::vector<std::size_t> letters;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) letters.push_back(i);
  }
  if (letters.size() >= 64 || (std::size_t{1} << letters.size()) > kMostCaseForms) return std::nullopt;
  std::vector<std::string> forms;
  for (std::size_t mask = 0; mask < (std::size_t{1} << letters.size()); ++mask) {
    std::string form(name);
    for (std::size_t bit = 0; bit < letters.size(); ++bit) {
      char& c = form[letters[bit]];
      const bool upper = (mask >> bit) & 1;
      if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    forms.push_back(std::move(form));
  }
  std::sort(forms.begin(), forms.end());
  return forms;
}

// Whether no entry but `hostName` itself would take its own 8.3 name
// before it: none of its case forms that comes first in its fold
// (RankInFold) exists, and no other entry holds the name already. None
// where only a listing can tell.
std::optional<bool> FirstOfItsFold(const std::string& hostDir, std::string_view hostName, const ShortName& own,
                                   const DirectoryRecord& record) {
  if (!IsAscii(hostName)) return std::nullopt;
  if (record.listing) return std::nullopt;  // a listing knows better
  for (const auto& [pinnedHost, pinnedDos] : record.pinned) {
    if (pinnedDos.view() == own.view() && pinnedHost != hostName) return false;
  }
  // An own name with a tilde may be an inherited alias of another entry.
  if (own.view().find('~') != std::string_view::npos && InheritedAliases(record)) return std::nullopt;
  // The upper-case spelling comes first, then the lower-case one, then the
  // others in sorted order (RankInFold).
  const FoldRank rank = RankInFold(hostName);
  if (rank == FoldRank::Upper) return true;
  if (EntryExists(hostDir, UpperAscii(hostName))) return false;
  if (rank == FoldRank::Lower) return true;
  const std::string lower = LowerAscii(hostName);
  if (EntryExists(hostDir, lower)) return false;
  const std::optional<std::vector<std::string>> forms = CaseForms(hostName);
  if (!forms) return std::nullopt;
  for (const std::string& form : *forms) {
    if (form >= hostName) break;
    if (EntryExists(hostDir, form)) return false;
  }
  return true;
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
  if (byDosName_.size() != entries.size()) {
    // Each DOS name worked out once, then the indices sorted by them as
    // look-ups fold them.
    std::vector<std::string> folded(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) folded[i] = FoldCase(NameAt(i).view());
    byDosName_.resize(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) byDosName_[i] = static_cast<std::uint32_t>(i);
    std::sort(byDosName_.begin(), byDosName_.end(), [&](std::uint32_t a, std::uint32_t b) {
      return folded[a] != folded[b] ? folded[a] < folded[b] : a < b;
    });
  }
  const std::string wanted = FoldCase(dosName);
  const auto found = std::lower_bound(byDosName_.begin(), byDosName_.end(), wanted, [&](std::uint32_t i, const std::string& name) {
    return FoldCase(NameAt(i).view()) < name;
  });
  if (found == byDosName_.end() || FoldCase(NameAt(*found).view()) != wanted) return nullptr;
  // DOS names are unique in a directory; where two fold alike, the exact one.
  for (auto at = found; at != byDosName_.end() && FoldCase(NameAt(*at).view()) == wanted; ++at) {
    if (NameAt(*at).view() == dosName) return &entries[*at];
  }
  return &entries[*found];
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
  record->generation = Known().generation;
  record->listing = listing;
  record->pinned.clear();  // the listing holds them now
  out = std::move(listing);
  return 0;
}

namespace {

// A name a directory entry can have: not empty, no slash or NUL, neither
// "." nor "..".
bool CanNameAnEntry(std::string_view name) {
  return !name.empty() && name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos && name != "." &&
         name != "..";
}

}  // namespace

namespace {

// The host forms of a typed name that are asked for first.
struct Spellings {
  std::string asTyped, upper, lower;
};

// `upperName` is `name` upper-cased: the host form of that is the host
// form upper-cased, since only ASCII letters change.
Spellings SpellingsOf(std::string_view name, std::string_view upperName) {
  Spellings spellings{Cp437ToHostName(name), Cp437ToHostName(upperName), {}};
  spellings.lower = LowerAscii(spellings.asTyped);
  return spellings;
}

// A directory of a few hundred entries at most, which one read lists:
// cheaper than asking for many names in it. What a directory's size says
// of its entries differs by file system; 16 KiB is a few blocks.
bool IsSmallDirectory(const std::string& hostDir) {
  constexpr off_t kSmallDirectory = 16 * 1024;
  struct stat info {};
  return stat(hostDir.c_str(), &info) == 0 && info.st_size <= kSmallDirectory;
}

// The first in sorted order of the case forms of `spellings` other than
// the three, each asked of the host; for a name with few case forms.
std::optional<std::string> FindOtherCaseForm(const std::string& hostDir, const Spellings& spellings) {
  const std::optional<std::vector<std::string>> forms = CaseForms(spellings.asTyped);
  if (!forms) return std::nullopt;
  for (const std::string& form : *forms) {
    if (form != spellings.asTyped && form != spellings.upper && form != spellings.lower && EntryExists(hostDir, form)) {
      return form;
    }
  }
  return std::nullopt;
}

std::optional<std::string> FindSpelling(const std::string& hostDir, const Spellings& spellings) {
  if (EntryExists(hostDir, spellings.asTyped)) return spellings.asTyped;
  if (spellings.upper != spellings.asTyped && EntryExists(hostDir, spellings.upper)) return spellings.upper;
  if (spellings.lower != spellings.asTyped && spellings.lower != spellings.upper &&
      EntryExists(hostDir, spellings.lower)) {
    return spellings.lower;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> FindCommonSpelling(const std::string& hostDir, std::string_view name) {
  if (!CanNameAnEntry(name)) return std::nullopt;
  return FindSpelling(hostDir, SpellingsOf(name, UpperAscii(name)));
}

std::optional<std::string> FindWholeName(const std::string& hostDir, std::string_view name) {
  return FindWholeName(hostDir, name, UpperAscii(name));
}

std::optional<std::string> FindWholeName(const std::string& hostDir, std::string_view name, std::string_view upperName) {
  if (!CanNameAnEntry(name)) return std::nullopt;
  const Spellings spellings = SpellingsOf(name, upperName);
  if (std::optional<std::string> common = FindSpelling(hostDir, spellings)) return common;
  // A large directory is asked for the other case forms where they are
  // few; a small one is read (and asked where it cannot be read).
  const bool fewForms = IsAscii(name) && CaseFormsAreFew(spellings.asTyped);
  if (fewForms && !IsSmallDirectory(hostDir)) return FindOtherCaseForm(hostDir, spellings);
  std::shared_ptr<const Listing> listing;
  if (ReadListing(hostDir, Detail::Names, listing) != 0) {
    if (fewForms) return FindOtherCaseForm(hostDir, spellings);
    return std::nullopt;  // a directory that may be searched but not read
  }
  const HostEntry* entry = listing->FindFolded(upperName);
  if (!entry) return std::nullopt;
  return std::string(listing->HostName(*entry));
}

std::optional<std::string> FindInSmallDirectory(const std::string& hostDir, std::string_view name) {
  if (!CanNameAnEntry(name) || !IsSmallDirectory(hostDir)) return std::nullopt;
  std::shared_ptr<const Listing> listing;
  if (ReadListing(hostDir, Detail::Names, listing) != 0) return std::nullopt;
  const std::string upper = UpperAscii(name);
  const HostEntry* entry = listing->FindFolded(upper);
  if (!entry) entry = listing->FindDos(upper);
  if (!entry) return std::nullopt;
  return std::string(listing->HostName(*entry));
}

std::optional<std::string> FindByDosName(const std::string& hostDir, std::string_view dosName) {
  std::shared_ptr<const Listing> listing;
  if (ReadListing(hostDir, Detail::Names, listing) != 0) return std::nullopt;
  const HostEntry* entry = listing->FindDos(dosName);
  if (!entry) return std::nullopt;
  return std::string(listing->HostName(*entry));
}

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

// An alias given out for a path: the next program gets it by name.
void NoteNamedInPath(DirectoryRecord& record, std::string_view hostName, const ShortName& dosName) {
  if (!IsAliasOf(hostName, dosName)) return;
  if (std::find(record.namedInPaths.begin(), record.namedInPaths.end(), hostName) != record.namedInPaths.end()) return;
  record.namedInPaths.emplace_back(hostName);
  Known().namedSince = true;
}

// The DOS name `hostName` has without reading `hostDir` whole: named before
// in this run, or its own 8.3 name that nothing before it takes.
std::optional<ShortName> KnownDosName(const std::string& hostDir, std::string_view hostName, DirectoryRecord& record,
                                      const struct stat& now) {
  // Named before in this run: the name stays.
  if (record.listing) {
    if (const HostEntry* entry = record.listing->FindHost(hostName)) {
      if (Fresh(record, now) || EntryExists(hostDir, hostName)) return record.listing->DosName(*entry);
    }
  }
  for (const auto& [pinnedHost, pinnedDos] : record.pinned) {
    if (pinnedHost == hostName) return pinnedDos;
  }
  if (const std::optional<AliasTable::Directory> inherited = InheritedAliases(record)) {
    if (const std::optional<ShortName> alias = inherited->AliasOf(hostName)) {
      record.pinned.emplace_back(std::string(hostName), *alias);
      return *alias;
    }
  }
  if (const std::optional<ShortName> own = OwnShortName(hostName)) {
    if (FirstOfItsFold(hostDir, hostName, *own, record) == true) {
      record.pinned.emplace_back(std::string(hostName), *own);
      return *own;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<ShortName> DosNameWithoutListing(const std::string& hostDir, std::string_view hostName) {
  struct stat now {};
  DirectoryRecord* record = RecordOf(hostDir, now);
  if (!record) return std::nullopt;
  return KnownDosName(hostDir, hostName, *record, now);
}

ShortName DosNameOf(const std::string& hostDir, std::string_view hostName) {
  struct stat now {};
  if (DirectoryRecord* record = RecordOf(hostDir, now)) {
    std::optional<ShortName> known = KnownDosName(hostDir, hostName, *record, now);
    if (!known) {
      std::shared_ptr<const Listing> listing;
      if (ReadListing(hostDir, Detail::Names, listing) == 0) {
        if (const HostEntry* entry = listing->FindHost(hostName)) known = listing->DosName(*entry);
      }
    }
    if (known) {
      NoteNamedInPath(*record, hostName, *known);
      return *known;
    }
  }
  // A directory that cannot be listed still needs a name: the one it
  // would have alone.
  std::vector<ShortName> alone(1);
  AssignDosNames({hostName}, alone);
  return alone.front();
}

void InvalidateCache() { ++Known().generation; }

void ForgetDirectories() { Known() = Inherited(); }

std::vector<DirectoryAliases> HandedOutAliases() {
  const auto isAlias = IsAliasOf;
  std::vector<DirectoryAliases> table;
  for (const auto& [identity, record] : Known().records) {
    DirectoryAliases directory{identity.first, identity.second, {}, std::nullopt};
    // Names the directory gives alone, of the directory as it still is:
    // its times are enough.
    struct stat now {};
    if (record.listing && record.listing->fromDirectoryAlone && stat(record.hostDir.c_str(), &now) == 0 &&
        static_cast<std::uint64_t>(now.st_dev) == record.device && static_cast<std::uint64_t>(now.st_ino) == record.inode &&
        SameTime(record.modified, now.st_mtim) && SameTime(record.changed, now.st_ctim)) {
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
        if (isAlias(hostName, dosName)) directory.entries.emplace_back(std::string(hostName), dosName);
      }
    }
    // Taken up and not looked at since: handed on as they came.
    for (const auto& [hostName, dosName] : record.pinned) {
      if (record.listing && record.listing->FindHost(hostName)) continue;
      if (isAlias(hostName, dosName)) directory.entries.emplace_back(hostName, dosName);
    }
    if (const std::optional<AliasTable::Directory> inherited = InheritedAliases(record)) {
      if (inherited->AsTheDirectoryGives() && record.pinned.empty()) {
        directory.asTheDirectoryGives = inherited->AsTheDirectoryGives();
        if (const auto entries = inherited->Entries()) {
          for (const auto& [hostName, alias] : *entries) directory.entries.emplace_back(std::string(hostName), alias);
        }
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
  if (const std::shared_ptr<const SealedAliasTable>& inherited = Known().inherited) {
    for (const auto& [device, inode] : inherited->table().Directories()) {
      if (Known().records.count({static_cast<dev_t>(device), static_cast<ino_t>(inode)}) != 0) continue;
      const std::optional<AliasTable::Directory> directory = inherited->table().Find(device, inode);
      if (directory && directory->AsTheDirectoryGives()) {
        DirectoryAliases times{device, inode, {}, directory->AsTheDirectoryGives()};
        if (const auto entries = directory->Entries()) {
          for (const auto& [hostName, alias] : *entries) times.entries.emplace_back(std::string(hostName), alias);
        }
        table.push_back(std::move(times));
        continue;
      }
      const auto entries = directory ? directory->Entries() : std::nullopt;
      if (!entries || entries->empty()) continue;
      DirectoryAliases aliases{device, inode, {}, std::nullopt};
      for (const auto& [hostName, alias] : *entries) aliases.entries.emplace_back(std::string(hostName), alias);
      table.push_back(std::move(aliases));
    }
  }
  return table;
}

namespace {

// Whether a directory that the table handed down gives by its times alone
// has changed since: a program reading it now would name it afresh.
bool AnyChangedSinceHandedDown(const Directories& known) {
  for (const auto& identity : known.timesOnlyHandedDown) {
    const auto found = known.records.find(identity);
    if (found == known.records.end()) continue;
    const DirectoryRecord& record = found->second;
    struct stat now {};
    if (stat(record.hostDir.c_str(), &now) != 0 || !SameTime(record.modified, now.st_mtim) ||
        !SameTime(record.changed, now.st_ctim)) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::shared_ptr<const SealedAliasTable> AliasTableToHandDown() {
  Directories& known = Known();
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

void PinAliases(const std::vector<DirectoryAliases>& table) {
  Pin(Known(), table);
  Known().namedSince = true;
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
