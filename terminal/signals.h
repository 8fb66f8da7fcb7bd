// Signals while the program has the terminal. Ways out (SIGTERM, SIGHUP,
// SIGQUIT, crash signals) put the terminal back before the default action
// ends the program; SIGINT from outside is Ctrl-Break; SIGWINCH and SIGCONT
// ask for a full repaint; SIGTSTP from outside lets go of the terminal
// before the stop. Handlers only write a byte into a pipe or do
// async-signal-safe restores; the input sources read the pipe.
#pragma once

#include <termios.h>

#include <string_view>
#include <vector>

#include "terminal/input.h"

namespace platform::signals {

// Installs the handlers (once) and the pipe they write to.
void Install();

// The terminal to put back on a way out: `restore` is written to `fd` and
// `saved` set; `raw` is set again when the program continues after a stop.
// fd -1: no terminal.
void SetTerminal(int fd, const termios& saved, const termios& raw, std::string_view restore);

// While a child program has the terminal, the handlers leave it alone and
// an outside SIGINT is the child's business.
void SetSuspended(bool suspended);

// The pipe's read end, for poll(); -1 before Install.
int WakeFd();

// Takes what the handlers noted: Break for SIGINT, Resize for SIGWINCH and
// SIGCONT (`continued` set for SIGCONT, after which raw mode was set again).
void Drain(std::vector<InputEvent>& out, bool& resized, bool& continued);

// Puts the terminal back now (async-signal-safe; also for Stop).
void RestoreTerminal();

}  // namespace platform::signals
