// Replacing a file whole through a scratch file beside it.
#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "console/error.h"
#include "console/files.h"
#include "platform/dos.h"

namespace console {
namespace {

// The full DOS name of a file name in the current directory of its drive
// (or with a drive and a path from its root).
std::optional<std::string> FullName(std::string_view name) {
  const Text upper = UpperCase(name);
  std::string_view rest = upper;
  char drive = platform::dos::CurrentDrive();
  if (rest.size() >= 2 && rest[1] == ':') {
    drive = rest[0];
    rest.remove_prefix(2);
  }
  std::string full{drive};
  full += ":\\";
  if (!rest.empty() && (rest.front() == '\\' || rest.front() == '/')) {
    rest.remove_prefix(1);
  } else {
    const std::optional<std::string> directory = platform::dos::CurrentDirectory(drive);
    if (!directory) return std::nullopt;
    if (!directory->empty()) full += *directory + "\\";
  }
  full += rest;
  return full;
}

std::optional<std::string> HostPathOf(std::string_view name) {
  const std::optional<std::string> full = FullName(name);
  if (!full) return std::nullopt;
  return platform::dos::HostPath(*full);
}

// The read-only attribute as the DOS view reports it (the user may not
// write the file).
bool IsReadOnly(std::string_view name) {
  const std::optional<std::string> full = FullName(name);
  std::vector<platform::dos::DirEntry> found;
  if (!full || platform::dos::FindFiles(*full, 0, found) != 0) return false;
  return !found.empty() && (found.front().attributes & platform::dos::kReadOnly) != 0;
}

}  // namespace

bool RemoveFileQuietly(std::string_view name) {
  const std::optional<std::string> host = HostPathOf(name);
  if (!host) return false;
  const bool free = std::remove(host->c_str()) == 0 || errno == ENOENT;
  platform::dos::InvalidateCache();
  return free;
}

void ReplaceFile(std::string_view from, std::string_view to, std::source_location where) {
  const std::optional<std::string> source = HostPathOf(from);
  const std::optional<std::string> target = HostPathOf(to);
  if (!source || !target) Fail(76, where);
  if (IsReadOnly(to)) Fail(75, where);
  const int failed = std::rename(source->c_str(), target->c_str());
  const int error = errno;
  platform::dos::InvalidateCache();
  if (failed != 0) Fail(platform::dos::ErrorFromErrno(platform::dos::Operation::Create, error), where);
}

}  // namespace console
