// A program's arguments as the host takes them: words that are DOS paths
// (a drive prefix, a backslash anywhere, or a slash after the first
// character) become host paths, a last component with * or ? becomes every
// file whose DOS name matches it (ignoring case), and a bare word that
// names an entry of the current directory in any case becomes its host
// name; words that start with -, or with / and hold no other separator,
// are options and, like every other word, pass as they stand.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dos/typed_paths.h"
#include "shell/argument_vector.h"
#include "shell/host_names.h"

namespace shell {

// One word that is no option: its host name where it is a DOS path (a
// missing directory in it as the names it would have), a wildcard or
// names an entry (below `typedBase` where one is given, as host_names
// takes it); else the word as typed, and the program says so. A DOS path
// that has no host path (no such drive, ".." above the root) is refused
// (shell::Refusal): no program gets a name holding a backslash.
Argument HostArgument(const dos::TypedPath& word, const TypedBase& base = std::nullopt);

// How the names a word gives are marked: as they are, or as names of one
// entry each where the program matches names as patterns (Argument::matched).
enum class Marking { AsNames, OneEntryEach };

// The files a word names: every match of a wildcard (as names), else its
// HostArgument.
void AddHostArguments(const dos::TypedPath& word, const TypedBase& base, ArgumentList& out,
                      Marking marking = Marking::AsNames);

// The arguments of a program that is not arj, held to `room`: each word
// taken apart once, where it enters.
std::vector<Argument> HostArguments(const std::vector<dos::TypedPath>& words, std::size_t room);
std::vector<Argument> HostArguments(const std::vector<std::string>& words, std::size_t room);

// The words of a command line as paths, "~" read as the home.
std::vector<dos::TypedPath> TypedWords(const std::vector<std::string>& words);

}  // namespace shell
