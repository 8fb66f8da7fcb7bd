// vorn, the launcher installer: asks where the menu program lives and
// appends VORN.BAT there, which later changes into that directory and
// starts the menu program. No error trap: any failure ends in the fatal
// error report.
#include <iostream>
#include <string>
#include <vector>

#include "console/channels.h"
#include "console/console.h"
#include "console/line_editor.h"
#include "console/program.h"
#include "console/text.h"
#include "installer/batch_writer.h"
#include "options/program_options.h"

namespace {

constexpr std::string_view kUsage =
    "Usage: vorn\n"
    "Asks on which drive and in which directory vornarj lives and appends\n"
    "VORN.BAT there: a batch file that changes into that directory and starts\n"
    "vornarj (run it with vorncmd VORN.BAT).\n"
    "\n"
    "      --help     show this help and end\n"
    "      --version  show the version and end\n"
    "\n"
    "See vorn(1).\n";

const options::ProgramOptions kOptions{.program = "vorn", .usage = kUsage};

}  // namespace

int main(int argc, char** argv) {
  const options::ParsedOptions parsed =
      options::ParseOptions(kOptions, {argv + 1, argv + argc}, std::cout, std::cerr);
  if (parsed.exitStatus) return *parsed.exitStatus;
  return console::RunProgram("VORNBAT ", [] {
    console::ClearScreen();
    console::SetColor(12, 0);
    console::SetCursor(8, 8);
    const console::Text drive = console::ReadLine("What Drive Do You Plan To Run Vorn Arj From? (C:\\) ");
    console::SetCursor(9, 8);
    const console::Text path = console::ReadLine("Enter The Path You Plan To Run Vorn Arj From? (PATH) : ");
    installer::WriteBatchFile(drive, path);
    console::SetColor(15, 0);
    console::SetCursor(12, 8);
    console::PrintLine("Vorn Batch File Has Been Created, You May Erase Vorn.Exe Now!");
    console::CloseAllFiles();
    console::EndProgram();
  });
}
