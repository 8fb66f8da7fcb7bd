// Reading host directories into DOS listings, the DOS names kept for a
// run, and looking names up without a listing where the host can answer.
#include "dos/directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <iterator>
#include <map>
#include <system_error>
#include <thread>
#include <utility>

#include "dos/find.h"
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
};

struct Directories {
  std::map<std::pair<dev_t, ino_t>, DirectoryRecord> records;
  unsigned generation = 1;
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
  Pin(directories, InheritedAliasTable());
  return directories;
}

Directories& Known() {
  static Directories directories = Inherited();
  return directories;
}

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

bool Fresh(const DirectoryRecord& record, const struct stat& now) {
  return record.listing && record.generation == Known().generation && SameTime(record.modified, now.st_mtim) &&
         SameTime(record.changed, now.st_ctim);
}

std::uint8_t HiddenBit(std::string_view hostName) { return !hostName.empty() && hostName.front() == '.' ? kHidden : 0; }

// Everything a full listing knows of an entry, from what the host says of it.
void TakeStat(HostEntry& entry, std::string_view hostName, const struct stat& info) {
  entry.size = S_ISREG(info.st_mode) ? static_cast<std::uint64_t>(info.st_size) : 0;
  entry.attributes = HiddenBit(hostName);
  if (S_ISDIR(info.st_mode)) entry.attributes |= kDirectory;
  if (ModeIsReadOnly(info.st_mode, info.st_uid, info.st_gid)) entry.attributes |= kReadOnly;
}

// Looks at entries [from, to) of those named in `which`: a broken symbolic
// link counts as the link itself, a file; an entry gone by now is marked.
void LookRange(int fd, Listing& listing, const std::vector<std::uint32_t>& which, Detail detail,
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
      TakeStat(entry, name, info);
    } else {
      entry.attributes = HiddenBit(name) | (S_ISDIR(info.st_mode) ? kDirectory : 0);
    }
  }
}

// Looking at every entry is most of the cost of a large directory; a few
// threads share it and are done before this returns.
void LookAt(int fd, Listing& listing, const std::vector<std::uint32_t>& which, Detail detail,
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

// Drops the entries marked gone, keeping the order.
void DropGone(Listing& listing, const std::vector<char>& gone) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < listing.entries.size(); ++i) {
    if (!gone[i]) listing.entries[kept++] = listing.entries[i];
  }
  listing.entries.resize(kept);
}

void IndexDosNames(Listing& listing) {
  listing.byDosName.resize(listing.entries.size());
  for (std::size_t i = 0; i < listing.entries.size(); ++i) listing.byDosName[i] = static_cast<std::uint32_t>(i);
  std::sort(listing.byDosName.begin(), listing.byDosName.end(), [&](std::uint32_t a, std::uint32_t b) {
    return listing.entries[a].dosName.view() < listing.entries[b].dosName.view();
  });
}

struct ReadEntry {
  std::uint32_t offset;
  std::uint8_t length;
  unsigned char type;  // from the directory itself: DT_DIR, DT_REG, ...; DT_UNKNOWN if it does not say
};

