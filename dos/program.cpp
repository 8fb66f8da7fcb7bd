// The environment as DOS programs see it, and starting a host program.
#include "dos/program.h"

#include <fcntl.h>
#include <spawn.h>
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
#include "dos/directory_cache.h"
#include "dos/drives.h"
#include "dos/host_paths.h"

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

// The dispositions the child must not inherit from us: what we catch or
// ignore goes back to its default in the child. posix_spawn itself puts
// every other handler of ours back to the default in the child, so a
// signal before its exec never runs this program's way out there.
constexpr int kResetInChild[] = {SIGINT,  SIGQUIT, SIGTSTP,  SIGTTIN, SIGTTOU, SIGPIPE,
                                 SIGHUP,  SIGTERM, SIGWINCH, SIGXFSZ, SIGCHLD};

// Every signal held from before the spawn until the child's process group is
// known to the way out: a SIGTERM in between then ends the group too,
// instead of leaving a child that nobody ends.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t all;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &before_);
  }
  ~SignalsHeld() { Release(); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;
  void Release() {
    if (held_) sigprocmask(SIG_SETMASK, &before_, nullptr);
    held_ = false;
  }

 private:
  sigset_t before_{};
  bool held_ = true;
};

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

// Waits for the child to end: its wait status, or -1 with `error` set
// where the wait itself fails (then nothing is known of how it ended). A
// job stopped from the keyboard, or by touching the terminal before it
// was given the terminal, is continued: nothing here could bring it back
// later.
int WaitForChild(pid_t child, bool job, int& error) {
  int status = 0;
  for (;;) {
    const pid_t got = waitpid(child, &status, job ? WUNTRACED : 0);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = errno;
      return -1;
    }
    if (WIFSTOPPED(status)) {
      kill(-child, SIGCONT);
      continue;
    }
    return status;
  }
}

// Spawn attributes for the child: default dispositions, an empty signal
// mask, and a process group of its own for a job.
class SpawnAttributes {
 public:
  explicit SpawnAttributes(bool ownGroup) {
    posix_spawnattr_init(&attributes_);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int number : kResetInChild) sigaddset(&defaults, number);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes_, &defaults);
    posix_spawnattr_setsigmask(&attributes_, &none);
    short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
    if (ownGroup) {
      posix_spawnattr_setpgroup(&attributes_, 0);  // the child's own pid
      flags |= POSIX_SPAWN_SETPGROUP;
    }
    posix_spawnattr_setflags(&attributes_, flags);
  }
  ~SpawnAttributes() { posix_spawnattr_destroy(&attributes_); }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
  const posix_spawnattr_t* get() const { return &attributes_; }

 private:
  posix_spawnattr_t attributes_;
};

// Spawn actions for the child: where it is a job, the terminal given to
// its group before its program runs (a child stops otherwise when it
// touches the terminal first, and keys typed meanwhile go to the wrong
// group).
class SpawnActions {
 public:
  explicit SpawnActions(int terminal) {
    posix_spawn_file_actions_init(&actions_);
#if defined(__GLIBC__) && __GLIBC_PREREQ(2, 35)
    if (terminal >= 0) posix_spawn_file_actions_addtcsetpgrp_np(&actions_, terminal);
#else
    (void)terminal;
#endif
  }
  ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
  const posix_spawn_file_actions_t* get() const { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

// Starts the program, as a foreground job where `job` is given. The child
// is spawned, not forked: nothing of this program is copied, and a failed
// exec is reported by posix_spawn itself.
int Run(const std::string& hostPath, const std::vector<std::string>& args, int& error, const ForegroundJob* job) {
  error = 0;
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(hostPath.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  // What we printed comes before what the child prints.
  std::fflush(nullptr);
  const int terminal = job != nullptr ? ForegroundTerminal() : -1;
  SignalsHeld held;
  const SpawnAttributes attributes(terminal >= 0);
  pid_t child = 0;
  int failed = posix_spawn(&child, hostPath.c_str(), SpawnActions(terminal).get(), attributes.get(), argv.data(),
                           environ);
  // A terminal that could not be handed over in the child (lost meanwhile)
  // is no reason not to run the program: the parent hands it over below.
  if (failed != 0 && terminal >= 0) {
    failed = posix_spawn(&child, hostPath.c_str(), nullptr, attributes.get(), argv.data(), environ);
  }
  if (failed != 0) {
    error = failed;
    if (terminal >= 0) close(terminal);
    return -1;
  }
  if (terminal >= 0) {
    // Parent and child both give the group the terminal, so that neither
    // waits for the other and the program has it before it runs.
    GiveTerminalTo(terminal, child);
    if (job->groupChanged != nullptr) job->groupChanged(child);
  }
  held.Release();

  const int status = WaitForChild(child, terminal >= 0, error);
  if (terminal >= 0) {
    if (job->groupChanged != nullptr) job->groupChanged(0);
    GiveTerminalTo(terminal, getpgrp());
    close(terminal);
  }
  // The child may have changed any directory.
  InvalidateCache();
  if (status < 0) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 0;
}

// Whether the program reads the run's aliases: one of this system's,
// beside the running program.
bool ReadsAliases(const std::string& hostPath) {
  const std::string interpreter = BundledInterpreterHostPath();
  return !interpreter.empty() && ReadsAliasTable(hostPath, HostDirectoryOf(interpreter));
}

}  // namespace

std::size_t ArgumentRoom() {
  const long limit = sysconf(_SC_ARG_MAX);
  std::size_t room = limit > 0 ? static_cast<std::size_t>(limit) : std::size_t{128} * 1024;
  // The environment, the null pointers that end both vectors, and room for
  // the variables the start adds (the alias table's, COMSPEC).
  std::size_t taken = 2 * sizeof(char*) + 4096;
  for (char** entry = environ; *entry; ++entry) taken += ArgumentCost(*entry);
  return room > taken ? room - taken : 0;
}

int RunHostProgram(const std::string& hostPath, const std::vector<std::string>& args, int& error) {
  const AliasTableHandedDown aliases(ReadsAliases(hostPath));
  return Run(hostPath, args, error, nullptr);
}

int RunForegroundJob(const std::string& hostPath, const std::vector<std::string>& args, int& error,
                     const ForegroundJob& job) {
  const AliasTableHandedDown aliases(ReadsAliases(hostPath));
  return Run(hostPath, args, error, &job);
}

void ResetChildSignal() { ::signal(SIGCHLD, SIG_DFL); }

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
