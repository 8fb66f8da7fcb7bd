// The one place where a program's argument vector is made: each argument
// is either a word the user typed, passed as it stands (a switch, a member
// name, a word that names nothing), or a host name the interpreter made
// from a word or a match. A name reaches the program as a name: one that
// the program could read as a switch or a list file gets "./" in front,
// as careful scripts write ./-f for a file named -f.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace shell {

struct Argument {
  std::string text;  // a typed word in CP437, a name as the host spells it
  bool name = false;  // a host name made by the interpreter, not the user's own word

  static Argument Typed(std::string text) { return {std::move(text), false}; }
  static Argument Name(std::string text) { return {std::move(text), true}; }
  bool operator==(const Argument&) const = default;
};

// A relative host name that begins with "-" (a switch), "!" (arj's list
// file) or "@" (the response file of many programs), with "./" in front;
// any other as it stands.
std::string AsName(std::string_view hostName);

// The arguments as the program gets them.
std::vector<std::string> ArgumentVector(const std::vector<Argument>& arguments);

}  // namespace shell
