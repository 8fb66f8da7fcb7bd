// Find first/next over DOS names, and the free space of a drive.
#include <sys/statvfs.h>

#include <cerrno>
#include <memory>

#include "dos/dos.h"
#include "dos/directory.h"
#include "dos/drives.h"
#include "dos/names.h"
#include "dos/paths.h"

namespace dos {

namespace {

constexpr std::uint8_t kSearchable = kHidden | kSystem | kDirectory;

// DOS finds an entry with hidden, system or directory bits only when the
// search asks for each of them.
bool Wanted(std::uint8_t entry, std::uint8_t asked) { return (entry & kSearchable & ~asked) == 0; }

bool HasWildcard(std::string_view pattern) { return pattern.find_first_of("*?") != std::string_view::npos; }

// The entries of a listing whose DOS names match `pattern`, in its order.
void AddMatches(const Listing& listing, const std::string& hostDir, std::string_view pattern,
                std::uint8_t attributes, std::vector<DirEntry>& out) {
  const auto add = [&](const HostEntry& entry) {
    if (Wanted(entry.attributes, attributes)) {
      out.push_back({entry.dosName, entry.attributes, entry.size, JoinHost(hostDir, entry.hostName)});
    }
  };
  if (!HasWildcard(pattern)) {
    if (const HostEntry* entry = listing.FindDos(UpperAscii(pattern))) add(*entry);
    return;
  }
  for (const HostEntry& entry : listing.entries) {
    if (WildcardMatch(pattern, entry.dosName)) add(entry);
  }
}

}  // namespace

ErrorNumber FindFiles(std::string_view fullDosPattern, std::uint8_t attributes, std::vector<DirEntry>& out) {
  out.clear();
  const std::size_t slash = fullDosPattern.find_last_of("\\/");
  const std::string_view pattern =
      slash == std::string_view::npos ? fullDosPattern.substr(fullDosPattern.find(':') + 1)
                                      : fullDosPattern.substr(slash + 1);
  const std::string_view directory = fullDosPattern.substr(0, fullDosPattern.size() - pattern.size());

  // The directory part must be a directory that is there.
  std::optional<HostLocation> location = Resolve(directory, Matching::DosNames);
  if (!location || !location->lastExists) return ErrorFromErrno(Operation::Find, ENOENT);
  const std::string hostDir = location->hostPath();
  std::shared_ptr<const Listing> listing;
  if (const int error = ReadListing(hostDir, Detail::Full, listing); error != 0) return ErrorFromErrno(Operation::Find, error);
  if (pattern.empty()) return ErrorNumber::None;

  // "." and ".." in every directory but a drive's root.
  if (!location->components.empty() && Wanted(kDirectory, attributes)) {
    std::vector<std::string> parent = location->components;
    parent.pop_back();
    if (WildcardMatch(pattern, ".")) out.push_back({".", kDirectory, 0, hostDir});
    if (WildcardMatch(pattern, "..")) out.push_back({"..", kDirectory, 0, HostPathOf(location->root, parent)});
  }

  AddMatches(*listing, hostDir, pattern, attributes, out);
  return ErrorNumber::None;
}

ErrorNumber FindFilesIn(const std::string& hostDirectory, std::string_view pattern, std::uint8_t attributes,
                std::vector<DirEntry>& out) {
  out.clear();
  std::shared_ptr<const Listing> listing;
  if (const int error = ReadListing(hostDirectory, Detail::Full, listing); error != 0) {
    return ErrorFromErrno(Operation::Find, error);
  }
  if (!pattern.empty()) AddMatches(*listing, hostDirectory, pattern, attributes, out);
  return ErrorNumber::None;
}

std::uint64_t FreeBytes(char drive) {
  const std::optional<std::string> root = DriveRoot(drive);
  if (!root) return 0;
  // The disk that holds the drive's current directory: under one root a
  // host may mount several.
  struct statvfs info {};
  if (statvfs(HostPathOf(*root, CurrentHostComponents(drive)).c_str(), &info) != 0 &&
      statvfs(root->c_str(), &info) != 0) {
    return 0;
  }
  return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
}

}  // namespace dos
