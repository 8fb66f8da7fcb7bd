// The terminal's capabilities from the terminfo database (ncurses' libtinfo),
// kept behind plain functions: term.h's macros must not meet our names.
#pragma once

#include <string>

namespace platform::terminfo {

// Loads the entry of `term` for the terminal `fd`; false where there is none.
bool Setup(const char* term, int fd);

// A string capability; empty where the terminal has none.
std::string String(const char* name);
// A numeric capability; negative where the terminal has none.
int Number(const char* name);
// A boolean capability.
bool Flag(const char* name);
// A parameterised string with its parameters filled in.
std::string Fill(const std::string& capability, int p1, int p2 = 0);

}  // namespace platform::terminfo
