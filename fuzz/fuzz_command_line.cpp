// Fuzz target for vorncmd's command line: the input is a line as typed or
// read from a batch file, taken apart as the interpreter does (the "@", the
// command word, the words of the tail), then given the host arguments of
// an ordinary program and the runs of ARJ's command line, over a small tree
// of troublesome names on drive C:. Whatever comes, nothing may fault; no
// word keeps a double quote; and every argument made from a word (a host
// path, a wildcard or archive match) is a name to the program: a relative
// one never begins with - or !, so it cannot be taken for a switch or a
// list file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_tree.h"
#include "shell/arguments.h"
#include "shell/arj_command_line.h"
#include "shell/command_line.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

bool IsWord(const std::vector<std::string>& words, const std::string& argument) {
  return std::find(words.begin(), words.end(), argument) != words.end();
}

// An argument passed on as one of the words stands as the user typed it;
// one the interpreter made is a name.
void CheckArguments(const std::vector<std::string>& words, const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    if (IsWord(words, argument)) continue;
    Check(!argument.empty() || IsWord(words, ""));
    if (!argument.empty() && argument.front() != '/') Check(argument.front() != '-' && argument.front() != '!');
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
  CheckArguments(words, shell::HostArguments(words));
  for (const std::vector<std::string>& run : shell::ArjRuns(words)) CheckArguments(words, run);
  return 0;
}
