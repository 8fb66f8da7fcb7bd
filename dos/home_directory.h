// Home directories, as a shell reads "~" and "~name".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dos {

// The host path of a home directory. `user` empty: the user's own, HOME
// where it is an absolute path, else the user database's entry (HOME unset
// or empty must not make "~/x" a name below the root). Otherwise that
// user's, the name taken as given, then in lower case, since answers are
// kept upper-cased. None where there is no such user or no home.
std::optional<std::string> HomeDirectory(std::string_view user);

// A typed path that is "~" or begins with "~/" or "~\\": the DOS path of the
// user's own home ("H:\\") with the rest after it. None for any other path
// ("~name/x" is a name as it stands) and where the home lies on no drive.
std::optional<std::string> HomeExpanded(std::string_view typed);

}  // namespace dos
