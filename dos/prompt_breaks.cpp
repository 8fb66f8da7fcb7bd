// Ctrl-C and Ctrl-\ at the interpreter's prompt: the signals noted, the line dropped.
#include "dos/prompt_breaks.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace dos {

namespace {

volatile sig_atomic_t lastBreak = 0;

void NoteBreak(int number) { lastBreak = number; }

struct sigaction savedInterrupt {}, savedQuit {};

sigset_t Breaks() {
  sigset_t breaks;
  sigemptyset(&breaks);
  sigaddset(&breaks, SIGINT);
  sigaddset(&breaks, SIGQUIT);
  return breaks;
}

}  // namespace

PromptBreaks::PromptBreaks(bool readsStandardInput) {
  if (!readsStandardInput || !isatty(STDIN_FILENO)) return;
  struct sigaction action {};
  action.sa_handler = NoteBreak;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a read waiting for the line returns
  sigaction(SIGINT, &action, &savedInterrupt);
  sigaction(SIGQUIT, &action, &savedQuit);
  active_ = true;
}

PromptBreaks::~PromptBreaks() {
  if (!active_) return;
  sigaction(SIGINT, &savedInterrupt, nullptr);
  sigaction(SIGQUIT, &savedQuit, nullptr);
}

void PromptBreaks::Arm() { lastBreak = 0; }

bool PromptBreaks::WaitForInput() {
  if (!active_) return true;
  // Held off from the look at the flag until ppoll lets them in, so that
  // none comes between the two unseen.
  const sigset_t breaks = Breaks();
  sigset_t before;
  sigprocmask(SIG_BLOCK, &breaks, &before);
  pollfd input{STDIN_FILENO, POLLIN, 0};
  while (lastBreak == 0 && ppoll(&input, 1, nullptr, &before) < 0 && errno == EINTR) {
  }
  sigprocmask(SIG_SETMASK, &before, nullptr);
  return lastBreak == 0;
}

std::optional<std::string_view> PromptBreaks::TakeBreak() {
  const int number = lastBreak;
  if (!active_ || number == 0) return std::nullopt;
  lastBreak = 0;
  // A read that was cut short left standard input's error mark.
  std::clearerr(stdin);
  termios modes{};
  // The terminal echoes ^C itself with ECHOCTL.
  if (tcgetattr(STDIN_FILENO, &modes) == 0 && (modes.c_lflag & ECHO) && (modes.c_lflag & ECHOCTL)) return "";
  return number == SIGQUIT ? "^\\" : "^C";
}

}  // namespace dos
