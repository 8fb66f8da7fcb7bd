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

// Whose homes a typed "~" may name.
enum class HomeUsers {
  Own,  // "~", "~/x", "~\\x" only: "~name/x" is a name as it stands
  Any,  // also "~name" and "~name\\x", that user's home
};

// Whether a typed path begins with a home that `users` allows. An alias
// without a base ("~1", "~2.TXT", for a name with no character a DOS name
// may hold) is never one: a user name is never all digits.
bool NamesAHome(std::string_view typed, HomeUsers users = HomeUsers::Own);

// A typed path that begins with a home: the DOS path of that home
// ("H:\\") with the rest after it. None for any other path, for a user
// with no home, and where the home lies on no drive.
std::optional<std::string> HomeExpanded(std::string_view typed, HomeUsers users = HomeUsers::Own);

}  // namespace dos
