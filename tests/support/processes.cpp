/*
 * Runs test code in a forked child and asks the kernel about other processes. Parent and state
 * come from /proc through ReadStat, whose zero state means that nothing could be read; the wait
 * for an end uses a pidfd, which also works for processes that aren't children of the test.
 */
#include "tests/support/processes.h"

#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/temp_dir.h"

namespace test_support {

int InChild(bool ordinary, const std::function<int()>& body) {
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    // The group goes first, because after setuid the process no longer has the right to change it.
    if (ordinary && geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(100);
    // _exit skips the exit handlers and stdio buffers inherited from the test binary. Only the low
    // 8 bits of the result arrive: 256 would read as 0.
    _exit(body());
  }
  int status = 0;
  // A child killed by a signal gives -1, the same as a failed fork.
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

std::string WhyOrdinaryUserCannotReach(const std::filesystem::path& dir) {
  if (geteuid() != 0) return {};
  const std::optional<std::filesystem::path> closed = ClosedToOtherUsersAbove(dir);
  if (!closed) return {};
  return "the ordinary user cannot reach " + dir.string() + ": " + closed->string() + " is closed to other users";
}

namespace {

struct Stat {
  char state = 0;
  pid_t parent = 0;
};

// "pid (name) state ppid ...": the name may hold blanks and parentheses.
Stat ReadStat(const std::filesystem::path& dir) {
  std::ifstream file(dir / "stat");
  std::string line;
  if (!std::getline(file, line)) return {};
  // Searching from the end finds the parenthesis that closes the name: "12 (a) b) S 1" gives state
  // S and parent 1.
  const std::size_t end = line.rfind(')');
  if (end == std::string::npos || end + 2 > line.size()) return {};
  std::istringstream rest(line.substr(end + 2));
  Stat stat;
  rest >> stat.state >> stat.parent;
  return stat;
}

}  // namespace

std::vector<pid_t> ChildrenOf(pid_t parent) {
  std::vector<pid_t> children;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ignored)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    const Stat stat = ReadStat(entry.path());
    // A zombie has already ended and doesn't count; state 0 covers a process that vanished between
    // the listing and the read.
    if (stat.parent == parent && stat.state != 'Z' && stat.state != 0) children.push_back(std::stoi(name));
  }
  return children;
}

bool EndsWithin(pid_t pid, std::chrono::milliseconds timeout) {
  const int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  // ESRCH means that the process is already gone, which counts as ended; other errors give false.
  if (fd < 0) return errno == ESRCH;
  pollfd p{fd, POLLIN, 0};
  int ready = 0;
  do {
    // The descriptor turns readable at the process's end even before anyone has reaped it, and
    // this function leaves the reaping to others.
    ready = poll(&p, 1, static_cast<int>(timeout.count()));
  } while (ready < 0 && errno == EINTR);
  close(fd);
  return ready > 0;
}

char ProcessState(pid_t pid) { return ReadStat("/proc/" + std::to_string(pid)).state; }

}  // namespace test_support
