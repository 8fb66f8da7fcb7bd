// The one table from host errors (errno) to the DOS error number that each
// kind of operation reports.
#include <cerrno>

#include "dos/dos.h"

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

int ErrorFromErrno(Operation op, int error) {
  if (error == 0) return 0;
  switch (op) {
    case Operation::OpenRead:
      // 53 File not found, 76 Path not found, 70 Permission denied,
      // 75 Path/File access error.
      if (error == ENOTDIR) return 76;
      if (SharingConflict(error)) return 70;
      if (AccessRefused(error) || error == EISDIR) return 75;
      return 53;
    case Operation::OpenAppend:
      if (MissingPath(error)) return 76;
      if (SharingConflict(error)) return 70;
      return 75;
    case Operation::Create:
      // 67 Too many files: the directory (or the file table) has no room.
      if (MissingPath(error)) return 76;
      if (NoRoom(error) || error == EMFILE || error == ENFILE) return 67;
      return 75;
    case Operation::Read:
      if (SharingConflict(error)) return 70;
      return 75;
    case Operation::Write:
      // 61 Disk full: fewer bytes written than asked.
      if (NoRoom(error)) return 61;
      if (SharingConflict(error)) return 70;
      return 75;
    case Operation::Delete:
      if (AccessRefused(error) || SharingConflict(error) || error == EISDIR) return 75;
      return 53;
    case Operation::ChangeDir:
      if (AccessRefused(error)) return 75;
      return 76;
    case Operation::Find:
      // Nothing to search is nothing found; an unreadable directory is a
      // refused access.
      if (AccessRefused(error)) return 75;
      if (error == EMFILE || error == ENFILE) return 67;
      return 53;
    case Operation::Exec:
      // 7 Out of memory; 5 Illegal function call for any other failed start.
      if (error == ENOMEM || error == E2BIG) return 7;
      return 5;
  }
  return 5;
}

}  // namespace dos
