// The terminfo capabilities behind plain functions, with a built-in entry where none is found.
#include "terminal/terminfo.h"

#include <curses.h>
#include <term.h>
#include <termios.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace terminal::terminfo {
namespace {

// An xterm-compatible terminal as most of today's emulators are: what
// these programs send and the keys they read.
struct BuiltInString {
  const char* name;
  const char* value;
};
// Written as terminfo holds them, with parameters still to be filled in by Fill but no padding
// marks, so Padded returns them unchanged.
constexpr BuiltInString kBuiltInStrings[] = {
    {"cup", "\x1b[%i%p1%d;%p2%dH"},
    {"civis", "\x1b[?25l"},
    {"cnorm", "\x1b[?12l\x1b[?25h"},
    {"sgr0", "\x1b(B\x1b[m"},
    {"smkx", "\x1b[?1h\x1b="},
    {"rmkx", "\x1b[?1l\x1b>"},
    {"smam", "\x1b[?7h"},
    {"rmam", "\x1b[?7l"},
    {"bel", "\x07"},
    {"clear", "\x1b[H\x1b[2J"},
    {"ed", "\x1b[J"},
    {"el", "\x1b[K"},
    {"ech", "\x1b[%p1%dX"},
    {"Ss", "\x1b[%p1%d q"},
    {"Se", "\x1b[2 q"},
    {"smacs", "\x1b(0"},
    {"rmacs", "\x1b(B"},
    {"acsc", "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~"},
    {"kmous", "\x1b[<"},
    {"kf1", "\x1bOP"},
    {"kf2", "\x1bOQ"},
    {"kf3", "\x1bOR"},
    {"kf4", "\x1bOS"},
    {"kf5", "\x1b[15~"},
    {"kf6", "\x1b[17~"},
    {"kf7", "\x1b[18~"},
    {"kf8", "\x1b[19~"},
    {"kf9", "\x1b[20~"},
    {"kf10", "\x1b[21~"},
    {"kf11", "\x1b[23~"},
    {"kf12", "\x1b[24~"},
    {"khome", "\x1bOH"},
    {"kend", "\x1bOF"},
    {"kich1", "\x1b[2~"},
    {"kdch1", "\x1b[3~"},
    {"kpp", "\x1b[5~"},
    {"knp", "\x1b[6~"},
    {"kcuu1", "\x1bOA"},
    {"kcud1", "\x1bOB"},
    {"kcub1", "\x1bOD"},
    {"kcuf1", "\x1bOC"},
    {"kcbt", "\x1b[Z"},
};
constexpr const char* kBuiltInFlags[] = {"am", "xenl", "bce", "km", "mir", "msgr", "npc"};

struct Description {
  bool builtIn = false;
  int builtInColors = 16;
  long baud = 0;  // the line's speed in bits per second; 0 unknown
};

Description& TheDescription() {
  static Description description;
  return description;
}

// speed_t holds a code that need not equal the rate, hence the table. A speed not listed gives 0,
// which turns all padding off.
long BaudOf(speed_t speed) {
  struct Rate {
    speed_t speed;
    long baud;
  };
  static constexpr Rate kRates[] = {
      {B50, 50},       {B75, 75},       {B110, 110},     {B134, 134},     {B150, 150},
      {B200, 200},     {B300, 300},     {B600, 600},     {B1200, 1200},   {B1800, 1800},
      {B2400, 2400},   {B4800, 4800},   {B9600, 9600},   {B19200, 19200}, {B38400, 38400},
      {B57600, 57600}, {B115200, 115200}, {B230400, 230400},
  };
  for (const Rate& rate : kRates) {
    if (rate.speed == speed) return rate.baud;
  }
  return 0;
}

}  // namespace

bool Setup(const char* term, int fd) {
  Description& d = TheDescription();
  d.builtIn = false;
  termios modes{};
  d.baud = tcgetattr(fd, &modes) == 0 ? BaudOf(cfgetospeed(&modes)) : 0;
  // A description loaded before is let go once the new one stands.
  TERMINAL* previous = cur_term;
  // With an error pointer setupterm reports failure through its result; with a null one it would
  // print a message and exit the program.
  int error = 0;
  const bool loaded = setupterm(term, fd, &error) == OK && error == 1;
  // The second test keeps the description still in use from being freed when cur_term has not
  // changed.
  if (previous != nullptr && previous != cur_term) del_curterm(previous);
  return loaded;
}

