// How the interpreter tells the words of a command tail apart: options,
// DOS paths, wildcard patterns, and where a path's last component starts.
#pragma once

#include <cstddef>
#include <string_view>

namespace shell {

bool IsSeparator(char c);

// "X:" in front.
bool HasDrive(std::string_view word);

// "-x" and "/X" are options; "/DIR/NAME" (another separator after the
// first character) is a path from the root, as a user of this system
// types it.
bool IsOption(std::string_view word);

// A drive prefix, a backslash anywhere, or a slash after the first character.
bool IsDosPath(std::string_view word);

// Neither a drive nor a separator in front: looked up below a directory.
bool IsRelative(std::string_view word);

// Where the last component starts: after the last separator, or after
// the drive of "X:NAME".
std::size_t LastComponentStart(std::string_view word);

// A * or ? in the last component.
bool HasWildcard(std::string_view word);

// "OUT\" (or "OUT/"): names a directory to put things into or take them from.
bool EndsInSeparator(std::string_view word);

}  // namespace shell
