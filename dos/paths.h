// From DOS paths to host paths: drive, components matched against the DOS
// names of each directory (or, for text typed as a path, whole long host
// names too), "." and "..".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

enum class Matching {
  DosNames,  // a full DOS path built by the file name rules: exact DOS names
  AsTyped,   // typed text: any case, DOS names or whole long host names
};

struct HostLocation {
  char drive = 'C';
  std::string root;
  std::vector<std::string> components;  // host names below the root
  bool lastExists = true;               // false: the last one taken as it stands
  std::string hostPath() const;
};

// Resolves a path with an optional drive, relative to the drive's current
// directory unless it starts with a backslash or slash. Every component
// but the last must name a directory; the last may be missing and is then
// taken as it stands. None for no such drive, a missing directory or ".."
// above the root.
std::optional<HostLocation> Resolve(std::string_view path, Matching matching);

}  // namespace dos
