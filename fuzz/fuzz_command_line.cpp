// Fuzz target for vorncmd's command line: the input is a line as typed or
// read from a batch file, taken apart as the interpreter does (the "@", the
// command word, the words of the tail), then given the host arguments of
// an ordinary program and the runs of ARJ's command line, over a small tree
// of troublesome names on drive C:. Whatever comes, nothing may fault; no
// word keeps a double quote; and every argument made from a word (a host
// path, a wildcard or archive match) is a name to the program: a relative
// one never begins with - or !, so it cannot be taken for a switch or a
// list file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_tree.h"
#include "shell/argument_vector.h"
#include "shell/arguments.h"
#include "shell/arj_command_line.h"
#include "shell/command_line.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// A word passed on stands as the user typed it; an argument the
// interpreter made is a name, and reaches the program as one.
void CheckArguments(const std::vector<shell::Argument>& arguments) {
  const std::vector<std::string> vector = shell::ArgumentVector(arguments);
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (!arguments[i].name) continue;
    const std::string& argument = vector[i];
    Check(!argument.empty());
    if (argument.front() != '/') Check(argument.front() != '-' && argument.front() != '!' && argument.front() != '@');
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::TreeRoot();
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  (void)shell::CommandOfParameterText(line);
  const shell::CommandLine command = shell::SplitCommandLine(line);
  const std::vector<std::string> words = shell::SplitWords(command.tail);
  for (const std::string& word : words) Check(word.find('"') == std::string::npos);
  CheckArguments(shell::HostArguments(words));
  for (const std::vector<shell::Argument>& run : shell::ArjRuns(words)) CheckArguments(run);
  return 0;
}
