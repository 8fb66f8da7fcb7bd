// Where the mouse pointer is, seen from a window.
#pragma once

#include <cstdint>
#include <optional>

namespace kit {

enum class MousePlace : std::uint8_t { Interior, Frame, Outside };

struct MouseReading {
  MousePlace Place = MousePlace::Outside;
  // Interior: relative to the interior's top-left cell; Frame: to the
  // frame's top-left corner; Outside: the screen cell.
  int Row = 0, Column = 0;
  std::uint8_t Buttons = 0;  // bit 0 left, bit 1 right, bit 2 middle
};

inline constexpr std::uint8_t kLeftButton = 0x01;

// Shows the pointer, then reads it against the window. Empty when the
// window is not open. Without a mouse, or before any report has told where
// the pointer is: Outside at row 0, column 0, no button.
std::optional<MouseReading> MouseInWindow(int number);

}  // namespace kit
