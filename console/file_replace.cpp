// Replacing a file whole through a scratch file beside it.
#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>

#include "console/channels.h"
#include "console/error.h"
#include "console/file_names.h"
#include "console/files.h"
#include "platform/dos.h"
#include "platform/dos_files.h"

namespace console {

bool RemoveFileQuietly(std::string_view name) {
  std::string full;
  if (BuildFullName(name, platform::dos::CurrentDrive(), platform::dos::CurrentDirectory, full) != 0)
    return false;
  const std::optional<std::string> host = platform::dos::HostPath(full);
  if (!host) return false;
  if (!platform::dos::HostFileExists(*host)) return true;
  return !IsOpenOnChannel(full) && platform::dos::DeleteFile(*host) == 0;
}

void ReplaceFile(std::string_view from, std::string_view to, std::source_location where) {
  const std::string fromName = FullFileName(from, where);
  const std::string toName = FullFileName(to, where);
  const std::optional<std::string> source = platform::dos::HostPath(fromName);
  const std::optional<std::string> target = platform::dos::HostPath(toName);
  if (!source || !target) Fail(76, where);
  if (IsOpenOnChannel(fromName) || IsOpenOnChannel(toName)) Fail(55, where);
  if (platform::dos::HostFileExists(*target)) {
    // The old file must be one that appending could write: a read-only
    // file, or one held by another program, stays as it is.
    int handle = -1;
    const int refused = platform::dos::OpenHandle(*target, platform::dos::Access::ReadWrite,
                                                  platform::dos::Operation::OpenAppend, handle);
    if (refused) Fail(refused, where);
    platform::dos::CloseHandle(handle);
  }
  const int failed = std::rename(source->c_str(), target->c_str());
  const int error = errno;
  platform::dos::InvalidateCache();
  if (failed != 0) Fail(platform::dos::ErrorFromErrno(platform::dos::Operation::Create, error), where);
}

}  // namespace console
