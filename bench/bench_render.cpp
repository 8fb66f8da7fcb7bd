// The renderer's cost: bytes and time per frame, against the fewest bytes
// that can do the same, in every colour mode, on terminals that erase with
// the colour in force (bce) and on those that do not. The frames: the menu
// program's own screen painted whole and its highlight moved one item down
// (both read back from the running program), and a test screen of short
// colour runs painted whole and one row of it recoloured. Each frame is one
// string, which the terminal layer hands to one write() loop.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "bench/spread.h"
#include "terminal/cp437.h"
#include "terminal/render.h"
#include "tests/support/child_exec.h"
#include "tests/support/pty_terminal.h"
#include "tests/support/temp_dir.h"

namespace {

using terminal::ColorMode;
using terminal::Renderer;
using terminal::Screen;
using namespace std::chrono_literals;

constexpr int kRuns = 201;

// --- The screens -----------------------------------------------------------

// Runs of 8 cells in one colour.
Screen Coloured() {
  Screen s;
  for (int row = 0; row < terminal::kRows; ++row) {
    for (int column = 0; column < terminal::kColumns; ++column) {
      s.at(row, column) = {static_cast<std::uint8_t>('A' + (row + column) % 26),
                           static_cast<std::uint8_t>(((row * 10 + column) / 8) % 128)};
    }
  }
  s.cursorVisible = false;
  return s;
}

// The terminal's screen as the program's screen model: glyphs back to code
// page 437, colours to PC attributes.
Screen ReadBack(const test_support::PtyTerminal& t) {
  Screen s;
  for (int row = 0; row < terminal::kRows; ++row) {
    for (int column = 0; column < terminal::kColumns; ++column) {
      const int fg = t.Fg(row + 1, column + 1), bg = t.Bg(row + 1, column + 1);
      const auto ch = terminal::UnicodeToCp437(t.Glyph(row + 1, column + 1));
      s.at(row, column) = {ch.value_or(' '), static_cast<std::uint8_t>((fg & 0x0F) | (bg & 0x07) << 4 |
                                                                       (t.Blink(row + 1, column + 1) ? 0x80 : 0))};
    }
  }
  s.cursorVisible = false;
  return s;
}

struct MenuScreens {
  Screen first, moved;  // item 1 highlighted; item 2 after one Down
};

// The menu program's main screen, from the program itself.
std::optional<MenuScreens> RunMenuProgram() {
  test_support::TempDir dir;
  dir.WriteFile("VORNARJ.CFG", "ADA\r\nLOVELACE\r\nC:\\TMP\r\nC:\\TMP\r\nC:\\USR\\BIN\r\n");
  test_support::PtyTerminal::Options options;
  options.argv = {std::string(VORN_BINARY_DIR) + "/bin/vornarj"};
  options.env = {"VORN_DRIVES=C=/"};
  options.cwd = dir.str();
  test_support::PtyTerminal t(options);
  auto highlighted = [&](int row) { return t.Bg(row, 23) == 7 && t.Glyph(row, 22) == U'\u2551'; };
  if (!t.WaitFor([&] { return t.Find("Vorn Arj Main Command Menu") && highlighted(7); }, 10s)) return std::nullopt;
  MenuScreens screens{ReadBack(t), {}};
  t.Down();
  if (!t.WaitFor([&] { return highlighted(8) && !highlighted(7); }, 10s)) return std::nullopt;
  screens.moved = ReadBack(t);
  return screens;
}

// --- The fewest bytes ------------------------------------------------------

// The shortest SGR that changes the colour in force from `from` to `to`:
// only the parameters that differ, or a reset and the colour whole.
std::size_t MinimalSgr(std::uint8_t from, std::uint8_t to, ColorMode mode) {
  static constexpr std::uint32_t kCga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                             0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                             0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  std::string params;
  auto add = [&](const std::string& p) { params += (params.empty() ? "" : ";") + p; };
  auto rgb = [](std::uint32_t c) {
    return std::to_string(c >> 16) + ";" + std::to_string(c >> 8 & 0xFF) + ";" + std::to_string(c & 0xFF);
  };
  const int fgFrom = from & 0x0F, fgTo = to & 0x0F, bgFrom = from >> 4 & 7, bgTo = to >> 4 & 7;
  if ((from & 0x80) != (to & 0x80)) add(to & 0x80 ? "5" : "25");
  switch (mode) {
    case ColorMode::TrueColor:
      if (fgFrom != fgTo) add("38;2;" + rgb(kCga[fgTo]));
      if (bgFrom != bgTo) add("48;2;" + rgb(kCga[bgTo]));
      break;
    case ColorMode::Ansi16:
    case ColorMode::Ansi8:
      if (mode == ColorMode::Ansi8 ? (fgFrom & 7) != (fgTo & 7) : fgFrom != fgTo) add("30");  // 30-37, 90-97
      if (mode == ColorMode::Ansi8 && (fgFrom >= 8) != (fgTo >= 8)) add(fgTo >= 8 ? "1" : "22");
      if (bgFrom != bgTo) add("40");
      break;
    case ColorMode::Mono: {
      auto look = [](std::uint8_t a) {
        const int fg = a & 0x0F, bg = a >> 4 & 7;
        if ((a & 0x77) == 0) return 0;
        return (fg >= 8 ? 1 : 0) | (bg == 7 && (fg & 7) == 0 ? 2 : (fg & 7) == 1 ? 4 : 0);
      };
      const int a = look(from), b = look(to);
      if ((a ^ b) & 1) add(b & 1 ? "1" : "22");
      if ((a ^ b) & 2) add(b & 2 ? "7" : "27");
      if ((a ^ b) & 4) add(b & 4 ? "4" : "24");
      break;
    }
  }
  if (params.empty()) return 0;
  return std::min(params.size() + 3, from == 0x07 ? params.size() + 3 : MinimalSgr(0x07, to, mode) + 2);
}

// A blank an erase shows as writing it would: a space with neither
// underline nor reverse (bold and blink do not show on a blank).
bool Erasable(terminal::Cell cell, ColorMode mode) {
  if (cell.ch != ' ' && cell.ch != 0) return false;
  const int fg = cell.attr & 0x0F, bg = cell.attr >> 4 & 7;
  if (mode == ColorMode::Mono && (cell.attr & 0x77) == 0) return true;
  if (mode == ColorMode::Mono) return (fg & 7) != 1 && !(bg == 7 && (fg & 7) == 0);
  return true;
}

std::size_t Digits(int n) { return std::to_string(n).size(); }

// The fewest bytes for a frame from `before` (nullptr: a fresh terminal) to
// `after`, where no byte is spent on a cell that is not to be sent: every
// glyph to send, each blank run erased where that is shorter (CSI K to the
// line end; CSI n X, and CSI n C past it when more follows), the shortest
// colour change between runs, an absolute move to the first row and two
// bytes (CR LF) to each further one, nothing between the changes of one
// row. On a fresh terminal the colour in force is taken as grey on black;
// after a frame, as the colour the first run needs.
std::size_t FewestCellByCell(const Screen* before, const Screen& after, ColorMode mode, bool bce) {
  const terminal::GlyphTable glyphs = terminal::Utf8Glyphs();
  std::size_t bytes = 0;
  std::optional<std::uint8_t> inForce;
  if (!before) inForce = 0x07;
  bool firstRow = true;
  for (int row = 0; row < terminal::kRows; ++row) {
    auto changed = [&](int column) { return !before || before->at(row, column) != after.at(row, column); };
    int column = 0;
    while (column < terminal::kColumns && !changed(column)) ++column;
    if (column == terminal::kColumns) continue;
    bytes += firstRow ? 4 + Digits(row + 1) + Digits(column + 1) : 2;
    firstRow = false;
    while (column < terminal::kColumns) {
      if (!changed(column)) {
        ++column;
        continue;
      }
      const terminal::Cell cell = after.at(row, column);
      bytes += MinimalSgr(inForce.value_or(cell.attr), cell.attr, mode);
      inForce = cell.attr;
      if (!bce || !Erasable(cell, mode)) {
        bytes += glyphs[cell.ch].bytes.size();
        ++column;
        continue;
      }
      int end = column;
      while (end < terminal::kColumns && changed(end) && after.at(row, end).attr == cell.attr &&
             Erasable(after.at(row, end), mode)) {
        ++end;
      }
      const int n = end - column;
      bool more = false;
      for (int c = end; c < terminal::kColumns; ++c) more = more || changed(c);
      const std::size_t erase = more ? 3 + Digits(n) + 3 + Digits(n) : 3;
      bytes += std::min<std::size_t>(static_cast<std::size_t>(n), erase);
      column = end;
    }
  }
  return bytes;
}

// A full repaint on a terminal that erases in colour can also start with one
// erase of the whole screen in its commonest blank colour (cursor home, the
// colour, CSI J), and then needs only the cells that differ from it: each
// run of them costs its glyphs (or, for blanks of another colour, the
// erase where that is shorter), the shortest colour change, and a move of
// at least three bytes (CSI n C) where it does not follow the one before.
std::size_t FewestErasedFirst(const Screen& after, ColorMode mode) {
  const terminal::GlyphTable glyphs = terminal::Utf8Glyphs();
  std::array<int, 256> blanks{};
  for (const terminal::Cell& cell : after.cells) {
    if (Erasable(cell, mode)) ++blanks[cell.attr];
  }
  const auto commonest = static_cast<std::uint8_t>(std::max_element(blanks.begin(), blanks.end()) - blanks.begin());
  std::size_t bytes = 3 + MinimalSgr(0x07, commonest, mode) + 3;
  std::uint8_t inForce = commonest;
  for (int row = 0; row < terminal::kRows; ++row) {
    bool follows = row == 0;
    bool rowStarted = false;
    for (int column = 0; column < terminal::kColumns; ++column) {
      const terminal::Cell cell = after.at(row, column);
      if (cell.attr == commonest && Erasable(cell, mode)) {
        follows = false;
        continue;
      }
      if (!follows) bytes += rowStarted ? 3 : 2;
      rowStarted = follows = true;
      bytes += MinimalSgr(inForce, cell.attr, mode);
      inForce = cell.attr;
      if (!Erasable(cell, mode)) {
        bytes += glyphs[cell.ch].bytes.size();
        continue;
      }
      // A blank run in another colour: written, or erased (CSI K to the
      // line end; CSI n X and CSI n C past it where more follows).
      int end = column;
      while (end < terminal::kColumns && after.at(row, end).attr == cell.attr && Erasable(after.at(row, end), mode)) {
        ++end;
      }
      const int n = end - column;
      const std::size_t erase = end == terminal::kColumns ? 3 : 3 + Digits(n) + 3 + Digits(n);
      bytes += std::min<std::size_t>(static_cast<std::size_t>(n), erase);
      column = end - 1;
    }
  }
  return bytes;
}

std::size_t Fewest(const Screen* before, const Screen& after, ColorMode mode, bool bce) {
  const std::size_t cellByCell = FewestCellByCell(before, after, mode, bce);
  return bce && !before ? std::min(cellByCell, FewestErasedFirst(after, mode)) : cellByCell;
}

// --- Measuring -------------------------------------------------------------

struct Result {
  std::size_t bytes = 0;
  bench::Spread microseconds;
};

Result Measure(const terminal::TerminalCaps& caps, const Screen* before, const Screen& after) {
  Result result;
  std::vector<double> times;
  for (int run = 0; run < kRuns; ++run) {
    Renderer r(caps);
    if (before) r.Frame(*before);
    const auto start = std::chrono::steady_clock::now();
    const std::string frame = r.Frame(after);
    times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    result.bytes = frame.size();
  }
  result.microseconds = bench::SpreadOf(times);
  return result;
}

const char* Name(ColorMode mode) {
  switch (mode) {
    case ColorMode::TrueColor: return "24-bit";
    case ColorMode::Ansi16: return "16 colours";
    case ColorMode::Ansi8: return "8 colours";
    case ColorMode::Mono: return "monochrome";
  }
  return "?";
}

struct Case {
  const char* what;
  const Screen* before;
  Screen after;
};

}  // namespace