void UseBuiltIn(int colors) {
  Description& d = TheDescription();
  d.builtIn = true;
  d.builtInColors = colors;
}

std::string String(const char* name) {
  if (TheDescription().builtIn) {
    for (const BuiltInString& s : kBuiltInStrings) {
      if (std::strcmp(s.name, name) == 0) return s.value;
    }
    return {};
  }
  const char* s = tigetstr(name);
  // tigetstr returns null for an absent capability and -1 for a name that is no string capability;
  // both become empty.
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
  return s;
}

int Number(const char* name) {
  const Description& d = TheDescription();
  if (d.builtIn) {
    if (std::strcmp(name, "colors") == 0) return d.builtInColors;
    if (std::strcmp(name, "cols") == 0) return 80;
    if (std::strcmp(name, "lines") == 0) return 24;
    return -1;
  }
  return tigetnum(name);
}

bool Flag(const char* name) {
  if (TheDescription().builtIn) {
    for (const char* flag : kBuiltInFlags) {
      if (std::strcmp(flag, name) == 0) return true;
    }
    return false;
  }
  // tigetflag gives 0 for an absent flag and -1 for a name that is no flag, so only a positive
  // result counts.
  return tigetflag(name) > 0;
}

// The built-in cup with 4 and 9 gives ESC [5;10H, because %i adds one to both. The result is
// copied out of the library's buffer, which a later call may overwrite.
std::string Fill(const std::string& capability, int p1, int p2) {
  const char* s = tiparm(capability.c_str(), p1, p2);
  return s != nullptr ? s : std::string();
}

std::string Padded(std::string_view capability) {
  if (capability.find("$<") == std::string_view::npos) return std::string(capability);
  const Description& d = TheDescription();
  // Terminfo's rules: padding marked mandatory ("/") always delays; other
  // padding only on a terminal without XON/XOFF at or above its padding
  // baud rate. The delay is made of pad characters at the line's speed
  // (a character is ten bits on the line).
  const int paddingBaud = Number("pb");
  const bool normalDelay = !Flag("xon") && paddingBaud > 0 && d.baud >= paddingBaud;
  const std::string padChar = String("pad");
  const char pad = padChar.empty() ? '\0' : padChar[0];
  const bool noPadChar = Flag("npc");
  std::string out;
  out.reserve(capability.size());
  std::size_t i = 0;
  while (i < capability.size()) {
    const std::size_t mark = capability.find("$<", i);
    if (mark == std::string_view::npos) {
      out.append(capability.substr(i));
      break;
    }
    out.append(capability.substr(i, mark - i));
    const std::size_t close = capability.find('>', mark);
    if (close == std::string_view::npos) {
      out.append(capability.substr(mark));  // not a padding mark: as it is
      break;
    }
    const std::string_view inside = capability.substr(mark + 2, close - mark - 2);
    double milliseconds = 0;
    bool mandatory = false, valid = !inside.empty();
    bool seenDigit = false;
    // Zero until the point is seen, then the weight of the next digit: 2.5 is read as 2 plus 5
    // times 0.1. A second point makes the mark invalid.
    double fraction = 0;
    for (char c : inside) {
      if (c >= '0' && c <= '9') {
        seenDigit = true;
        if (fraction > 0) {
          milliseconds += (c - '0') * fraction;
          fraction /= 10;
        } else {
          milliseconds = milliseconds * 10 + (c - '0');
        }
      } else if (c == '.' && fraction == 0) {
        fraction = 0.1;
      } else if (c == '*') {
        // Per affected line: every string here affects one line.
      } else if (c == '/') {
        mandatory = true;
      } else {
        valid = false;
      }
    }
    if (!valid || !seenDigit) {
      out.append(capability.substr(mark, close + 1 - mark));  // not a padding mark
    } else if ((mandatory || normalDelay) && !noPadChar && d.baud > 0) {
      // Ten bits a character and milliseconds give the divisor 10000: 5 ms at 9600 baud is 4.8,
      // cut to 4 pad characters. With an unknown speed even mandatory padding is dropped.
      out.append(static_cast<std::size_t>(milliseconds * static_cast<double>(d.baud) / 10000.0), pad);
    }
    i = close + 1;
  }
  return out;
}

std::string Output(const char* name) { return Padded(String(name)); }

}  // namespace terminal::terminfo
