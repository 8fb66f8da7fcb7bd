// The 80x25 cells' scrolling and the one screen.
#include "terminal/screen.h"

#include <algorithm>

namespace terminal {

void Screen::ScrollUp(int top, int left, int bottom, int right, int lines, std::uint8_t attr) {
  top = std::max(top, 0);
  left = std::max(left, 0);
  bottom = std::min(bottom, kRows - 1);
  right = std::min(right, kColumns - 1);
  if (top > bottom || left > right) return;
  const int height = bottom - top + 1;
  if (lines <= 0 || lines > height) lines = height;
  // Row by row: a listing scrolls once for every line it shows.
  const std::size_t width = static_cast<std::size_t>(right - left + 1);
  for (int row = top; row <= bottom; ++row) {
    Cell* target = &at(row, left);
    if (row + lines <= bottom) {
      std::copy_n(&at(row + lines, left), width, target);
    } else {
      std::fill_n(target, width, Cell{' ', attr});
    }
  }
}

Screen& TheScreen() {
  // Local to the function, so it is ready even when another static's initialiser calls first.
  static Screen screen;
  return screen;
}

}  // namespace terminal
