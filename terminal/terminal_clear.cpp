// CLS of the line-mode command interpreter: the terminal's own clear
// string from terminfo, written to standard output with its padding.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "terminal/terminal_clear.h"
#include "terminal/terminfo.h"

namespace terminal::tty {

void ClearTerminal() {
  if (!isatty(STDOUT_FILENO)) return;
  std::fflush(stdout);
  const char* term = std::getenv("TERM");
  std::string clear;
  if (term != nullptr && *term != '\0' && terminfo::Setup(term, STDOUT_FILENO)) clear = terminfo::Output("clear");
  if (clear.empty()) clear = "\x1b[H\x1b[2J";  // ANSI: home, erase the display
  std::fwrite(clear.data(), 1, clear.size(), stdout);
  std::fflush(stdout);
}

}  // namespace terminal::tty
