// Find first/next over DOS names with DOS wildcards, with the attributes
// DOS gives entries: directory 16, read-only 1 for files the user may not
// write, hidden 2 for dot files.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "dos/errors.h"

namespace dos {

inline constexpr std::uint8_t kReadOnly = 0x01, kHidden = 0x02, kSystem = 0x04,
                              kDirectory = 0x10, kArchive = 0x20;
struct DirEntry {
  std::string name;        // DOS name, "." and ".." included
  std::uint8_t attributes = 0;
  std::uint64_t size = 0;
  std::string hostPath;
};
// The entries of a host directory named by its host path whose DOS names
// match `pattern`, in a stable order, without "." and "..": for callers
// that hold a directory by its host path, so that no alias of its parents,
// which a sibling may take over, is used. `attributes` as DOS takes it:
// hidden, system and directory entries are found only when asked for.
// With `namesOnly` the attributes hold only the directory and hidden bits
// and sizes are 0: the kinds the directory itself tells, without looking
// at every entry. Answers None with the entries (possibly none), or the
// DOS error.
ErrorNumber FindFilesIn(const std::string& hostDirectory, std::string_view pattern, std::uint8_t attributes,
                        bool namesOnly, std::vector<DirEntry>& out);

// The same search in a resolved directory, entry by entry in order, "."
// and ".." included below a drive's root, without collecting them: for a
// listing of any size. With `namesOnly` the attributes hold only the
// directory and hidden bits and sizes are 0, which spares looking at every
// entry. Answers None or the DOS error.
using FoundEntry = std::function<void(std::string_view dosName, std::uint8_t attributes, std::uint64_t size)>;
ErrorNumber ForEachFound(const std::string& hostDirectory, bool atRoot, std::string_view pattern, std::uint8_t attributes,
                 bool namesOnly, const FoundEntry& each);

}  // namespace dos
