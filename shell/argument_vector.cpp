#include "shell/argument_vector.h"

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
  for (const Argument& argument : arguments) vector.push_back(argument.name ? AsName(argument.text) : argument.text);
  return vector;
}

}  // namespace shell
