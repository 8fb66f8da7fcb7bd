// vorncmd: the command interpreter that the programs start through
// COMSPEC. "vorncmd /C command" runs the command and ends with its exit
// status; without /C it reads command lines from standard input.
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "dos/drives.h"
#include "dos/program.h"
#include "options/program_options.h"
#include "shell/interpreter.h"

namespace {

constexpr std::string_view kUsage =
    "Usage: vorncmd /C COMMAND   run one command line, end with its status\n"
    "       vorncmd FILE.BAT     run a batch file\n"
    "       vorncmd              read command lines until EXIT or end of input\n"
    "A small DOS-style command interpreter: CD, CLS, ECHO, EXIT, REM, batch\n"
    "files, and programs found through the DOS view of the host's files.\n"
    "\n"
    "      --help, /?  show this help and end\n"
    "      --version   show the version and end\n"
    "\n"
    "See vorncmd(1).\n";

// Only the first argument can be an option: after it comes a DOS command
// line, whose words ("-i2") belong to the programs it starts.
const options::ProgramOptions kOptions{
    .program = "vorncmd", .usage = kUsage, .firstArgumentOnly = true, .dosSwitches = {"C"}, .takesOperands = true};

int Main(int argc, char** argv) {
  const options::ParsedOptions parsed =
      options::ParseOptions(kOptions, {argv + 1, argv + argc}, std::cout, std::cerr);
  if (parsed.exitStatus) return *parsed.exitStatus;
  dos::ResetChildSignal();
  // Started in a directory that is gone: its files would land elsewhere.
  if (const std::optional<std::string> fault = dos::StartDirectoryFault()) {
    std::cerr << *fault << "\n";
    return 1;
  }
  return shell::RunInterpreter(parsed.operands, std::cin);
}

}  // namespace

// The interpreter has no report of its own: a failure of the library below
// it (memory used up, a host that refuses a thread) ends it with a message
// that says so and status 1, never with an abort.
int main(int argc, char** argv) {
  try {
    return Main(argc, argv);
  } catch (const std::exception& failure) {
    std::cerr << "vorncmd: " << failure.what() << "\n";
  } catch (...) {
    std::cerr << "vorncmd: an unknown failure\n";
  }
  return 1;
}
