// Reading host directories into DOS listings, and the listing cache.
#include "platform/dos_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <thread>

#include "platform/dos.h"
#include "platform/dos_names.h"

namespace platform::dos {

namespace {

// What one read of a directory gave, with the identity and times it had then. The listing is
// shared, so a caller's hold on it outlasts its removal from the cache.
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
  // Device and inode notice another directory at the same path; the times notice entries added,
  // removed or renamed. Writing to an existing file changes none of the four, so its cached size
  // can stay until InvalidateCache.
  return cached.device == now.st_dev && cached.inode == now.st_ino && SameTime(cached.modified, now.st_mtim) &&
         SameTime(cached.changed, now.st_ctim);
}

// A broken symbolic link is listed as the link itself, a file; an entry
// that is gone by now is left out.
void StatRange(int fd, const std::vector<std::string>& names, std::vector<struct stat>& infos,
               std::vector<char>& present, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to; ++i) {
    // Each thread writes only its own range. The flags are char because vector<bool> packs its
    // elements into shared bytes, which threads could not write side by side.
    present[i] = fstatat(fd, names[i].c_str(), &infos[i], 0) == 0 ||
                 fstatat(fd, names[i].c_str(), &infos[i], AT_SYMLINK_NOFOLLOW) == 0;
  }
}

// Looking at every entry is most of the cost of a large directory; a few
// threads share it and are done before this returns.
void StatAll(int fd, const std::vector<std::string>& names, std::vector<struct stat>& infos,
             std::vector<char>& present) {
  constexpr std::size_t kPerThread = 1024;
  const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
  // Fewer than 2048 names stay on the calling thread; 5000 names allow 5000 / 1024 = 4 workers,
  // given as many cores.
  const std::size_t workers = std::min<std::size_t>({8, cores, names.size() / kPerThread});
  if (workers <= 1) {
    StatRange(fd, names, infos, present, 0, names.size());
    return;
  }
  std::vector<std::thread> threads;
  // Rounded up so that no name is left over: 2049 names for 2 workers give a share of 1025, that
  // is 0 to 1024 and 1025 to 2048.
  const std::size_t share = (names.size() + workers - 1) / workers;
  for (std::size_t from = share; from < names.size(); from += share) {
    threads.emplace_back(StatRange, fd, std::cref(names), std::ref(infos), std::ref(present), from,
                         std::min(names.size(), from + share));
  }
  StatRange(fd, names, infos, present, 0, std::min(names.size(), share));
  for (std::thread& thread : threads) thread.join();
}

int Load(const std::string& hostDir, Listing& listing) {
  const int fd = open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  DIR* dir = fdopendir(fd);
  if (!dir) {
    // Saved before close, which may change errno. Once fdopendir succeeds, the descriptor belongs
    // to dir and closedir closes it.
    const int error = errno;
    close(fd);
    return error;
  }
  std::vector<std::string> names;
  // readdir answers null both at the end and on an error; only errno, cleared beforehand, tells
  // them apart.
  errno = 0;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  const int readError = errno;
  // FindHost's binary search relies on this order.
  std::sort(names.begin(), names.end());

  const std::vector<std::string_view> views(names.begin(), names.end());
  std::vector<std::string> foldedNames;
  std::vector<std::string> dosNames = MakeDosNames(views, &foldedNames);

  std::vector<struct stat> infos(names.size());
  std::vector<char> present(names.size(), 0);
  // Has to come before closedir, which closes fd too. A name that is gone by now has still taken
  // part in MakeDosNames.
  StatAll(fd, names, infos, present);

  listing.entries.reserve(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (!present[i]) continue;
    const struct stat& info = infos[i];
    HostEntry entry;
    entry.foldedName = std::move(foldedNames[i]);
    entry.hostName = std::move(names[i]);
    entry.dosName = std::move(dosNames[i]);
    entry.size = S_ISREG(info.st_mode) ? static_cast<std::uint64_t>(info.st_size) : 0;
    if (S_ISDIR(info.st_mode)) entry.attributes |= kDirectory;
    if (ModeIsReadOnly(info.st_mode, info.st_uid, info.st_gid)) entry.attributes |= kReadOnly;
    if (entry.hostName.front() == '.') entry.attributes |= kHidden;
    listing.entries.push_back(std::move(entry));
  }
  closedir(dir);
  // After a read error the partial listing is given up: ReadListing neither caches it nor hands it
  // out.
  if (readError != 0) return readError;

  listing.byDosName.reserve(listing.entries.size());
  for (std::size_t i = 0; i < listing.entries.size(); ++i) {
    // The keys are views into the dosName strings, so the index is built only once entries is
    // complete; growing entries later could leave them dangling. Of two equal names, emplace keeps
    // the first.
    listing.byDosName.emplace(listing.entries[i].dosName, i);
  }
  return 0;
}

}  // namespace

bool HostEntry::isDirectory() const { return (attributes & kDirectory) != 0; }

const HostEntry* Listing::FindDos(std::string_view dosName) const {
  // The answer points into this listing, so the caller has to keep holding the listing while using
  // it.
  const auto found = byDosName.find(dosName);
  return found == byDosName.end() ? nullptr : &entries[found->second];
}

const HostEntry* Listing::FindHost(std::string_view hostName) const {
  const auto found = std::lower_bound(entries.begin(), entries.end(), hostName,
                                      [](const HostEntry& e, std::string_view name) { return e.hostName < name; });
  return found != entries.end() && found->hostName == hostName ? &*found : nullptr;
}

const HostEntry* Listing::FindLongName(std::string_view upperCp437) const {
  // A walk in order, since entries are not sorted by foldedName. The comparison is exact: the
  // caller upper-cases the name first.
  for (const HostEntry& entry : entries) {
    if (entry.foldedName == upperCp437) return &entry;
  }
  return nullptr;
}

int ReadListing(const std::string& hostDir, std::shared_ptr<const Listing>& out) {
  // Taken before Load reads: a change during the reading leaves the older times in the cache, and
  // the next call reads again.
  struct stat now {};
  if (stat(hostDir.c_str(), &now) != 0) return errno;
  if (!S_ISDIR(now.st_mode)) return ENOTDIR;

  auto& cache = Cache();
  const auto cached = cache.find(hostDir);
  if (cached != cache.end() && Unchanged(cached->second, now)) {
    out = cached->second.listing;
    return 0;
  }

  auto listing = std::make_shared<Listing>();
  if (const int error = Load(hostDir, *listing); error != 0) return error;
  if (cache.size() >= kCacheSize) cache.clear();
  cache[hostDir] = CachedListing{now.st_dev, now.st_ino, now.st_mtim, now.st_ctim, listing};
  out = std::move(listing);
  return 0;
}

void InvalidateCache() { Cache().clear(); }

std::string JoinHost(std::string_view dir, std::string_view name) {
  std::string path(dir);
  // An empty dir counts as the root: "" and "a" give "/a", just as "/" and "a" do.
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

bool ModeIsReadOnly(unsigned mode, unsigned owner, unsigned group) {
  // Who we are does not change while we run.
  static const uid_t user = geteuid();
  static const gid_t userGroup = getegid();
  // For root any write bit is enough: 0444 is read-only, 0644 is not.
  if (user == 0) return (mode & 0222) == 0;
  // The first class that fits decides alone: to its owner a file of mode 0466 is read-only, though
  // others may write it.
  if (owner == user) return (mode & S_IWUSR) == 0;
  if (group == userGroup) return (mode & S_IWGRP) == 0;
  return (mode & S_IWOTH) == 0;
}

}  // namespace platform::dos
