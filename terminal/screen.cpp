#include "terminal/screen.h"

#include <algorithm>

namespace platform {

void Screen::ScrollUp(int top, int left, int bottom, int right, int lines, std::uint8_t attr) {
  top = std::max(top, 0);
  left = std::max(left, 0);
  bottom = std::min(bottom, kRows - 1);
  right = std::min(right, kColumns - 1);
  if (top > bottom || left > right) return;
  const int height = bottom - top + 1;
  if (lines <= 0 || lines > height) lines = height;
  for (int row = top; row <= bottom; ++row) {
    for (int column = left; column <= right; ++column) {
      at(row, column) = row + lines <= bottom ? at(row + lines, column) : Cell{' ', attr};
    }
  }
}

Screen& TheScreen() {
  static Screen screen;
  return screen;
}

}  // namespace platform
