// The terminal layer: terminfo, raw mode, the renderer's frames, the input
// source, and putting the terminal back on every way out.
#include "terminal/terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "terminal/keyboard.h"
#include "terminal/mouse.h"
#include "terminal/render.h"
#include "terminal/screen.h"
#include "terminal/signals.h"
#include "terminal/terminal_input.h"
#include "terminal/terminfo.h"

namespace platform::terminal {
namespace {

constexpr auto kCursorReportWait = std::chrono::milliseconds(1000);
constexpr char kMouseOn[] = "\x1b[?1003h\x1b[?1006h";
constexpr char kMouseOff[] = "\x1b[?1006l\x1b[?1003l";
constexpr char kAltSendsEscOn[] = "\x1b[?1036h";
constexpr char kAltSendsEscOff[] = "\x1b[?1036l";

struct Terminal {
  bool started = false;
  bool stopped = false;
  bool suspended = false;
  int fd = -1;  // the controlling terminal; -1: the screen is in memory only
  termios saved{}, raw{};
  std::unique_ptr<Renderer> renderer;
  std::string takeModes;     // sent when we take the terminal (start, resume, continue)
  std::string releaseModes;  // sent when we let go of it
  std::string pendingModes;  // mode changes for the next frame
  bool mouseOn = false;
  TerminalInput* input = nullptr;  // owned by the keyboard
};

Terminal& TheTerminal() {
  static Terminal terminal;
  return terminal;
}

std::string Capability(const char* name) { return terminfo::String(name); }

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return;  // the terminal is gone: nothing more to tell it
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

[[noreturn]] void RefuseTerminal(const char* term) {
  std::string message = program_invocation_short_name;
  message += ": this terminal cannot place the cursor (TERM=";
  message += term != nullptr ? term : "";
  message += ")\n";
  WriteAll(STDERR_FILENO, message);
  std::exit(1);
}

bool FamilyOf(std::string_view term, std::initializer_list<std::string_view> families) {
  for (std::string_view family : families) {
    if (term.substr(0, family.size()) == family) return true;
  }
  return false;
}

ColorMode ChooseColors(std::string_view term) {
  const char* noColor = std::getenv("NO_COLOR");
  if (noColor != nullptr && *noColor != '\0') return ColorMode::Mono;
  const int colors = terminfo::Number("colors");
  if (colors < 8) return ColorMode::Mono;
  const char* colorTerm = std::getenv("COLORTERM");
  if (colorTerm != nullptr && (std::strcmp(colorTerm, "truecolor") == 0 || std::strcmp(colorTerm, "24bit") == 0)) {
    return ColorMode::TrueColor;
  }
  (void)term;
  return colors >= 16 ? ColorMode::Ansi16 : ColorMode::Ansi8;
}

// The locale's character set, looked at without changing the locale the
// rest of the program runs in.
std::string LocaleCodeset() {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string previous = current != nullptr ? current : "C";
  std::string codeset;
  if (std::setlocale(LC_CTYPE, "") != nullptr) codeset = nl_langinfo(CODESET);
  std::setlocale(LC_CTYPE, previous.c_str());
  return codeset;
}

TerminalCaps ReadCaps(std::string_view term, bool& autoMarginsOff) {
  TerminalCaps caps;
  caps.colors = ChooseColors(term);

  const std::string codeset = LocaleCodeset();
  if (codeset != "UTF-8" && codeset != "utf8") {
    caps.enterLineDrawing = Capability("smacs");
    caps.exitLineDrawing = Capability("rmacs");
    const std::string acsc = caps.enterLineDrawing.empty() ? std::string() : Capability("acsc");
    caps.glyphs = FallbackGlyphs(acsc, codeset == "ISO-8859-1" || codeset == "ISO-8859-15");
  }

  const std::string cup = Capability("cup");
  caps.moveTo = [cup](int row, int column) { return terminfo::Fill(cup, row, column); };
  caps.hideCursor = Capability("civis");
  caps.showCursor = Capability("cnorm");
  if (std::string bel = Capability("bel"); !bel.empty()) caps.bell = bel;

  // Cursor shapes: terminfo's Ss/Se where it has them, else DECSCUSR for the
  // terminals known to take it; none for the others (the Linux console).
  const std::string ss = Capability("Ss");
  if (!ss.empty()) {
    caps.underlineCursor = terminfo::Fill(ss, 4);
    caps.blockCursor = terminfo::Fill(ss, 2);
    // DECSCUSR 0 is the shape the user set up; Se may force one of its own.
    const std::string se = Capability("Se");
    caps.startCursor = se.empty() || ss.find(" q") != std::string::npos ? terminfo::Fill(ss, 0) : se;
  } else if (!FamilyOf(term, {"xterm", "tmux", "screen", "rxvt", "vte", "foot", "alacritty", "kitty", "st-", "wezterm"})) {
    caps.underlineCursor.clear();
    caps.blockCursor.clear();
    caps.startCursor.clear();
  }

  // Writing the bottom right cell must not scroll: auto-margins off while
  // we run, or a terminal that waits before it wraps.
  autoMarginsOff = !Capability("rmam").empty() && !Capability("smam").empty();
  caps.lastCellSafe = autoMarginsOff || !terminfo::Flag("am") || terminfo::Flag("xenl");

  // Where the terminal erases with the background in force, blank runs are
  // erased rather than written.
  caps.backColorErase = terminfo::Flag("bce");
  caps.eraseToScreenEnd = Capability("ed");
  caps.eraseToLineEnd = Capability("el");
  const std::string ech = Capability("ech");
  caps.eraseCells = [ech](int count) { return ech.empty() ? std::string() : terminfo::Fill(ech, count); };
  return caps;
}

void QueryTerminalSize(Terminal& t) {
  winsize size{};
  if (ioctl(t.fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    t.renderer->SetTerminalSize(size.ws_row, size.ws_col);
  } else {
    t.renderer->FullRepaint();
  }
}

// The terminal's key strings, added to the decoder's own table.
void AddTerminfoKeys(KeyDecoder& decoder) {
  auto add = [&](const char* name, KeyCode key) {
    const std::string s = Capability(name);
    if (s.size() > 1 && key != 0) decoder.AddSequence(s, key);
  };
  for (int n = 1; n <= 12; ++n) add(("kf" + std::to_string(n)).c_str(), FunctionKey(n, kNone));
  // kf13 and up are modified function keys where they follow xterm's
  // numbering (Shift, Ctrl, Ctrl-Shift, Alt, Alt-Shift by twelves); the
  // Linux console numbers them otherwise, and its decoder entries stand.
  if (Capability("kf13").find(";2") != std::string::npos) {
    const unsigned groups[] = {kShift, kCtrl, kCtrl | kShift, kAlt, kAlt | kShift};
    for (int n = 13; n <= 63; ++n) {
      add(("kf" + std::to_string(n)).c_str(), FunctionKey((n - 1) % 12 + 1, groups[(n - 13) / 12]));
    }
  }
  add("khome", key::Home);
  add("kend", key::End);
  add("kich1", key::Ins);
  add("kdch1", key::Del);
  add("kpp", key::PgUp);
  add("knp", key::PgDn);
  add("kcuu1", key::Up);
  add("kcud1", key::Down);
  add("kcub1", key::Left);
  add("kcuf1", key::Right);
  add("kcbt", key::ShiftTab);
  add("kLFT5", key::CtrlLeft);
  add("kRIT5", key::CtrlRight);
  add("kHOM5", key::CtrlHome);
  add("kEND5", key::CtrlEnd);
  add("kPRV5", key::CtrlPgUp);
  add("kNXT5", key::CtrlPgDn);
}

// Reads the cursor position answer straight from the terminal where the
// keys come from elsewhere (redirected standard input): CSI row;col R.
std::optional<keyboard::CursorPosition> ReadCursorReportDirectly(int fd) {
  const TimePoint until = Clock::now() + kCursorReportWait;
  std::string got;
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
    if (left <= 0) return std::nullopt;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    char bytes[64];
    const ssize_t n = read(fd, bytes, sizeof bytes);
    if (n <= 0) return std::nullopt;
    got.append(bytes, static_cast<std::size_t>(n));
    int row = 0, column = 0;
    const std::size_t at = got.rfind("\x1b[");
    if (at != std::string::npos && std::sscanf(got.c_str() + at, "\x1b[%d;%dR", &row, &column) == 2 &&
        got.find('R', at) != std::string::npos) {
      return keyboard::CursorPosition{row - 1, column - 1};
    }
    if (got.size() > 4096) got.erase(0, got.size() - 64);
  }
}

// Asks the terminal where its cursor is and puts the screen's hardware
// cursor there.
void ReadBackCursor(Terminal& t) {
  WriteAll(t.fd, "\x1b[6n");
  std::optional<keyboard::CursorPosition> at;
  if (t.input != nullptr) {
    t.input->Decoder().ExpectCursorReport();
    at = keyboard::WaitForCursorReport(Clock::now() + kCursorReportWait);
  } else {
    at = ReadCursorReportDirectly(t.fd);
  }
  if (!at) return;
  Screen& screen = TheScreen();
  screen.cursorRow = std::clamp(at->row, 0, kRows - 1);
  screen.cursorColumn = std::clamp(at->column, 0, kColumns - 1);
}

// After SIGWINCH or SIGCONT: the size again, and everything drawn anew.
void Repaint(bool continued) {
  Terminal& t = TheTerminal();
  if (t.fd < 0 || t.suspended || t.stopped) return;
  if (continued) {
    // The stop let go of the terminal: take it again, and draw everything.
    WriteAll(t.fd, t.takeModes + (t.mouseOn ? kMouseOn : ""));
    t.renderer->FullRepaint();
  }
  QueryTerminalSize(t);
  Flush();
}

// The frame that leaves the terminal to someone else: the cursor shown
// in its start shape where the screen has it, no pointer drawn.
std::string ReleaseFrame(Terminal& t) {
  Screen last = TheScreen();
  last.cursorVisible = true;
  last.cursorShape = CursorShape::Start;
  last.pointerShown = false;
  std::string bytes = t.pendingModes + t.renderer->Frame(last);
  t.pendingModes.clear();
  TheScreen().pendingBells = 0;
  return bytes;
}

void StopAtExit() { Stop(); }

}  // namespace

void Start(bool keysFromStdin) {
  Terminal& t = TheTerminal();
  if (t.started) return;
  t.started = true;
  signals::Install();

  t.fd = open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (t.fd >= 0 && tcgetattr(t.fd, &t.saved) != 0) {
    close(t.fd);
    t.fd = -1;
  }
  if (t.fd < 0) {
    // No terminal: the screen lives in memory; keys come from standard input.
    keyboard::SetSource(std::make_unique<StdinBytes>(STDIN_FILENO, RepaintHook{}));
    return;
  }

  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0 || !terminfo::Setup(term, t.fd) ||
      Capability("cup").empty()) {
    close(t.fd);
    t.fd = -1;
    RefuseTerminal(term);
  }

