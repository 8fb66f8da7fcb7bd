// Shortcuts into the DOS view for tests: the DOS names a directory of
// given host names gets, the host path of a full DOS path, and find
// first/next over a full DOS pattern.
#pragma once

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dos/drives.h"
#include "dos/errors.h"
#include "dos/find.h"
#include "dos/names.h"
#include "dos/resolver.h"
#include "dos/wildcard.h"

namespace test_support {

// The DOS names of the entries of one directory, given their host names in
// sorted (bytewise) order, none named before.
inline std::vector<std::string> MakeDosNames(const std::vector<std::string_view>& sortedHostNames) {
  std::vector<dos::ShortName> assigned;
  dos::AssignDosNames(sortedHostNames, assigned);
  std::vector<std::string> names;
  names.reserve(assigned.size());
  for (const dos::ShortName& name : assigned) names.emplace_back(name.view());
  return names;
}

// The host path of a full DOS path as the file name rules build it; none
// where a directory is missing.
inline std::optional<std::string> HostPath(std::string_view fullDosPath) {
  const dos::Resolution resolved = dos::ResolvePath(fullDosPath, {});
  if (!resolved.ok()) return std::nullopt;
  return resolved.location.hostPath();
}

// The entries of the directory of `fullDosPattern` whose DOS names match
// its last component, "." and ".." first below a drive's root, as DOS's
// find first/next gives them. `attributes` as DOS takes it. Answers None
// with the entries (possibly none), or the DOS error.
inline dos::ErrorNumber FindFiles(std::string_view fullDosPattern, std::uint8_t attributes,
                                  std::vector<dos::DirEntry>& out) {
  out.clear();
  const dos::Resolution resolved =
      dos::ResolvePath(fullDosPattern, {dos::NewNames::ShortNames, dos::Last::Pattern, false});
  if (!resolved.ok() || !resolved.location.lastExists) return dos::ErrorFromErrno(dos::Operation::Find, ENOENT);
  const dos::HostLocation& location = resolved.location;
  const std::string hostDir = location.hostPath();
  const std::string_view pattern = resolved.pattern;
  if (const dos::ErrorNumber error = dos::FindFilesIn(hostDir, pattern, attributes, false, out);
      error != dos::ErrorNumber::None) {
    return error;
  }
  // Directories, "." and ".." among them, are found only when asked for.
  if (!pattern.empty() && !location.components.empty() && (attributes & dos::kDirectory) != 0) {
    std::vector<std::string> parent = location.components;
    parent.pop_back();
    std::vector<dos::DirEntry> dots;
    if (dos::WildcardMatch(pattern, ".")) dots.push_back({".", dos::kDirectory, 0, hostDir});
    if (dos::WildcardMatch(pattern, "..")) dots.push_back({"..", dos::kDirectory, 0, dos::HostPathOf(location.root, parent)});
    out.insert(out.begin(), dots.begin(), dots.end());
  }
  return dos::ErrorNumber::None;
}

}  // namespace test_support
