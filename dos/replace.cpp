// Replacing a host file whole: a scratch beside it, synced and renamed over
// it, or the file rewritten in place where a rename would lose its links,
// its owner, or could not be made.
#include "dos/replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <utility>

#include "dos/directory_cache.h"
#include "dos/dos.h"
#include "dos/file_handles.h"
#include "dos/host_paths.h"
#include "dos/listing.h"
#include "dos/protected_links.h"
#include "dos/scratch.h"

namespace dos {

namespace {

// The file's own place: write from the start, cut what is left of the old
// content, sync. Writers in place take turns through the lock, so two of
// them never mix their lines.
ErrorNumber RewriteInPlace(const std::string& path, std::string_view content) {
  // Non-blocking while opening, so that a FIFO without a reader fails
  // instead of hanging.
  // The path is the link chain's end: a link put there since is not followed.
  const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0) return ErrorFromErrno(Operation::OpenAppend, errno);
  struct stat info {};
  int error = fstat(fd, &info) != 0 ? errno : 0;
  const bool plain = error == 0 && S_ISREG(info.st_mode);
  if (error == 0 && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) error = errno;
  if (error == 0 && plain) {
    LockWholeFile(fd);
  }
  ErrorNumber result = ErrorFromErrno(Operation::Write, error);
  if (result == ErrorNumber::None) result = WriteHandle(fd, content.data(), content.size());
  if (result == ErrorNumber::None && plain && ftruncate(fd, static_cast<off_t>(content.size())) != 0) {
    result = ErrorFromErrno(Operation::Write, errno);
  }
  if (result == ErrorNumber::None) result = CommitHandle(fd);
  close(fd);  // and the lock with it
  InvalidateCache();
  return result;
}

void SyncDirectory(const std::string& directory) {
  const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);  // the rename has happened: a failed sync changes nothing for the user
  close(fd);
}

// Whether the directory refused the new entry itself (rather than, say,
// the name being wrong): then the file may still take the content in place.
bool DirectoryRefused(int error) {
  return error == EACCES || error == EPERM || error == ENOSPC || error == EDQUOT || error == EMLINK;
}

}  // namespace

ErrorNumber ReplaceHostFile(const std::string& hostPath, std::string_view content, const ScratchWatch& watch) {
  std::string path;
  if (const int error = FollowLinksAsKernel(hostPath, path)) return ErrorFromErrno(Operation::Create, error);

  struct stat old {};
  std::optional<struct stat> existing;
  if (lstat(path.c_str(), &old) == 0) {
    existing = old;
  } else if (errno != ENOENT) {
    return ErrorFromErrno(Operation::Create, errno);
  }
  if (existing) {
    if (S_ISDIR(old.st_mode)) return ErrorFromErrno(Operation::Create, EISDIR);
    // A stranger's file in a shared directory is not ours to replace.
    if (ProtectedFromWriting(path, old)) return ErrorFromErrno(Operation::Create, EACCES);
    // Only what appending could write is replaced: a read-only file stays.
    if (ModeIsReadOnly(old.st_mode, old.st_uid, old.st_gid)) return ErrorFromErrno(Operation::OpenAppend, EACCES);
    if (!S_ISREG(old.st_mode) || old.st_nlink > 1) return RewriteInPlace(path, content);
  }

  // What earlier runs killed before their rename left behind goes first.
  RemoveStaleScratches(path);
  // A new file gets the usual mode (the umask applies); the copy of an old
  // one stays private until it has the old one's mode.
  ScratchFile scratch(path, existing ? 0600 : 0666, watch);
  const int fd = scratch.fd();
  if (fd < 0) {
    if (existing && DirectoryRefused(-fd)) return RewriteInPlace(path, content);
    return ErrorFromErrno(Operation::Create, -fd);
  }
  // On a failure the scratch goes (with `scratch`); `abandon` closes it first.
  const auto discard = [&](auto error) {
    InvalidateCache();
    return error;
  };
  const auto abandon = [&](auto error) {
    close(fd);
    return discard(error);
  };
  if (existing) {
    struct stat mine {};
    if (fstat(fd, &mine) != 0) return ErrorFromErrno(Operation::Create, abandon(errno));
    if ((mine.st_uid != old.st_uid || mine.st_gid != old.st_gid) && fchown(fd, old.st_uid, old.st_gid) != 0) {
      // The scratch cannot have the old owner: the file keeps it in place.
      abandon(errno);
      scratch.Remove();
      return RewriteInPlace(path, content);
    }
  }
  if (const ErrorNumber error = WriteHandle(fd, content.data(), content.size()); error != ErrorNumber::None) {
    return abandon(error);
  }
  if (existing && fchmod(fd, old.st_mode & 07777) != 0) return ErrorFromErrno(Operation::Create, abandon(errno));
  if (const ErrorNumber error = CommitHandle(fd); error != ErrorNumber::None) return abandon(error);
  if (close(fd) != 0) return ErrorFromErrno(Operation::Write, discard(errno));
  if (rename(scratch.path().c_str(), path.c_str()) != 0) return ErrorFromErrno(Operation::Create, discard(errno));
  scratch.Keep();
  SyncDirectory(HostDirectoryOf(path));
  InvalidateCache();
  return ErrorNumber::None;
}

}  // namespace dos