  bool autoMarginsOff = false;
  TerminalCaps caps = ReadCaps(term, autoMarginsOff);
  TheScreen().monochrome = caps.colors == ColorMode::Mono;
  const std::string exitLineDrawing = caps.exitLineDrawing;
  const std::string startCursor = caps.startCursor;
  const std::string showCursor = caps.showCursor;
  t.renderer = std::make_unique<Renderer>(std::move(caps));
  t.renderer->SetStartScreen(TheScreen());

  // What we switch on while we run, and how it is put back.
  const std::string keypadOn = Capability("smkx"), keypadOff = Capability("rmkx");
  t.takeModes = kAltSendsEscOn + keypadOn + (autoMarginsOff ? Capability("rmam") : "");
  std::string sgr0 = Capability("sgr0");
  if (sgr0.empty()) sgr0 = "\x1b[m";
  t.releaseModes = kMouseOff + std::string(kAltSendsEscOff) + keypadOff +
                   (autoMarginsOff ? Capability("smam") : "") + exitLineDrawing + sgr0;
  const std::string restore = t.releaseModes + showCursor + startCursor;

  // Raw mode with signals off: Ctrl-C, Ctrl-Z, Ctrl-S, Ctrl-Q, Ctrl-\ are keys.
  t.raw = t.saved;
  t.raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  t.raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  t.raw.c_cflag |= CS8;
  t.raw.c_cc[VMIN] = 1;
  t.raw.c_cc[VTIME] = 0;
  signals::SetTerminal(t.fd, t.saved, t.raw, restore);
  std::atexit(StopAtExit);
  tcsetattr(t.fd, TCSADRAIN, &t.raw);
  WriteAll(t.fd, t.takeModes);
  QueryTerminalSize(t);

