// The one plain write loop of the two ground floors: write(2) until every
// byte is out, again after EINTR, nothing else. Safe in a signal handler
// (no allocation, no lock), so the handlers that put the terminal back
// use it as the rest of the program does.
#pragma once

#include <cstddef>

namespace terminal {

struct PlainWritten {
  std::size_t written = 0;  // bytes the host took
  int error = 0;            // why it took no more: the errno of the write, 0 where one took nothing
};

// Writes `size` bytes at `data` to `fd` as far as the host takes them:
// all of them, or up to a write that fails (but for EINTR) or takes none.
// Leaves errno as it found it.
PlainWritten PlainWrite(int fd, const char* data, std::size_t size) noexcept;

}  // namespace terminal
