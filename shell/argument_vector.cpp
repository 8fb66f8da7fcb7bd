// Making the argument vector: typed words as they stand, made names never switches.
#include "shell/argument_vector.h"

#include "dos/host_text.h"
#include "dos/program.h"
#include "shell/refusal.h"

namespace shell {

// Only the first character decides: "-v" becomes "./-v", the same file without a leading switch
// sign, while "a/-v" stays as it is.
std::string AsName(std::string_view hostName) {
  if (!hostName.empty() && std::string_view("-!@\\").find(hostName.front()) != std::string_view::npos) {
    return "./" + std::string(hostName);
  }
  return std::string(hostName);
}

std::string LiteralPattern(std::string_view hostName) {
  const std::size_t slash = hostName.rfind('/');
  // Only the last part of the path is escaped: "d[1]/a*b" gives "d[1]/a\*b".
  const std::size_t last = slash == std::string_view::npos ? 0 : slash + 1;
  std::string literal(hostName.substr(0, last));
  for (const char c : hostName.substr(last)) {
    if (c == '*' || c == '?' || c == '[' || c == '\\') literal += '\\';
    literal += c;
  }
  return literal;
}

std::string ProgramForm(const Argument& argument) {
  // A typed word leaves the interpreter as host text; a name is a host
  // name already.
  if (!argument.name) return dos::Cp437ToHostText(argument.text);
  if (argument.listFile) return "!" + AsName(argument.text);
  // Escaping comes before AsName: a matched "*a" becomes "\*a", and its leading backslash then
  // gets "./" in front.
  return AsName(argument.matched ? LiteralPattern(argument.text) : argument.text);
}

std::vector<std::string> ArgumentVector(const std::vector<Argument>& arguments) {
  std::vector<std::string> vector;
  vector.reserve(arguments.size());
  for (const Argument& argument : arguments) vector.push_back(ProgramForm(argument));
  return vector;
}

ArgumentList::ArgumentList(std::size_t room) : room_(room) {}

void ArgumentList::Add(Argument argument) {
  // The cost is that of the form ArgumentVector makes, added "./" and backslashes included. A
  // refusal here leaves held_ as it was.
  Reserve(dos::ArgumentCost(ProgramForm(argument)));
  held_.push_back(std::move(argument));
}

void ArgumentList::Reserve(std::size_t cost) {
  // Added before the check, so used_ stays over the room after a refusal. A total equal to room_
  // still fits.
  used_ += cost;
  if (used_ > room_) throw Refusal{"Argument list too long"};
}

}  // namespace shell
