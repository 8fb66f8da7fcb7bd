#include "terminal/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace platform::signals {
namespace {

// Notes in the pipe, one byte a signal.
constexpr char kBreak = 'I';
constexpr char kResize = 'W';
constexpr char kContinue = 'C';

// Read by the handlers: set up before the handlers can see them, plain
// data only.
struct TerminalState {
  int fd = -1;
  termios saved{};
  termios raw{};
  char restore[512] = {};
  std::size_t restoreSize = 0;
};
TerminalState g_terminal;
volatile sig_atomic_t g_haveTerminal = 0;
volatile sig_atomic_t g_suspended = 0;
int g_pipe[2] = {-1, -1};

void Note(char what) {
  if (g_pipe[1] < 0) return;
  const int saved = errno;
  [[maybe_unused]] ssize_t n = write(g_pipe[1], &what, 1);  // pipe full: a note is already there
  errno = saved;
}

void RestoreNow() {
  if (!g_haveTerminal || g_suspended) return;
  const char* p = g_terminal.restore;
  std::size_t left = g_terminal.restoreSize;
  while (left > 0) {
    const ssize_t n = write(g_terminal.fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  tcsetattr(g_terminal.fd, TCSANOW, &g_terminal.saved);
}

// A way out: the terminal back, then the default action of the signal.
void OnFatal(int sig) {
  const int saved = errno;
  RestoreNow();
  signal(sig, SIG_DFL);
  raise(sig);  // delivered with the default action once this handler returns
  errno = saved;
}

void OnInterrupt(int) {
  if (!g_suspended) Note(kBreak);
}

void OnResize(int) { Note(kResize); }

// Stopped from outside: let go of the terminal first, as a shell expects.
void OnStop(int) {
  const int saved = errno;
  RestoreNow();
  raise(SIGSTOP);
  errno = saved;
}

void OnContinue(int) {
  const int saved = errno;
  if (g_haveTerminal && !g_suspended) tcsetattr(g_terminal.fd, TCSANOW, &g_terminal.raw);
  errno = saved;
  Note(kContinue);
}

void Handle(int sig, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigfillset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(sig, &action, nullptr);
}

}  // namespace

void Install() {
  if (g_pipe[0] >= 0) return;
  if (pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) g_pipe[0] = g_pipe[1] = -1;
  for (int sig : {SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) Handle(sig, OnFatal);
  Handle(SIGINT, OnInterrupt);
  Handle(SIGWINCH, OnResize);
  Handle(SIGTSTP, OnStop);
  Handle(SIGCONT, OnContinue);
}

void SetTerminal(int fd, const termios& saved, const termios& raw, std::string_view restore) {
  g_haveTerminal = 0;  // the handlers keep off while this changes
  g_terminal.fd = fd;
  g_terminal.saved = saved;
  g_terminal.raw = raw;
  g_terminal.restoreSize = std::min(restore.size(), sizeof g_terminal.restore);
  if (g_terminal.restoreSize > 0) std::memcpy(g_terminal.restore, restore.data(), g_terminal.restoreSize);
  g_haveTerminal = fd >= 0 ? 1 : 0;
}

void SetSuspended(bool suspended) { g_suspended = suspended ? 1 : 0; }

int WakeFd() { return g_pipe[0]; }

void Drain(std::vector<InputEvent>& out, bool& resized, bool& continued) {
  if (g_pipe[0] < 0) return;
  char notes[64];
  for (;;) {
    const ssize_t n = read(g_pipe[0], notes, sizeof notes);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    for (ssize_t i = 0; i < n; ++i) {
      switch (notes[i]) {
        case kBreak: out.push_back(InputEvent::Of(InputEvent::Kind::Break)); break;
        case kResize: resized = true; break;
        case kContinue: resized = continued = true; break;
        default: break;
      }
    }
  }
}

void RestoreTerminal() { RestoreNow(); }

}  // namespace platform::signals
