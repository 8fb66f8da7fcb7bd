// A program's arguments as the host takes them: words that are DOS paths
// (a drive prefix, a backslash anywhere, or a slash after the first
// character) become host paths, a last component with * or ? becomes every
// file whose DOS name matches it (ignoring case), and a bare word that
// names an entry of the current directory in any case becomes its host
// name; words that start with -, or with / and hold no other separator,
// are options and, like every other word, pass as they stand.
#pragma once

#include <string>
#include <vector>

namespace shell {

std::vector<std::string> HostArguments(const std::vector<std::string>& words);

}  // namespace shell
