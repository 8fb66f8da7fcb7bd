// The words of a path as it is typed: separators, the drive prefix,
// wildcards and where the last component starts. The one place that knows
// them, for the DOS view and the command interpreter alike.
#pragma once

#include <cstddef>
#include <string_view>

namespace dos {

// A backslash or a slash: either separates the components of a typed path.
bool IsPathSeparator(char c);

// Whether `typed` holds a separator anywhere.
bool HasPathSeparator(std::string_view typed);

// Whether `typed` starts with a drive: a letter and a colon ("D:").
bool HasDrivePrefix(std::string_view typed);

// A * or ? in `text`.
bool HasWildcard(std::string_view text);

// Where the last component starts: after the last separator, or after the
// drive of "X:NAME".
std::size_t LastComponentStart(std::string_view typed);

// A * or ? in the last component ("T*\X" has none there).
bool WildcardInLastComponent(std::string_view typed);

}  // namespace dos
