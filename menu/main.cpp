// VORNARJ, the menu program.
#include <iostream>
#include <string>
#include <vector>

#include "console/file_commands.h"
#include "menu/vornarj.h"
#include "options/program_options.h"

namespace {

// Parses the options, runs the menu to its end and turns the outcome into the exit status. When
// parsing already yields a status, that is returned and the menu never starts.
constexpr std::string_view kUsage =
    "Usage: vornarj [-P FILE]\n"
    "A menu for the arj archiver: extract an archive, compress files, run the\n"
    "arj command line built. The settings are kept in VORNARJ.CFG in the\n"
    "current directory; without one, vornarj asks the set-up questions.\n"
    "\n"
    "  -P, --printwd FILE  at the end, write the directory vornarj ends in to FILE\n"
    "      --help          show this help and end\n"
    "      --version       show the version and end\n"
    "\n"
    "See vornarj(1).\n";

const options::ProgramOptions kOptions{
    .program = "vornarj", .usage = kUsage, .valueOptions = {{'P', "printwd"}}};

}  // namespace

int main(int argc, char** argv) {
  const options::ParsedOptions parsed =
      options::ParseOptions(kOptions, {argv + 1, argv + argc}, std::cout, std::cerr);
  if (parsed.exitStatus) return *parsed.exitStatus;
  const int status = menu::RunVornArj();
  // Where the program ended, for the shell function that changes into it.
  const std::optional<std::string> printwd = parsed.Value("printwd");
  // The directory is written only after a run that ended with status 0, so a failed run keeps its
  // own status and leaves FILE alone. A failed write turns the 0 into 1.
  if (printwd && status == 0 && !console::WriteHostWorkingDirectory(*printwd)) {
    std::cerr << "vornarj: cannot write the directory to '" << *printwd << "'\n";
    return 1;
  }
  return status;
}
