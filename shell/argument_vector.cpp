// Making the argument vector: typed words as they stand, made names never switches.
#include "shell/argument_vector.h"

#include "dos/host_text.h"

namespace shell {

std::string AsName(std::string_view hostName) {
  if (!hostName.empty() && (hostName.front() == '-' || hostName.front() == '!' || hostName.front() == '@')) {
    return "./" + std::string(hostName);
  }
  return std::string(hostName);
}

std::vector<std::string> ArgumentVector(const std::vector<Argument>& arguments) {
  std::vector<std::string> vector;
  vector.reserve(arguments.size());
  // A typed word leaves the interpreter as host text; a name is a host
  // name already.
  for (const Argument& argument : arguments) {
    vector.push_back(argument.name ? AsName(argument.text) : dos::Cp437ToHostText(argument.text));
  }
  return vector;
}

}  // namespace shell