  // A mouse where the terminal reports one: terminfo's kmous, or a family
  // known to (tmux and screen too, whatever TERM they announce).
  const char* mouseSetting = std::getenv("VORN_MOUSE");
  const bool mouseWanted = mouseSetting == nullptr || std::strcmp(mouseSetting, "0") != 0;
  mouse::SetPresent(mouseWanted && (!Capability("kmous").empty() || FamilyOf(term, {"xterm", "screen", "tmux", "rxvt"})));

  if (keysFromStdin) {
    keyboard::SetSource(std::make_unique<StdinBytes>(STDIN_FILENO, Repaint));
  } else {
    auto input = std::make_unique<TerminalInput>(t.fd, Repaint);
    AddTerminfoKeys(input->Decoder());
    t.input = input.get();
    keyboard::SetSource(std::move(input));
  }
  // The console takes over the cursor where the terminal has it.
  ReadBackCursor(t);
  t.renderer->SetStartScreen(TheScreen());
}

bool Active() {
  const Terminal& t = TheTerminal();
  return t.fd >= 0 && !t.stopped;
}

void Flush() {
  Terminal& t = TheTerminal();
  if (t.fd < 0 || t.stopped || t.suspended) {
    TheScreen().pendingBells = 0;  // nobody to hear them
    return;
  }
  std::string frame = t.pendingModes + t.renderer->Frame(TheScreen());
  t.pendingModes.clear();
  TheScreen().pendingBells = 0;
  WriteAll(t.fd, frame);  // one frame, one write
}

