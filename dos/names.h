// DOS names for host entries: the CP437 form of a host name, the 8.3 rule,
// and the one alias generator (BASE~N.EXT). Pure functions, no host access.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/cp437.h"

namespace dos {

// A character that may stand in a DOS name part: CP437 above the blank,
// none of "+,:;<=>[]| * ? / \ or the dot, and not 127 or 255 (a control
// glyph and a second blank). Names and aliases hold only these.
bool IsDosNameChar(std::uint8_t c);

// The CP437 bytes of a host name (UTF-8). Characters CP437 lacks and bytes
// of invalid UTF-8 are left out; `complete` tells whether none was.
std::string HostNameToCp437(std::string_view hostName, bool& complete);

// The host name for a DOS name that does not exist yet: CP437 as UTF-8.
std::string Cp437ToHostName(std::string_view dosName);

// A name (already upper-cased) that is a valid 8.3 DOS name: 1 to 8 name
// characters, optionally a dot and 1 to 3 more.
bool IsValidShortName(std::string_view name);

// The DOS names of the entries of one directory, given their host names in
// sorted (bytewise) order. A name that upper-cased is a valid 8.3 name in
// CP437 keeps it, the first in order where several fold to the same one;
// every other gets BASE~N.EXT, N counted in order.
// `foldedNames`, when given, gets each name's CP437 form upper-cased, or
// empty where the name has no complete CP437 form.
std::vector<std::string> MakeDosNames(const std::vector<std::string_view>& sortedHostNames,
                                      std::vector<std::string>* foldedNames = nullptr);

// a to z upper-cased, nothing else: DOS names compare that way.
using platform::UpperAscii;

}  // namespace dos
