// Several names looked for in one host directory by one read of its names,
// for a search that tries a few names in each of many directories (a
// program along PATH): a read of each directory instead of a look-up of
// every spelling of every name.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace dos {

// For each of `names`, the host path of the entry of `hostDir` that it
// names, ignoring case as the DOS view's lookups do: the exact spelling
// where there is one, else the first of the names that differ only by
// case in the order DOS names them (upper case, lower case, then sorted).
// Entries are not looked at (a match may be any kind of entry). None at
// all where the directory cannot be read, and where its names take more
// than `largeNames` bytes as the host hands them over (at most 128 KiB, a
// few thousand names): a few look-ups of spellings cost less there.
inline constexpr std::size_t kLargeDirectoryNames = 128 * 1024;
std::optional<std::vector<std::optional<std::string>>> FindHostEntries(const std::string& hostDir,
                                                                        const std::vector<std::string>& names,
                                                                        std::size_t largeNames = kLargeDirectoryNames);

}  // namespace dos
