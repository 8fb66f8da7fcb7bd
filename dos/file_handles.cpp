// DOS file handles on host file descriptors.
#include "dos/file_handles.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "dos/directory_cache.h"
#include "dos/errors.h"
#include "dos/listing.h"
#include "terminal/plain_write.h"

namespace dos {

// stat follows links, so a link whose target is gone counts as absent, while a directory counts as
// present.
bool HostFileExists(const std::string& hostPath) {
  struct stat info {};
  return stat(hostPath.c_str(), &info) == 0;
}

ErrorNumber OpenHandle(const std::string& hostPath, Access access, Operation op, int& handle) {
  handle = -1;
  const int flags = access == Access::Read ? O_RDONLY : access == Access::ReadWrite ? O_RDWR : O_WRONLY;
  // Non-blocking while opening, so that a FIFO or a device does not hang
  // the open. Whatever is read from stays so, and ReadHandle waits in
  // poll() for what has nothing to give yet (a FIFO, a socket, a device,
  // a kernel file such as /proc/kmsg): no read ever blocks.
  const int fd = open(hostPath.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return ErrorFromErrno(op, errno);
  struct stat info {};
  int refusal = 0;
  if (fstat(fd, &info) != 0) {
    refusal = errno;
  } else if (S_ISDIR(info.st_mode)) {
    refusal = EISDIR;
  } else if (access != Access::Read && ModeIsReadOnly(info.st_mode, info.st_uid, info.st_gid)) {
    refusal = EACCES;
  } else if (access == Access::Read && isatty(fd)) {
    // A terminal's bytes are the user's keys, never a file's lines.
    refusal = EACCES;
  } else if (access != Access::Read && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    refusal = errno;
  }
  if (refusal != 0) {
    close(fd);
    return ErrorFromErrno(op, refusal);
  }
  handle = fd;
  return ErrorNumber::None;
}

// O_EXCL makes an existing name fail with EEXIST, reported as PathFileAccessError, so a file
// already there is never truncated.
ErrorNumber CreateNewFile(const std::string& hostPath) {
  const int fd = open(hostPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return ErrorFromErrno(Operation::Create, errno);
  close(fd);
  InvalidateCache();
  return ErrorNumber::None;
}

ErrorNumber ReadHandle(int handle, char* buffer, std::size_t size, std::size_t& got, PipeWait* wait) {
  using Clock = std::chrono::steady_clock;
  got = 0;
  const Clock::time_point deadline = wait != nullptr ? wait->deadline : Clock::now() + kPipeReadLimit;
  ssize_t count = 0;
  while ((count = read(handle, buffer, size)) < 0) {
    if (errno == EINTR) continue;
    if (errno != EAGAIN) return ErrorFromErrno(Operation::Read, errno);
    const Clock::time_point now = Clock::now();
    if (now >= deadline) return ErrorNumber::None;  // silent: the end of what it holds
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
    pollfd watch[3] = {{handle, POLLIN, 0}, {-1, POLLIN, 0}, {-1, POLLIN, 0}};
    if (wait != nullptr) {
      watch[1].fd = wait->alsoWatch[0];
      watch[2].fd = wait->alsoWatch[1];
    }
    const int ready = poll(watch, 3, static_cast<int>(left));
    if (ready < 0 && errno != EINTR) return ErrorFromErrno(Operation::Read, errno);
    // Hung up or failed with nothing to read: what it held has ended.
    if (ready > 0 && (watch[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0 && (watch[0].revents & POLLIN) == 0) {
      return ErrorNumber::None;
    }
    if (ready > 0 && watch[0].revents == 0 && (watch[1].revents != 0 || watch[2].revents != 0)) {
      wait->woken = true;
      return ErrorNumber::None;
    }
  }
  got = static_cast<std::size_t>(count);
  return ErrorNumber::None;
}

void LockWholeFile(int handle) {
  while (flock(handle, LOCK_EX) != 0 && errno == EINTR) {
  }
}

ErrorNumber WriteHandle(int handle, const char* data, std::size_t size) {
  const terminal::PlainWritten sent = terminal::PlainWrite(handle, data, size);
  if (sent.written == size) return ErrorNumber::None;
  // The host wrote nothing more: a full disk (ENOSPC, or EFBIG at a size
  // limit) is a full disk, as when DOS writes fewer bytes than asked.
  return ErrorFromErrno(Operation::Write, sent.error == 0 ? ENOSPC : sent.error);
}

ErrorNumber SeekHandle(int handle, std::uint64_t position) {
  if (lseek(handle, static_cast<off_t>(position), SEEK_SET) < 0) return ErrorFromErrno(Operation::Read, errno);
  return ErrorNumber::None;
}

ErrorNumber HandleSize(int handle, std::uint64_t& size) {
  struct stat info {};
  if (fstat(handle, &info) != 0) return ErrorFromErrno(Operation::Read, errno);
  size = S_ISREG(info.st_mode) ? static_cast<std::uint64_t>(info.st_size) : 0;
  return ErrorNumber::None;
}

ErrorNumber CommitHandle(int handle) {
  // Devices and pipes cannot be synced; that is no write error.
  if (fsync(handle) != 0 && errno != EINVAL && errno != EROFS) return ErrorFromErrno(Operation::Write, errno);
  return ErrorNumber::None;
}

void CloseHandle(int handle) {
  if (handle >= 0) close(handle);
}

// lstat and unlink both act on a link itself, so the mode of its target does not matter.
ErrorNumber DeleteFile(const std::string& hostPath) {
  struct stat info {};
  if (lstat(hostPath.c_str(), &info) != 0) return ErrorFromErrno(Operation::Delete, errno);
  // The host's unlink asks for write permission on the directory, not the file, so a read-only
  // file must be refused here.
  if (!S_ISLNK(info.st_mode) && ModeIsReadOnly(info.st_mode, info.st_uid, info.st_gid)) {
    return ErrorFromErrno(Operation::Delete, EACCES);
  }
  const int failed = unlink(hostPath.c_str());
  // Saved at once, since InvalidateCache may change errno.
  const int error = errno;
  InvalidateCache();
  return failed != 0 ? ErrorFromErrno(Operation::Delete, error) : ErrorNumber::None;
}

}  // namespace dos