int main() {
  test_support::IgnoreSigpipe();
  std::vector<Case> cases;
  const std::optional<MenuScreens> menu = RunMenuProgram();
  if (menu) {
    cases.push_back({"menu: full repaint", nullptr, menu->first});
    cases.push_back({"menu: highlight move", &menu->first, menu->moved});
  } else {
    std::printf("(the menu program did not show its menu: its rows are left out)\n");
  }
  const Screen coloured = Coloured();
  Screen recoloured = coloured;
  for (int column = 21; column < 21 + 38; ++column) recoloured.at(12, column).attr = 0x4F;
  cases.push_back({"runs of 8: full repaint", nullptr, coloured});
  cases.push_back({"runs of 8: recolour 38", &coloured, recoloured});

  std::printf("%-24s %-11s %-4s %7s %7s %6s %9s %9s\n", "frame", "mode", "bce", "bytes", "fewest", "ratio",
              "us min", "us median");
  for (const Case& c : cases) {
    for (ColorMode mode : {ColorMode::TrueColor, ColorMode::Ansi16, ColorMode::Ansi8, ColorMode::Mono}) {
      for (bool bce : {false, true}) {
        terminal::TerminalCaps caps;
        caps.colors = mode;
        caps.backColorErase = bce;
        const Result r = Measure(caps, c.before, c.after);
        const std::size_t fewest = Fewest(c.before, c.after, mode, bce);
        std::printf("%-24s %-11s %-4s %7zu %7zu %6.2f %9.2f %9.2f\n", c.what, Name(mode), bce ? "yes" : "no", r.bytes,
                    fewest, static_cast<double>(r.bytes) / static_cast<double>(fewest), r.microseconds.min,
                    r.microseconds.median);
      }
    }
  }
  std::printf("goals: a full repaint with bce at most 1.10 of the fewest; a highlight move at most 97 bytes\n"
              "in 16 colours and 121 in 24-bit\n");
  return 0;
}
