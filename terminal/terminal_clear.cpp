// CLS of the line-mode command interpreter: the terminal's own clear
// string from terminfo, written to standard output.
#include <term.h>
#include <unistd.h>

#include <cstdio>

#include "terminal/terminal.h"

namespace platform::terminal {

namespace {

int PutByte(int c) { return std::putchar(c); }

}  // namespace

void ClearTerminal() {
  if (!isatty(STDOUT_FILENO)) return;
  std::fflush(stdout);
  int status = 0;
  const char* clear = nullptr;
  if (setupterm(nullptr, STDOUT_FILENO, &status) == 0) {  // OK
    char* found = tigetstr(const_cast<char*>("clear"));
    if (found != nullptr && found != reinterpret_cast<char*>(-1)) clear = found;
  }
  if (clear) {
    tputs(clear, 1, PutByte);  // honours the padding some terminals ask for
  } else {
    std::fputs("\x1b[H\x1b[2J", stdout);  // ANSI: home, erase the display
  }
  std::fflush(stdout);
}

}  // namespace platform::terminal
