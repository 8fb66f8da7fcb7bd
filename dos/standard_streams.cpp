// Standard output and error through the C library's streams.
#include "dos/standard_streams.h"

#include <cstdio>

namespace dos {

void WriteStandardOutput(std::string_view bytes) { std::fwrite(bytes.data(), 1, bytes.size(), stdout); }

void FlushStandardOutput() { std::fflush(stdout); }

void WriteStandardErrorLine(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
}

}  // namespace dos
