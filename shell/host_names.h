// Words typed as DOS names, as host names: the one place where the
// interpreter asks the DOS view's resolver what a typed path names, and
// the host forms that programs get (a path typed relative stays relative,
// a ".\" typed in front of it stays in front).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

// What a typed path names on the host: its host path (components that
// name nothing yet as they stand, a missing directory among them) and
// whether an entry has that path.
struct Located {
  std::string hostPath;
  bool exists = false;
};
// Empty where the drive is missing or ".." climbs above its root.
std::optional<Located> LocateTyped(std::string_view typed);

// The entry of a host directory (a host PATH entry) that `name` names,
// as a host path: in its exact, upper-case or lower-case spelling, in a
// small directory also in any case or as its DOS name.
std::optional<std::string> EntryOfHostDirectory(const std::string& hostDirectory, std::string_view name);

// A word as a program gets it. Relative words are looked up below
// `typedBase` (a directory typed with its trailing backslash, such as
// ARJ's base directory; empty: the current directory) and stay relative
// to it.
struct HostForm {
  std::string text;      // what the program gets; "OUT\" keeps its trailing slash
  std::string hostPath;  // the full host path
  bool exists = false;
};
std::optional<HostForm> HostFormOf(std::string_view word, std::string_view typedBase = {});

// The host forms of the files (no directories) whose DOS names match the
// wildcard last component of `pattern`, in the DOS order; none where the
// directory part names no directory.
std::vector<std::string> MatchingFiles(std::string_view pattern, std::string_view typedBase = {});
// The same, each handed to `take` as it is found.
void EachMatchingFile(std::string_view pattern, std::string_view typedBase,
                      const std::function<void(std::string)>& take);

// Whether a host path names a file (not a directory).
bool IsHostFile(const std::string& hostPath);

}  // namespace shell
