// Scratch files named for their writer: ".NAME.PID-START-BOOT-NS-R", where
// START is the process's start (clock ticks since boot, from /proc), BOOT
// the first eight digits of the boot's identity, NS the process name
// space's number and R sixteen hexadecimal digits from the kernel's random
// source. A process number and its start name one process of one boot; R
// makes the name one that nobody else can foresee, so that no other user
// can take it first and make the write fail.
#include "dos/scratch.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string_view>

#include "dos/directory_cache.h"
#include "dos/host_paths.h"

namespace dos {

namespace {

constexpr int kScratchAttempts = 100;
constexpr std::size_t kBootDigits = 8;
constexpr std::size_t kRandomDigits = 16;

struct Identity {
  unsigned long long pid = 0;
  unsigned long long start = 0;  // 0: unknown, so never judged by others
  std::string boot = std::string(kBootDigits, '0');
  unsigned long long nameSpace = 0;
};

// The start of a small file under /proc (its first kilobyte).
std::string ReadSmallFile(const std::string& path, int& error) {
  error = 0;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    error = errno;
    return {};
  }
  char bytes[1024];
  ssize_t got = 0;
  while ((got = read(fd, bytes, sizeof bytes)) < 0 && errno == EINTR) {
  }
  if (got < 0) error = errno;
  close(fd);
  return got > 0 ? std::string(bytes, static_cast<std::size_t>(got)) : std::string();
}

// Field 22 of /proc/PID/stat, the process's start; after the name, which
// may hold blanks and parentheses and ends at the last ')'.
std::optional<unsigned long long> StartIn(std::string_view stat) {
  const std::size_t end = stat.rfind(')');
  if (end == std::string_view::npos) return std::nullopt;
  std::size_t at = end + 1;
  for (int field = 2; field < 22; ++field) {
    at = stat.find(' ', at);
    if (at == std::string_view::npos) return std::nullopt;
    ++at;
  }
  unsigned long long start = 0;
  const auto [next, fault] = std::from_chars(stat.data() + at, stat.data() + stat.size(), start);
  if (fault != std::errc() || next == stat.data() + at) return std::nullopt;
  return start;
}

unsigned long long NameSpaceOf(const char* path) {
  struct stat info {};
  return stat(path, &info) == 0 ? static_cast<unsigned long long>(info.st_ino) : 0;
}

std::string BootIdentity() {
  int error = 0;
  std::string boot = ReadSmallFile("/proc/sys/kernel/random/boot_id", error).substr(0, kBootDigits);
  for (char c : boot) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::string(kBootDigits, '0');
  }
  return boot.size() == kBootDigits ? boot : std::string(kBootDigits, '0');
}

// This process's identity, read once per process (a forked child reads its
// own).
const Identity& Mine() {
  static Identity identity;
  static pid_t readFor = 0;
  if (readFor != getpid()) {
    readFor = getpid();
    identity = Identity{};
    identity.pid = static_cast<unsigned long long>(readFor);
    int error = 0;
    const std::optional<unsigned long long> start = StartIn(ReadSmallFile("/proc/self/stat", error));
    identity.boot = BootIdentity();
    identity.nameSpace = NameSpaceOf("/proc/self/ns/pid");
    // Without all of it no later run could judge the scratch: it says
    // "unknown" and is left to its writer.
    if (start && identity.boot != std::string(kBootDigits, '0') && identity.nameSpace != 0) {
      identity.start = *start;
    }
  }
  return identity;
}

std::string ScratchStem(const std::string& path) { return "." + HostBaseOf(path) + "."; }

// "PID-START-BOOT-NS-N" back into its parts; none for any other name.
std::optional<Identity> ParseSuffix(std::string_view suffix) {
  Identity identity;
  const char* p = suffix.data();
  const char* const end = p + suffix.size();
  const auto number = [&](unsigned long long& value) {
    const auto [next, fault] = std::from_chars(p, end, value);
    if (fault != std::errc() || next == p || next == end || *next != '-') return false;
    p = next + 1;
    return true;
  };
  if (!number(identity.pid) || !number(identity.start)) return std::nullopt;
  if (end - p < static_cast<std::ptrdiff_t>(kBootDigits) + 1 || p[kBootDigits] != '-') return std::nullopt;
  identity.boot.assign(p, kBootDigits);
  p += kBootDigits + 1;
  if (!number(identity.nameSpace)) return std::nullopt;
  // The random digits; a scratch of an earlier version ends in a count
  // instead, which reads as such digits too.
  unsigned long long random = 0;
  const auto [last, fault] = std::from_chars(p, end, random, 16);
  if (fault != std::errc() || last != end || last == p || end - p > static_cast<std::ptrdiff_t>(kRandomDigits)) {
    return std::nullopt;
  }
  return identity;
}

