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

}  // namespace dos
