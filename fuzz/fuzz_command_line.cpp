// Fuzz target for vorncmd's command line: the input is a line as typed or
// read from a batch file, taken apart as the interpreter does (the "@", the
// command word, the words of the tail), then given the host arguments of
// an ordinary program and the runs of ARJ's command line, over a small tree
// of troublesome names on drive C:. Whatever comes, nothing may fault; no
// word keeps a double quote; and every argument made from a word (a host
// path, a wildcard or archive match) is a name to the program: a relative
// one never begins with - or !, so it cannot be taken for a switch or a
// list file.
#include <fnmatch.h>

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
#include "shell/refusal.h"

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
    std::string_view argument = vector[i];
    Check(!argument.empty());
    // A list file is "!" and a name.
    if (arguments[i].listFile) {
      Check(argument.front() == '!');
      argument.remove_prefix(1);
    }
    if (argument.front() != '/') Check(argument.front() != '-' && argument.front() != '!' && argument.front() != '@');
    // A name arj matches as a pattern names that one entry: fnmatch(3) on
    // the last component finds the name itself.
    // (A NUL, which no host name holds, would end the C strings.)
    if (arguments[i].matched && arguments[i].text.find('\0') == std::string::npos) {
      const std::size_t slash = arguments[i].text.rfind('/');
      const std::string last = arguments[i].text.substr(slash == std::string::npos ? 0 : slash + 1);
      const std::string pattern = shell::LiteralPattern(last);
      Check(fnmatch(pattern.c_str(), last.c_str(), 0) == 0);
      Check(pattern.find_first_of("*?[") == std::string::npos ||
            fnmatch(pattern.c_str(), (last + "x").c_str(), 0) != 0);
    }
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
  constexpr std::size_t kRoom = 1 << 20;
  try {
    CheckArguments(shell::HostArguments(words, kRoom));
  } catch (const shell::Refusal&) {
    // A word with no host path, or too many arguments: nothing runs.
  }
  try {
    const shell::Runs runs = shell::ArjRuns(words, kRoom);
    for (std::size_t i = 0; i < runs.Count(); ++i) CheckArguments(runs.Run(i));
  } catch (const shell::Refusal&) {
  }
  return 0;
}
