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
  // A name of one entry in a place where the program matches the last
  // component as a pattern (arj): its wildcards are escaped so that the
  // program takes that one entry. A pattern the user typed that matched
  // nothing is a name without it.
  bool matched = false;
  // A host name given as arj's list file: "!" in front of it as a name.
  bool listFile = false;

  static Argument Typed(std::string text) { return {std::move(text), false, false, false}; }
  static Argument Name(std::string text) { return {std::move(text), true, false, false}; }
  static Argument ListFile(std::string hostName) { return {std::move(hostName), true, false, true}; }
  bool operator==(const Argument&) const = default;
};

// A relative host name that begins with "-" (a switch), "!" (arj's list
// file), "@" (the response file of many programs) or a backslash (an
// escape), with "./" in front; any other as it stands.
std::string AsName(std::string_view hostName);

// The host name with each *, ?, [ and backslash of its last component
// escaped by a backslash, as a program that matches names as fnmatch(3)
// patterns (the host's arj) takes it for that one name; directory
// components are never matched and stay as they are.
std::string LiteralPattern(std::string_view hostName);

// One argument as the program gets it.
std::string ProgramForm(const Argument& argument);

// The arguments as the program gets them.
std::vector<std::string> ArgumentVector(const std::vector<Argument>& arguments);

// Arguments as they are made, each word's matches added as they come,
// held to the room a program start has for them (dos::ArgumentRoom): one
// past it refuses the command (shell::Refusal, "Argument list too long"),
// so what is held never grows past what could be started.
class ArgumentList {
 public:
  explicit ArgumentList(std::size_t room);
  void Add(Argument argument);
  // Takes room for one argument that is put in later (ARJ's archive).
  void Reserve(std::size_t cost);
  Argument& back() { return held_.back(); }
  std::size_t size() const { return held_.size(); }
  std::vector<Argument>& held() { return held_; }

 private:
  std::vector<Argument> held_;
  std::size_t room_;
  std::size_t used_ = 0;
};

}  // namespace shell
