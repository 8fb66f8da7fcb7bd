// A program run: console start-up, the error trap, and every way out
// (EndProgram, the break, the fatal error report), each putting the
// terminal back.
#pragma once

#include <functional>
#include <string_view>

namespace console {

// Runs `body` as the program named by the 8-character module name of the
// fatal error report ("VORNARJ ", "VORNBAT "). Answers the exit status.
int RunProgram(std::string_view module, std::function<void()> body);

// Arms the error trap: the first failure of a run (while HandlerActive is
// clear) abandons what was in progress and continues at `handler`, at the
// program's top level. Arming again replaces the handler and leaves
// HandlerActive as it is.
void ArmErrorTrap(std::function<void()> handler);
bool HandlerActive();
// The trap unarmed and unused, as every run starts.
void ResetErrorTrap();

// Ends the program with exit status 0, printing nothing.
[[noreturn]] void EndProgram();

// The break (Ctrl-C, Ctrl-Break): "*Break*", channels closed, "Hit any key
// to return to system" unless redirected, exit status 0.
[[noreturn]] void BreakProgram();

// Thrown to unwind to RunProgram at every way out; not an error.
struct ProgramEnd {
  int status = 0;
};

}  // namespace console
