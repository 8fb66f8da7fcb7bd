#include "shell/argument_vector.h"

#include "dos/host_text.h"

namespace shell {

std::string AsName(std::string_view hostName) {
  if (!hostName.empty() && std::string_view("-!@\\").find(hostName.front()) != std::string_view::npos) {
    return "./" + std::string(hostName);
  }
  return std::string(hostName);
}

std::string LiteralPattern(std::string_view hostName) {
  const std::size_t slash = hostName.rfind('/');
  const std::size_t last = slash == std::string_view::npos ? 0 : slash + 1;
  std::string literal(hostName.substr(0, last));
  for (const char c : hostName.substr(last)) {
    if (c == '*' || c == '?' || c == '[' || c == '\\') literal += '\\';
    literal += c;
  }
  return literal;
}

std::vector<std::string> ArgumentVector(const std::vector<Argument>& arguments) {
  std::vector<std::string> vector;
  vector.reserve(arguments.size());
  // A typed word leaves the interpreter as host text; a name is a host
  // name already.
  for (const Argument& argument : arguments) {
    if (!argument.name) {
      vector.push_back(dos::Cp437ToHostText(argument.text));
    } else if (argument.listFile) {
      vector.push_back("!" + argument.text);
    } else {
      vector.push_back(AsName(argument.matched ? LiteralPattern(argument.text) : argument.text));
    }
  }
  return vector;
}

}  // namespace shell
