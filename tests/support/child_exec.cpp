/*
 * Splits the start of a program in two around fork(): the constructor copies the strings, builds
 * the null-terminated pointer arrays and finds the program, and Exec then only makes system calls
 * on that data. A failure in the child can't be thrown to the test, so it becomes a message on
 * descriptor 2 and exit status 127.
 */
#include "tests/support/child_exec.h"

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

#include "tests/support/child_env.h"

namespace test_support {
namespace {

// The program's path: as given when it holds a slash, else the first
// executable of that name on the test's PATH.
std::string Resolve(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    // After the last colon find() gives npos, which min() cuts to the length; start then becomes
    // length + 1 and the loop ends.
    const std::size_t end = std::min(dirs.find(':', start), dirs.size());
    const std::string candidate = dirs.substr(start, end - start) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return name;
}

void WriteAll(int fd, const char* text) {
  std::size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t n = write(fd, text, left);
    if (n <= 0) return;
    text += n;
    left -= static_cast<std::size_t>(n);
  }
}

}  // namespace

PreparedExec::PreparedExec(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                           std::string cwd)
    : argv_(argv), env_(ChildEnvironment(env)), cwd_(std::move(cwd)) {
  if (argv_.empty()) throw std::invalid_argument("no program to start");
  // The pointers lead into the strings of argv_ and env_, so neither vector may change from here
  // on.
  for (auto& arg : argv_) argvPointers_.push_back(arg.data());
  argvPointers_.push_back(nullptr);
  for (auto& entry : env_) envPointers_.push_back(entry.data());
  envPointers_.push_back(nullptr);
  // A relative path with a slash stays relative, so execve looks it up from cwd_, after the chdir.
  program_ = Resolve(argv_[0]);
}

void PreparedExec::Exec() const {
#ifdef SYS_close_range
  // Headers that know the call don't prove that the running kernel does; when it fails, the loop
  // closes descriptors 3 to 1023.
  if (syscall(SYS_close_range, 3U, ~0U, 0U) != 0)
#endif
    for (int fd = 3; fd < 1024; ++fd) close(fd);
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  // SIGKILL and SIGSTOP refuse a new action, so the result is ignored.
  for (int sig = 1; sig < NSIG; ++sig) sigaction(sig, &dfl, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  if (!cwd_.empty() && chdir(cwd_.c_str()) != 0) {
    WriteAll(2, "test harness: cannot change to the working directory\n");
    _exit(127);
  }
  execve(program_.c_str(), argvPointers_.data(), envPointers_.data());
  // Reached when execve fails, since a successful one doesn't return.
  WriteAll(2, "test harness: cannot start ");
  WriteAll(2, program_.c_str());
  WriteAll(2, "\n");
  _exit(127);
}

void IgnoreSigpipe() { signal(SIGPIPE, SIG_IGN); }

int OpenPidfd(int pid) {
#ifdef SYS_pidfd_open
  return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
  (void)pid;
  return -1;
#endif
}

}  // namespace test_support