void Suspend() {
  Terminal& t = TheTerminal();
  if (t.fd < 0 || t.stopped || t.suspended) return;
  Flush();
  WriteAll(t.fd, ReleaseFrame(t) + t.releaseModes);
  tcsetattr(t.fd, TCSADRAIN, &t.saved);
  t.suspended = true;
  signals::SetSuspended(true);
}

void Resume() {
  Terminal& t = TheTerminal();
  if (t.fd < 0 || t.stopped || !t.suspended) return;
  tcsetattr(t.fd, TCSADRAIN, &t.raw);
  t.suspended = false;
  signals::SetSuspended(false);
  WriteAll(t.fd, t.takeModes + (t.mouseOn ? kMouseOn : ""));
  // The child wrote where it liked: nothing of the model holds. The
  // terminal keeps what the child left until the program draws again.
  t.renderer->FullRepaint();
  QueryTerminalSize(t);
  ReadBackCursor(t);
  t.renderer->SetStartScreen(TheScreen());
}

void SetMouseTracking(bool on) {
  Terminal& t = TheTerminal();
  if (t.fd < 0 || on == t.mouseOn) return;
  t.mouseOn = on;
  if (!t.suspended) t.pendingModes += on ? kMouseOn : kMouseOff;
}

void Stop() {
  Terminal& t = TheTerminal();
  if (!t.started || t.stopped) return;
  if (t.fd >= 0 && !t.suspended) {
    WriteAll(t.fd, ReleaseFrame(t) + t.releaseModes);
    tcsetattr(t.fd, TCSADRAIN, &t.saved);
  } else if (t.fd >= 0) {
    tcsetattr(t.fd, TCSADRAIN, &t.saved);
  }
  signals::SetTerminal(-1, t.saved, t.raw, {});
  t.stopped = true;
}

bool StandardInputIsTerminal() { return isatty(STDIN_FILENO) == 1; }
bool StandardOutputIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

void WriteStandardOutput(std::string_view bytes) { WriteAll(STDOUT_FILENO, bytes); }

void WriteRaw(std::string_view bytes) {
  const Terminal& t = TheTerminal();
  WriteAll(t.fd >= 0 && !t.stopped ? t.fd : STDERR_FILENO, bytes);
}

}  // namespace platform::terminal
