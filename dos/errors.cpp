// The one table from host errors (errno) to the DOS error number that each
// kind of operation reports.
#include <cerrno>

#include "dos/errors.h"

namespace dos {

namespace {

bool AccessRefused(int error) { return error == EACCES || error == EPERM || error == EROFS; }
// What DOS 3 reports as a sharing or lock violation.
bool SharingConflict(int error) {
  return error == EBUSY || error == ETXTBSY || error == EAGAIN || error == EWOULDBLOCK;
}
bool MissingPath(int error) { return error == ENOENT || error == ENOTDIR; }
bool NoRoom(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }

}  // namespace

ErrorNumber ErrorFromErrno(Operation op, int error) {
  using E = ErrorNumber;
  if (error == 0) return E::None;
  switch (op) {
    case Operation::OpenRead:
      if (error == ENOTDIR) return E::PathNotFound;
      if (SharingConflict(error)) return E::PermissionDenied;
      if (AccessRefused(error) || error == EISDIR) return E::PathFileAccessError;
      return E::FileNotFound;
    case Operation::OpenAppend:
      if (MissingPath(error)) return E::PathNotFound;
      if (SharingConflict(error)) return E::PermissionDenied;
      return E::PathFileAccessError;
    case Operation::Create:
      // The directory (or the file table) has no room: too many files.
      if (MissingPath(error)) return E::PathNotFound;
      if (NoRoom(error) || error == EMFILE || error == ENFILE) return E::TooManyFiles;
      return E::PathFileAccessError;
    case Operation::Read:
      if (SharingConflict(error)) return E::PermissionDenied;
      return E::PathFileAccessError;
    case Operation::Write:
      // Fewer bytes written than asked: the disk is full.
      if (NoRoom(error)) return E::DiskFull;
      if (SharingConflict(error)) return E::PermissionDenied;
      return E::PathFileAccessError;
    case Operation::Delete:
      if (AccessRefused(error) || SharingConflict(error) || error == EISDIR) return E::PathFileAccessError;
      return E::FileNotFound;
    case Operation::ChangeDir:
      if (AccessRefused(error)) return E::PathFileAccessError;
      return E::PathNotFound;
    case Operation::Find:
      // Nothing to search is nothing found; an unreadable directory is a
      // refused access.
      if (AccessRefused(error)) return E::PathFileAccessError;
      if (error == EMFILE || error == ENFILE) return E::TooManyFiles;
      return E::FileNotFound;
    case Operation::Exec:
      if (error == ENOMEM || error == E2BIG) return E::OutOfMemory;
      return E::IllegalFunctionCall;
  }
  return E::IllegalFunctionCall;
}

ErrorNumber MissingDirectoryError(Operation op) { return ErrorFromErrno(op, ENOTDIR); }

}  // namespace dos
