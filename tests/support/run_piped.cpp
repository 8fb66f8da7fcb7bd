/*
 * Starts a child with its standard streams on three pipes, then runs one poll loop that feeds its
 * input, gathers its two outputs and watches for its end until the deadline. The parent's
 * descriptors are locals that turn to -1 when closed, and the loop takes its state from them: what
 * is -1 is no longer polled. The wait status, taken in the loop or after it, then fills the
 * result.
 */
#include "tests/support/run_piped.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "tests/support/child_exec.h"

namespace test_support {
namespace {

struct Pipe {
  int read = -1;
  int write = -1;
  Pipe() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    read = fds[0];
    write = fds[1];
  }
};

void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// Reads what is there into `into`; closes `fd` at end of file.
void ReadSome(int& fd, std::string& into) {
  char buffer[8192];
  const ssize_t n = read(fd, buffer, sizeof buffer);
  if (n > 0)
    into.append(buffer, static_cast<std::size_t>(n));
  else if (n == 0 || (errno != EAGAIN && errno != EINTR))
    CloseFd(fd);
}

}  // namespace

PipedResult RunPiped(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                     const std::string& cwd, const std::string& stdinBytes,
                     std::chrono::milliseconds timeout) {
  IgnoreSigpipe();
  const PreparedExec exec(argv, env, cwd);
  Pipe in, out, err;
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
  if (pid == 0) {
    setsid();  // no controlling terminal: /dev/tty cannot be opened
    // dup2 clears close-on-exec on the copies, so 0, 1 and 2 outlive the exec while the O_CLOEXEC
    // originals go.
    dup2(in.read, 0);
    dup2(out.write, 1);
    dup2(err.write, 2);
    exec.Exec();
  }
  // While this process held a write end of its own, the output pipes would never reach end of
  // file.
  close(in.read);
  close(out.write);
  close(err.write);
  int toChild = in.write, fromStdout = out.read, fromStderr = err.read;
  // With a blocking write both sides could wait for ever: the child on a full output pipe, this
  // process on a full input pipe.
  for (int fd : {toChild, fromStdout, fromStderr}) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  int pidfd = OpenPidfd(pid);

  PipedResult result;
  std::size_t written = 0;
  if (stdinBytes.empty()) CloseFd(toChild);
  bool reaped = false;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!reaped || fromStdout >= 0 || fromStderr >= 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      if (reaped) break;  // something it started still holds the pipes
      // The signal goes out once; the pid cannot belong to another process yet, since the child
      // has not been reaped.
      if (!result.timedOut) kill(pid, SIGKILL);
      result.timedOut = true;
    }
    pollfd fds[4];
    int n = 0;
    if (toChild >= 0) fds[n++] = {toChild, POLLOUT, 0};
    if (fromStdout >= 0) fds[n++] = {fromStdout, POLLIN, 0};
    if (fromStderr >= 0) fds[n++] = {fromStderr, POLLIN, 0};
    // Readable once the child ends, which wakes poll; waitpid below does the reaping. Left out
    // afterwards, as it would stay readable and poll would never sleep.
    if (pidfd >= 0 && !reaped) fds[n++] = {pidfd, POLLIN, 0};
    int wait = static_cast<int>(std::max<long long>(0, left.count()));
    if (pidfd < 0 && !reaped) wait = std::min(wait, kChildPollMs);
    if (result.timedOut) wait = kChildPollMs;
    if (n > 0 && poll(fds, static_cast<nfds_t>(n), wait) < 0 && errno != EINTR) break;
    for (int i = 0; i < n; ++i) {
      // POLLHUP and POLLERR count too: end of file may come without POLLIN.
      if (!fds[i].revents) continue;
      if (fds[i].fd == toChild) {
        const ssize_t w = write(toChild, stdinBytes.data() + written, stdinBytes.size() - written);
        if (w > 0) written += static_cast<std::size_t>(w);
        if (w < 0 && errno != EAGAIN && errno != EINTR) CloseFd(toChild);  // the reader has gone
        if (written == stdinBytes.size()) CloseFd(toChild);
      } else if (fds[i].fd == fromStdout) {
        ReadSome(fromStdout, result.stdoutBytes);
      } else if (fds[i].fd == fromStderr) {
        ReadSome(fromStderr, result.stderrBytes);
      }
    }
    if (!reaped && waitpid(pid, &status, WNOHANG) == pid) {
      reaped = true;
      CloseFd(toChild);
    }
  }
  CloseFd(toChild);
  CloseFd(fromStdout);
  CloseFd(fromStderr);
  CloseFd(pidfd);
  if (!reaped) waitpid(pid, &status, 0);
  // An exit(3) gives true, 3 and 0; a SIGKILL gives false, -1 and 9.
  result.exited = WIFEXITED(status);
  result.exitStatus = result.exited ? WEXITSTATUS(status) : -1;
  result.termSignal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return result;
}

}  // namespace test_support
