// The program's standard output and standard error as the host has them:
// buffered writes of bytes, and the flush that puts them before what a
// child writes. Host streams are the DOS view's, as files are.
#pragma once

#include <string_view>

namespace dos {

void WriteStandardOutput(std::string_view bytes);
void FlushStandardOutput();
// A line to standard error (its line end added), at once.
void WriteStandardErrorLine(std::string_view line);

}  // namespace dos