// When this boot began, on the wall clock.
time_t BootTime() {
  timespec now{}, sinceBoot{};
  if (clock_gettime(CLOCK_REALTIME, &now) != 0 || clock_gettime(CLOCK_BOOTTIME, &sinceBoot) != 0) return 0;
  return now.tv_sec - sinceBoot.tv_sec;
}

// Whether the scratch's writer is certainly gone. A writer of another boot
// of this machine is; the same digits are no proof of that, so the file
// must also be older than this boot (a writer on another machine that
// shares the directory writes a file of now).
bool WriterGone(const Identity& writer, const struct stat& info) {
  const Identity& me = Mine();
  if (me.start == 0 || writer.start == 0) return false;
  if (writer.boot != me.boot) return info.st_mtime < BootTime();
  if (writer.nameSpace != me.nameSpace) return false;
  if (writer.pid == me.pid) return writer.start != me.start;
  int error = 0;
  const std::string stat = ReadSmallFile("/proc/" + std::to_string(writer.pid) + "/stat", error);
  if (error == ENOENT || error == ESRCH) return true;
  if (error != 0) return false;
  const std::optional<unsigned long long> start = StartIn(stat);
  return start && *start != writer.start;  // the number now names another process
}

// Sixteen hexadecimal digits from the kernel's random source; an errno
// where it has none to give.
int RandomDigits(char (&digits)[kRandomDigits + 1]) {
  unsigned long long value = 0;
  auto* bytes = reinterpret_cast<unsigned char*>(&value);
  std::size_t have = 0;
  while (have < sizeof value) {
    const ssize_t got = getrandom(bytes + have, sizeof value - have, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return got < 0 ? errno : EIO;
    have += static_cast<std::size_t>(got);
  }
  std::snprintf(digits, sizeof digits, "%016llx", value);
  return 0;
}

}  // namespace

ScratchFile::ScratchFile(const std::string& path, mode_t mode, const ScratchWatch& watch) : watch_(watch) {
  const Identity& me = Mine();
  const std::string stem = JoinHost(HostDirectoryOf(path), ScratchStem(path));
  char suffix[96];
  char random[kRandomDigits + 1];
  fd_ = -EEXIST;
  for (int attempt = 0; attempt < kScratchAttempts; ++attempt) {
    if (const int error = RandomDigits(random)) {
      fd_ = -error;
      return;
    }
    std::snprintf(suffix, sizeof suffix, "%llu-%llu-%s-%llu-%s", me.pid, me.start, me.boot.c_str(), me.nameSpace,
                  random);
    path_ = stem + suffix;
    // Known before it exists, so that no signal finds it unknown.
    if (watch_.changed != nullptr) watch_.changed(path_.c_str());
    fd_ = open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, mode);
    if (fd_ >= 0) return;
    fd_ = -errno;
    Keep();  // not ours: nothing to remove
    if (fd_ != -EEXIST) return;
  }
}

void ScratchFile::Remove() {
  if (!path_.empty()) unlink(path_.c_str());
  Keep();
}

void ScratchFile::Keep() {
  if (watch_.changed != nullptr && !path_.empty()) watch_.changed(nullptr);
  path_.clear();
}

int RemoveStaleScratches(const std::string& path) {
  DIR* directory = opendir(HostDirectoryOf(path).c_str());
  if (directory == nullptr) return 0;
  const std::string stem = ScratchStem(path);
  const int fd = dirfd(directory);
  int removed = 0;
  while (const dirent* entry = readdir(directory)) {
    const std::string_view name = entry->d_name;
    if (name.size() <= stem.size() || name.substr(0, stem.size()) != stem) continue;
    const std::optional<Identity> writer = ParseSuffix(name.substr(stem.size()));
    if (!writer) continue;
    // The entry itself, never what a link names; only our own plain files.
    struct stat info {};
    if (fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(info.st_mode) || info.st_uid != geteuid()) continue;
    if (!WriterGone(*writer, info)) continue;
    if (unlinkat(fd, entry->d_name, 0) == 0) ++removed;
  }
  closedir(directory);
  if (removed > 0) InvalidateCache();
  return removed;
}

}  // namespace dos