// Reads `hostDir`; the entries that `record` knows keep their DOS names.
int Load(const std::string& hostDir, Detail detail, const DirectoryRecord& record, Listing& listing) {
  const int fd = open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  DIR* dir = fdopendir(fd);
  if (!dir) {
    const int error = errno;
    close(fd);
    return error;
  }
  std::string readNames;
  std::vector<ReadEntry> read;
  errno = 0;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    read.push_back({static_cast<std::uint32_t>(readNames.size()), static_cast<std::uint8_t>(name.size()), entry->d_type});
    readNames.append(name);
  }
  const int readError = errno;
  if (readError != 0) {
    closedir(dir);
    return readError;
  }
  const auto nameOf = [&](const ReadEntry& entry) {
    return std::string_view(readNames).substr(entry.offset, entry.length);
  };
  std::sort(read.begin(), read.end(), [&](const ReadEntry& a, const ReadEntry& b) { return nameOf(a) < nameOf(b); });

  // The names in order, then the DOS names of every name read, whether or
  // not its entry is still there when it is looked at.
  listing.detail = detail;
  listing.names.reserve(readNames.size());
  listing.entries.resize(read.size());
  for (std::size_t i = 0; i < read.size(); ++i) {
    HostEntry& entry = listing.entries[i];
    entry.nameOffset = static_cast<std::uint32_t>(listing.names.size());
    entry.nameLength = read[i].length;
    listing.names.append(nameOf(read[i]));
  }
  std::string().swap(readNames);
  std::vector<std::string_view> views;
  views.reserve(read.size());
  for (const HostEntry& entry : listing.entries) views.push_back(listing.HostName(entry));
  {
    std::vector<ShortName> dosNames(read.size());
    // Both are sorted by host name: one walk through the two.
    if (record.listing) {
      const Listing& known = *record.listing;
      std::size_t k = 0;
      for (std::size_t i = 0; i < views.size() && k < known.entries.size(); ++i) {
        while (k < known.entries.size() && known.HostName(known.entries[k]) < views[i]) ++k;
        if (k < known.entries.size() && known.HostName(known.entries[k]) == views[i]) dosNames[i] = known.entries[k].dosName;
      }
    }
    for (const auto& [hostName, dosName] : record.pinned) {
      const auto at = std::lower_bound(views.begin(), views.end(), hostName);
      if (at != views.end() && *at == hostName && dosNames[at - views.begin()].empty()) {
        dosNames[at - views.begin()] = dosName;
      }
    }
    AssignDosNames(views, dosNames);
    for (std::size_t i = 0; i < views.size(); ++i) listing.entries[i].dosName = dosNames[i];
  }
  std::vector<std::string_view>().swap(views);

  // What to look at: every entry for a full listing; for names alone only
  // those whose kind the directory does not tell (symbolic links, which
  // count as what they point to, and file systems that give no kinds).
  std::vector<std::uint32_t> looked;
  for (std::size_t i = 0; i < read.size(); ++i) {
    HostEntry& entry = listing.entries[i];
    if (detail == Detail::Full || read[i].type == DT_UNKNOWN || read[i].type == DT_LNK) {
      looked.push_back(static_cast<std::uint32_t>(i));
    } else {
      entry.attributes = HiddenBit(listing.HostName(entry)) | (read[i].type == DT_DIR ? kDirectory : 0);
    }
  }
  std::vector<ReadEntry>().swap(read);
  std::vector<char> gone(listing.entries.size(), 0);
  LookAt(fd, listing, looked, detail, gone);
  closedir(dir);
  DropGone(listing, gone);
  IndexDosNames(listing);
  return 0;
}

// A full listing from a names listing of the same, unchanged directory:
// the same names, each entry looked at now.
int AddDetail(const std::string& hostDir, const Listing& names, Listing& full) {
  const int fd = open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  full = names;
  full.detail = Detail::Full;
  std::vector<std::uint32_t> all(full.entries.size());
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<std::uint32_t>(i);
  std::vector<char> gone(full.entries.size(), 0);
  LookAt(fd, full, all, Detail::Full, gone);
  close(fd);
  DropGone(full, gone);
  IndexDosNames(full);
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
  return &Known().records[{now.st_dev, now.st_ino}];
}

bool EntryExists(const std::string& hostDir, std::string_view hostName) {
  struct stat info {};
  return lstat(JoinHost(hostDir, hostName).c_str(), &info) == 0;
}

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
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

std::string_view Listing::HostName(const HostEntry& entry) const {
  return std::string_view(names).substr(entry.nameOffset, entry.nameLength);
}

const HostEntry* Listing::FindDos(std::string_view dosName) const {
  const auto found = std::lower_bound(byDosName.begin(), byDosName.end(), dosName,
                                      [&](std::uint32_t i, std::string_view name) { return entries[i].dosName.view() < name; });
  return found != byDosName.end() && entries[*found].dosName.view() == dosName ? &entries[*found] : nullptr;
}

