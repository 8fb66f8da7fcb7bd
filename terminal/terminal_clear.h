// Clearing the user's terminal for a line-mode program, apart from the
// full-screen terminal the console drives.
#pragma once

namespace terminal::tty {

// The command interpreter's CLS: terminfo's clear string where standard
// output is a terminal, ANSI home and erase where terminfo has none;
// nothing when standard output is redirected.
void ClearTerminal();

}  // namespace terminal::tty
