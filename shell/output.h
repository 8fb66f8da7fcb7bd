// What the command interpreter says, to standard output: code page 437
// as host text on a terminal (control bytes as their glyphs), as bytes
// where it is redirected.
#pragma once

#include <string_view>

namespace shell {

void Say(std::string_view text);
void SayLine(std::string_view text);
// Before a program starts or input is read: everything said is out.
void FlushOutput();

}  // namespace shell
