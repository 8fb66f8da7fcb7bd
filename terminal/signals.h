// Signals while the program has the terminal. Every signal whose default
// ends the process (SIGTERM, SIGHUP, SIGQUIT, SIGXFSZ, SIGALRM, SIGUSR1,
// the crash signals, ...) first removes the scratch file being written,
// ends the child's process group where a child runs and puts the terminal
// back, then takes its default action.
// SIGPIPE is ignored: a closed output is seen as EPIPE where it is written.
// SIGINT from outside is Ctrl-Break; SIGWINCH and SIGCONT ask for a full
// repaint; SIGTSTP from outside lets go of the terminal before the stop,
// and is ignored where no one could continue the program or while a child
// has the terminal. Handlers only
// write a byte into a pipe or do async-signal-safe restores; the input
// sources read the pipe.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <cstddef>
#include <string_view>
#include <vector>

#include "terminal/input.h"

namespace terminal::signals {

// Installs the handlers (once) and the pipe they write to.
void Install();

// The terminal to put back on a way out: `saved` is set, and `raw` again
// when the program continues after a stop. fd -1: no terminal.
void SetTerminal(int fd, const termios& saved, const termios& raw);

// The longest restore text a handler can write (it cannot allocate).
inline constexpr std::size_t kRestoreCapacity = 4096;

// What a way out writes to the terminal before its modes are set back:
// the cursor to a fresh line, shown, and every mode put back. Kept up to
// date after every frame; a handler always sees one whole version. A text
// longer than kRestoreCapacity is refused whole (false: the last one
// stands), never cut, so that no half sequence reaches the terminal.
bool SetRestore(std::string_view bytes);

// Whether a handler has given the terminal back (written the restore
// text and set the saved modes) since the last call: a continue after such
// a stop finds the terminal the user's again.
bool TakeRestoreWritten();

// While a child program has the terminal, the handlers leave it alone and
// an outside SIGINT is the child's business.
void SetSuspended(bool suspended);

// The process group of the child that runs now (0: none): a way out ends
// it before the program ends, SIGTERM (SIGHUP for a hang-up) first, then
// SIGKILL for what is left after a short grace.
void SetChildGroup(pid_t group);

// A file that a way out through a signal removes before the program ends
// (a scratch file being written); nullptr: none. A path longer than the
// host takes is not kept.
void SetLeftover(const char* path);

// Whether a job-control shell could continue this program if it stopped:
// some process of its session outside its process group is an ancestor.
// False in an orphaned process group (the terminal's first process,
// `exec`, a terminal emulator's -e). Async-signal-safe.
bool CanBeContinued();

// The pipe's read end, for poll(); -1 before Install.
int WakeFd();

// Takes what the handlers noted: Break for SIGINT, Resize for SIGWINCH and
// SIGCONT (`continued` set for SIGCONT, after which raw mode was set again).
void Drain(std::vector<InputEvent>& out, bool& resized, bool& continued);

}  // namespace terminal::signals
