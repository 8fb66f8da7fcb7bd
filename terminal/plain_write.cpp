// The plain write loop, with system calls only.
#include "terminal/plain_write.h"

#include <unistd.h>

#include <cerrno>

namespace terminal {

// Each pass offers the kernel only the unwritten tail, so short writes add up until `size` is
// reached; a `size` of 0 makes no system call.
PlainWritten PlainWrite(int fd, const char* data, std::size_t size) noexcept {
  const int saved = errno;
  PlainWritten result;
  while (result.written < size) {
    const ssize_t n = write(fd, data + result.written, size - result.written);
    if (n > 0) {
      result.written += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // A write that returns 0 does not set errno, so its old value must not be reported.
    result.error = n < 0 ? errno : 0;
    break;
  }
  errno = saved;
  return result;
}

}  // namespace terminal
