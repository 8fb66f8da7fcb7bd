// Host path strings: joining a directory and a name, taking a path apart
// into its directory and its last component, and what a directory entry
// can be named. Plain strings, no host calls; the words of a path as typed
// are in typed_paths.
#pragma once

#include <string>
#include <string_view>

namespace dos {

// "dir" + "/" + "name", without doubling the root's slash.
std::string JoinHost(std::string_view dir, std::string_view name);

// A host path's directory ("." for a bare name, "/" for the root's entries)
// and its last component.
std::string HostDirectoryOf(const std::string& path);
std::string HostBaseOf(const std::string& path);

// Whether `name` is a name a directory entry can have: 1 to 255 bytes, no
// slash or NUL, neither "." nor "..".
bool IsEntryName(std::string_view name);

}  // namespace dos
