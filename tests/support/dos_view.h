// Shortcuts into the DOS view for tests: the DOS names a directory of
// given host names gets, and the host path of a full DOS path.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dos/names.h"
#include "dos/resolver.h"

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

}  // namespace test_support