const HostEntry* Listing::FindHost(std::string_view hostName) const {
  const auto found = std::lower_bound(entries.begin(), entries.end(), hostName,
                                      [&](const HostEntry& e, std::string_view name) { return HostName(e) < name; });
  return found != entries.end() && HostName(*found) == hostName ? &*found : nullptr;
}

const HostEntry* Listing::FindFolded(std::string_view upperCp437) const {
  for (const HostEntry& entry : entries) {
    const std::string_view hostName = HostName(entry);
    // A CP437 form is never longer than the host name.
    if (hostName.size() < upperCp437.size()) continue;
    bool complete = false;
    if (UpperAscii(HostNameToCp437(hostName, complete)) == upperCp437 && complete) return &entry;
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
  if (const int error = Load(hostDir, detail, *record, *listing); error != 0) return error;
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

// The DOS name `hostName` has without reading `hostDir` whole: named before
// in this run, or its own 8.3 name that nothing before it takes.
std::optional<ShortName> KnownDosName(const std::string& hostDir, std::string_view hostName, DirectoryRecord& record,
                                      const struct stat& now) {
  // Named before in this run: the name stays.
  if (record.listing) {
    if (const HostEntry* entry = record.listing->FindHost(hostName)) {
      if (Fresh(record, now) || EntryExists(hostDir, hostName)) return entry->dosName;
    }
  }
  for (const auto& [pinnedHost, pinnedDos] : record.pinned) {
    if (pinnedHost == hostName) return pinnedDos;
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
    if (std::optional<ShortName> known = KnownDosName(hostDir, hostName, *record, now)) return *known;
    std::shared_ptr<const Listing> listing;
    if (ReadListing(hostDir, Detail::Names, listing) == 0) {
      if (const HostEntry* entry = listing->FindHost(hostName)) return entry->dosName;
    }
  }
  // A directory that cannot be listed still needs a name: the one it
  // would have alone.
  std::vector<ShortName> alone(1);
  AssignDosNames({hostName}, alone);
  return alone.front();
}

void InvalidateCache() { ++Known().generation; }

void ForgetDirectories() { Known().records.clear(); }

std::vector<DirectoryAliases> HandedOutAliases() {
  // An alias is BASE~N.EXT; a name without "~" is always the entry's own,
  // and an ASCII host name's own name is the name upper-cased.
  const auto isAlias = [](std::string_view hostName, const ShortName& dosName) {
    const std::string_view dos = dosName.view();
    if (dos.find('~') == std::string_view::npos) return false;
    if (IsAscii(hostName)) {
      return hostName.size() != dos.size() ||
             !std::equal(hostName.begin(), hostName.end(), dos.begin(), [](char h, char d) { return UpperAscii(h) == d; });
    }
    const std::optional<ShortName> own = OwnShortName(hostName);
    return !own || own->view() != dos;
  };
  std::vector<DirectoryAliases> table;
  for (const auto& [identity, record] : Known().records) {
    DirectoryAliases directory{identity.first, identity.second, {}};
    if (record.listing) {
      for (const HostEntry& entry : record.listing->entries) {
        const std::string_view hostName = record.listing->HostName(entry);
        if (isAlias(hostName, entry.dosName)) directory.entries.emplace_back(std::string(hostName), entry.dosName);
      }
    }
    // Taken up and not looked at since: handed on as they came.
    for (const auto& [hostName, dosName] : record.pinned) {
      if (record.listing && record.listing->FindHost(hostName)) continue;
      if (isAlias(hostName, dosName)) directory.entries.emplace_back(hostName, dosName);
    }
    if (!directory.entries.empty()) table.push_back(std::move(directory));
  }
  return table;
}

void PinAliases(const std::vector<DirectoryAliases>& table) { Pin(Known(), table); }

std::string JoinHost(std::string_view dir, std::string_view name) {
  std::string path(dir);
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

std::string HostDirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string HostBaseOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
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
