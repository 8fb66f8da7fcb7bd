// The aliases a run has handed out, handed down to the programs it
// starts, so that an alias shown names the same entry in each of them.
//
// Before a program starts, the table goes into an anonymous in-memory
// file that the program inherits; the environment variable
// VORN_ALIAS_TABLE names its descriptor and identity ("FD:DEVICE:INODE").
// A program of this system takes the table up once, at its first look at
// a directory, closes the descriptor, and hands its own table (what it
// took up and what it named since) to the programs it starts in turn. A
// program started some other way, or a table that is missing, malformed
// or not the file the variable names, leaves the aliases to the
// directory; an entry of the table that is no longer there is passed
// over and the directory decides for it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dos/names.h"

namespace dos {

inline constexpr const char* kAliasTableVariable = "VORN_ALIAS_TABLE";

// One directory's aliases, by the directory's device and inode, each with
// the host name of its entry.
struct DirectoryAliases {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::vector<std::pair<std::string, ShortName>> entries;  // host name, alias
};

// The table as bytes, and back; none where the bytes are not a table
// (a field missing or out of range, a name no directory can hold, an
// alias that is no DOS name, an entry or alias twice in a directory).
std::string FormatAliasTable(const std::vector<DirectoryAliases>& table);
std::optional<std::vector<DirectoryAliases>> ParseAliasTable(std::string_view bytes);

// The table this program inherited, taken from the descriptor once (the
// variable is then removed); empty where there is none or it is not valid.
std::vector<DirectoryAliases> InheritedAliasTable();

// Hands the run's table down to the program started while it lives, and
// takes it back afterwards.
class AliasTableHandedDown {
 public:
  AliasTableHandedDown();
  ~AliasTableHandedDown();
  AliasTableHandedDown(const AliasTableHandedDown&) = delete;
  AliasTableHandedDown& operator=(const AliasTableHandedDown&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace dos
