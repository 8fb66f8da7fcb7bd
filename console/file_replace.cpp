// Replacing a file whole through a scratch file beside it.
#include "console/file_replace.h"

#include <optional>
#include <string>

#include "console/channels.h"
#include "console/error.h"
#include "console/file_names.h"
#include "dos/dos.h"
#include "dos/files.h"

namespace console {

bool RemoveFileQuietly(std::string_view name) {
  FileName fileName;
  try {
    fileName = LocateFileName(name, std::source_location::current());
  } catch (const DosError&) {
    return false;  // a bad name names no file
  }
  const std::optional<std::string>& host = fileName.host;
  if (!host) return false;
  if (!dos::HostFileExists(*host)) return true;
  return !IsOpenOnChannel(fileName.full) && dos::DeleteFile(*host) == ErrorNumber::None;
}

void ReplaceFile(std::string_view from, std::string_view to, std::source_location where) {
  const FileName fromName = LocateFileName(from, where);
  const FileName toName = LocateFileName(to, where);
  const std::optional<std::string>& source = fromName.host;
  const std::optional<std::string>& target = toName.host;
  if (!source || !target) Fail(ErrorNumber::PathNotFound, where);
  if (IsOpenOnChannel(fromName.full) || IsOpenOnChannel(toName.full)) Fail(ErrorNumber::FileAlreadyOpen, where);
  if (dos::HostFileExists(*target)) {
    // The old file must be one that appending could write: a read-only
    // file, or one held by another program, stays as it is.
    int handle = -1;
    FailOnError(dos::OpenHandle(*target, dos::Access::ReadWrite, dos::Operation::OpenAppend, handle), where);
    dos::CloseHandle(handle);
  }
  FailOnError(dos::RenameFile(*source, *target), where);
}

}  // namespace console
