// Reading host directories into DOS listings, and the listing cache.
#include "dos/directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <thread>

#include "dos/dos.h"
#include "dos/names.h"

namespace dos {

namespace {

struct CachedListing {
  dev_t device = 0;
  ino_t inode = 0;
  timespec modified{};
  timespec changed{};
  std::shared_ptr<const Listing> listing;
};

// A few directories are enough: the current one, its parents, the one
// being listed.
constexpr std::size_t kCacheSize = 32;

std::unordered_map<std::string, CachedListing>& Cache() {
  static std::unordered_map<std::string, CachedListing> cache;
  return cache;
}

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

bool Unchanged(const CachedListing& cached, const struct stat& now) {
  return cached.device == now.st_dev && cached.inode == now.st_ino && SameTime(cached.modified, now.st_mtim) &&
         SameTime(cached.changed, now.st_ctim);
}

// A broken symbolic link is listed as the link itself, a file; an entry
// that is gone by now is left out.
void StatRange(int fd, const std::vector<const char*>& names, std::vector<struct stat>& infos,
               std::vector<char>& present, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to; ++i) {
    present[i] = fstatat(fd, names[i], &infos[i], 0) == 0 || fstatat(fd, names[i], &infos[i], AT_SYMLINK_NOFOLLOW) == 0;
  }
}

// Looking at every entry is most of the cost of a large directory; a few
// threads share it and are done before this returns.
void StatAll(int fd, const std::vector<const char*>& names, std::vector<struct stat>& infos,
             std::vector<char>& present) {
  constexpr std::size_t kPerThread = 1024;
  infos.assign(names.size(), {});
  present.assign(names.size(), 0);
  std::size_t workers = std::min<std::size_t>(8, names.size() / kPerThread);
  // How many cores there are is worth asking only when there is work to share.
  if (workers > 1) workers = std::min<std::size_t>(workers, std::max(1u, std::thread::hardware_concurrency()));
  if (workers <= 1) {
    StatRange(fd, names, infos, present, 0, names.size());
    return;
  }
  std::vector<std::thread> threads;
  const std::size_t share = (names.size() + workers - 1) / workers;
  for (std::size_t from = share; from < names.size(); from += share) {
    threads.emplace_back(StatRange, fd, std::cref(names), std::ref(infos), std::ref(present), from,
                         std::min(names.size(), from + share));
  }
  StatRange(fd, names, infos, present, 0, std::min(names.size(), share));
  for (std::thread& thread : threads) thread.join();
}

std::uint8_t HiddenBit(const std::string& hostName) { return hostName.front() == '.' ? kHidden : 0; }

// Everything a full listing knows of an entry, from what the host says of it.
void TakeStat(HostEntry& entry, const struct stat& info) {
  entry.size = S_ISREG(info.st_mode) ? static_cast<std::uint64_t>(info.st_size) : 0;
  entry.attributes = HiddenBit(entry.hostName);
  if (S_ISDIR(info.st_mode)) entry.attributes |= kDirectory;
  if (ModeIsReadOnly(info.st_mode, info.st_uid, info.st_gid)) entry.attributes |= kReadOnly;
}

void IndexDosNames(Listing& listing) {
  listing.byDosName.clear();
  listing.byDosName.reserve(listing.entries.size());
  for (std::size_t i = 0; i < listing.entries.size(); ++i) {
    listing.byDosName.emplace(listing.entries[i].dosName, i);
  }
}

struct NameAndType {
  std::string name;
  unsigned char type;  // from the directory itself: DT_DIR, DT_REG, ...; DT_UNKNOWN if it does not say
};

int Load(const std::string& hostDir, Detail detail, Listing& listing) {
  const int fd = open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  DIR* dir = fdopendir(fd);
  if (!dir) {
    const int error = errno;
    close(fd);
    return error;
  }
  std::vector<NameAndType> read;
  errno = 0;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") read.push_back({std::string(name), entry->d_type});
  }
  const int readError = errno;
  std::sort(read.begin(), read.end(), [](const NameAndType& a, const NameAndType& b) { return a.name < b.name; });

  // The DOS names come from every name read, whether or not its entry is
  // still there when it is looked at.
  std::vector<std::string_view> views;
  views.reserve(read.size());
  for (const NameAndType& entry : read) views.emplace_back(entry.name);
  std::vector<std::string> foldedNames;
  std::vector<std::string> dosNames = MakeDosNames(views, &foldedNames);

  // What to look at: every entry for a full listing; for names alone only
  // those whose kind the directory does not tell (symbolic links, which
  // count as what they point to, and file systems that give no kinds).
  std::vector<std::size_t> looked;
  for (std::size_t i = 0; i < read.size(); ++i) {
    if (detail == Detail::Full || read[i].type == DT_UNKNOWN || read[i].type == DT_LNK) looked.push_back(i);
  }
  std::vector<const char*> lookedNames;
  lookedNames.reserve(looked.size());
  for (const std::size_t i : looked) lookedNames.push_back(read[i].name.c_str());
  std::vector<struct stat> infos;
  std::vector<char> present;
  StatAll(fd, lookedNames, infos, present);

