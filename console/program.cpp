// A program run: the console around the program's body, the error trap
// that takes one failure per run, and every way out of the program.
#include "console/program.h"

#include <chrono>
#include <optional>
#include <string>

#include "console/channels.h"
#include "console/console.h"
#include "console/error.h"
#include "dos/drives.h"
#include "dos/program.h"
#include "dos/standard_streams.h"
#include "terminal/keyboard.h"

namespace console {

namespace {

namespace keyboard = terminal::keyboard;

constexpr std::size_t kModuleNameLength = 8;
constexpr auto kShortPause = std::chrono::milliseconds(200);

struct Trap {
  std::function<void()> handler;
  bool active = false;  // HandlerActive: set once the handler was entered
};

Trap& TheTrap() {
  static Trap trap;
  return trap;
}

// After a report, unless standard input or output is redirected: the user
// reads it, and one key returns to the system.
void HitAnyKey() {
  const auto& s = TheConsole();
  if (s.InputRedirected || s.OutputRedirected) return;
  WriteStandardOutput("\r\nHit any key to return to system");
  // A short pause, so that a key already on its way does not skip the
  // message; then only a new key counts.
  const auto until = keyboard::Now() + kShortPause;
  while (keyboard::WaitForInput(until) == keyboard::WaitResult::Input) {
  }
  keyboard::FlushBuffer();
  keyboard::TakeBreak();
  keyboard::ReadKey(true);  // a key, a break, or the end of input
  WriteStandardOutput("\r\n");
}

std::string ModuleName(std::string_view module) {
  std::string name(module.substr(0, kModuleNameLength));
  name.resize(kModuleNameLength, ' ');
  return name;
}

// The fatal error report; answers the exit status: the error number, so that
// a calling script sees that the run failed.
int FatalErrorReport(std::string_view module, const DosError& error) {
  std::string report = "\r\n";
  report += ErrorMessage(error.number());
  report += " in module ";
  report += ModuleName(module);
  report += " at address ";
  report += error.site().ToString();
  report += "\r\n";
  WriteStandardOutput(report);
  CloseAllChannelsQuietly();
  HitAnyKey();
  return static_cast<int>(error.number());
}

// Puts the console back however the program ends.
struct ConsoleGuard {
  ConsoleGuard() { StartConsole(); }
  ~ConsoleGuard() { EndConsole(); }
  ConsoleGuard(const ConsoleGuard&) = delete;
  ConsoleGuard& operator=(const ConsoleGuard&) = delete;
};

}  // namespace

int RunProgram(std::string_view module, std::function<void()> body) {
  dos::ResetChildSignal();
  // Started in a directory that is gone: its files would land elsewhere.
  if (const std::optional<std::string> fault = dos::StartDirectoryFault()) {
    dos::WriteStandardErrorLine(*fault);
    return 1;
  }
  ResetErrorTrap();
  ConsoleGuard console;
  std::function<void()> next = std::move(body);
  for (;;) {
    try {
      try {
        next();
      } catch (const DosError&) {
        throw;
      } catch (const ProgramEnd&) {
        throw;
      } catch (...) {
        // A failure of the library below an operation (memory used up, a
        // host that refuses a thread) is a failure like any other, with
        // its number, so that it reaches the trap or the report.
        throw DosError(ErrorNumberOf(std::current_exception()), std::source_location::current());
      }
      // The end of the program's statements ends it as EndProgram does.
      CloseAllChannelsQuietly();
      return 0;
    } catch (const DosError& error) {
      auto& trap = TheTrap();
      if (trap.handler && !trap.active) {
        // Continue at the handler, at the top level: what was in progress
        // is abandoned. Only this once in a run.
        trap.active = true;
        next = trap.handler;
        continue;
      }
      return FatalErrorReport(module, error);
    } catch (const ProgramEnd& end) {
      return end.status;
    }
  }
}

void ArmErrorTrap(std::function<void()> handler) { TheTrap().handler = std::move(handler); }

bool HandlerActive() { return TheTrap().active; }

void ResetErrorTrap() { TheTrap() = Trap{}; }

void EndProgram() {
  CloseAllChannelsQuietly();
  throw ProgramEnd{0};
}

void BreakProgram() {
  keyboard::FlushBuffer();
  WriteStandardOutput("*Break*");
  CloseAllChannelsQuietly();
  HitAnyKey();
  throw ProgramEnd{0};
}

}  // namespace console
