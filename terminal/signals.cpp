// The signal handlers: the ways out, stop and continue, resize, and the child group ended with the program.
#include "terminal/signals.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>

#include "terminal/plain_write.h"

namespace terminal::signals {
namespace {

// Notes in the pipe, one byte a signal.
constexpr char kBreak = 'I';
constexpr char kResize = 'W';
constexpr char kContinue = 'C';

// Every signal whose default action ends the process, but SIGINT (Break)
// and SIGPIPE (ignored); the real-time signals are added at Install.
constexpr int kWaysOut[] = {
    SIGTERM, SIGHUP,  SIGQUIT, SIGSEGV,   SIGBUS,  SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS,  SIGXFSZ,
    SIGXCPU, SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGSTKFLT,
};

// Read by the handlers: set up before the handlers can see them, plain
// data only. The restore text has two buffers: the main program fills the
// one not in use and then switches, so a handler never sees half of one.
struct RestoreText {
  char bytes[kRestoreCapacity] = {};
  std::size_t size = 0;
};
struct TerminalState {
  int fd = -1;
  termios saved{};
  termios raw{};
  RestoreText restore[2];
};
TerminalState g_terminal;
volatile sig_atomic_t g_restoreInUse = 0;
volatile sig_atomic_t g_haveTerminal = 0;
volatile sig_atomic_t g_suspended = 0;
volatile sig_atomic_t g_childGroup = 0;
std::atomic<bool> g_restoreWritten{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");
// The file a way out removes: read by a handler only while the flag is set.
char g_leftover[PATH_MAX] = {};
volatile sig_atomic_t g_haveLeftover = 0;
int g_pipe[2] = {-1, -1};

void Note(char what) {
  if (g_pipe[1] < 0) return;
  const int saved = errno;
  [[maybe_unused]] ssize_t n = write(g_pipe[1], &what, 1);  // pipe full: a note is already there
  errno = saved;
}

// Every handler blocks all signals while it runs, so a second signal never
// lands inside the restore; one that comes after it writes it again, which
// changes nothing.
void RestoreNow() {
  if (!g_haveTerminal || g_suspended) return;
  const RestoreText& text = g_terminal.restore[g_restoreInUse];
  // A full non-blocking terminal takes what it takes: the modes below still count.
  PlainWrite(g_terminal.fd, text.bytes, text.size);
  tcsetattr(g_terminal.fd, TCSANOW, &g_terminal.saved);
  g_restoreWritten = true;
}

// How long the child's process group has to end after SIGTERM (or SIGHUP)
// before SIGKILL ends what is left of it, looked at every few ms.
constexpr long kChildGraceNs = 500'000'000;
constexpr long kChildLookNs = 10'000'000;

// Whether a process of the group is still alive; the leader, our child,
// is reaped once it has ended, so that it does not count as a zombie.
bool GroupAlive(pid_t group) {
  int status = 0;
  while (waitpid(group, &status, WNOHANG) < 0 && errno == EINTR) {
  }
  return kill(-group, 0) == 0 || errno != ESRCH;
}

// Whether the group ends within the grace.
bool AwaitGroupEnd(pid_t group) {
  for (long waited = 0; waited < kChildGraceNs; waited += kChildLookNs) {
    if (!GroupAlive(group)) return true;
    timespec look{0, kChildLookNs};
    nanosleep(&look, nullptr);
  }
  return !GroupAlive(group);
}

// The child's process group: asked to end (continued, so that a stopped
// one sees it), then killed where it has not ended after the grace, so that
// nothing of it runs once the terminal is given back. Once only: a second
// signal finds no group.
void EndChildGroup(int signal) {
  const pid_t group = static_cast<pid_t>(g_childGroup);
  if (group <= 0) return;
  g_childGroup = 0;
  kill(-group, signal == SIGHUP ? SIGHUP : SIGTERM);
  kill(-group, SIGCONT);
  if (!AwaitGroupEnd(group)) {
    kill(-group, SIGKILL);
    AwaitGroupEnd(group);
  }
}

// A way out: the child's group ended, the terminal back, then the default
// action of the signal.
void OnFatal(int sig) {
  const int saved = errno;
  if (g_haveLeftover) {
    g_haveLeftover = 0;
    unlink(g_leftover);
  }
  EndChildGroup(sig);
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
// Not taken where no one could continue the program, nor while a child has
// the terminal (keyboard stops are the child's then).
void OnStop(int) {
  const int saved = errno;
  if (!g_suspended && CanBeContinued()) {
    RestoreNow();
    raise(SIGSTOP);
  }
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

// The parent of `pid` from /proc/PID/stat ("pid (name) state ppid ..."),
// with system calls only; 0 where it cannot be read.
pid_t ParentOf(pid_t pid) {
  char path[32] = "/proc/";
  char digits[16];
  int n = 0;
  for (pid_t p = pid; p > 0 && n < 15; p /= 10) digits[n++] = static_cast<char>('0' + p % 10);
  std::size_t at = 6;
  while (n > 0) path[at++] = digits[--n];
  std::memcpy(path + at, "/stat", 6);
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char stat[512];
  const ssize_t got = read(fd, stat, sizeof stat - 1);
  close(fd);
  if (got <= 0) return 0;
  // The name may hold blanks and parentheses: the last ')' ends it.
  const char* end = nullptr;
  for (ssize_t i = 0; i < got; ++i) {
    if (stat[i] == ')') end = stat + i;
  }
  if (end == nullptr || end + 4 >= stat + got) return 0;
  const char* p = end + 4;  // past ") S "
  pid_t parent = 0;
  while (p < stat + got && *p >= '0' && *p <= '9') parent = parent * 10 + (*p++ - '0');
  return parent;
}

}  // namespace

bool CanBeContinued() {
  const pid_t group = getpgrp();
  const pid_t session = getsid(0);
  pid_t ancestor = getppid();
  for (int depth = 0; depth < 64 && ancestor > 1; ++depth) {
    const pid_t ancestorGroup = getpgid(ancestor);
    if (ancestorGroup < 0) return false;
    if (ancestorGroup != group) return getsid(ancestor) == session;
    ancestor = ParentOf(ancestor);
  }
  return false;
}

void Install() {
  if (g_pipe[0] >= 0) return;
  if (pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) g_pipe[0] = g_pipe[1] = -1;
  for (int sig : kWaysOut) Handle(sig, OnFatal);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) Handle(sig, OnFatal);
  signal(SIGPIPE, SIG_IGN);
  Handle(SIGINT, OnInterrupt);
  Handle(SIGWINCH, OnResize);
  Handle(SIGTSTP, OnStop);
  Handle(SIGCONT, OnContinue);
}

void SetTerminal(int fd, const termios& saved, const termios& raw) {
  g_haveTerminal = 0;  // the handlers keep off while this changes
  g_terminal.fd = fd;
  g_terminal.saved = saved;
  g_terminal.raw = raw;
  g_haveTerminal = fd >= 0 ? 1 : 0;
}

bool SetRestore(std::string_view bytes) {
  if (bytes.size() > kRestoreCapacity) return false;
  const int next = 1 - g_restoreInUse;
  RestoreText& text = g_terminal.restore[next];
  text.size = bytes.size();
  std::memcpy(text.bytes, bytes.data(), text.size);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  g_restoreInUse = next;
  return true;
}

bool TakeRestoreWritten() { return g_restoreWritten.exchange(false); }

void SetSuspended(bool suspended) { g_suspended = suspended ? 1 : 0; }

void SetChildGroup(pid_t group) { g_childGroup = group; }

void SetLeftover(const char* path) {
  g_haveLeftover = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  if (path == nullptr || std::strlen(path) >= sizeof g_leftover) return;
  std::memcpy(g_leftover, path, std::strlen(path) + 1);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  g_haveLeftover = 1;
}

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

}  // namespace terminal::signals
