// The terminal's capabilities from the terminfo database (ncurses' libtinfo),
// kept behind plain functions: term.h's macros must not meet our names.
// Where TERM names no entry on this machine, a built-in description of an
// xterm-compatible terminal answers instead.
#pragma once

#include <string>
#include <string_view>

namespace terminal::terminfo {

// Loads the entry of `term` for the terminal `fd`; false where there is none.
bool Setup(const char* term, int fd);

// Answers from the built-in xterm-compatible description from now on, with
// `colors` colours (16 or 256).
void UseBuiltIn(int colors);

// A string capability as the description holds it (padding marks and
// parameters not yet applied); empty where the terminal has none. For
// strings that are read (key strings, acsc) or filled in; strings that are
// sent go through Padded.
std::string String(const char* name);
// A numeric capability; negative where the terminal has none.
int Number(const char* name);
// A boolean capability.
bool Flag(const char* name);
// A parameterised string with its parameters filled in.
std::string Fill(const std::string& capability, int p1, int p2 = 0);

// The text to send for a capability string: every padding mark ($<n>,
// $<n*>, $<n/>) taken out, and where terminfo's rules ask for the delay
// (mandatory padding, or a terminal without flow control at or above its
// padding baud rate) the pad characters that make it at the line's speed.
std::string Padded(std::string_view capability);

// A string capability ready to send: Padded(String(name)).
std::string Output(const char* name);

}  // namespace terminal::terminfo
