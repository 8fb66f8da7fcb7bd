// Words typed as DOS names, as host names: the one place where the
// interpreter asks the DOS view's resolver what a typed path names, and
// the host forms that programs get (a path typed relative stays relative,
// a ".\" typed in front of it stays in front). Each word comes taken
// apart once (dos::TypedPath, "~" read as the home).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dos/typed_paths.h"

namespace shell {

// The entry of a host directory (a host PATH entry) that `name` names,
// as a host path: in its exact, upper-case or lower-case spelling, in a
// small directory also in any case or as its DOS name.
std::optional<std::string> EntryOfHostDirectory(const std::string& hostDirectory, std::string_view name);

// A directory relative words are looked up below and stay relative to
// (such as ARJ's base directory, typed with its trailing backslash); none:
// the current directory.
using TypedBase = std::optional<dos::TypedPath>;

// A word as a program gets it; none where the drive is missing or ".."
// climbs above its root.
struct HostForm {
  std::string text;      // what the program gets; "OUT\" keeps its trailing slash
  std::string hostPath;  // the full host path, a missing directory in it as typed
  bool exists = false;
};
std::optional<HostForm> HostFormOf(const dos::TypedPath& word, const TypedBase& base = std::nullopt);

// The host forms of the files (no directories) whose DOS names match the
// wildcard last component of `pattern`, in the DOS order; none where the
// directory part names no directory.
std::vector<std::string> MatchingFiles(const dos::TypedPath& pattern, const TypedBase& base = std::nullopt);
// The same, each handed to `take` as it is found.
void EachMatchingFile(const dos::TypedPath& pattern, const TypedBase& base,
                      const std::function<void(std::string)>& take);

// Whether a host path names a file (not a directory).
bool IsHostFile(const std::string& hostPath);

}  // namespace shell
