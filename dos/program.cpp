// The environment as DOS programs see it, and starting a host program.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "dos/dos.h"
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

}  // namespace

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

int RunProgram(const std::string& hostPath, const std::vector<std::string>& args, int& error) {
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
  const pid_t child = fork();
  if (child < 0) {
    error = errno;
    close(report[0]);
    close(report[1]);
    return -1;
  }
  if (child == 0) {
    close(report[0]);
    ResetSignalsForChild();
    execv(hostPath.c_str(), argv.data());
    const int failed = errno;
    if (write(report[1], &failed, sizeof failed) < 0) {
      // The parent then sees an exit status of 127 only.
    }
    _exit(127);
  }
  close(report[1]);
  int failed = 0;
  ssize_t got = 0;
  do {
    got = read(report[0], &failed, sizeof failed);
  } while (got < 0 && errno == EINTR);
  close(report[0]);

  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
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

}  // namespace dos
