// The host's text: what a Linux shell hands a program as its arguments,
// what a user types into it, what a terminal shows. It is UTF-8 in a
// UTF-8 locale and bytes as they stand in any other. The command
// interpreter takes it in and gives it out through these, once at its
// edges; inside, text is code page 437 as everywhere in the DOS view.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dos {

// The CP437 form of host text. In a UTF-8 locale each character becomes
// its byte (ASCII as it stands, control characters included); none where
// a character has no CP437 glyph of its own (a look-alike is none) or the
// bytes are no UTF-8, since a name with a character left out or changed
// would name another file. In any
// other locale the bytes as they stand.
std::optional<std::string> HostTextToCp437(std::string_view host);

// Host text for CP437 text: the inverse of HostTextToCp437, so that what
// came in goes out as it came (the arguments of a host program, the
// command handed to the interpreter).
std::string Cp437ToHostText(std::string_view cp437);

// CP437 text for a terminal: as Cp437ToHostText, but a control byte
// other than those a teletype acts on (bell, backspace, tab, line feed,
// carriage return) is shown as its PC glyph, so that no text sends the
// terminal an escape sequence; in a locale without UTF-8, as '?'.
std::string Cp437ToTerminalText(std::string_view cp437);

}  // namespace dos
