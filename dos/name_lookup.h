// Looking a typed name up in a host directory: the one case-insensitive
// look-up of a whole name, the look-up by DOS name, and the DOS name of an
// entry. Finding one name needs no listing where the host can be asked
// directly (the name in the case forms it can have); a directory is read
// only where a listing, a case-insensitive match or an alias needs it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dos/names.h"

namespace dos {

// The entry of host directory `hostDir` that `name` (CP437, as typed)
// names whole, ignoring case: the exact spelling, else the spelling in
// upper case, else in lower case (a to z), each asked of the host without
// reading the directory; else the first in sorted order of those equal
// ignoring case (a small directory is read for these, a large one asked
// for each case form where there are few). Answers its host name; none
// where no entry has that name in any case.
std::optional<std::string> FindWholeName(const std::string& hostDir, std::string_view name);
// The same with `name` upper-cased already, where the path was parsed.
std::optional<std::string> FindWholeName(const std::string& hostDir, std::string_view name, std::string_view upperName);

// The first three tries of FindWholeName alone: the exact spelling, upper
// case, lower case; never reads the directory.
std::optional<std::string> FindCommonSpelling(const std::string& hostDir, std::string_view name);

// The entry of a small host directory (one of a few hundred entries at
// most) that `name` names in any case or as its DOS name, from one
// listing of it; none for a larger directory, which is not read.
std::optional<std::string> FindInSmallDirectory(const std::string& hostDir, std::string_view name);

// The entry whose DOS name is `dosName` (upper case), by its host name.
std::optional<std::string> FindByDosName(const std::string& hostDir, std::string_view dosName);

// The DOS name of the existing entry `hostName` of `hostDir`. Where the
// directory cannot be read, the name it would have alone.
ShortName DosNameOf(const std::string& hostDir, std::string_view hostName);

// The DOS name DosNameOf gives, where it can be had without reading
// `hostDir` whole (an alias needs the listing); none otherwise.
std::optional<ShortName> DosNameWithoutListing(const std::string& hostDir, std::string_view hostName);

// Whether every byte of `text` is ASCII.
bool IsAscii(std::string_view text);

}  // namespace dos
