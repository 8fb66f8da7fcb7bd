// The file name rules: a name or pattern as typed is taken apart and
// resolved once, where it enters (dos::TypedPath, dos::ResolvePath with
// the rules' 8.3 cut), and held to the rules' longest full path; below
// that, exact matches.
#pragma once

#include <optional>
#include <source_location>
#include <string>
#include <string_view>

#include "console/error.h"
#include "dos/typed_paths.h"

namespace console {

// The longest full path the rules allow.
inline constexpr std::size_t kMaxFullName = 129;

// A name for an operation on the file itself: its drive and host path,
// none where a directory on the way is missing (the operation then fails
// with its own error). A component that names an existing entry whole
// (any case, long names too) is that entry; the rules cut only what names
// nothing yet. A relative name is resolved below the current directory's
// host names: a directory's alias is never taken back. Fails with
// BadFileName where the rules refuse a component that names nothing, a
// ".." goes above the root, or the full path is too long; a directory is
// read for an alias only where the length is not settled without it.
struct HostFileName {
  char drive = 'C';
  std::optional<std::string> host;
};
HostFileName LocateHostFile(std::string_view name, std::source_location where);

// A search pattern after the same rules: its drive, the directory that
// holds it (none where it is missing) and the last component as find
// first/next takes it (a plain name that names an entry becomes that
// entry's DOS name; empty when the name ends in a separator).
struct FilePattern {
  char drive = 'C';
  std::optional<std::string> directory;  // host path
  bool atRoot = false;                   // the directory is its drive's root
  std::string pattern;
};
FilePattern LocateFilePattern(const dos::TypedPath& pattern, std::source_location where);

}  // namespace console
