// What the command interpreter says: plain bytes to standard output.
#pragma once

#include <string_view>

namespace shell {

void Say(std::string_view text);
void SayLine(std::string_view text);
// Before a program starts or input is read: everything said is out.
void FlushOutput();

}  // namespace shell
