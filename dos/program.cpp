// The environment as DOS programs see it, and starting a host program.
#include "dos/program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "dos/alias_table.h"
#include "dos/directory.h"
#include "dos/drives.h"

namespace dos {

namespace {

// The bundled command interpreter as a DOS path where a drive holds it,
// else as a host path.
std::optional<std::string> BundledInterpreter() {
  std::string path = BundledInterpreterHostPath();
  if (path.empty()) return std::nullopt;
  if (std::optional<std::string> dos = DosPathOfHost(path)) return dos;
  return path;
}

// What the child must not inherit from us: signal dispositions and the mask.
void ResetSignalsForChild() {
  for (const int number : {SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU, SIGPIPE, SIGHUP, SIGTERM, SIGWINCH, SIGXFSZ}) {
    ::signal(number, SIG_DFL);
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

// The controlling terminal where this program is in its foreground
// process group (so that it may hand the terminal to a job); else -1.
int ForegroundTerminal() {
  const int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  if (tcgetpgrp(fd) != getpgrp()) {
    close(fd);
    return -1;
  }
  return fd;
}

// The terminal's foreground process group set to `group`. SIGTTOU is held
// off meanwhile: a process outside the foreground that sets it is stopped
// by it otherwise.
void GiveTerminalTo(int terminal, pid_t group) {
  sigset_t ttou, before;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigprocmask(SIG_BLOCK, &ttou, &before);
  while (tcsetpgrp(terminal, group) != 0 && errno == EINTR) {
  }
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

void MakeForegroundGroup(int terminal, pid_t child) {
  setpgid(child, child);  // fails harmlessly once the child has started its program
  GiveTerminalTo(terminal, child);
}

// Waits for the child to end. A job stopped from the keyboard is continued:
// nothing here could bring it back later.
int WaitForChild(pid_t child, bool job) {
  int status = 0;
  for (;;) {
    const pid_t got = waitpid(child, &status, job ? WUNTRACED : 0);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return 0;
    if (WIFSTOPPED(status)) {
      kill(-child, SIGCONT);
      continue;
    }
    return status;
  }
}

// Starts the program, as a foreground job where `job` is given.
int Run(const std::string& hostPath, const std::vector<std::string>& args, int& error, const ForegroundJob* job) {
  error = 0;
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(hostPath.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  // What we printed comes before what the child prints.
  std::fflush(nullptr);
  // The child reports a failed exec through a pipe that closes on success.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    error = errno;
    return -1;
  }
  const int terminal = job != nullptr ? ForegroundTerminal() : -1;
  const pid_t child = fork();
  if (child < 0) {
    error = errno;
    close(report[0]);
    close(report[1]);
    if (terminal >= 0) close(terminal);
    return -1;
  }
  if (child == 0) {
    close(report[0]);
    // Parent and child both make the group and give it the terminal, so
    // that neither waits for the other.
    if (terminal >= 0) MakeForegroundGroup(terminal, getpid());
    ResetSignalsForChild();
    execv(hostPath.c_str(), argv.data());
    const int failed = errno;
    if (write(report[1], &failed, sizeof failed) < 0) {
      // The parent then sees an exit status of 127 only.
    }
    _exit(127);
  }
  if (terminal >= 0) {
    MakeForegroundGroup(terminal, child);
    if (job->groupChanged != nullptr) job->groupChanged(child);
  }
  close(report[1]);
  int failed = 0;
  ssize_t got = 0;
  do {
    got = read(report[0], &failed, sizeof failed);
  } while (got < 0 && errno == EINTR);
  close(report[0]);

  const int status = WaitForChild(child, terminal >= 0);
  if (terminal >= 0) {
    if (job->groupChanged != nullptr) job->groupChanged(0);
    GiveTerminalTo(terminal, getpgrp());
    close(terminal);
  }
  // The child may have changed any directory.
  InvalidateCache();
  if (got == static_cast<ssize_t>(sizeof failed)) {
    error = failed;
    return -1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 0;
}

}  // namespace

int RunProgram(const std::string& hostPath, const std::vector<std::string>& args, int& error) {
  const AliasTableHandedDown aliases;
  return Run(hostPath, args, error, nullptr);
}

int RunForegroundJob(const std::string& hostPath, const std::vector<std::string>& args, int& error,
                     const ForegroundJob& job) {
  const AliasTableHandedDown aliases;
  return Run(hostPath, args, error, &job);
}

std::string BundledInterpreterHostPath() {
  std::array<char, PATH_MAX> buffer{};
  const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (length <= 0) return {};
  std::string path(buffer.data(), static_cast<std::size_t>(length));
  path.erase(path.rfind('/') + 1);
  return path + "vorncmd";
}

bool HostHasComspec() { return std::getenv("COMSPEC") != nullptr; }

std::optional<std::string> GetEnv(std::string_view name) {
  const std::string key(name);
  if (const char* value = std::getenv(key.c_str())) return std::string(value);
  if (key == "COMSPEC") return BundledInterpreter();
  return std::nullopt;
}

}  // namespace dos
