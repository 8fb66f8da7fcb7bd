// How the interpreter tells the words of a command tail apart: options,
// DOS paths, relative words, directories. The path words themselves
// (separators, drives, wildcards) are the DOS view's (dos/typed_paths.h).
#pragma once

#include <cstddef>
#include <string_view>

namespace shell {

// "-x" and "/X" are options; "/DIR/NAME" (another separator after the
// first character) is a path from the host's root, as a user of this
// system types it.
bool IsOption(std::string_view word);

// A drive prefix, a backslash anywhere, or a slash after the first character.
bool IsDosPath(std::string_view word);

// Neither a drive nor a separator in front: looked up below a directory.
bool IsRelative(std::string_view word);

// "OUT\" (or "OUT/"): names a directory to put things into or take them from.
bool EndsInSeparator(std::string_view word);

}  // namespace shell
