// Blocks of lines appended whole: O_APPEND, an exclusive lock held from the
// open to the close, and a failed block cut back out.
#include "dos/appending.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "dos/directory_cache.h"
#include "dos/file_handles.h"
#include "dos/listing.h"

namespace dos {

namespace {

constexpr std::size_t kMarkWindow = 128;
constexpr char kEndOfFileMark = 26;
// Opens that find the file gone between their steps (another writer took
// its empty file back) try again this often.
constexpr int kOpenAttempts = 8;

constexpr int kFlags = O_RDWR | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

// Opens the file, made when missing; `created` tells whether this open
// made it. A link is followed as the host follows it; a dangling one is
// refused.
int OpenOrCreate(const std::string& path, bool& created) {
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    created = false;
    int fd = open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0666);
    if (fd >= 0) {
      created = true;
      return fd;
    }
    if (errno != EEXIST) return -errno;
    fd = open(path.c_str(), kFlags);
    if (fd >= 0) return fd;
    if (errno != ENOENT) return -errno;
    // A dangling link names nothing that could be made anew.
    struct stat info {};
    if (lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) return -EACCES;
  }
  return -EAGAIN;
}

// Whether `fd` is still the file the name holds: a writer before us may
// have taken its empty new file back out after we opened it.
bool StillNamed(int fd, const std::string& path) {
  struct stat mine {}, named {};
  return fstat(fd, &mine) == 0 && mine.st_nlink > 0 && stat(path.c_str(), &named) == 0 &&
         named.st_dev == mine.st_dev && named.st_ino == mine.st_ino;
}

// Cuts the file at the first end-of-file mark among its last bytes, kept
// in `start` for a block taken back.
int CutAtMark(int fd, std::uint64_t size, AppendStart& start) {
  const std::uint64_t from = size - std::min<std::uint64_t>(size, kMarkWindow);
  std::array<char, kMarkWindow> tail{};
  ssize_t got = 0;
  while ((got = pread(fd, tail.data(), static_cast<std::size_t>(size - from), static_cast<off_t>(from))) < 0 &&
         errno == EINTR) {
  }
  if (got < 0) return errno;
  const auto end = tail.begin() + got;
  const auto mark = std::find(tail.begin(), end, kEndOfFileMark);
  start.began = from + static_cast<std::uint64_t>(mark - tail.begin());
  if (mark == end) return 0;
  start.tail.assign(mark, end);
  return ftruncate(fd, static_cast<off_t>(start.began)) == 0 ? 0 : errno;
}

}  // namespace

ErrorNumber OpenAppendHandle(const std::string& hostPath, AppendStart& start) {
  start = AppendStart{};
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    bool created = false;
    const int fd = OpenOrCreate(hostPath, created);
    if (fd < 0) return ErrorFromErrno(Operation::OpenAppend, -fd);
    struct stat info {};
    int refusal = fstat(fd, &info) != 0 ? errno : 0;
    if (refusal == 0 && ModeIsReadOnly(info.st_mode, info.st_uid, info.st_gid)) refusal = EACCES;
    if (refusal == 0 && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) refusal = errno;
    const bool plain = refusal == 0 && S_ISREG(info.st_mode);
    if (plain) {
      LockWholeFile(fd);
      if (!StillNamed(fd, hostPath)) {
        close(fd);
        continue;
      }
      if (fstat(fd, &info) != 0) refusal = errno;
    }
    start.handle = fd;
    start.created = created;
    if (refusal == 0 && plain) refusal = CutAtMark(fd, static_cast<std::uint64_t>(info.st_size), start);
    if (refusal != 0) {
      close(fd);
      start = AppendStart{};
      return ErrorFromErrno(Operation::OpenAppend, refusal);
    }
    if (created) InvalidateCache();
    return ErrorNumber::None;
  }
  return ErrorFromErrno(Operation::OpenAppend, EAGAIN);
}

ErrorNumber FinishAppend(const AppendStart& start, std::uint64_t written) {
  if (written >= start.tail.size()) return ErrorNumber::None;
  return WriteHandle(start.handle, start.tail.data() + written, start.tail.size() - written);
}

void TakeBackAppend(const std::string& hostPath, const AppendStart& start) {
  struct stat info {};
  if (fstat(start.handle, &info) != 0 || !S_ISREG(info.st_mode)) return;
  if (ftruncate(start.handle, static_cast<off_t>(start.began)) != 0) return;
  if (start.created && start.began == 0 && StillNamed(start.handle, hostPath)) {
    unlink(hostPath.c_str());
    InvalidateCache();
    return;
  }
  // The bytes from the mark on had room a moment ago: they fit again.
  FinishAppend(start, 0);
}

}  // namespace dos
