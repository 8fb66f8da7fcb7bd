#include "terminal/terminfo.h"

#include <curses.h>
#include <term.h>

namespace platform::terminfo {

bool Setup(const char* term, int fd) {
  int error = 0;
  return setupterm(term, fd, &error) == OK && error == 1;
}

std::string String(const char* name) {
  const char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
  return s;
}

int Number(const char* name) { return tigetnum(name); }

bool Flag(const char* name) { return tigetflag(name) > 0; }

std::string Fill(const std::string& capability, int p1, int p2) {
  const char* s = tiparm(capability.c_str(), p1, p2);
  return s != nullptr ? s : std::string();
}

}  // namespace platform::terminfo
