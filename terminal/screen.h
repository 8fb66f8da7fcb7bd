// The PC text screen: 80x25 cells of character byte and attribute byte, and
// the hardware cursor. This is the one truth of what the user sees; the
// console and the window kit write into it as into video memory, and the
// terminal layer puts it on the user's terminal.
#pragma once

#include <array>
#include <cstdint>

namespace terminal {

inline constexpr int kColumns = 80;
inline constexpr int kRows = 25;

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;  // bits 0-3 foreground, 4-6 background, 7 blink
  friend bool operator==(const Cell&, const Cell&) = default;
};

// Cursor shapes: a thin underline (scan line 7) and a half-height block
// (scan lines 4 to 7). Start is the shape the terminal had before we ran.
enum class CursorShape : std::uint8_t { Start, Underline, HalfBlock };

struct Screen {
  std::array<Cell, kColumns * kRows> cells{};

  // Hardware cursor, counted from 0.
  int cursorRow = 0;
  int cursorColumn = 0;
  bool cursorVisible = true;
  CursorShape cursorShape = CursorShape::Start;

  // A monochrome display (a terminal without colours, or NO_COLOR):
  // attributes show as normal, bright, reverse and underline.
  bool monochrome = false;

  // The mouse pointer, drawn by the terminal layer as an inverted cell over
  // the cells (never stored in them), while shown and its place is known.
  bool pointerShown = false;
  int pointerRow = -1;
  int pointerColumn = -1;

  // Beeps asked for and not yet sounded.
  int pendingBells = 0;

  Cell& at(int row, int column) { return cells[static_cast<std::size_t>(row * kColumns + column)]; }
  const Cell& at(int row, int column) const {
    return cells[static_cast<std::size_t>(row * kColumns + column)];
  }

  // BIOS scroll up of the rectangle (inclusive bounds, counted from 0):
  // rows move up by `lines`, the rows brought in are blanks in `attr`;
  // lines 0 (or more than the height) blanks the whole rectangle.
  void ScrollUp(int top, int left, int bottom, int right, int lines, std::uint8_t attr);
};

// The screen of this program run.
Screen& TheScreen();

}  // namespace terminal
