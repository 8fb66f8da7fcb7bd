// Resolving DOS paths and typed paths to host paths; changing directory.
#include "dos/paths.h"

#include <sys/stat.h>

#include <cerrno>
#include <memory>

#include "dos/dos.h"
#include "dos/directory.h"
#include "dos/drives.h"
#include "dos/names.h"

namespace dos {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Empty pieces are dropped, so doubled, leading and trailing separators vanish: `\A//B\` gives A
// and B. The loop runs one step past the end so that the last piece is stored too. The parts are
// views into `path`, valid only as long as its text.
std::vector<std::string_view> SplitComponents(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || IsSeparator(path[i])) {
      if (i > start) parts.push_back(path.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

}  // namespace

std::string HostLocation::hostPath() const { return HostPathOf(root, components); }

std::optional<HostLocation> Resolve(std::string_view path, Matching matching) {
  HostLocation location;
  location.drive = CurrentDrive();
  if (path.size() >= 2 && path[1] == ':' && IsLetter(path[0])) {
    location.drive = UpperAscii(path.substr(0, 1)).front();
    path.remove_prefix(2);
  }
  const std::optional<std::string> root = DriveRoot(location.drive);
  if (!root) return std::nullopt;
  location.root = *root;
  // Decided after the drive prefix is cut off: `D:X` starts from D's current directory, `D:\X`
  // from D's root.
  if (path.empty() || !IsSeparator(path.front())) location.components = CurrentHostComponents(location.drive);

  const std::vector<std::string_view> parts = SplitComponents(path);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string_view part = parts[i];
    // "Last" goes by position in the text: in `NEW\.` the name NEW is not last, so it must exist,
    // while `NEW\` may name something missing.
    const bool last = i + 1 == parts.size();
    if (part == ".") continue;
    if (part == "..") {
      // Works on the collected components alone, without a look at the disk; with none left, the
      // path would climb out of the drive's root.
      if (location.components.empty()) return std::nullopt;
      location.components.pop_back();
      continue;
    }
    std::shared_ptr<const Listing> listing;
    const int error = ReadListing(location.hostPath(), Detail::Names, listing);
    // Other errors, such as a directory that may be searched but not listed, go on with no entry,
    // and the name is taken as typed below.
    if (error == ENOENT || error == ENOTDIR) return std::nullopt;
    const HostEntry* entry = nullptr;
    if (error == 0) {
      const std::string upper = UpperAscii(part);
      entry = listing->FindDos(matching == Matching::AsTyped ? std::string_view(upper) : part);
      // A DOS name wins over a long name; the long names are tried only when no DOS name matches.
      if (!entry && matching == Matching::AsTyped) entry = listing->FindLongName(upper);
    }
    if (entry) {
      if (!last && !entry->isDirectory()) return std::nullopt;
      location.components.push_back(entry->hostName);
    } else if (last || error != 0) {
      // Not there (or the directory cannot be listed): the name as it
      // stands, which is how a new file gets its DOS name on the host.
      location.components.push_back(Cp437ToHostName(part));
      // After a failed listing nothing is known about the name, so `lastExists` stays true.
      if (error == 0) location.lastExists = false;
    } else {
      return std::nullopt;
    }
  }
  return location;
}

std::optional<std::string> HostPath(std::string_view fullDosPath) {
  const std::optional<HostLocation> location = Resolve(fullDosPath, Matching::DosNames);
  if (!location) return std::nullopt;
  return location->hostPath();
}

std::optional<std::string> HostPathAsTyped(std::string_view typed) {
  const std::optional<HostLocation> location = Resolve(typed, Matching::AsTyped);
  if (!location) return std::nullopt;
  return location->hostPath();
}

ErrorNumber ChangeDirectory(std::string_view path) {
  // An empty path would otherwise resolve to the current directory and count as a success.
  if (path.empty()) return ErrorFromErrno(Operation::ChangeDir, ENOENT);
  const std::optional<HostLocation> location = Resolve(path, Matching::AsTyped);
  if (!location) return ErrorFromErrno(Operation::ChangeDir, ENOENT);
  struct stat info {};
  // Resolving alone proves too little: it also succeeds for a missing last name, for names in an
  // unlistable directory and for a plain file at the end.
  if (stat(location->hostPath().c_str(), &info) != 0) return ErrorFromErrno(Operation::ChangeDir, errno);
  if (!S_ISDIR(info.st_mode)) return ErrorFromErrno(Operation::ChangeDir, ENOTDIR);
  return ErrorFromErrno(Operation::ChangeDir, SetCurrentHostComponents(location->drive, location->components));
}

}  // namespace dos