  listing.detail = detail;
  listing.entries.reserve(read.size());
  std::size_t next = 0;  // into `looked`
  for (std::size_t i = 0; i < read.size(); ++i) {
    const bool wasLooked = next < looked.size() && looked[next] == i;
    if (wasLooked && !present[next]) {
      ++next;
      continue;
    }
    HostEntry entry;
    entry.foldedName = std::move(foldedNames[i]);
    entry.hostName = std::move(read[i].name);
    entry.dosName = std::move(dosNames[i]);
    if (!wasLooked) {
      entry.attributes = HiddenBit(entry.hostName) | (read[i].type == DT_DIR ? kDirectory : 0);
    } else if (detail == Detail::Full) {
      TakeStat(entry, infos[next++]);
    } else {
      entry.attributes = HiddenBit(entry.hostName) | (S_ISDIR(infos[next++].st_mode) ? kDirectory : 0);
    }
    listing.entries.push_back(std::move(entry));
  }
  closedir(dir);
  if (readError != 0) return readError;
  IndexDosNames(listing);
  return 0;
}

// A full listing from a names listing of the same, unchanged directory:
// the same names, each entry looked at now.
int AddDetail(const std::string& hostDir, const Listing& names, Listing& full) {
  const int fd = open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  std::vector<const char*> lookedNames;
  lookedNames.reserve(names.entries.size());
  for (const HostEntry& entry : names.entries) lookedNames.push_back(entry.hostName.c_str());
  std::vector<struct stat> infos;
  std::vector<char> present;
  StatAll(fd, lookedNames, infos, present);
  close(fd);

  full.detail = Detail::Full;
  full.entries.reserve(names.entries.size());
  for (std::size_t i = 0; i < names.entries.size(); ++i) {
    if (!present[i]) continue;
    HostEntry entry = names.entries[i];
    TakeStat(entry, infos[i]);
    full.entries.push_back(std::move(entry));
  }
  IndexDosNames(full);
  return 0;
}

}  // namespace

bool HostEntry::isDirectory() const { return (attributes & kDirectory) != 0; }

const HostEntry* Listing::FindDos(std::string_view dosName) const {
  const auto found = byDosName.find(dosName);
  return found == byDosName.end() ? nullptr : &entries[found->second];
}

const HostEntry* Listing::FindHost(std::string_view hostName) const {
  const auto found = std::lower_bound(entries.begin(), entries.end(), hostName,
                                      [](const HostEntry& e, std::string_view name) { return e.hostName < name; });
  return found != entries.end() && found->hostName == hostName ? &*found : nullptr;
}

const HostEntry* Listing::FindLongName(std::string_view upperCp437) const {
  for (const HostEntry& entry : entries) {
    if (entry.foldedName == upperCp437) return &entry;
  }
  return nullptr;
}

int ReadListing(const std::string& hostDir, Detail detail, std::shared_ptr<const Listing>& out) {
  struct stat now {};
  if (stat(hostDir.c_str(), &now) != 0) return errno;
  if (!S_ISDIR(now.st_mode)) return ENOTDIR;

  auto& cache = Cache();
  const auto cached = cache.find(hostDir);
  if (cached != cache.end() && Unchanged(cached->second, now)) {
    const std::shared_ptr<const Listing>& listing = cached->second.listing;
    if (detail == Detail::Names || listing->detail == Detail::Full) {
      out = listing;
      return 0;
    }
    auto full = std::make_shared<Listing>();
    if (const int error = AddDetail(hostDir, *listing, *full); error != 0) return error;
    cached->second.listing = full;
    out = std::move(full);
    return 0;
  }

  auto listing = std::make_shared<Listing>();
  if (const int error = Load(hostDir, detail, *listing); error != 0) return error;
  if (cache.size() >= kCacheSize) cache.clear();
  cache[hostDir] = CachedListing{now.st_dev, now.st_ino, now.st_mtim, now.st_ctim, listing};
  out = std::move(listing);
  return 0;
}

void InvalidateCache() { Cache().clear(); }

std::string JoinHost(std::string_view dir, std::string_view name) {
  std::string path(dir);
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

bool ModeIsReadOnly(unsigned mode, unsigned owner, unsigned group) {
  // Who we are does not change while we run.
  static const uid_t user = geteuid();
  static const gid_t userGroup = getegid();
  if (user == 0) return (mode & 0222) == 0;
  if (owner == user) return (mode & S_IWUSR) == 0;
  if (group == userGroup) return (mode & S_IWGRP) == 0;
  return (mode & S_IWOTH) == 0;
}

}  // namespace dos
